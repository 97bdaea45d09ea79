/*
 * Keeps a form's properties and carries them to its window, a bar or a dialog. Setters store the
 * value first; a dialog is then told directly, while a bar's form is registered through
 * LookChanged, and TakeUpdate later flags what differs between Look() and shown_. CreateHandle
 * settles which kind of window the form gets, so the controls and border style must be in place
 * before it runs. The global Application must exist before any form is constructed and until the
 * last one is destroyed.
 */
#include "forms/form.h"

#include <algorithm>
#include <limits>

#include "forms/application.h"
#include "forms/exceptions.h"
#include "forms/try_finally.h"

namespace forms {

namespace {

// Rounds to the nearest, halves away from zero: 2 at 120 dpi is 2.5 and gives (240 + 48) / 96 = 3,
// and -2 gives -3. The product is 64 bits wide, so it cannot overflow.
int Scale(int value, int dpi) {
  const long long scaled = static_cast<long long>(value) * dpi;
  return static_cast<int>(scaled >= 0 ? (scaled + 48) / 96 : (scaled - 48) / 96);
}

// A dialog's window and a new window's first state take ints. Dialog bounds come from layouts
// and screen sizes, far inside that range; a bar's whole bounds follow in its first look.
TRect Saturated(const TWideRect& r) {
  // A plain cast would turn 3000000000 into a negative number; this gives 2147483647.
  auto fit = [](long long v) {
    return static_cast<int>(
        std::clamp<long long>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
  };
  return {fit(r.Left), fit(r.Top), fit(r.Width), fit(r.Height)};
}

std::unique_ptr<TControl> MakeControl(TForm* parent, const TControlLayout& layout) {
  using platform::ControlKind;
  switch (layout.Kind) {
    case ControlKind::Label: return std::make_unique<TLabel>(parent, layout);
    case ControlKind::Edit: return std::make_unique<TEdit>(parent, layout);
    case ControlKind::Button: return std::make_unique<TButton>(parent, layout);
    case ControlKind::TrackBar: return std::make_unique<TTrackBar>(parent, layout);
    case ControlKind::ColorPicker: return std::make_unique<TRzColorPicker>(parent, layout);
  }
  return nullptr;
}

}  // namespace

// CreateForm clears the flag as soon as the constructor returns, so it has to be read here.
// CreateHandle uses the result for the taskbar entry.
TForm::TForm(TObject* owner)
    : isMainForm_(owner == Application && Application->CreatingMainForm()) {
  Application->AdoptForm(this);
}

// As the delegated constructor has finished by then, an exception from ApplyLayout runs the
// destructor, which takes the form off the application's list again.
TForm::TForm(TObject* owner, const TFormLayout& layout) : TForm(owner) { ApplyLayout(layout); }

TForm::~TForm() {
  Application->ForgetForm(this);
  // The controls' peers were created inside the dialog's window and go before it; left to the
  // member order, dialog_ would be destroyed first.
  controls_.clear();
  dialog_.reset();
  bar_.reset();
}

void TForm::ApplyLayout(const TFormLayout& layout) {
  name_ = layout.Name;
  caption_ = layout.Caption;
  color_ = layout.Color;
  borderStyle_ = layout.BorderStyle;
  doubleBuffered_ = layout.DoubleBuffered;
  enabled_ = layout.Enabled;
  font_ = layout.Font;
  // Only the position is set for now: the size depends on the DPI, which is known once the window
  // exists.
  bounds_.Left = layout.Left;
  bounds_.Top = layout.Top;
  for (const auto& c : layout.Controls) controls_.push_back(MakeControl(this, c));
  for (const auto& t : layout.Timers) {
    auto timer = std::make_unique<TTimer>(this);
    timer->SetInterval(t.Interval);
    timer->SetEnabled(t.Enabled);
    timers_.emplace_back(t.Name, std::move(timer));
  }
  // Sizes are designed at 96 dpi and scaled to the DPI of the window's monitor, which lays
  // out its controls at that DPI too (after a scaling change without signing out it differs
  // from the DPI the system started with).
  CreateHandle();
  // At 120 dpi a client width of 300 becomes 375, plus the frame's left and right; a bar has no
  // frame to add.
  const int dpi = dialog_ ? dialog_->Dpi() : bar_->Dpi();
  const platform::FrameInsets f = Frame();
  UpdateBounds({bounds_.Left, bounds_.Top, Scale(layout.ClientWidth, dpi) + f.left + f.right,
                Scale(layout.ClientHeight, dpi) + f.top + f.bottom});
}

TTimer* TForm::FindTimer(const String& name) const {
  for (const auto& [timerName, timer] : timers_)
    if (timerName == name) return timer.get();
  return nullptr;
}

void TForm::CreateHandle() {
  if (HandleAllocated()) return;
  platform::DialogState state;
  state.taskbarEntry = isMainForm_ && Application->MainFormOnTaskBar;
  state.bounds = Saturated(bounds_);
  state.color = color_;
  state.alphaBlend = alphaBlend_;
  state.alphaBlendValue = alphaBlendValue_;
  state.topmost = formStyle_ == TFormStyle::fsStayOnTop;
  state.enabled = enabled_;
  state.caption = caption_;
  // A window is created hidden; SetVisible shows it once the handle is complete.
  if (controls_.empty() && borderStyle_ == TFormBorderStyle::bsNone) {
    // From here on the form is a bar, even if its border style changes later.
    bar_ = Application->Platform().CreateBarPeer(state, this);
    // shown_ records what the platform was really given: a hidden window with saturated bounds. If
    // saturation changed the bounds, an update is requested at once to pass on the whole values.
    shown_ = Look();
    shown_.bounds = base::Widen(state.bounds);
    shown_.visible = false;
    if (!(shown_.bounds == bounds_)) LookChanged();
    return;
  }
  state.borderStyle = borderStyle_;
  state.font = font_;
  dialog_ = Application->Platform().CreateDialogPeer(state, this);
  for (const auto& c : controls_) c->CreatePeer(*dialog_);
}

platform::WindowLook TForm::Look() const {
  return {bounds_, color_, alphaBlend_, alphaBlendValue_, formStyle_ == TFormStyle::fsStayOnTop,
          visible_};
}

void TForm::LookChanged() { Application->BarChanged(this); }

// Consumes the difference: shown_ and raise_ are reset here, so the caller must deliver the
// update, as a second call would find nothing. A property changed and set back since the last
// update raises no flag.
bool TForm::TakeUpdate(platform::WindowUpdate& update) {
  if (!bar_) return false;
  const platform::WindowLook now = Look();
  unsigned changes = 0;
  if (!(now.bounds == shown_.bounds)) changes |= platform::kChangeBounds;
  if (now.color != shown_.color) changes |= platform::kChangeColor;
  if (now.alphaBlend != shown_.alphaBlend || now.alphaBlendValue != shown_.alphaBlendValue)
    changes |= platform::kChangeAlpha;
  if (now.topmost != shown_.topmost) changes |= platform::kChangeTopmost;
  if (now.visible != shown_.visible) changes |= platform::kChangeVisible;
  if (raise_) changes |= platform::kChangeRaise;
  shown_ = now;
  raise_ = false;
  update = {bar_.get(), now, changes};
  return changes != 0;
}

bool TForm::PointerEntered(TPoint pos) {
  const bool inside = HandleAllocated() && visible_ && bounds_.Contains(pos);
  const bool entered = inside && !pointerInside_;
  // Recorded even without a handler, so one assigned while the pointer is inside waits for the
  // next entry. A call made while the form is hidden resets it, and showing the form under a
  // resting pointer then counts as an entry.
  pointerInside_ = inside;
  return entered && OnMouseEnter != nullptr;
}

platform::DialogPeer& TForm::Handle() {
  // Creates the window if needed, even when it turns out to be a bar and the call throws.
  CreateHandle();
  if (!dialog_) throw EInvalidOperation(kBarIsNoDialog);
  return *dialog_;
}

platform::FrameInsets TForm::Frame() const {
  return dialog_ ? dialog_->Frame() : platform::FrameInsets{};
}

void TForm::UpdateBounds(const TWideRect& bounds) {
  if (bounds == bounds_) return;
  // Stored before the window is told, so bounds reported back through OnBoundsChanged during the
  // call are not overwritten.
  bounds_ = bounds;
  if (bar_)
    LookChanged();
  else if (dialog_)
    dialog_->SetBounds(Saturated(bounds_));
}

void TForm::SetLeft(long long value) {
  UpdateBounds({value, bounds_.Top, bounds_.Width, bounds_.Height});
}
void TForm::SetTop(long long value) {
  UpdateBounds({bounds_.Left, value, bounds_.Width, bounds_.Height});
}
void TForm::SetWidth(long long value) {
  UpdateBounds({bounds_.Left, bounds_.Top, value, bounds_.Height});
}
void TForm::SetHeight(long long value) {
  UpdateBounds({bounds_.Left, bounds_.Top, bounds_.Width, value});
}

// Equals the outer width for a bar, and for any form before its window exists, since Frame() is
// then all zeros.
long long TForm::ClientWidth() const {
  const auto f = Frame();
  return bounds_.Width - f.left - f.right;
}

long long TForm::ClientHeight() const {
  const auto f = Frame();
  return bounds_.Height - f.top - f.bottom;
}

void TForm::SetColor(TColor value) {
  if (value == color_) return;
  color_ = value;
  if (bar_)
    LookChanged();
  else if (dialog_)
    dialog_->SetColor(value);
}

void TForm::SetAlphaBlend(bool value) {
  if (value == alphaBlend_) return;
  alphaBlend_ = value;
  AlphaChanged();
}

void TForm::SetAlphaBlendValue(std::uint8_t value) {
  if (value == alphaBlendValue_) return;
  alphaBlendValue_ = value;
  AlphaChanged();
}

void TForm::AlphaChanged() {
  if (bar_)
    LookChanged();
  else if (dialog_)
    dialog_->SetAlpha(alphaBlend_, alphaBlendValue_);
}

void TForm::SetFormStyle(TFormStyle value) {
  if (value == formStyle_) return;
  formStyle_ = value;
  if (bar_)
    LookChanged();
  else if (dialog_)
    dialog_->SetTopmost(value == TFormStyle::fsStayOnTop);
}

void TForm::SetBorderStyle(TFormBorderStyle value) {
  if (value == borderStyle_) return;
  borderStyle_ = value;
  // A bar stays a bar: its window has no frame to change.
  if (dialog_) dialog_->SetBorderStyle(value);
}

void TForm::SetVisible(bool value) {
  if (value == visible_) return;
  // Set before OnShow runs, so a handler that sets Visible to true again returns early instead of
  // running OnShow a second time.
  visible_ = value;
  // Hiding never creates a window; without one, only the value is kept.
  if (!value) {
    if (bar_)
      LookChanged();
    else if (dialog_)
      dialog_->SetVisible(false);
    return;
  }
  CreateHandle();
  TryFinally(
      [this] {
        if (OnShow) OnShow(this);
      },
      [this] {
        // Uses visible_ as it is now, not a fixed true: OnShow may have hidden the form again.
        if (bar_)
          LookChanged();
        else
          dialog_->SetVisible(visible_);
      });
}

void TForm::SetEnabled(bool value) {
  if (value == enabled_) return;
  enabled_ = value;
  if (dialog_) dialog_->SetEnabled(value);
}

void TForm::SetCaption(const String& value) {
  if (value == caption_) return;
  caption_ = value;
  if (dialog_) dialog_->SetCaption(value);
}

void TForm::Show() {
  SetVisible(true);
  if (dialog_) {
    dialog_->BringToFront();
    return;
  }
  // A bar comes to the front in its next update, with the rest of its look.
  raise_ = true;
  // Needed even after SetVisible, which does nothing for a bar that is already visible; the raise
  // still has to go out.
  LookChanged();
}

void TForm::DoCreate() {
  // Through Dispatch, all that OnCreate changes on a bar is gathered into one update.
  Application->Dispatch([this] {
    if (OnCreate) OnCreate(this);
  });
}

void TForm::OnCloseRequest() {
  Application->Dispatch([this] {
    // Without a handler the form may close. If OnCloseQuery throws, the lines below are skipped
    // and the form stays open.
    bool canClose = true;
    if (OnCloseQuery) OnCloseQuery(this, canClose);
    if (!canClose) return;
    // Closing only hides the form, which can be shown again; closing the main form also ends the
    // event loop.
    Hide();
    if (Application->MainForm() == this) Application->Terminate();
  });
}

void TForm::OnHotKey(int id) {
  Application->Dispatch([this, id] { WMHotKey(id); });
}

// Stores the bounds without UpdateBounds, which would send them straight back to the window they
// came from.
void TForm::OnBoundsChanged(const platform::TRect& outer) { bounds_ = base::Widen(outer); }

}  // namespace forms
