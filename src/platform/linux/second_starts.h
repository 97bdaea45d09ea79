// The running copy's side of the instance socket, on the event loop: each second start that
// asks "show" within a second, in a few bytes, gets its window to the front and the answer;
// anything else (silence, garbage, another user) is dropped and costs nothing but its socket.
#pragma once

#include <functional>

namespace linuxentry {

// Call once the application object exists; show runs on the event loop's thread.
void AnswerSecondStarts(int listenFd, std::function<void()> show);

}  // namespace linuxentry
