// An in-memory current-user hive whose failures tests can switch on.
#pragma once

#include <map>
#include <optional>
#include <set>

#include "platform/platform.h"

namespace nullplatform {

using platform::String;

class NullRegistry final : public platform::RegistryHive {
 public:
  // --- scripting -----------------------------------------------------------------------------
  void Seed(const String& path, const String& name, const platform::RegValue& value);
  void SeedString(const String& path, const String& name, const String& text);
  void SeedDword(const String& path, const String& name, std::uint32_t value);
  bool failOpen = false;            // no key can be opened or created
  std::set<String> refuseWritesOf;  // value names whose writes are refused
  std::set<String> failFetchOf;     // value names whose data cannot be fetched
  // Keys the user may read but not write: an open asking for more than KEY_READ_ is refused,
  // as the system refuses it.
  std::set<String> readOnlyKeys;

  bool KeyExists(const String& path) const;
  // The text of a string value, or nothing when it is missing or not a string.
  std::optional<String> StringValue(const String& path, const String& name) const;
  std::optional<platform::RegValue> Value(const String& path, const String& name) const;
  std::size_t ValueCount(const String& path) const;
  int OpenHandles() const { return static_cast<int>(open_.size()); }
  long accesses = 0;  // opens, reads and writes

  // --- platform::RegistryHive ---------------------------------------------------------------
  platform::KeyHandle OpenKey(const String& path, bool create, std::uint32_t access) override;
  void CloseKey(platform::KeyHandle key) override;
  platform::QueryResult QueryValue(platform::KeyHandle key, const String& name,
                                   platform::RegValue& out) override;
  bool SetValue(platform::KeyHandle key, const String& name,
                const platform::RegValue& value) override;

 private:
  using Values =
      std::map<String, std::pair<String, platform::RegValue>>;  // folded name → (name, value)
  std::map<String, Values> keys_;                               // folded path → values
  struct OpenedKey {
    String path;  // folded
    std::uint32_t access;
  };
  std::map<platform::KeyHandle, OpenedKey> open_;
  platform::KeyHandle nextHandle_ = 1;
};

}  // namespace nullplatform
