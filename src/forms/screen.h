// Screen metrics in pixels.
#pragma once

#include "forms/object.h"

namespace forms {

class TScreen : public TObject {
 public:
  int Width() const;         // primary monitor
  int Height() const;        // primary monitor
  int DesktopWidth() const;  // virtual desktop across all monitors
};

extern TScreen* Screen;

}  // namespace forms
