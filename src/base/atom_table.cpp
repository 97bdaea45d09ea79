/*
 * Numbers names in order of first use; entries are never removed, so the map's size yields the
 * next free atom.
 */
#include "base/atom_table.h"

#include "base/text.h"

namespace base {

namespace {
constexpr unsigned kFirstAtom = 0xC000;
constexpr unsigned kLastAtom = 0xFFFF;
}  // namespace

std::uint16_t AtomTable::Add(const String& name) {
  if (name.empty()) return 0;
  const String key = FoldCase(name);
  if (const auto it = atoms_.find(key); it != atoms_.end()) return it->second;
  // 0x4000 entries fill the range up to 0xFFFF.
  if (kFirstAtom + atoms_.size() > kLastAtom) return 0;
  const auto atom = static_cast<std::uint16_t>(kFirstAtom + atoms_.size());
  atoms_.emplace(key, atom);
  return atom;
}

}  // namespace base
