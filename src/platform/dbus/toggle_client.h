// `kreuzlicht --toggle`: asks the running program to hide or show its bars, over its D-Bus
// service. For a desktop's own key binding.
#pragma once

namespace dbus {

enum class ToggleResult { Delivered, NotRunning, NoBus };

// Needs a Qt application object (QCoreApplication is enough).
ToggleResult SendToggle();

}  // namespace dbus
