// What every bar of a Linux display backend shares: a window of the display system itself
// with no controls and no frame, created hidden, whose look arrives only as a whole (Apply,
// from the class library's batches, which the display backend hands on to its own bars).
#pragma once

#include "platform/platform.h"

namespace qt {

class BarBase : public platform::BarPeer {
 public:
  BarBase(const platform::WindowState& state, int dpi)
      : look_{base::Widen(state.bounds), state.color,   state.alphaBlend,
              state.alphaBlendValue,     state.topmost, false},
        dpi_(dpi) {}

  // Sends the parts of look named in changes (platform::WindowChange bits); the caller flushes.
  virtual void Apply(const platform::WindowLook& look, unsigned changes) = 0;
  const platform::WindowLook& Look() const { return look_; }

  int Dpi() const override { return dpi_; }

 protected:
  platform::WindowLook look_;  // what the display system has

 private:
  int dpi_;
};

}  // namespace qt
