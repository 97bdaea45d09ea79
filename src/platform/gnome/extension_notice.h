// What a GNOME session without a working Kreuzlicht extension tells the user, in German: what
// to run, and that GNOME loads a newly installed extension only after logging out and in.
#pragma once

#include "base/types.h"
#include "platform/gnome/shell_probe.h"

namespace gnome {

base::String ExtensionNotice(const ShellProbe& shell);

}  // namespace gnome
