// The self-checking value the save loop writes, and its check.
#pragma once

#include <optional>
#include <string>

#include "base/text.h"
#include "platform/platform.h"

inline const base::String kProbeKey = u"Software\\Kreuzlicht\\Settings";
inline const base::String kProbeName = u"Probe";

// n = 1 gives 4096 + 7919 = 12015 padding characters, n = 8 gives 67448 and n = 9 only 9831, so
// successive saves both grow and shrink the file.
inline std::string ProbeText(unsigned n) {
  return std::to_string(n) + ":" + std::string(4096 + (n * 7919) % 65536, 'x') + ":" +
         std::to_string(n);
}

inline platform::RegValue ProbeValue(unsigned n) {
  platform::RegValue v{platform::REG_SZ_, {}};
  // UTF-16 with the low byte first: 'x' becomes 78 00. ProbeNumber reads the pairs in the same
  // order.
  for (const char16_t c : base::Utf8ToString(ProbeText(n))) {
    v.data.push_back(static_cast<std::uint8_t>(c & 0xFF));
    v.data.push_back(static_cast<std::uint8_t>(c >> 8));
  }
  // The zero code unit is the terminator at which ProbeNumber stops.
  v.data.insert(v.data.end(), {0, 0});
  return v;
}

// The N of a whole probe value, or nothing when the value is torn.
inline std::optional<unsigned> ProbeNumber(const platform::RegValue& v) {
  std::string text;
  for (std::size_t i = 0; i + 1 < v.data.size(); i += 2) {
    if (v.data[i] == 0 && v.data[i + 1] == 0) break;
    text.push_back(static_cast<char>(v.data[i]));
  }
  const auto colon = text.find(':');
  // At most nine digits, so n stays at or below 999999999 and cannot overflow.
  if (colon == std::string::npos || colon == 0 || colon > 9) return std::nullopt;
  unsigned n = 0;
  for (std::size_t i = 0; i < colon; ++i) {
    if (text[i] < '0' || text[i] > '9') return std::nullopt;
    n = n * 10 + static_cast<unsigned>(text[i] - '0');
  }
  // Rebuilding the text from n also checks the padding's length and the second number, so a cut
  // value or a mix of two saves fails.
  if (text != ProbeText(n)) return std::nullopt;
  return n;
}
