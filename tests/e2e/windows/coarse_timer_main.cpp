// The program as a system that refuses high-resolution waitable timers runs it (Windows 10
// before 1803): the end-to-end test of the raised clock starts this one.
#include "app/Kreuzlicht.h"
#include "forms/application.h"
#include "platform/command_line.h"
#include "platform/win32/win32_timer.h"

int main(int argc, char** argv) {
  platform::win32::Win32Timer::RefuseHighResolution();
  platform::SetCommandLine(argc, argv);
  forms::TFormsLibrary library(platform::CreatePlatform(), u"Kreuzlicht");
  return KreuzlichtMain();
}
