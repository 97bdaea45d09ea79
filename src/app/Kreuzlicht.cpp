// The main block.
#include "app/Kreuzlicht.h"

#include "app/FMain.h"
#include "forms/application.h"

using forms::Application;

int KreuzlichtMain() {
  Application->Initialize();
  Application->MainFormOnTaskBar = true;
  // Must come before Run, which shows the main form and then enters the loop.
  Application->CreateForm(FormM);
  Application->Run();
  return Application->ExitCode;
}
