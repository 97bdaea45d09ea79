// Our UTF-16 strings as QString and back.
#pragma once

#include <QString>

#include "forms/types.h"

namespace x11 {

inline QString ToQString(const forms::String& text) {
  return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

inline forms::String FromQString(const QString& text) { return text.toStdU16String(); }

}  // namespace x11
