// The Linux program's command line: `--x11` takes the X11 route in a Wayland session,
// `--toggle` hides or shows the bars of the running program, `--install-gnome-extension`
// installs and enables the program's GNOME Shell extension for the user. Nothing else is
// accepted.
#pragma once

#include <string>

namespace linuxentry {

struct CommandOptions {
  bool forceX11 = false;
  bool toggle = false;
  bool installGnomeExtension = false;
  std::string unknown;  // the first argument not understood; empty when all were
};

CommandOptions ParseCommandOptions(int argc, char** argv);

// The German usage text for stderr.
const char* UsageText();

}  // namespace linuxentry
