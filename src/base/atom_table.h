// Global atoms for systems that have none: one 16-bit number per name, compared without
// regard to case as the system's atom table does, counted from 0xC000 like string atoms.
#pragma once

#include <cstdint>
#include <map>

#include "base/types.h"

namespace base {

class AtomTable {
 public:
  // The atom of name, added on first use; 0 for an empty name or a full table.
  std::uint16_t Add(const String& name);

 private:
  std::map<String, std::uint16_t> atoms_;  // by folded name
};

}  // namespace base
