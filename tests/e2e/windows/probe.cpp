// A second Windows program for the end-to-end tests, run beside Kreuzlicht.exe under the same
// Wine server:
//   probe hold-hotkey MODIFIERS VK SECONDS   holds a system-wide hotkey, prints "held" or "failed"
//   probe message-text TITLE                 prints the texts of the message box with that title
//   probe resources EXE                      prints the exe's version record, icon sizes, manifest
//   probe metrics                            prints primary width and height, desktop width,
//                                            then the desktop's left, top and height
//   probe windows CLASS                      prints "x y width height" of each visible top-level
//                                            window of that class; fails when there is none
//   probe styles CLASS                       the same as "STYLE EXSTYLE width height title" (hex
//                                            styles without WS_VISIBLE)
//   probe stack                              prints "class width height title" of each visible
//                                            top-level window, from the top of the z-order down
//   probe topmost SECONDS                    shows an always-on-top window titled "Probe oben"
//                                            over the screen's top half and takes the
//                                            foreground; prints "shown"
//   probe foreground                         prints the title of the foreground window
//   probe session CHANGE                     sends WM_WTSSESSION_CHANGE with that code (7 lock,
//                                            8 unlock) to Kreuzlicht's loop window, as the
//                                            system does when the session is locked
//   probe labels TITLE                       for each tab stop of the window with that title, in
//                                            z-order: "CLASS|TEXT|LABEL", LABEL the text of the
//                                            label right before it (where screen readers look),
//                                            TEXT its window text (none for an edit box)
//   probe value-events SECONDS               prints "ready", then "value-change CLASS" for each
//                                            value change another program reports
//   probe syscommand CODE                    broadcasts WM_SYSCOMMAND with that code (0xF170
//                                            monitor power, 0xF140 screen saver) to every
//                                            top-level window; prints "sent"
//   probe hold-claim SECONDS                 holds Kreuzlicht's claim on the session as a copy
//                                            that runs elevated does (a mutex only SYNCHRONIZE
//                                            may open) with a loop window of its class; prints
//                                            "held", then "asked" for each show request
//   probe read-only-key PATH                 takes the user's write access to that key of
//                                            HKEY_CURRENT_USER: leaves a protected access list
//                                            that lets everyone read, no more; prints
//                                            "read-only" or the error
#include <windows.h>
// After windows.h, which it needs.
#include <sddl.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <string>

namespace {

void Print(const std::wstring& text) {
  const int size = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, utf8.data(), size, nullptr, nullptr);
  std::fputs(utf8.c_str(), stdout);
  std::fputs("\n", stdout);
  std::fflush(stdout);
}

// Takes this thread's messages for that many seconds.
void PumpMessages(int seconds) {
  const DWORD end = GetTickCount() + static_cast<DWORD>(seconds) * 1000;
  MSG msg;
  while (GetTickCount() < end) {
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 100, QS_ALLINPUT);
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
  }
}

int HoldHotKey(unsigned modifiers, unsigned vk, int seconds) {
  if (!RegisterHotKey(nullptr, 1, modifiers, vk)) {
    Print(L"failed");
    return 1;
  }
  Print(L"held");
  PumpMessages(seconds);
  return 0;
}

struct Search {
  std::wstring title;
  HWND found = nullptr;
};

struct ClassSearch {
  std::wstring cls;
  bool styles = false;
  int found = 0;
};

std::wstring Hex(LONG_PTR value) {
  wchar_t text[32];
  swprintf(text, 32, L"%08lX", static_cast<unsigned long>(value));
  return text;
}

BOOL CALLBACK PrintVisible(HWND hwnd, LPARAM lParam) {
  auto* search = reinterpret_cast<ClassSearch*>(lParam);
  wchar_t cls[64] = {};
  GetClassNameW(hwnd, cls, 64);
  RECT r{};
  if (IsWindowVisible(hwnd) && search->cls == cls && GetWindowRect(hwnd, &r)) {
    ++search->found;
    if (search->styles) {
      wchar_t title[256] = {};
      GetWindowTextW(hwnd, title, 256);
      Print(Hex(GetWindowLongPtrW(hwnd, GWL_STYLE) & ~WS_VISIBLE) + L" " +
            Hex(GetWindowLongPtrW(hwnd, GWL_EXSTYLE)) + L" " + std::to_wstring(r.right - r.left) +
            L" " + std::to_wstring(r.bottom - r.top) + L" " + title);
      return TRUE;
    }
    Print(std::to_wstring(r.left) + L" " + std::to_wstring(r.top) + L" " +
          std::to_wstring(r.right - r.left) + L" " + std::to_wstring(r.bottom - r.top));
  }
  return TRUE;
}

