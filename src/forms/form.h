// A top-level window. Every property holds its value and compares before it touches the
// window: setting a property to the value it already has does nothing. A form's window is a
// bar or a dialog. A bar (a form with no controls and no border) hands its look to the
// platform once per dispatched event, as one update of its final state; a dialog's window
// takes each change at once.
#pragma once

#include <memory>
#include <vector>

#include "forms/controls.h"
#include "forms/layout.h"
#include "forms/object.h"
#include "forms/timer.h"
#include "platform/platform.h"

namespace forms {

class TForm : public TObject, private platform::DialogEvents {
 public:
  // A plain form with no layout: no controls, the default size and colour.
  explicit TForm(TObject* owner);
  // A form built from its stored layout.
  TForm(TObject* owner, const TFormLayout& layout);
  ~TForm() override;

  const String& Name() const { return name_; }

  // Bounds hold 64 bits: the layout tick's sums of 32-bit values never overflow them. A bar
  // hands them on whole; a dialog's window gets them saturated to ints.
  long long Left() const { return bounds_.Left; }
  long long Top() const { return bounds_.Top; }
  long long Width() const { return bounds_.Width; }
  long long Height() const { return bounds_.Height; }
  void SetLeft(long long value);
  void SetTop(long long value);
  void SetWidth(long long value);
  void SetHeight(long long value);
  long long ClientWidth() const;
  long long ClientHeight() const;

  TColor Color() const { return color_; }
  void SetColor(TColor value);
  bool AlphaBlend() const { return alphaBlend_; }
  void SetAlphaBlend(bool value);
  std::uint8_t AlphaBlendValue() const { return alphaBlendValue_; }
  void SetAlphaBlendValue(std::uint8_t value);
  TFormStyle FormStyle() const { return formStyle_; }
  void SetFormStyle(TFormStyle value);
  TFormBorderStyle BorderStyle() const { return borderStyle_; }
  void SetBorderStyle(TFormBorderStyle value);
  bool Visible() const { return visible_; }
  // Becoming visible runs OnShow before the window appears; an error it raises reaches the
  // caller, and the window appears all the same.
  void SetVisible(bool value);
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool value);
  bool DoubleBuffered() const { return doubleBuffered_; }
  void SetDoubleBuffered(bool value) { doubleBuffered_ = value; }
  const String& Caption() const { return caption_; }
  void SetCaption(const String& value);
  const TFontSpec& Font() const { return font_; }

  void Show();
  void Hide() { SetVisible(false); }

  TNotifyEvent OnCreate;
  TNotifyEvent OnShow;
  TCloseQueryEvent OnCloseQuery;
  TNotifyEvent OnMouseEnter;

  // Runs OnCreate; an error it raises goes to the application's default handler.
  void DoCreate();

  // The dialog's platform window, created on first need. A form with no controls and no border
  // gets a bar's window instead, which no one may change outside a batch: EInvalidOperation.
  platform::DialogPeer& Handle();
  // A bar's window, nullptr for a dialog or before the window exists. Only a batch changes it.
  const platform::BarPeer* BarHandle() const { return bar_.get(); }
  bool HandleAllocated() const { return bar_ != nullptr || dialog_ != nullptr; }

  // For the application: what of the bar's look has changed since the last update; false when
  // nothing has.
  bool TakeUpdate(platform::WindowUpdate& update);
  // For the application: true when the pointer, now at pos, has just come into the window.
  bool PointerEntered(TPoint pos);

  // A control or timer of the layout, by name; nullptr when there is none of that class.
  template <class T>
  T* FindControl(const String& name) const {
    for (const auto& c : controls_)
      if (c->Name() == name) return dynamic_cast<T*>(c.get());
    return nullptr;
  }
  TTimer* FindTimer(const String& name) const;

 protected:
  // Called when a system-wide hotkey registered on this window is pressed.
  virtual void WMHotKey(int id) { (void)id; }

 private:
  void ApplyLayout(const TFormLayout& layout);
  void CreateHandle();
  void UpdateBounds(const TWideRect& bounds);
  platform::WindowLook Look() const;
  void LookChanged();
  void AlphaChanged();
  platform::FrameInsets Frame() const;

  // platform::DialogEvents
  void OnCloseRequest() override;
  void OnHotKey(int id) override;
  void OnBoundsChanged(const platform::TRect& outer) override;

  String name_;
  bool isMainForm_ = false;
  TWideRect bounds_{0, 0, 320, 240};
  TColor color_ = clBtnFace;
  bool alphaBlend_ = false;
  std::uint8_t alphaBlendValue_ = 255;
  TFormStyle formStyle_ = TFormStyle::fsNormal;
  TFormBorderStyle borderStyle_ = TFormBorderStyle::bsSizeable;
  bool visible_ = false;
  bool enabled_ = true;
  bool doubleBuffered_ = false;
  String caption_;
  TFontSpec font_;
  std::vector<std::unique_ptr<TControl>> controls_;
  std::vector<std::pair<String, std::unique_ptr<TTimer>>> timers_;
  // One of the two, once the window exists.
  std::unique_ptr<platform::BarPeer> bar_;
  std::unique_ptr<platform::DialogPeer> dialog_;
  platform::WindowLook shown_;  // a bar's look as the platform has it
  bool raise_ = false;          // a bar comes to the front with its next update
  bool pointerInside_ = false;
};

}  // namespace forms
