// What the running GNOME Shell says of the program's extension, asked before Qt starts (the
// answer decides Qt's platform plugin): a private connection to the session bus of its own,
// closed again.
#pragma once

namespace gnome {

// How the shell knows the extension (its ExtensionState, folded).
enum class ExtensionState { Unknown, Enabled, Disabled, Error, OutOfDate };

struct ShellProbe {
  bool running = false;   // a GNOME Shell answers on the session bus
  unsigned protocol = 0;  // the serving extension's protocol; 0 when none answers
  ExtensionState state = ExtensionState::Unknown;  // asked only when none answers
};

ShellProbe ProbeShell();

}  // namespace gnome
