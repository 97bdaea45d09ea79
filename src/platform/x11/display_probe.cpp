#include "platform/x11/display_probe.h"

#include <xcb/xcb.h>

namespace x11 {

bool DisplayAnswers(const std::string& name) {
  xcb_connection_t* connection = xcb_connect(name.c_str(), nullptr);
  // NOTE: xcb_connect never returns null; a failed connection reports its error instead.
  const bool answers = xcb_connection_has_error(connection) == 0;
  xcb_disconnect(connection);
  return answers;
}

}  // namespace x11
