// `kreuzlicht --install-gnome-extension`: copies the form of the GNOME Shell extension that the
// user's GNOME loads (GNOME 43 and 44, or 45 and later) into the user's extensions and enables
// it; where the package has installed that form for every user, it only enables that one.
// Call once a QCoreApplication exists.
#pragma once

namespace gnome {

// Says on stdout or stderr, in German, what it did; the exit code: 0 done, 1 failed.
int InstallExtension();

}  // namespace gnome
