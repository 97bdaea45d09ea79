// A bar drawn by the GNOME Shell extension: an actor of the shell's top chrome, above every
// window on every monitor (a raise has nothing to do), taking no input. The program holds its look;
// the display backend sends the looks of a batch's bars in one call (BarWire).
#pragma once

#include <vector>

#include "platform/gnome/shell_link.h"
#include "platform/qt/bar_base.h"

namespace gnome {

class ShellBar : public qt::BarBase {
 public:
  // bars: the backend's bars, which this one joins for its lifetime; index names its actor.
  ShellBar(std::vector<ShellBar*>& bars, unsigned index, const platform::WindowState& state,
           int dpi);
  ~ShellBar() override;

  void Apply(const platform::WindowLook& look, unsigned) override { look_ = look; }
  // The look as the extension takes it.
  BarWire Wire() const;

 private:
  std::vector<ShellBar*>& bars_;
  unsigned index_;
};

}  // namespace gnome
