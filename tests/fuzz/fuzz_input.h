// Turns fuzzer bytes into UTF-16 text: pairs of bytes as code units, so every unit is reachable.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/types.h"

inline base::String FuzzText(const std::uint8_t* data, std::size_t size) {
  base::String text;
  for (std::size_t i = 0; i + 1 < size; i += 2)
    text.push_back(static_cast<char16_t>(data[i] | (data[i + 1] << 8)));
  return text;
}
