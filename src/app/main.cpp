// Entry point: sets up the class library on this binary's platform and runs the main block.
#include "app/Kreuzlicht.h"
#include "forms/application.h"
#include "platform/command_line.h"

int main(int argc, char** argv) {
  platform::SetCommandLine(argc, argv);
  forms::TFormsLibrary library(platform::CreatePlatform(), u"Kreuzlicht");
  return KreuzlichtMain();
}
