// The loop window and the modal message filter.
//
// Raw input with RIDEV_INPUTSINK reports device motion wherever the pointer is, and WM_INPUT,
// WM_TIMER and posted messages are dispatched by the modal loops of the system as well (message
// box, colour dialog, menus, moving or sizing a window), so the timers' shots fire there too.
// A few loops take only mouse messages from the queue (holding a caption button down): those
// pass each message through CallMsgFilter, where the filter reports motion and fires due shots.
// The filter seeing a message of another loop also starts the modal fallback timer.
#include "platform/win32/win32_loop_window.h"

#include <wtsapi32.h>

#include "platform/win32/win32_bar.h"
#include "platform/win32/win32_timer.h"
#include "platform/win32/win32_window_proc.h"

namespace platform::win32 {
namespace {

constexpr UINT kSessionLookMs = 1000;

// A hook procedure gets no data of its own: the context of the one loop window of this thread.
thread_local Context* filterContext = nullptr;

bool IsOwnDialogMessage(const Context& context, const MSG& msg) {
  const MSG* own = context.ownDialogMessage;
  return own && own->hwnd == msg.hwnd && own->message == msg.message && own->wParam == msg.wParam &&
         own->lParam == msg.lParam && own->time == msg.time && own->pt.x == msg.pt.x &&
         own->pt.y == msg.pt.y;
}

}  // namespace

LoopWindow::LoopWindow(Context& context)
    : context_(context),
      showMessage_(RegisterWindowMessageW(kShowMessageName)),
      taskbarCreated_(RegisterWindowMessageW(L"TaskbarCreated")) {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = &ObjectWindowProc<LoopWindow>;
  wc.hInstance = context_.instance;
  wc.lpszClassName = kLoopClass;
  RegisterClassExW(&wc);
  // NOTE: top-level, never shown: a message-only window gets no WM_DISPLAYCHANGE broadcast.
  hwnd_ = CreateWindowExW(WS_EX_TOOLWINDOW, kLoopClass, L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                          context_.instance, this);
  if (!hwnd_) return;
  context_.loopWindow = hwnd_;
  // NOTE: a copy that runs elevated hears a second start, and the taskbar's restart, only when
  // it lets their messages through the isolation of integrity levels.
  for (const UINT message : {showMessage_, taskbarCreated_})
    if (message) ChangeWindowMessageFilterEx(hwnd_, message, MSGFLT_ALLOW, nullptr);
  context_.UpdateRawInput();
  sessionNotices_ = WTSRegisterSessionNotification(hwnd_, NOTIFY_FOR_THIS_SESSION) != FALSE;
  UpdateSessionTimer();
  filterContext = &context_;
  filter_ =
      SetWindowsHookExW(WH_MSGFILTER, &LoopWindow::ModalFilter, nullptr, GetCurrentThreadId());
}

LoopWindow::~LoopWindow() {
  if (filter_) UnhookWindowsHookEx(filter_);
  filterContext = nullptr;
  context_.loopWindow = nullptr;
  context_.UpdateRawInput();
  if (sessionNotices_) WTSUnRegisterSessionNotification(hwnd_);
  if (hwnd_) DestroyWindow(hwnd_);
}

LRESULT LoopWindow::Handle(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_INPUT:
      if (context_.loopEvents) context_.loopEvents->OnPointerMotion();
      context_.RunDueShots();
      break;  // NOTE: DefWindowProc frees the raw input's data
    case WM_TIMER:
      if (wParam == kModalTimerId) {
        context_.RunDueShots();
      } else if (wParam == kSessionTimerId) {
        SessionLook();
      } else if (wParam == kRestackTimerId) {
        LookAtStack();
      } else if (Win32Timer* timer = context_.FindTimer(wParam)) {
        timer->SystemTimerFired();
      }
      return 0;
    case WM_DISPLAYCHANGE:
      context_.DisplayChanged();
      if (context_.loopEvents) context_.loopEvents->OnDisplayChanged();
      context_.RunDueShots();  // as for raw input: the tick comes now, whichever loop runs
      break;
    case WM_WTSSESSION_CHANGE: SessionChanged(wParam); return 0;
    case kMsgShowSettings: context_.ShowSettings(); return 0;
    case kMsgRestack:
      context_.restackPosted = false;
      LookAtStack();
      return 0;
    default:
      if (msg == showMessage_ && showMessage_ != 0) {
        context_.ShowSettings();
        return 0;
      }
      if (msg == taskbarCreated_ && taskbarCreated_ != 0) LookAtStack();
      break;
  }
  return DefWindowProcW(hwnd, msg, wParam, lParam);
}

// Raises the bars when they are covered, and looks again when the guard asks for it.
void LoopWindow::LookAtStack() {
  const unsigned again = KeepBarsOnTop(context_);
  if (again > 0)
    SetTimer(hwnd_, kRestackTimerId, again, nullptr);
  else
    KillTimer(hwnd_, kRestackTimerId);
}

// NOTE: while the session is locked or disconnected the pointer cannot be read and nothing of
// ours is on screen; the timers rest until it is back.
void LoopWindow::SessionChanged(WPARAM change) {
  // A session may come back connected but still locked: it rests until both are over.
  switch (change) {
    case WTS_SESSION_LOCK: locked_ = true; break;
    case WTS_SESSION_UNLOCK: locked_ = false; break;
    case WTS_CONSOLE_DISCONNECT:
    case WTS_REMOTE_DISCONNECT: disconnected_ = true; break;
    case WTS_CONSOLE_CONNECT:
    case WTS_REMOTE_CONNECT: disconnected_ = false; break;
    default: return;
  }
  context_.SetSessionPaused(locked_ || disconnected_);
  UpdateSessionTimer();
}

// NOTE: at a logon the terminal services may not be up yet, and the session's registration
// fails: it is tried again once a second until it holds. A notice that the session is back may
// be missed: while the session rests, the pointer is read once a second (which fails while the
// session is locked), and the ticks go on once it can be read again.
void LoopWindow::SessionLook() {
  if (!sessionNotices_)
    sessionNotices_ = WTSRegisterSessionNotification(hwnd_, NOTIFY_FOR_THIS_SESSION) != FALSE;
  POINT pointer{};
  if (context_.sessionPaused && GetCursorPos(&pointer)) {
    locked_ = disconnected_ = false;
    context_.SetSessionPaused(false);
  }
  UpdateSessionTimer();
}

void LoopWindow::UpdateSessionTimer() {
  if (!sessionNotices_ || context_.sessionPaused)
    SetTimer(hwnd_, kSessionTimerId, kSessionLookMs, nullptr);
  else
    KillTimer(hwnd_, kSessionTimerId);
}

// NOTE: IsDialogMessage passes every message through the filter (MSGF_DIALOGBOX), also those of
// our own loop, which waits on the timers and hears of motion by raw input. Wine hands the hook
// a copy of the message: ours is known by its fields, not by its address.
LRESULT CALLBACK LoopWindow::ModalFilter(int code, WPARAM wParam, LPARAM lParam) {
  const auto* msg = reinterpret_cast<const MSG*>(lParam);
  if (code >= 0 && filterContext && !IsOwnDialogMessage(*filterContext, *msg)) {
    filterContext->ModalLoopEntered();
    const bool motion = msg->message == WM_MOUSEMOVE || msg->message == WM_NCMOUSEMOVE;
    if (motion && filterContext->loopEvents) filterContext->loopEvents->OnPointerMotion();
    filterContext->RunDueShots(motion);
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

}  // namespace platform::win32
