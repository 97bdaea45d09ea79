// The running copy's side of the instance socket, on the event loop: each second start that
// asks "show" within a second, in a few bytes, gets its window to the front and the answer
// (`kreuzlicht --toggle`, asking "toggle", gets the bars hidden or shown);
// anything else (silence, garbage, another user) is dropped and costs nothing but its socket.
#pragma once

#include <functional>

namespace linuxentry {

struct SecondStartHandlers {
  std::function<void()> show;
  std::function<bool()> toggle;  // false: nothing to toggle, the request gets no answer
};

// Call once the application object exists; the handlers run on the event loop's thread.
void AnswerSecondStarts(int listenFd, SecondStartHandlers handlers);

}  // namespace linuxentry
