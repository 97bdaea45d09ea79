// Screen metrics in pixels.
#pragma once

#include "forms/object.h"

namespace forms {

class TScreen : public TObject {
 public:
  int Width() const;   // primary monitor
  int Height() const;  // primary monitor
  // The virtual desktop across all monitors; left and top are below 0 where a monitor lies
  // left of or above the primary one.
  int DesktopLeft() const;
  int DesktopTop() const;
  int DesktopWidth() const;
  int DesktopHeight() const;
};

extern TScreen* Screen;

}  // namespace forms
