// When the bars are raised above another program's window: one decision for the window
// system's z-order, free of it so that it can be tested. A window counts only when it is seen
// (visible, not cloaked on another virtual desktop, not empty) and lies over a bar it is above.
// A window still above the bars right after they were raised belongs to a band above every
// topmost window (Start, Task View, the on-screen keyboard, Magnifier): it is given up on.
// Raises come at once, but close ones are spaced ever wider, so that a second program that keeps
// itself on top the same way settles with us instead of raising us and itself at full speed.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/platform.h"

namespace platform {

// One window of the z-order, from the top down to the lowest bar.
struct StackEntry {
  std::uintptr_t id = 0;  // the window system's handle
  bool bar = false;       // one of our bars (then only bounds counts)
  TRect bounds;
  bool visible = true;
  bool cloaked = false;  // shown on another virtual desktop, or by the shell not at all
};

class RaiseGuard {
 public:
  static constexpr long long kFirstSpacingMs = 250;  // a few raises a second at most
  static constexpr long long kWidestSpacingMs = 4000;
  static constexpr long long kCalmMs = 5000;       // no raise for this long: spacing starts anew
  static constexpr long long kSecondLookMs = 250;  // the raised window has settled by then

  struct Verdict {
    bool raise = false;
    long long lookAgainMs = 0;  // 0: wait for the next event
  };

  // The windows that cover a bar and count.
  std::vector<std::uintptr_t> Covering(const std::vector<StackEntry>& stack) const {
    std::vector<std::uintptr_t> covering;
    for (std::size_t i = 0; i < stack.size(); ++i) {
      const StackEntry& w = stack[i];
      if (w.bar || !w.visible || w.cloaked || w.bounds.Empty() || GivenUp(w.id)) continue;
      for (std::size_t j = i + 1; j < stack.size(); ++j)
        if (stack[j].bar && Intersect(w.bounds, stack[j].bounds)) {
          covering.push_back(w.id);
          break;
        }
    }
    return covering;
  }

  // A look at the z-order at nowMs (a monotonic clock).
  Verdict Look(const std::vector<StackEntry>& stack, long long nowMs) {
    if (Covering(stack).empty()) return {};
    if (raised_ && nowMs - lastRaiseMs_ < spacingMs_)
      return {false, lastRaiseMs_ + spacingMs_ - nowMs};
    spacingMs_ = !raised_ || nowMs - lastRaiseMs_ > kCalmMs
                     ? kFirstSpacingMs
                     : std::min(spacingMs_ * 2, kWidestSpacingMs);
    raised_ = true;
    lastRaiseMs_ = nowMs;
    return {true, kSecondLookMs};
  }

  // The z-order right after the raise: what still covers a bar stands in a higher band.
  void Raised(const std::vector<StackEntry>& stack) {
    for (const std::uintptr_t id : Covering(stack)) {
      if (givenUp_.size() >= kMaxGivenUp) givenUp_.erase(givenUp_.begin());
      givenUp_.push_back(id);
    }
  }

  bool GivenUp(std::uintptr_t id) const {
    return std::find(givenUp_.begin(), givenUp_.end(), id) != givenUp_.end();
  }

 private:
  static constexpr std::size_t kMaxGivenUp = 32;

  static bool Intersect(const TRect& a, const TRect& b) {
    return a.Left < b.Left + b.Width && b.Left < a.Left + a.Width && a.Top < b.Top + b.Height &&
           b.Top < a.Top + a.Height;
  }

  bool raised_ = false;
  long long lastRaiseMs_ = 0;
  long long spacingMs_ = kFirstSpacingMs;
  std::vector<std::uintptr_t> givenUp_;
};

}  // namespace platform
