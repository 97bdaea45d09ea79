// Entry point: sets up the class library on this binary's platform and runs the main block.
#include "app/Kreuzlicht.h"
#include "forms/application.h"

int main() {
  forms::TFormsLibrary library(platform::CreatePlatform(), u"Kreuzlicht");
  return KreuzlichtMain();
}
