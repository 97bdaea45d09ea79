// Where the program meets its GNOME Shell extension (res/gnome-extension): the extension's
// object on the shell's own bus connection, its interface, and the extension's uuid.
#pragma once

namespace gnome {

inline constexpr char kShellService[] = "org.gnome.Shell";
inline constexpr char kShellObject[] = "/de/kreuzlicht/Kreuzlicht";
inline constexpr char kShellInterface[] = "de.kreuzlicht.Kreuzlicht.Shell";
inline constexpr char kExtensionUuid[] = "kreuzlicht@kreuzlicht.de";
// The interface's version, shared with the extension's build (CMake's KREUZLICHT_GNOME_PROTOCOL).
inline constexpr unsigned kShellProtocol = KREUZLICHT_GNOME_PROTOCOL;

}  // namespace gnome