int Windows(const std::wstring& cls, bool styles) {
  ClassSearch search{cls, styles};
  EnumWindows(&PrintVisible, reinterpret_cast<LPARAM>(&search));
  return search.found > 0 ? 0 : 1;
}

BOOL CALLBACK FindBox(HWND hwnd, LPARAM lParam) {
  auto* search = reinterpret_cast<Search*>(lParam);
  wchar_t cls[64] = {}, title[256] = {};
  GetClassNameW(hwnd, cls, 64);
  GetWindowTextW(hwnd, title, 256);
  if (IsWindowVisible(hwnd) && std::wcscmp(cls, L"#32770") == 0 && search->title == title) {
    search->found = hwnd;
    return FALSE;
  }
  return TRUE;
}

BOOL CALLBACK PrintStatic(HWND hwnd, LPARAM) {
  wchar_t cls[64] = {};
  GetClassNameW(hwnd, cls, 64);
  if (_wcsicmp(cls, L"Static") != 0) return TRUE;
  const int length = GetWindowTextLengthW(hwnd);
  if (length <= 0) return TRUE;
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  GetWindowTextW(hwnd, text.data(), length + 1);
  text.resize(static_cast<std::size_t>(length));
  Print(text);
  return TRUE;
}

int MessageText(const std::wstring& title) {
  Search search{title};
  EnumWindows(&FindBox, reinterpret_cast<LPARAM>(&search));
  if (!search.found) return 1;
  EnumChildWindows(search.found, &PrintStatic, 0);
  return 0;
}

#pragma pack(push, 2)
struct IconDirEntry {
  BYTE width, height, colors, reserved;
  WORD planes, bitCount;
  DWORD bytes;
  WORD id;
};
struct IconDir {
  WORD reserved, type, count;
  IconDirEntry entries[1];
};
#pragma pack(pop)

int Resources(const std::wstring& exe) {
  DWORD ignored = 0;
  const DWORD size = GetFileVersionInfoSizeW(exe.c_str(), &ignored);
  std::string block(size, '\0');
  if (size && GetFileVersionInfoW(exe.c_str(), 0, size, block.data())) {
    void* value = nullptr;
    UINT length = 0;
    if (VerQueryValueW(block.data(), L"\\", &value, &length) &&
        length >= sizeof(VS_FIXEDFILEINFO)) {
      auto* fixed = static_cast<VS_FIXEDFILEINFO*>(value);
      wchar_t line[128];
      swprintf(line, 128, L"fixed %u.%u.%u.%u product %u.%u.%u.%u", HIWORD(fixed->dwFileVersionMS),
               LOWORD(fixed->dwFileVersionMS), HIWORD(fixed->dwFileVersionLS),
               LOWORD(fixed->dwFileVersionLS), HIWORD(fixed->dwProductVersionMS),
               LOWORD(fixed->dwProductVersionMS), HIWORD(fixed->dwProductVersionLS),
               LOWORD(fixed->dwProductVersionLS));
      Print(line);
    }
    if (VerQueryValueW(block.data(), L"\\VarFileInfo\\Translation", &value, &length)) {
      // NOTE: Wine reports a larger length than the one language/code-page pair there is.
      if (length >= 4) {
        auto* pair = static_cast<WORD*>(value);
        wchar_t line[64];
        swprintf(line, 64, L"translation %04X %u", pair[0], pair[1]);
        Print(line);
        wchar_t query[64];
        swprintf(query, 64, L"\\StringFileInfo\\%04X%04X\\FileVersion", pair[0], pair[1]);
        wchar_t* text = nullptr;
        if (VerQueryValueW(block.data(), query, reinterpret_cast<void**>(&text), &length))
          Print(L"FileVersion " + std::wstring(text));
      }
    }
  }
  HMODULE module = LoadLibraryExW(exe.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  if (!module) return 1;
  if (HRSRC group = FindResourceW(module, MAKEINTRESOURCEW(1), RT_GROUP_ICON)) {
    auto* dir = static_cast<const IconDir*>(LockResource(LoadResource(module, group)));
    std::wstring sizes = L"icon";
    for (WORD i = 0; dir && i < dir->count; ++i)
      sizes += L" " + std::to_wstring(dir->entries[i].width ? dir->entries[i].width : 256);
    Print(sizes);
  }
  if (HRSRC manifest = FindResourceW(module, MAKEINTRESOURCEW(1), RT_MANIFEST)) {
    const char* text = static_cast<const char*>(LockResource(LoadResource(module, manifest)));
    std::fwrite(text, 1, SizeofResource(module, manifest), stdout);
    std::fputs("\n", stdout);
  }
  return 0;
}

int Stack() {
  for (HWND w = GetTopWindow(nullptr); w; w = GetWindow(w, GW_HWNDNEXT)) {
    wchar_t cls[64] = {};
    GetClassNameW(w, cls, 64);
    RECT r{};
    wchar_t title[256] = {};
    GetWindowTextW(w, title, 256);
    if (IsWindowVisible(w) && GetWindowRect(w, &r))
      Print(std::wstring(cls) + L" " + std::to_wstring(r.right - r.left) + L" " +
            std::to_wstring(r.bottom - r.top) + L" " + title);
  }
  return 0;
}

int Topmost(int seconds) {
  WNDCLASSW wc{};
  wc.lpfnWndProc = DefWindowProcW;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  wc.lpszClassName = L"KzlProbeTop";
  RegisterClassW(&wc);
  HWND w =
      CreateWindowExW(WS_EX_TOPMOST, wc.lpszClassName, L"Probe oben",
                      WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, GetSystemMetrics(SM_CXSCREEN),
                      GetSystemMetrics(SM_CYSCREEN) / 2, nullptr, nullptr, wc.hInstance, nullptr);
  if (!w) return 1;
  SetForegroundWindow(w);
  // NOTE: Wine 8 reports no foreground change to event hooks; the probe reports its own, as
  // the system does on Windows.
  NotifyWinEvent(EVENT_SYSTEM_FOREGROUND, w, OBJID_WINDOW, CHILDID_SELF);
  Print(L"shown");
  PumpMessages(seconds);
  return 0;
}

int SessionChange(WPARAM change) {
  HWND loop = FindWindowW(L"KreuzlichtLoop", nullptr);
  if (!loop) return 1;
  SendMessageW(loop, WM_WTSSESSION_CHANGE, change, 0);
  return 0;
}

int Labels(const std::wstring& title) {
  HWND dialog = FindWindowW(nullptr, title.c_str());
  if (!dialog) return 1;
  for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
    if (!(GetWindowLongPtrW(c, GWL_STYLE) & WS_TABSTOP)) continue;
    wchar_t cls[64] = {}, text[256] = {}, label[256] = {};
    GetClassNameW(c, cls, 64);
    if (_wcsicmp(cls, L"Edit") != 0) GetWindowTextW(c, text, 256);
    const HWND before = GetWindow(c, GW_HWNDPREV);
    wchar_t beforeClass[64] = {};
    if (before) GetClassNameW(before, beforeClass, 64);
    if (before && _wcsicmp(beforeClass, L"Static") == 0) GetWindowTextW(before, label, 256);
    Print(std::wstring(cls) + L"|" + text + L"|" + label);
  }
  return 0;
}

