// The event hooks that tell when another window may have come above the bars.
#include "platform/win32/win32_stacking.h"

namespace platform::win32 {
namespace {

// An event hook procedure gets no data of its own: the context of this thread's watch.
thread_local Context* watchContext = nullptr;

bool TopLevel(HWND hwnd) { return hwnd && GetAncestor(hwnd, GA_PARENT) == GetDesktopWindow(); }

}  // namespace

StackWatch::StackWatch(Context& context) : context_(context) {
  watchContext = &context_;
  // NOTE: out-of-context hooks are called on this thread while it takes messages, in our
  // loop and in the modal loops of the system alike; WINEVENT_SKIPOWNPROCESS leaves out what
  // our own windows do, so raising the bars reports nothing back.
  constexpr DWORD kFlags = WINEVENT_OUTOFCONTEXT | WINEVENT_SKIPOWNPROCESS;
  // One hook per event: a range from EVENT_OBJECT_SHOW to EVENT_OBJECT_REORDER would also
  // bring EVENT_OBJECT_HIDE, the hide of any object of any program.
  for (const DWORD event : {EVENT_SYSTEM_FOREGROUND, EVENT_OBJECT_SHOW, EVENT_OBJECT_REORDER}) {
    if (HWINEVENTHOOK hook =
            SetWinEventHook(event, event, nullptr, &StackWatch::OnEvent, 0, 0, kFlags))
      hooks_.push_back(hook);
  }
}

StackWatch::~StackWatch() {
  for (HWINEVENTHOOK hook : hooks_) UnhookWinEvent(hook);
  watchContext = nullptr;
}

void CALLBACK StackWatch::OnEvent(HWINEVENTHOOK, DWORD event, HWND hwnd, LONG idObject,
                                  LONG idChild, DWORD, DWORD) {
  Context* context = watchContext;
  if (!context || !context->loopWindow || context->restackPosted) return;
  switch (event) {
    case EVENT_SYSTEM_FOREGROUND: break;
    case EVENT_OBJECT_SHOW:
      // A top-level window that appears above the bars is topmost itself.
      if (idObject != OBJID_WINDOW || idChild != CHILDID_SELF || !TopLevel(hwnd)) return;
      if (!(GetWindowLongPtrW(hwnd, GWL_EXSTYLE) & WS_EX_TOPMOST)) return;
      break;
    case EVENT_OBJECT_REORDER:
      // The desktop's children, the top-level windows, changed their order.
      if (hwnd != GetDesktopWindow()) return;
      break;
    default: return;
  }
  // Once per burst of events: the check runs when the loop window's queue gets to it.
  context->restackPosted = PostMessageW(context->loopWindow, kMsgRestack, 0, 0) != FALSE;
}

}  // namespace platform::win32
