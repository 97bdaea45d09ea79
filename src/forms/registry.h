// Access to the current user's settings hive, with the registry errors of the class library.
#pragma once

#include <cstdint>

#include "forms/object.h"
#include "forms/types.h"
#include "platform/platform.h"

namespace forms {

using HKEY = std::uint32_t;
constexpr HKEY HKEY_CURRENT_USER = 0x80000001u;
constexpr std::uint32_t KEY_READ = platform::KEY_READ_;
constexpr std::uint32_t KEY_ALL_ACCESS = platform::KEY_ALL_ACCESS_;

class TRegistry : public TObject {
 public:
  explicit TRegistry(std::uint32_t access = KEY_ALL_ACCESS);
  ~TRegistry() override;  // closes the key

  HKEY RootKey() const { return root_; }
  void SetRootKey(HKEY root);

  // A key path with a leading '\' is absolute from the root. False when it cannot be opened.
  // A key the user may read but not write with the access asked for is opened for reading
  // instead: its values can be read, and a write raises the write error.
  bool OpenKey(const String& key, bool canCreate);
  void CloseKey();

  bool ValueExists(const String& name);
  // String and expandable-string values; other types raise "Ungültiger Datentyp für '%s'".
  String ReadString(const String& name);
  // Replaces the value whatever its type; a refused write raises
  // "Fehler beim Setzen der Daten für '%s'".
  void WriteString(const String& name, const String& value);

 private:
  std::uint32_t access_;
  HKEY root_ = HKEY_CURRENT_USER;
  platform::KeyHandle key_ = 0;
};

}  // namespace forms
