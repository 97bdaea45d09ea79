// HKEY_CURRENT_USER through the registry API.
#pragma once

#include "platform/platform.h"

namespace platform::win32 {

// Adds no state of its own: a handle from OpenKey stays with the caller, who passes it to the
// value calls and finally to CloseKey.
class CurrentUserHive final : public RegistryHive {
 public:
  KeyHandle OpenKey(const String& path, bool create, std::uint32_t access) override;
  void CloseKey(KeyHandle key) override;
  QueryResult QueryValue(KeyHandle key, const String& name, RegValue& out) override;
  bool SetValue(KeyHandle key, const String& name, const RegValue& value) override;
};

}  // namespace platform::win32
