// Whether the GNOME Shell extension answers, asked before Qt starts (the answer decides Qt's
// platform plugin): a private connection to the session bus of its own, closed again.
#pragma once

namespace gnome {

// The protocol of the extension serving in the running shell; 0 when none answers (no shell,
// or the extension is not installed, not enabled or not loaded yet).
unsigned ShellExtensionProtocol();

}  // namespace gnome
