// The session's claim: a mutex named after the user's SID in the Local\ namespace, and the
// message to the copy that holds it.
#include "platform/win32/win32_single_instance.h"

#include <windows.h>

#include <sddl.h>

#include <memory>
#include <string>

#include "platform/win32/win32_context.h"

namespace platform::win32 {
namespace {

// The SID of the user this process runs as, as text; empty when it cannot be read.
std::wstring UserSid() {
  HANDLE token = nullptr;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return {};
  std::wstring text;
  DWORD size = 0;
  GetTokenInformation(token, TokenUser, nullptr, 0, &size);
  auto buffer = std::make_unique<unsigned char[]>(size ? size : 1);
  wchar_t* sid = nullptr;
  if (size && GetTokenInformation(token, TokenUser, buffer.get(), size, &size) &&
      ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(buffer.get())->User.Sid, &sid)) {
    text = sid;
    LocalFree(sid);
  }
  CloseHandle(token);
  return text;
}

}  // namespace

bool ClaimSession() {
  // NOTE: Local\ is the session's namespace; the SID keeps another user's copy (run as) apart.
  const std::wstring name = L"Local\\Kreuzlicht-" + UserSid();
  HANDLE mutex = CreateMutexW(nullptr, FALSE, name.c_str());
  // NOTE: a copy that runs elevated (an autostart "with highest privileges") holds a mutex this
  // one may not open: that copy is running. Any other failure leaves no claim to be had: run
  // rather than refuse to start.
  if (!mutex) return GetLastError() != ERROR_ACCESS_DENIED;
  if (GetLastError() != ERROR_ALREADY_EXISTS) return true;  // held until the process ends
  CloseHandle(mutex);
  return false;
}

void ShowRunningCopy() {
  const UINT show = RegisterWindowMessageW(kShowMessageName);
  // The first copy may be starting still: its loop window comes before its settings window.
  for (int attempt = 0; attempt < 50; ++attempt) {
    if (HWND loop = FindWindowW(kLoopClass, nullptr)) {
      DWORD process = 0;
      GetWindowThreadProcessId(loop, &process);
      // NOTE: only a process in the foreground may take it; this start, just launched by the
      // user, hands its right on.
      AllowSetForegroundWindow(process);
      DWORD_PTR ignored = 0;
      SendMessageTimeoutW(loop, show, 0, 0, SMTO_ABORTIFHUNG, 5000, &ignored);
      return;
    }
    Sleep(100);
  }
}

}  // namespace platform::win32
