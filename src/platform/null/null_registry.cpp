/*
 * Stores values in a map of keys, each a map of values, with paths and names case-folded on the
 * way in so that lookups ignore case. Tests seed and inspect the maps directly, which leaves the
 * access counter alone. The program's side opens a key first and then works through the handle,
 * which stands for a folded path and the rights granted at opening.
 */
#include "platform/null/null_registry.h"

#include "base/text.h"

namespace nullplatform {

using base::FoldCase;

void NullRegistry::Seed(const String& path, const String& name, const platform::RegValue& value) {
  // Creates the key when needed and replaces an existing value, including the spelling of its
  // name. A path is one flat string, so seeding a subkey does not make its parent exist.
  keys_[FoldCase(path)][FoldCase(name)] = {name, value};
}

void NullRegistry::SeedString(const String& path, const String& name, const String& text) {
  Seed(path, name, {platform::REG_SZ_, base::StringToUtf16Bytes(text)});
}

void NullRegistry::SeedDword(const String& path, const String& name, std::uint32_t value) {
  // Lowest byte first: 0x01020304 is stored as 04 03 02 01.
  Seed(path, name,
       {platform::REG_DWORD_,
        {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
         static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 24)}});
}

bool NullRegistry::KeyExists(const String& path) const { return keys_.count(FoldCase(path)) != 0; }

std::optional<platform::RegValue> NullRegistry::Value(const String& path,
                                                      const String& name) const {
  // Uses find, as operator[] would create the key just by looking.
  const auto key = keys_.find(FoldCase(path));
  if (key == keys_.end()) return std::nullopt;
  const auto value = key->second.find(FoldCase(name));
  if (value == key->second.end()) return std::nullopt;
  return value->second.second;
}

std::optional<String> NullRegistry::StringValue(const String& path, const String& name) const {
  const auto value = Value(path, name);
  if (!value || value->type != platform::REG_SZ_) return std::nullopt;
  return base::Utf16BytesToString(value->data);
}

std::size_t NullRegistry::ValueCount(const String& path) const {
  const auto key = keys_.find(FoldCase(path));
  // 0 also for a missing key; KeyExists tells it from an empty one.
  return key == keys_.end() ? 0 : key->second.size();
}

platform::KeyHandle NullRegistry::OpenKey(const String& path, bool create, std::uint32_t access) {
  ++accesses;
  if (failOpen) return 0;
  const String folded = FoldCase(path);
  // Runs before creation, so a refused open leaves no key behind. KEY_READ_ with KEY_SET_VALUE_ is
  // 0x2001B; masking out 0x20019 leaves 0x2, which is refused, while KEY_READ_ alone leaves 0.
  for (const String& readOnly : readOnlyKeys)
    if (FoldCase(readOnly) == folded && (access & ~platform::KEY_READ_) != 0) return 0;
  if (!keys_.count(folded)) {
    if (!create) return 0;
    keys_[folded];
  }
  // Numbers start at 1 and are not reused after a close, so 0 stays free for failure and a stale
  // handle finds nothing.
  const platform::KeyHandle handle = nextHandle_++;
  open_[handle] = {folded, access};
  return handle;
}

void NullRegistry::CloseKey(platform::KeyHandle key) { open_.erase(key); }

platform::QueryResult NullRegistry::QueryValue(platform::KeyHandle key, const String& name,
                                               platform::RegValue& out) {
  ++accesses;
  const auto open = open_.find(key);
  if (open == open_.end()) return platform::QueryResult::Failed;
  const auto& values = keys_[open->second.path];
  const auto value = values.find(FoldCase(name));
  if (value == values.end()) return platform::QueryResult::Missing;
  // A value must exist to fail here; a missing one is reported as Missing. The name is compared as
  // the caller spelled it, without case folding.
  if (failFetchOf.count(name)) return platform::QueryResult::Failed;
  out = value->second.second;
  return platform::QueryResult::Ok;
}

bool NullRegistry::SetValue(platform::KeyHandle key, const String& name,
                            const platform::RegValue& value) {
  ++accesses;
  const auto open = open_.find(key);
  if (open == open_.end() || refuseWritesOf.count(name)) return false;
  // KEY_ALL_ACCESS_ contains the 0x2 bit and passes; KEY_READ_ does not.
  if ((open->second.access & platform::KEY_SET_VALUE_) == 0) return false;
  keys_[open->second.path][FoldCase(name)] = {name, value};
  return true;
}

}  // namespace nullplatform
