/*
 * Reads the arguments from left to right into flags and stops at the first one it doesn't know,
 * leaving the decision to the caller.
 */
#include "platform/linux/command_options.h"

#include <string_view>

namespace linuxentry {

CommandOptions ParseCommandOptions(int argc, char** argv) {
  CommandOptions options;
  // Starts at 1 because argv[0] is the program's name.
  for (int i = 1; i < argc && argv[i] != nullptr; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--x11") {
      options.forceX11 = true;
    } else if (arg == "--toggle") {
      options.toggle = true;
    } else if (arg == "--install-gnome-extension") {
      options.installGnomeExtension = true;
    } else {
      // Later arguments aren't looked at: "--x11 --foo --toggle" sets forceX11 and unknown to
      // "--foo", but leaves toggle false.
      options.unknown = arg;
      break;
    }
  }
  return options;
}

const char* UsageText() {
  return "Aufruf: kreuzlicht [--x11 | --toggle | --install-gnome-extension]\n"
         "  (ohne Option)              startet Kreuzlicht\n"
         "  --x11                      läuft auch in einer Wayland-Sitzung über X11 (Xwayland)\n"
         "  --toggle                   blendet die Balken des laufenden Kreuzlicht aus oder ein\n"
         "  --install-gnome-extension  installiert die GNOME-Shell-Erweiterung von Kreuzlicht\n"
         "                             für diesen Benutzer und schaltet sie ein\n";
}

}  // namespace linuxentry
