// The Linux program's platform: the Qt half on the display backend of the session it runs in.
// Each display system has a backend beside x11/ and one branch here.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/qt/linux_platform.h"
#include "platform/x11/x11_display.h"

namespace platform {

namespace {

// Empty when the variable is unset.
std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

std::unique_ptr<Platform> StartOnX11(const std::string& display) {
  auto platform = qt::StartLinuxPlatform("xcb", x11::ConnectX11Display);
  if (!platform) {
    std::fprintf(stderr, "Kreuzlicht: keine Verbindung zur X11-Anzeige %s.\n", display.c_str());
    std::exit(1);
  }
  return platform;
}

}  // namespace

std::unique_ptr<Platform> CreatePlatform() {
  // NOTE: a Wayland session with XWayland sets DISPLAY too; the X11 backend then runs there.
  if (const std::string display = Environment("DISPLAY"); !display.empty())
    return StartOnX11(display);
  std::fprintf(stderr, "Kreuzlicht: keine X11-Anzeige gefunden (DISPLAY ist nicht gesetzt).\n");
  std::exit(1);
}

}  // namespace platform
