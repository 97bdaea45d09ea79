// Our UTF-16 strings as QString and back.
#pragma once

#include <QString>

#include "base/types.h"

namespace qt {

inline QString ToQString(const base::String& text) {
  return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

inline base::String FromQString(const QString& text) { return text.toStdU16String(); }

}  // namespace qt
