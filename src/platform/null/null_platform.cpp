#include "platform/null/null_platform.h"

#include <algorithm>

#include "base/text.h"

namespace nullplatform {

// --- controls ----------------------------------------------------------------------------------

NullControl::NullControl(std::vector<NullControl*>& registry, const platform::ControlInfo& info,
                         platform::ControlEvents* events)
    : registry_(registry),
      info_(info),
      events_(events),
      text_(info.text),
      position_(info.position),
      color_(info.selectedColor) {
  registry_.push_back(this);
}

NullControl::~NullControl() {
  registry_.erase(std::remove(registry_.begin(), registry_.end(), this), registry_.end());
}

// --- windows -----------------------------------------------------------------------------------

NullWindow::NullWindow(NullPlatform& owner, const platform::WindowState& state,
                       platform::WindowEvents* events)
    : owner_(owner), state_(state), bounds_(base::Widen(state.bounds)), events_(events) {
  owner_.windows.push_back(this);
  owner_.log.push_back("create window " + base::StringToUtf8(state.caption));
  CountOperation();
}

NullWindow::~NullWindow() {
  auto& w = owner_.windows;
  w.erase(std::remove(w.begin(), w.end(), this), w.end());
  auto& h = owner_.hotkeys;
  h.erase(std::remove_if(h.begin(), h.end(), [this](const auto& r) { return r.window == this; }),
          h.end());
}

void NullWindow::CountOperation() { ++owner_.windowOperations; }

void NullWindow::SetBounds(const platform::TRect& outer) {
  CountOperation();
  state_.bounds = outer;
  bounds_ = base::Widen(outer);
}
void NullWindow::SetColor(platform::TColor color) {
  CountOperation();
  state_.color = color;
}
void NullWindow::SetAlpha(bool enabled, std::uint8_t value) {
  CountOperation();
  state_.alphaBlend = enabled;
  state_.alphaBlendValue = value;
}
void NullWindow::SetTopmost(bool topmost) {
  CountOperation();
  state_.topmost = topmost;
}
void NullWindow::SetVisible(bool visible) {
  CountOperation();
  state_.visible = visible;
  visibleHistory_.push_back(visible);
  owner_.log.push_back((visible ? "show " : "hide ") + base::StringToUtf8(state_.caption));
}
void NullWindow::SetEnabled(bool enabled) {
  CountOperation();
  state_.enabled = enabled;
}
void NullWindow::SetBorderStyle(base::TFormBorderStyle style) {
  CountOperation();
  state_.borderStyle = style;
}
void NullWindow::SetCaption(const String& caption) {
  CountOperation();
  state_.caption = caption;
}
void NullWindow::BringToFront() { CountOperation(); }

void NullWindow::Show(const platform::WindowLook& look) {
  CountOperation();
  if (look.visible != state_.visible) {
    visibleHistory_.push_back(look.visible);
    owner_.log.push_back((look.visible ? "show " : "hide ") + base::StringToUtf8(state_.caption));
  }
  bounds_ = look.bounds;
  state_.color = look.color;
  state_.alphaBlend = look.alphaBlend;
  state_.alphaBlendValue = look.alphaBlendValue;
  state_.topmost = look.topmost;
  state_.visible = look.visible;
}

platform::FrameInsets NullWindow::Frame() const {
  return state_.kind == platform::WindowKind::Dialog ? owner_.dialogFrame : platform::FrameInsets{};
}

int NullWindow::Dpi() const { return owner_.windowDpi ? owner_.windowDpi : owner_.dpi; }

std::unique_ptr<platform::ControlPeer> NullWindow::CreateControl(const platform::ControlInfo& info,
                                                                 platform::ControlEvents* events) {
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

bool NullTimer::Arm(unsigned delayMs, platform::TimerPrecision precision) {
  ++arms_;
  if (owner_.timersExhausted) return false;
  running_ = true;
  delay_ = delayMs;
  precision_ = precision;
  due_ = owner_.now + std::chrono::milliseconds(delayMs);
  return true;
}

void NullTimer::Fire() {
  running_ = false;
  owner_.now = std::max(owner_.now, due_);
  events_->OnTimer();
}

// --- platform ----------------------------------------------------------------------------------

NullPlatform::NullPlatform() = default;
NullPlatform::~NullPlatform() = default;

std::unique_ptr<platform::WindowPeer> NullPlatform::CreateWindowPeer(
    const platform::WindowState& state, platform::WindowEvents* events) {
  return std::make_unique<NullWindow>(*this, state, events);
}

std::unique_ptr<platform::TimerPeer> NullPlatform::CreateTimerPeer(platform::TimerEvents* events) {
  return std::make_unique<NullTimer>(*this, events);
}

void NullPlatform::UpdateWindows(const std::vector<platform::WindowUpdate>& updates) {
  ++windowBatches;
  for (const auto& update : updates) static_cast<NullWindow*>(update.window)->Show(update.look);
}

bool NullPlatform::CursorPos(platform::TPoint& pos) {
  ++cursorReads;
  if (onCursorRead) onCursorRead();
  if (!cursorReadable) return false;
  pos = cursor;
  return true;
}

void NullPlatform::MovePointer(platform::TPoint pos) {
  cursor = pos;
  if (loopEvents_) loopEvents_->OnPointerMotion();
}

void NullPlatform::ChangeDisplay(int width, int height, int desktop) {
  screenWidth = width;
  screenHeight = height;
  desktopWidth = desktop;
  if (loopEvents_) loopEvents_->OnDisplayChanged();
}

void NullPlatform::Input() {
  if (loopEvents_) loopEvents_->OnInput();
}

std::uint16_t NullPlatform::AddGlobalAtom(const String& name) {
  ++atomCalls;
  return atoms_.Add(name);
}

bool NullPlatform::RegisterSystemHotKey(platform::WindowPeer& window, int id, unsigned modifiers,
                                        unsigned key) {
  log.emplace_back("register hotkey");
  if (heldByOtherPrograms.count({modifiers, key})) return false;
  for (const auto& r : hotkeys)
    if (r.modifiers == modifiers && r.key == key) return false;
  hotkeys.push_back({static_cast<NullWindow*>(&window), id, modifiers, key});
  return true;
}

bool NullPlatform::UnregisterSystemHotKey(platform::WindowPeer& window, int id) {
  log.emplace_back("unregister hotkey");
  const auto before = hotkeys.size();
  auto* w = static_cast<NullWindow*>(&window);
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
  messages.push_back(text);
  log.push_back("message " + base::StringToUtf8(text));
  if (onMessageBox) onMessageBox();
}

int NullPlatform::Run() {
  log.emplace_back("run");
  running = true;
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

NullControl* NullPlatform::FindControl(const String& name) const {
  for (auto* c : controls_)
    if (c->Info().name == name) return c;
  return nullptr;
}

void NullPlatform::FireTimers() {
  const auto snapshot = timers;
  for (auto* t : snapshot)
    if (std::find(timers.begin(), timers.end(), t) != timers.end() && t->Running()) t->Fire();
}

bool NullPlatform::PressHotKey(unsigned modifiers, unsigned key) {
  for (const auto& r : hotkeys) {
    if (r.modifiers == modifiers && r.key == key) {
      r.window->Events().OnHotKey(r.id);
      return true;
    }
  }
  return false;
}

}  // namespace nullplatform

std::unique_ptr<platform::Platform> platform::CreatePlatform() {
  return std::make_unique<nullplatform::NullPlatform>();
}
