// The names of Kreuzlicht's own D-Bus service on the session bus, through which position
// sources (the KWin script, a test's feed) report the pointer and `kreuzlicht --toggle` hides
// or shows the bars.
#pragma once

namespace dbus {

inline constexpr char kServiceName[] = "de.kreuzlicht.Kreuzlicht";
inline constexpr char kObjectPath[] = "/de/kreuzlicht/Kreuzlicht";
inline constexpr char kInterface[] = "de.kreuzlicht.Kreuzlicht";
// PointerMoved(int32 x, int32 y): the pointer is at (x, y) in the global space of the outputs.
inline constexpr char kPointerMoved[] = "PointerMoved";
// Toggle(): hides the bars, or shows them again (what the hotkey does).
inline constexpr char kToggle[] = "Toggle";

}  // namespace dbus
