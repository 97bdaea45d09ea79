// The event loop. One wait covers the message queue and every pending millisecond shot; after
// it, a signalled timer fires and the queue is emptied. Every message that is not the loop
// window's own work, a timer's or a repaint counts as input for the class library.
// While a millisecond shot comes soon, pointer motion (raw input, mouse moves over our windows)
// does not wake the wait: the shot's tick reads the pointer, and the motion's messages are
// dispatched after it. The modal loops of the system wait as they always do.
#include "platform/win32/win32_event_loop.h"

#include "platform/win32/win32_timer.h"

namespace platform::win32 {
namespace {

// NOTE: WM_SYSTIMER (the caret's blink), other programs' and controls' WM_TIMER and WM_PAINT
// come by themselves, several a second while an edit box has the focus; they change nothing
// the bars follow, so they do not wake the tick.
constexpr UINT kSysTimer = 0x0118;

bool CountsAsInput(UINT message) {
  return message != WM_TIMER && message != kSysTimer && message != WM_PAINT;
}

void DispatchPending(Context& context) {
  MSG msg;
  while (!context.quitting && PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      context.quitting = true;
      return;
    }
    // The timers' messages and raw input: no input of their own (raw input reports motion).
    if (msg.hwnd && msg.hwnd == context.loopWindow) {
      DispatchMessageW(&msg);
      continue;
    }
    if (context.loopEvents && CountsAsInput(msg.message)) context.loopEvents->OnInput();
    // Tab, Shift+Tab and the arrow keys move between the settings window's controls.
    if (const HWND dialog = context.ActiveDialog()) {
      context.ownDialogMessage = &msg;
      const bool handled = IsDialogMessageW(dialog, &msg) != FALSE;
      context.ownDialogMessage = nullptr;
      if (handled) continue;
    }
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

}  // namespace

void RunEventLoop(Context& context) {
  while (!context.quitting) {
    HANDLE handles[MAXIMUM_WAIT_OBJECTS - 1];
    Win32Timer* owners[MAXIMUM_WAIT_OBJECTS - 1];
    DWORD count = 0;
    const LONGLONG now = Win32Timer::Now();
    bool motionWakes = true;
    for (Win32Timer* timer : context.timers) {
      const HANDLE handle = timer->WaitHandle();
      if (handle && count < MAXIMUM_WAIT_OBJECTS - 1) {
        handles[count] = handle;
        owners[count++] = timer;
        if (!timer->MotionMustWake(now)) motionWakes = false;
      }
    }
    // Back in our own loop: the wait below covers every millisecond shot.
    context.ModalLoopLeft();
    const DWORD wakeMask = motionWakes ? QS_ALLINPUT : QS_ALLINPUT & ~(QS_MOUSEMOVE | QS_RAWINPUT);
    const DWORD woken =
        MsgWaitForMultipleObjectsEx(count, handles, INFINITE, wakeMask, MWMO_INPUTAVAILABLE);
    if (woken < WAIT_OBJECT_0 + count) {
      owners[woken - WAIT_OBJECT_0]->Signalled();
    } else if (woken == WAIT_FAILED) {
      // Rather than stop or spin: these timers' shots go to SetTimer, and the wait becomes a
      // plain wait for messages.
      for (DWORD i = 0; i < count; ++i) owners[i]->WaitFailed();
      if (count == 0) WaitMessage();
    }
    DispatchPending(context);
  }
}

}  // namespace platform::win32
