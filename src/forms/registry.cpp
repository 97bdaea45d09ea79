/*
 * Holds at most one open key of the current user's hive, reached through Application's platform
 * object. OpenKey stores the handle, the value methods work on it and CloseKey releases it. With
 * no key open, reads act as if the value were missing, while writes raise.
 */
#include "forms/registry.h"

#include "forms/application.h"
#include "forms/exceptions.h"
#include "forms/strings.h"

namespace forms {

namespace {

platform::RegistryHive& Hive() { return Application->Platform().CurrentUser(); }

}  // namespace

TRegistry::TRegistry(std::uint32_t access) : access_(access) {}

TRegistry::~TRegistry() { CloseKey(); }

void TRegistry::SetRootKey(HKEY root) {
  if (root == root_) return;
  CloseKey();
  root_ = root;
}

bool TRegistry::OpenKey(const String& key, bool canCreate) {
  // Only the current user's hive is reachable; every path is taken from its root.
  String path = key;
  while (!path.empty() && path.front() == u'\\') path.erase(0, 1);
  while (!path.empty() && path.back() == u'\\') path.pop_back();
  platform::KeyHandle opened = Hive().OpenKey(path, canCreate, access_);
  const std::uint32_t readOnly = access_ & KEY_READ;
  // Retrying makes sense only when access_ holds read bits and something beyond them; otherwise
  // the second request would be pointless or identical.
  if (opened == 0 && readOnly != 0 && readOnly != access_)
    opened = Hive().OpenKey(path, canCreate, readOnly);
  if (opened == 0) return false;
  // The old key is released only once the new one is open, so a failed call leaves it usable.
  CloseKey();
  key_ = opened;
  return true;
}

void TRegistry::CloseKey() {
  if (key_ == 0) return;
  Hive().CloseKey(key_);
  key_ = 0;
}

bool TRegistry::ValueExists(const String& name) {
  if (key_ == 0) return false;
  platform::RegValue value;
  // A query that fails still counts as existing.
  return Hive().QueryValue(key_, name, value) != platform::QueryResult::Missing;
}

String TRegistry::ReadString(const String& name) {
  platform::RegValue value;
  const auto result =
      key_ == 0 ? platform::QueryResult::Missing : Hive().QueryValue(key_, name, value);
  if (result == platform::QueryResult::Failed)
    throw ERegistryException(FormatText(kRegGetDataFailed, name));
  // A missing value and a stored empty string look alike here; ValueExists tells them apart.
  if (result == platform::QueryResult::Missing) return String();
  if (value.type != platform::REG_SZ_ && value.type != platform::REG_EXPAND_SZ_)
    throw ERegistryException(FormatText(kInvalidRegType, name));
  return Utf16BytesToString(value.data);
}

void TRegistry::WriteString(const String& name, const String& value) {
  platform::RegValue data{platform::REG_SZ_, StringToUtf16Bytes(value)};
  if (key_ == 0 || !Hive().SetValue(key_, name, data))
    throw ERegistryException(FormatText(kRegSetDataFailed, name));
}

}  // namespace forms