void CALLBACK OnValueChange(HWINEVENTHOOK, DWORD, HWND hwnd, LONG, LONG, DWORD, DWORD) {
  wchar_t cls[64] = {};
  GetClassNameW(hwnd, cls, 64);
  Print(L"value-change " + std::wstring(cls));
}

int ValueEvents(int seconds) {
  HWINEVENTHOOK hook =
      SetWinEventHook(EVENT_OBJECT_VALUECHANGE, EVENT_OBJECT_VALUECHANGE, nullptr, &OnValueChange,
                      0, 0, WINEVENT_OUTOFCONTEXT | WINEVENT_SKIPOWNPROCESS);
  if (!hook) return 1;
  Print(L"ready");
  PumpMessages(seconds);
  UnhookWinEvent(hook);
  return 0;
}

int SysCommand(WPARAM code) {
  DWORD_PTR ignored = 0;
  SendMessageTimeoutW(HWND_BROADCAST, WM_SYSCOMMAND, code, -1, SMTO_ABORTIFHUNG, 5000, &ignored);
  Print(L"sent");
  return 0;
}

// The user's SID as text, as Kreuzlicht names its claim after it.
std::wstring UserSid() {
  HANDLE token = nullptr;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return {};
  std::wstring text;
  alignas(TOKEN_USER) unsigned char buffer[256];
  DWORD size = 0;
  wchar_t* sid = nullptr;
  if (GetTokenInformation(token, TokenUser, buffer, sizeof buffer, &size) &&
      ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(buffer)->User.Sid, &sid)) {
    text = sid;
    LocalFree(sid);
  }
  CloseHandle(token);
  return text;
}

UINT showMessage = 0;

LRESULT CALLBACK ClaimWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == showMessage && showMessage != 0) {
    Print(L"asked");
    return 0;
  }
  return DefWindowProcW(hwnd, msg, wParam, lParam);
}

