// The Win32 platform: windows, timers, pointer and screen, registry, hotkeys, message box and
// the event loop that waits on timers and messages together.
#include <windows.h>
#include <commctrl.h>

#include <memory>

#include "platform/platform.h"
#include "platform/win32/win32_context.h"
#include "platform/win32/win32_control.h"
#include "platform/win32/win32_dpi.h"
#include "platform/win32/win32_registry.h"
#include "platform/win32/win32_text.h"
#include "platform/win32/win32_timer.h"
#include "platform/win32/win32_window.h"

namespace platform {
namespace win32 {
namespace {

class Win32Platform final : public Platform {
 public:
  Win32Platform() {
    context_.instance = GetModuleHandleW(nullptr);
    INITCOMMONCONTROLSEX icc{sizeof icc, ICC_STANDARD_CLASSES | ICC_BAR_CLASSES | ICC_WIN95_CLASSES};
    InitCommonControlsEx(&icc);
    Win32Window::RegisterWindowClass(context_.instance);
    RegisterColorGridClass(context_.instance);
  }

  std::unique_ptr<WindowPeer> CreateWindowPeer(const WindowState& state,
                                               WindowEvents* events) override {
    return std::make_unique<Win32Window>(context_, state, events);
  }

  std::unique_ptr<TimerPeer> CreateTimerPeer(TimerEvents* events) override {
    return CreateProgramTimer(context_, events);
  }

  bool CursorPos(TPoint& pos) override {
    POINT p{};
    const bool ok = GetCursorPos(&p) != FALSE;
    pos = {p.x, p.y};
    if (ok)
      for (Win32Window* window : context_.windows) window->TrackPointer(p);
    return ok;
  }

  int ScreenWidth() override { return context_.ScreenWidth(); }
  int ScreenHeight() override { return context_.ScreenHeight(); }
  int DesktopWidth() override { return context_.DesktopWidth(); }
  int ScreenDpi() override { return SystemDpi(); }

  RegistryHive& CurrentUser() override { return hive_; }

  std::uint16_t AddGlobalAtom(const String& name) override {
    return GlobalAddAtomW(Wide(name).c_str());
  }

  bool RegisterSystemHotKey(WindowPeer& window, int id, unsigned modifiers,
                            unsigned key) override {
    auto* w = dynamic_cast<Win32Window*>(&window);
    return w && w->Hwnd() && RegisterHotKey(w->Hwnd(), id, modifiers, key) != FALSE;
  }

  bool UnregisterSystemHotKey(WindowPeer& window, int id) override {
    auto* w = dynamic_cast<Win32Window*>(&window);
    return w && w->Hwnd() && UnregisterHotKey(w->Hwnd(), id) != FALSE;
  }

  String KeyName(unsigned virtualKey) override {
    const UINT scanCode = MapVirtualKeyW(virtualKey, MAPVK_VK_TO_VSC);
    if (scanCode == 0) return {};
    wchar_t name[256] = {};
    const int length = GetKeyNameTextW(static_cast<LONG>(scanCode << 16), name, 256);
    return length > 0 ? FromWide(name, static_cast<std::size_t>(length)) : String{};
  }

  void ShowMessageBox(const String& title, const String& text) override {
    const HWND owner = context_.ActiveDialog();
    context_.EnterModal();
    MessageBoxW(owner, Wide(text).c_str(), Wide(title).c_str(),
                MB_OK | (owner ? 0 : MB_TASKMODAL));
    context_.LeaveModal();
  }

  void Run() override {
    while (!context_.quitting) {
      context_.FlushMoves();
      HANDLE handles[MAXIMUM_WAIT_OBJECTS - 1];
      WaitSource* owners[MAXIMUM_WAIT_OBJECTS - 1];
      DWORD count = 0;
      const auto sources = context_.sources;  // Prepare may take a source off the list
      for (WaitSource* source : sources)
        if (source->Prepare() && count < MAXIMUM_WAIT_OBJECTS - 1) {
          handles[count] = source->Handle();
          owners[count++] = source;
        }
      const DWORD woken =
          MsgWaitForMultipleObjectsEx(count, handles, INFINITE, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
      if (woken < WAIT_OBJECT_0 + count) owners[woken - WAIT_OBJECT_0]->Signalled();
      DispatchPending();
    }
  }

  void Quit() override {
    context_.quitting = true;
    PostQuitMessage(0);
  }

 private:
  void DispatchPending() {
    MSG msg;
    while (!context_.quitting && PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_QUIT) {
        context_.quitting = true;
        return;
      }
      // Tab, Shift+Tab and the arrow keys move between the settings window's controls.
      const HWND dialog = context_.ActiveDialog();
      if (dialog && IsDialogMessageW(dialog, &msg)) continue;
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
  }

  Context context_;
  CurrentUserHive hive_;
};

}  // namespace
}  // namespace win32

std::unique_ptr<Platform> CreatePlatform() { return std::make_unique<win32::Win32Platform>(); }

}  // namespace platform
