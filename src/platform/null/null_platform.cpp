/*
 * Stands in for a window system by keeping windows, controls, timers and hotkeys as plain objects
 * and counters in memory. The caller owns the peers it creates; each one puts a raw pointer to
 * itself into a list of the platform when built and takes it out when destroyed, so the platform
 * must outlive its peers. Calls from the class library change that record and the log. Scripted
 * user actions go the other way, through the lists into the event interfaces, and run their
 * handlers before they return.
 */
#include "platform/null/null_platform.h"

#include <algorithm>

#include "base/text.h"
#include "platform/color_grid_cells.h"
#include "platform/peer_list.h"

namespace nullplatform {

// --- controls ----------------------------------------------------------------------------------

NullControl::NullControl(std::vector<NullControl*>& registry, const platform::ControlInfo& info,
                         platform::ControlEvents* events)
    : registry_(registry),
      info_(info),
      events_(events),
      text_(info.text),
      position_(info.position) {
  registry_.push_back(this);
}

NullControl::~NullControl() {
  registry_.erase(std::remove(registry_.begin(), registry_.end(), this), registry_.end());
}

platform::TColor NullControl::SelectedColor() const {
  const auto& grid = info_.colorGrid;
  // The cast to an unsigned index is valid only after the test for negative values, as -1 stands
  // for no selection. The 0 returned then is also a colour value, so check Grid().selected where
  // the difference matters.
  if (grid.selected < 0 || grid.selected >= static_cast<int>(grid.cells.size())) return 0;
  return grid.cells[static_cast<std::size_t>(grid.selected)].color;
}

void NullControl::ClickAt(platform::TPoint p) {
  ClickCell(platform::ColorCellAt(info_.colorGrid, p, info_.bounds.Width, info_.bounds.Height));
}

void NullControl::Pick(platform::TColor color) {
  // The answer must be in place before the click, because the click's handler may open the dialog
  // before ClickCell returns. It stays set, so later dialogs get the same colour until a test
  // changes it.
  dialogAnswer = color;
  const auto& cells = info_.colorGrid.cells;
  const auto more = std::find_if(cells.begin(), cells.end(), [](const auto& cell) {
    return cell.kind == platform::ColorCellKind::More;
  });
  // The iterator difference is the cell's index: a More cell behind 17 others gives 17. A grid
  // without one gets -1, a click between cells.
  ClickCell(more == cells.end() ? -1 : static_cast<int>(more - cells.begin()));
}

bool NullControl::OpenColorDialog(platform::TColor initial, platform::TColor& chosen) {
  // Counted and recorded before the answer is looked at, so cancelled dialogs show up too; chosen
  // keeps its old value on a cancel.
  ++dialogsOpened;
  dialogInitial = initial;
  if (!dialogAnswer) return false;
  chosen = *dialogAnswer;
  return true;
}

// --- windows -----------------------------------------------------------------------------------

NullWindow::NullWindow(NullPlatform& owner, const platform::DialogState& state,
                       platform::WindowEvents* events)
    : owner_(owner), state_{state, false}, bounds_(base::Widen(state.bounds)), events_(events) {
  // The false in state_ makes the window start hidden. Creation counts as one operation, so a test
  // that wants only later changes has to note the counter afterwards.
  owner_.windows.push_back(this);
  owner_.log.push_back("create window " + base::StringToUtf8(state.caption));
  CountOperation();
}

NullWindow::~NullWindow() { std::erase(owner_.windows, this); }

void NullWindow::CountOperation() { ++owner_.windowOperations; }

void NullWindow::ChangeVisible(bool visible) {
  // Records every call, even one that repeats the current state. Dialogs pass each SetVisible on,
  // while a bar calls this only on a real change.
  visibleHistory_.push_back(visible);
  owner_.log.push_back((visible ? "show " : "hide ") + base::StringToUtf8(state_.caption));
  state_.visible = visible;
}

// With dpi 96, a windowDpi of 0 gives 96 and a windowDpi of 144 gives 144.
int NullWindow::WindowDpi() const { return owner_.windowDpi ? owner_.windowDpi : owner_.dpi; }

NullBar::NullBar(NullPlatform& owner, const platform::WindowState& state,
                 platform::WindowEvents* events)
    : NullWindow(owner, {state, base::TFormBorderStyle::bsNone, {}}, events) {
  owner_.bars.push_back(this);
}

NullBar::~NullBar() { std::erase(owner_.bars, this); }

// Copies the whole look whatever changes says; only the raise bit is read from it, since a raise
// leaves no trace in the look. The wide rectangle goes to bounds_ alone, so state_.bounds keeps
// the value from creation.
void NullBar::Show(const platform::WindowLook& look, unsigned changes) {
  CountOperation();
  if (look.visible != state_.visible) ChangeVisible(look.visible);
  if (changes & platform::kChangeRaise) ++raises_;
  bounds_ = look.bounds;
  state_.color = look.color;
  state_.alphaBlend = look.alphaBlend;
  state_.alphaBlendValue = look.alphaBlendValue;
  state_.topmost = look.topmost;
}

NullDialog::NullDialog(NullPlatform& owner, const platform::DialogState& state,
                       platform::DialogEvents* events)
    : NullWindow(owner, state, events), dialogEvents_(events) {
  owner_.dialogs.push_back(this);
}

NullDialog::~NullDialog() {
  std::erase(owner_.dialogs, this);
  // Registrations hold a raw pointer that PressHotKey follows, so they have to go with the dialog.
  std::erase_if(owner_.hotkeys, [this](const auto& r) { return r.window == this; });
}

void NullDialog::SetBounds(const platform::TRect& outer) {
  CountOperation();
  state_.bounds = outer;
  bounds_ = base::Widen(outer);
}
void NullDialog::SetColor(platform::TColor color) {
  CountOperation();
  state_.color = color;
}
void NullDialog::SetAlpha(bool enabled, std::uint8_t value) {
  CountOperation();
  state_.alphaBlend = enabled;
  state_.alphaBlendValue = value;
}
void NullDialog::SetTopmost(bool topmost) {
  CountOperation();
  state_.topmost = topmost;
}
void NullDialog::SetVisible(bool visible) {
  CountOperation();
  ChangeVisible(visible);
}
void NullDialog::SetEnabled(bool enabled) {
  CountOperation();
  state_.enabled = enabled;
}
void NullDialog::SetBorderStyle(base::TFormBorderStyle style) {
  CountOperation();
  state_.borderStyle = style;
}
void NullDialog::SetCaption(const String& caption) {
  CountOperation();
  state_.caption = caption;
}
void NullDialog::BringToFront() {
  CountOperation();
  ++raises_;
}

platform::FrameInsets NullDialog::Frame() const { return owner_.dialogFrame; }

std::unique_ptr<platform::ControlPeer> NullDialog::CreateControl(const platform::ControlInfo& info,
                                                                 platform::ControlEvents* events) {
  // The control joins the platform's list, not one of this dialog, which is why FindControl
  // searches across all dialogs.
  return std::make_unique<NullControl>(owner_.controls_, info, events);
}

// --- timers ------------------------------------------------------------------------------------

NullTimer::NullTimer(NullPlatform& owner, platform::TimerEvents* events)
    : owner_(owner), events_(events) {
  owner_.timers.push_back(this);
}

NullTimer::~NullTimer() {
  auto& t = owner_.timers;
  t.erase(std::remove(t.begin(), t.end(), this), t.end());
}

bool NullTimer::Arm(std::chrono::microseconds delay, platform::TimerPrecision precision) {
  // A refused call counts as well, and it leaves an earlier pending shot with its delay and due
  // time as they were.
  ++arms_;
  if (owner_.timersExhausted) return false;
  running_ = true;
  delay_ = delay;
  precision_ = precision;
  due_ = owner_.now + delay;
  return true;
}

void NullTimer::Fire() {
  // Cleared before the handler runs, so that a handler calling Arm leaves the timer running;
  // clearing it afterwards would lose the new shot.
  running_ = false;
  // The clock never runs backwards: a shot due at 12 ms moves a clock at 10 ms to 12, but leaves
  // one already at 20 alone.
  owner_.now = std::max(owner_.now, due_);
  events_->OnTimer();
}

// --- platform ----------------------------------------------------------------------------------

NullPlatform::NullPlatform() = default;
NullPlatform::~NullPlatform() = default;

std::unique_ptr<platform::BarPeer> NullPlatform::CreateBarPeer(const platform::WindowState& state,
                                                               platform::WindowEvents* events) {
  return std::make_unique<NullBar>(*this, state, events);
}

std::unique_ptr<platform::DialogPeer> NullPlatform::CreateDialogPeer(
    const platform::DialogState& state, platform::DialogEvents* events) {
  return std::make_unique<NullDialog>(*this, state, events);
}

std::unique_ptr<platform::TimerPeer> NullPlatform::CreateTimerPeer(platform::TimerEvents* events) {
  return std::make_unique<NullTimer>(*this, events);
}

void NullPlatform::UpdateWindows(const std::vector<platform::WindowUpdate>& updates) {
  ++windowBatches;
  // Runs before any bar changes, so the hook still sees the previous looks. Updates naming a bar
  // that is not in the list are skipped.
  if (onUpdateWindows) onUpdateWindows();
  for (const auto& update : updates)
    if (NullBar* bar = FindBar(update.bar)) bar->Show(update.look, update.changes);
}

bool NullPlatform::CursorPos(platform::TPoint& pos) {
  ++cursorReads;
  // Comes before the test and the copy, so the hook can move the cursor or make this very read
  // fail.
  if (onCursorRead) onCursorRead();
  if (!cursorReadable) return false;
  pos = cursor;
  return true;
}

void NullPlatform::MovePointer(platform::TPoint pos) {
  // OnPointerMotion carries no position, so the new one must be stored before a listener asks for
  // it through CursorPos.
  cursor = pos;
  if (loopEvents_) loopEvents_->OnPointerMotion();
}

void NullPlatform::ChangeDisplay(int width, int height, platform::TRect desktop) {
  // All metrics are written before the report, so a listener never reads a mix of old and new
  // sizes.
  screenWidth = width;
  screenHeight = height;
  desktopLeft = desktop.Left;
  desktopTop = desktop.Top;
  desktopWidth = desktop.Width;
  desktopHeight = desktop.Height;
  if (loopEvents_) loopEvents_->OnDisplayChanged();
}

void NullPlatform::ChangeDisplay(int width, int height, int desktop) {
  // For example, 1920, 1080 and 3840 give a desktop at 0,0 that is 3840 wide and 1080 high.
  ChangeDisplay(width, height, platform::TRect{0, 0, desktop, height});
}

void NullPlatform::Input() {
  if (loopEvents_) loopEvents_->OnInput();
}

std::uint16_t NullPlatform::AddGlobalAtom(const String& name) {
  ++atomCalls;
  return atoms_.Add(name);
}

bool NullPlatform::RegisterSystemHotKey(platform::DialogPeer& window, int id, unsigned modifiers,
                                        unsigned key) {
  // Logged first, so refused attempts appear in the log too.
  log.emplace_back("register hotkey");
  NullDialog* dialog = FindDialog(&window);
  if (!dialog || heldByOtherPrograms.count({modifiers, key})) return false;
  // A combination can be held once across all dialogs. The id is not compared, so one id may carry
  // several combinations.
  for (const auto& r : hotkeys)
    if (r.modifiers == modifiers && r.key == key) return false;
  hotkeys.push_back({dialog, id, modifiers, key});
  return true;
}

bool NullPlatform::UnregisterSystemHotKey(platform::DialogPeer& window, int id) {
  log.emplace_back("unregister hotkey");
  const auto before = hotkeys.size();
  NullDialog* w = FindDialog(&window);
  // Drops every combination the dialog holds under this id. An unknown window gives a null w,
  // which matches nothing, and the result is false.
  hotkeys.erase(std::remove_if(hotkeys.begin(), hotkeys.end(),
                               [&](const auto& r) { return r.window == w && r.id == id; }),
                hotkeys.end());
  return hotkeys.size() != before;
}

String NullPlatform::KeyName(unsigned virtualKey) {
  const auto it = keyNames.find(virtualKey);
  return it == keyNames.end() ? String() : it->second;
}

void NullPlatform::ShowMessageBox(const String&, const String& text) {
  // Stored before the hook runs, so the hook can read its own message. Without a hook the box
  // closes at once.
  messages.push_back(text);
  log.push_back("message " + base::StringToUtf8(text));
  if (onMessageBox) onMessageBox();
}

int NullPlatform::Run() {
  log.emplace_back("run");
  running = true;
  // A Quit before Run skips the hook, and nothing here resets the flag, so later runs skip it too.
  // A Quit inside the hook is only recorded; the hook runs to its end.
  if (onRun && !quitRequested) onRun();
  running = false;
  return loopExitCode;
}

void NullPlatform::Quit() {
  log.emplace_back("quit");
  quitRequested = true;
}

NullWindow* NullPlatform::FindWindow(const String& caption) const {
  for (auto* w : windows)
    if (w->State().caption == caption) return w;
  return nullptr;
}

NullBar* NullPlatform::FindBar(const platform::BarPeer* peer) const {
  // NullBar has two bases, so its BarPeer part may lie at another address than the object itself.
  // FindPeer converts each entry before it compares.
  return platform::FindPeer(bars, peer);
}

NullDialog* NullPlatform::FindDialog(const platform::DialogPeer* peer) const {
  return platform::FindPeer(dialogs, peer);
}

NullControl* NullPlatform::FindControl(const String& name) const {
  // When two dialogs use the same control name, the control created first wins.
  for (auto* c : controls_)
    if (c->Info().name == name) return c;
  return nullptr;
}

void NullPlatform::FireTimers() {
  // Handlers may create or destroy timers, which would invalidate a loop over the live list. Each
  // entry of the copy is therefore looked up again before it is touched, and must still be
  // running, as an earlier handler may have stopped it. A timer that arms itself again waits for
  // the next call.
  const auto snapshot = timers;
  for (auto* t : snapshot)
    if (std::find(timers.begin(), timers.end(), t) != timers.end() && t->Running()) t->Fire();
}

bool NullPlatform::PressHotKey(unsigned modifiers, unsigned key) {
  for (const auto& r : hotkeys) {
    if (r.modifiers == modifiers && r.key == key) {
      r.window->Events().OnHotKey(r.id);
      // Leaves the loop at once, because the handler may have changed hotkeys and made the
      // iteration invalid. Modifiers must match exactly; extra ones count as a different
      // combination.
      return true;
    }
  }
  return false;
}

}  // namespace nullplatform

std::unique_ptr<platform::Platform> platform::CreatePlatform() {
  return std::make_unique<nullplatform::NullPlatform>();
}
