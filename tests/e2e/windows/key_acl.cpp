// Takes the user's write access to a key of HKEY_CURRENT_USER, for the end-to-end tests:
//   key_acl read-only PATH   leaves a protected access list that lets everyone read, no more;
//                            prints "read-only" or the error
#include <windows.h>
// After windows.h, which it needs.
#include <sddl.h>

#include <cstdio>
#include <cwchar>

namespace {

int ReadOnly(const wchar_t* path) {
  HKEY key = nullptr;
  LSTATUS status = RegOpenKeyExW(HKEY_CURRENT_USER, path, 0, READ_CONTROL | WRITE_DAC, &key);
  if (status != ERROR_SUCCESS) {
    std::printf("cannot open the key: %ld\n", static_cast<long>(status));
    return 1;
  }
  // P: inherits nothing from the parent; KR (KEY_READ) for WD (everyone) is the only entry.
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(L"D:P(A;;KR;;;WD)", SDDL_REVISION_1,
                                                            &descriptor, nullptr)) {
    std::printf("cannot build the access list: %lu\n", GetLastError());
    RegCloseKey(key);
    return 1;
  }
  status = RegSetKeySecurity(key, DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION,
                             descriptor);
  LocalFree(descriptor);
  RegCloseKey(key);
  if (status != ERROR_SUCCESS) {
    std::printf("cannot set the access list: %ld\n", static_cast<long>(status));
    return 1;
  }
  std::printf("read-only\n");
  return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc == 3 && std::wcscmp(argv[1], L"read-only") == 0) return ReadOnly(argv[2]);
  std::printf("usage: key_acl read-only PATH\n");
  return 2;
}
