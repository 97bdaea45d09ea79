// The Win32 platform: windows, timers, pointer and screen, registry, hotkeys, message box and
// the event loop.
#include <windows.h>

#include <commctrl.h>

#include <memory>

#include "platform/platform.h"
#include "platform/peer_list.h"
#include "platform/win32/win32_bar.h"
#include "platform/win32/win32_context.h"
#include "platform/win32/win32_control.h"
#include "platform/win32/win32_dialog.h"
#include "platform/win32/win32_dpi.h"
#include "platform/win32/win32_event_loop.h"
#include "platform/win32/win32_loop_window.h"
#include "platform/win32/win32_registry.h"
#include "platform/win32/win32_single_instance.h"
#include "platform/win32/win32_stacking.h"
#include "platform/win32/win32_taskbar_entry.h"
#include "platform/win32/win32_text.h"
#include "platform/win32/win32_timer.h"
#include "platform/win32/win32_window.h"

namespace platform {
namespace win32 {
namespace {

// NOTE: under Wine, raw input arrives only while the pointer is over one of Wine's own windows;
// there the safety period is what notices the first move after a rest.
// 35 ms: 28 idle ticks a second, each a pointer read and a timer message through the server.
constexpr unsigned kSafetyPeriodMs = 35;

class Win32Platform final : public Platform {
 public:
  Win32Platform() : loopWindow_(context_) {
    INITCOMMONCONTROLSEX icc{sizeof icc,
                             ICC_STANDARD_CLASSES | ICC_BAR_CLASSES | ICC_WIN95_CLASSES};
    InitCommonControlsEx(&icc);
    Win32Window::RegisterWindowClass(context_.instance);
    TaskbarEntry::RegisterWindowClass(context_.instance);
    RegisterColorGridClass(context_.instance);
  }

  std::unique_ptr<BarPeer> CreateBarPeer(const WindowState& state, WindowEvents* events) override {
    return std::make_unique<Win32Bar>(context_, state, events);
  }

  std::unique_ptr<DialogPeer> CreateDialogPeer(const DialogState& state,
                                               DialogEvents* events) override {
    return std::make_unique<Win32Dialog>(context_, state, events);
  }

  std::unique_ptr<TimerPeer> CreateTimerPeer(TimerEvents* events) override {
    return std::make_unique<Win32Timer>(context_, events);
  }

  void UpdateWindows(const std::vector<WindowUpdate>& updates) override {
    UpdateBars(context_, updates);
  }

  void SetLoopEvents(LoopEvents* events) override { context_.loopEvents = events; }
  unsigned SafetyPeriodMs() override { return kSafetyPeriodMs; }
  // NOTE: raw input can stay silent while the pointer moves (under Wine, over windows that are
  // not Wine's).
  bool ReportsEveryMotion() override { return false; }

  // NOTE: Wine answers GetCursorPos (and GetCursorInfo, GetPhysicalCursorPos, which go the same
  // way) from the server's cached position for 100 ms after input Wine itself received.
  bool CursorPos(TPoint& pos) override {
    POINT p{};
    const bool ok = GetCursorPos(&p) != FALSE;
    pos = {p.x, p.y};
    return ok;
  }

  int ScreenWidth() override { return context_.ScreenWidth(); }
  int ScreenHeight() override { return context_.ScreenHeight(); }
  TRect Desktop() override { return context_.Desktop(); }

  RegistryHive& CurrentUser() override { return hive_; }

  std::uint16_t AddGlobalAtom(const String& name) override {
    return GlobalAddAtomW(Wide(name).c_str());
  }

  bool RegisterSystemHotKey(DialogPeer& window, int id, unsigned modifiers, unsigned key) override {
    const Win32Dialog* w = FindPeer(context_.dialogs, &window);
    if (!w || !w->Hwnd()) return false;
    // A held combination toggles once: the key's auto-repeat sends no further WM_HOTKEY.
    if (RegisterHotKey(w->Hwnd(), id, modifiers | MOD_NOREPEAT, key)) return true;
    // NOTE: Windows before 7 refuses MOD_NOREPEAT as an invalid parameter; there the
    // combination repeats.
    return GetLastError() != ERROR_HOTKEY_ALREADY_REGISTERED &&
           RegisterHotKey(w->Hwnd(), id, modifiers, key) != FALSE;
  }

  bool UnregisterSystemHotKey(DialogPeer& window, int id) override {
    const Win32Dialog* w = FindPeer(context_.dialogs, &window);
    return w && w->Hwnd() && UnregisterHotKey(w->Hwnd(), id) != FALSE;
  }

  String KeyName(unsigned virtualKey) override {
    const UINT scanCode = MapVirtualKeyW(virtualKey, MAPVK_VK_TO_VSC);
    if (scanCode == 0) return {};
    wchar_t name[256] = {};
    const int length = GetKeyNameTextW(static_cast<LONG>(scanCode) << 16, name, 256);
    return length > 0 ? FromWide(name, static_cast<std::size_t>(length)) : String{};
  }

  void ShowMessageBox(const String& title, const String& text) override {
    const HWND owner = context_.ActiveDialog();
    // The box may come from inside a timer's handler: its next shot must fire under the box.
    context_.CommitTimers();
    context_.ModalLoopEntered();
    MessageBoxW(owner, Wide(text).c_str(), Wide(title).c_str(), MB_OK | (owner ? 0 : MB_TASKMODAL));
  }

  int Run() override {
    RunEventLoop(context_);
    return 0;
  }

  void Quit() override {
    context_.quitting = true;
    PostQuitMessage(0);
  }

 private:
  Context context_;
  LoopWindow loopWindow_;
  StackWatch stackWatch_{context_};
  CurrentUserHive hive_;
};

}  // namespace
}  // namespace win32

std::unique_ptr<Platform> CreatePlatform() {
  // Before anything else, the settings store above all: a second start changes nothing.
  if (!win32::ClaimSession()) {
    win32::ShowRunningCopy();
    ExitProcess(0);
  }
  return std::make_unique<win32::Win32Platform>();
}

}  // namespace platform
