// Whether an X display lets us in, asked before Qt takes it: Qt ends the process with an
// abort (and an English text) when its xcb plugin finds no display.
#pragma once

#include <string>

namespace x11 {

// True when a client may connect to the display named (as DISPLAY names it) right now; a
// server that is not there or refuses us (no XAUTHORITY, wrong cookie) gives false.
bool DisplayAnswers(const std::string& name);

}  // namespace x11
