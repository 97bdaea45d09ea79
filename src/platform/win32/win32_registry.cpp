// HKEY_CURRENT_USER. Values travel as raw bytes; REG_EXPAND_SZ is returned unexpanded.
#include "platform/win32/win32_registry.h"

#include <windows.h>

#include "platform/win32/win32_text.h"

namespace platform::win32 {
namespace {

// Opens keys below HKEY_CURRENT_USER and reads and writes their values. A handle is the HKEY
// itself in the platform's type, and 0 stands for a failed open. The caller keeps it, passes it to
// QueryValue and SetValue, and ends with CloseKey, which ignores 0.
HKEY ToHkey(KeyHandle key) { return reinterpret_cast<HKEY>(key); }

}  // namespace

KeyHandle CurrentUserHive::OpenKey(const String& path, bool create, std::uint32_t access) {
  // The API takes a subkey without a leading backslash, so "\Software\X" becomes "Software\X".
  String relative = path;
  while (!relative.empty() && relative.front() == u'\\') relative.erase(0, 1);
  const std::wstring subKey = Wide(relative);
  HKEY key = nullptr;
  LSTATUS status = create ? RegCreateKeyExW(HKEY_CURRENT_USER, subKey.c_str(), 0, nullptr,
                                            REG_OPTION_NON_VOLATILE, access, nullptr, &key, nullptr)
                          : RegOpenKeyExW(HKEY_CURRENT_USER, subKey.c_str(), 0, access, &key);
  return status == ERROR_SUCCESS ? reinterpret_cast<KeyHandle>(key) : 0;
}

void CurrentUserHive::CloseKey(KeyHandle key) {
  if (key) RegCloseKey(ToHkey(key));
}

// Measures first, then reads; out.type is set only on Ok, so out holds nothing usable after any
// other result.
QueryResult CurrentUserHive::QueryValue(KeyHandle key, const String& name, RegValue& out) {
  const std::wstring valueName = Wide(name);
  DWORD type = 0, size = 0;
  LSTATUS status = RegQueryValueExW(ToHkey(key), valueName.c_str(), nullptr, &type, nullptr, &size);
  if (status == ERROR_FILE_NOT_FOUND) return QueryResult::Missing;
  if (status != ERROR_SUCCESS && status != ERROR_MORE_DATA) return QueryResult::Failed;
  // The value may grow between the two calls: retry while the buffer is short.
  for (int attempt = 0; attempt < 4; ++attempt) {
    out.data.assign(size, 0);
    DWORD got = size;
    status = RegQueryValueExW(ToHkey(key), valueName.c_str(), nullptr, &type,
                              out.data.empty() ? nullptr : out.data.data(), &got);
    if (status == ERROR_SUCCESS) {
      out.type = type;
      // A value that shrank since it was measured is cut to what was read: 40 bytes allotted, 24
      // read, 24 kept.
      out.data.resize(got);
      return QueryResult::Ok;
    }
    if (status == ERROR_FILE_NOT_FOUND) return QueryResult::Missing;
    if (status != ERROR_MORE_DATA) break;
    // Takes the reported size if larger, else grows anyway: 10 becomes 22.
    size = got > size ? got : size * 2 + 2;
  }
  out.data.clear();
  return QueryResult::Failed;
}

// Bytes are stored as given, so string data must bring its own terminating null.
bool CurrentUserHive::SetValue(KeyHandle key, const String& name, const RegValue& value) {
  const std::wstring valueName = Wide(name);
  return RegSetValueExW(ToHkey(key), valueName.c_str(), 0, value.type,
                        value.data.empty() ? nullptr : value.data.data(),
                        static_cast<DWORD>(value.data.size())) == ERROR_SUCCESS;
}

}  // namespace platform::win32
