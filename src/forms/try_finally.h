// try/finally: runs cleanup after body on every path; an error raised by cleanup wins.
#pragma once

#include <utility>

namespace forms {

template <class Body, class Cleanup>
void TryFinally(Body&& body, Cleanup&& cleanup) {
  try {
    std::forward<Body>(body)();
  } catch (...) {
    cleanup();
    throw;
  }
  cleanup();
}

}  // namespace forms
