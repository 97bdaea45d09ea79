// Our colours as QColor and back.
#pragma once

#include <QColor>

#include "base/types.h"
#include "base/tcolor.h"

namespace qt {

// System colours resolve as base::ToRgb resolves them.
inline QColor ToQColor(base::TColor color) {
  const base::Rgb rgb = base::ToRgb(color);
  return QColor(rgb.r, rgb.g, rgb.b);
}

inline base::TColor FromQColor(const QColor& color) {
  return base::FromRgb({static_cast<std::uint8_t>(color.red()),
                        static_cast<std::uint8_t>(color.green()),
                        static_cast<std::uint8_t>(color.blue())});
}

}  // namespace qt
