// What a GNOME session without a working Kreuzlicht extension tells the user, in German: what
// to run, and that GNOME loads a newly installed extension only after logging out and in. Asks
// the shell (its org.gnome.Shell.Extensions interface) how it knows the extension; call once
// Qt runs.
#pragma once

#include "base/types.h"

namespace gnome {

// protocol: what the extension answered before Qt started (0: nothing).
base::String ExtensionNotice(unsigned protocol);

}  // namespace gnome