int HoldClaim(int seconds) {
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  // SYNCHRONIZE (0x00100000) for everyone is all: an unelevated start may not open it.
  if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(L"D:P(A;;0x00100000;;;WD)",
                                                            SDDL_REVISION_1, &descriptor, nullptr))
    return 1;
  SECURITY_ATTRIBUTES attributes{sizeof attributes, descriptor, FALSE};
  const std::wstring name = L"Local\\Kreuzlicht-" + UserSid();
  HANDLE mutex = CreateMutexW(&attributes, FALSE, name.c_str());
  LocalFree(descriptor);
  if (!mutex) return 1;
  showMessage = RegisterWindowMessageW(L"Kreuzlicht.ShowSettings");
  WNDCLASSW wc{};
  wc.lpfnWndProc = ClaimWindowProc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = L"KreuzlichtLoop";
  RegisterClassW(&wc);
  CreateWindowExW(WS_EX_TOOLWINDOW, wc.lpszClassName, L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                  wc.hInstance, nullptr);
  Print(L"held");
  PumpMessages(seconds);
  CloseHandle(mutex);
  return 0;
}

int ReadOnlyKey(const wchar_t* path) {
  HKEY key = nullptr;
  LSTATUS status = RegOpenKeyExW(HKEY_CURRENT_USER, path, 0, READ_CONTROL | WRITE_DAC, &key);
  if (status != ERROR_SUCCESS) {
    Print(L"cannot open the key: " + std::to_wstring(status));
    return 1;
  }
  // P: inherits nothing from the parent; KR (KEY_READ) for WD (everyone) is the only entry.
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(L"D:P(A;;KR;;;WD)", SDDL_REVISION_1,
                                                            &descriptor, nullptr)) {
    Print(L"cannot build the access list: " + std::to_wstring(GetLastError()));
    RegCloseKey(key);
    return 1;
  }
  status = RegSetKeySecurity(key, DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION,
                             descriptor);
  LocalFree(descriptor);
  RegCloseKey(key);
  if (status != ERROR_SUCCESS) {
    Print(L"cannot set the access list: " + std::to_wstring(status));
    return 1;
  }
  Print(L"read-only");
  return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  const std::wstring command = argc > 1 ? argv[1] : L"";
  if (command == L"hold-hotkey" && argc == 5)
    return HoldHotKey(static_cast<unsigned>(std::wcstoul(argv[2], nullptr, 0)),
                      static_cast<unsigned>(std::wcstoul(argv[3], nullptr, 0)),
                      static_cast<int>(std::wcstol(argv[4], nullptr, 10)));
  if (command == L"message-text" && argc == 3) return MessageText(argv[2]);
  if (command == L"resources" && argc == 3) return Resources(argv[2]);
  if (command == L"windows" && argc == 3) return Windows(argv[2], false);
  if (command == L"styles" && argc == 3) return Windows(argv[2], true);
  if (command == L"stack") return Stack();
  if (command == L"foreground") {
    wchar_t title[256] = {};
    GetWindowTextW(GetForegroundWindow(), title, 256);
    Print(title);
    return 0;
  }
  if (command == L"topmost" && argc == 3)
    return Topmost(static_cast<int>(std::wcstol(argv[2], nullptr, 10)));
  if (command == L"session" && argc == 3) return SessionChange(std::wcstoul(argv[2], nullptr, 0));
  if (command == L"read-only-key" && argc == 3) return ReadOnlyKey(argv[2]);
  if (command == L"labels" && argc == 3) return Labels(argv[2]);
  if (command == L"value-events" && argc == 3)
    return ValueEvents(static_cast<int>(std::wcstol(argv[2], nullptr, 10)));
  if (command == L"syscommand" && argc == 3) return SysCommand(std::wcstoul(argv[2], nullptr, 0));
  if (command == L"hold-claim" && argc == 3)
    return HoldClaim(static_cast<int>(std::wcstol(argv[2], nullptr, 10)));
  if (command == L"metrics") {
    // NOTE: under Wine the desktop process, started on first need, updates the monitor list.
    GetDesktopWindow();
    Print(std::to_wstring(GetSystemMetrics(SM_CXSCREEN)) + L" " +
          std::to_wstring(GetSystemMetrics(SM_CYSCREEN)) + L" " +
          std::to_wstring(GetSystemMetrics(SM_CXVIRTUALSCREEN)) + L" " +
          std::to_wstring(GetSystemMetrics(SM_XVIRTUALSCREEN)) + L" " +
          std::to_wstring(GetSystemMetrics(SM_YVIRTUALSCREEN)) + L" " +
          std::to_wstring(GetSystemMetrics(SM_CYVIRTUALSCREEN)));
    return 0;
  }
  Print(
      L"usage: probe hold-hotkey MODIFIERS VK SECONDS | message-text TITLE | resources EXE | "
      L"metrics | windows CLASS | styles CLASS | stack | topmost SECONDS | session CHANGE | "
      L"read-only-key PATH");
  return 2;
}
