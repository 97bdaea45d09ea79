// The controls a settings window is built from. Each holds its value and forwards changes to
// its platform control once the window exists; values the user can change are read back.
#pragma once

#include <memory>

#include "forms/color_palette.h"
#include "forms/layout.h"
#include "forms/object.h"
#include "platform/platform.h"

namespace forms {

class TForm;

class TControl : public TObject, private platform::ControlEvents {
 public:
  TControl(TForm* parent, const TControlLayout& layout);
  ~TControl() override;

  const String& Name() const { return layout_.Name; }
  TForm* Parent() const { return parent_; }
  const TControlLayout& Layout() const { return layout_; }

  // Builds the platform control inside the parent's window.
  void CreatePeer(platform::DialogPeer& window);
  bool HasPeer() const { return peer_ != nullptr; }

 protected:
  platform::ControlPeer* Peer() const { return peer_.get(); }
  virtual platform::ControlInfo Info() const;
  virtual void Click() {}
  virtual void GridKey(platform::GridKey /*key*/) {}
  virtual void GridClick(int /*cell*/) {}

  TControlLayout layout_;

 private:
  void OnClick() override;
  void OnGridKey(platform::GridKey key) override;
  void OnGridClick(int cell) override;

  TForm* parent_;
  std::unique_ptr<platform::ControlPeer> peer_;
};

class TLabel : public TControl {
 public:
  using TControl::TControl;
  String Caption() const;
  void SetCaption(const String& caption);
};

class TEdit : public TControl {
 public:
  using TControl::TControl;
  String Text() const;
  void SetText(const String& text);
};

class TButton : public TControl {
 public:
  using TControl::TControl;
  TNotifyEvent OnClick;

 protected:
  void Click() override;
};

class TTrackBar : public TControl {
 public:
  using TControl::TControl;
  int Min() const { return layout_.Min; }
  int Max() const { return layout_.Max; }
  int Position() const;
  // Clamps into Min..Max.
  void SetPosition(int position);
};

// A panel of selectable colours (TColorGrid). It holds any TColor it is given, not only its
// swatches.
class TRzColorPicker : public TControl {
 public:
  TRzColorPicker(TForm* parent, const TControlLayout& layout);
  TColor SelectedColor() const { return grid_.Selected(); }
  void SetSelectedColor(TColor color);

 protected:
  platform::ControlInfo Info() const override;
  void GridKey(platform::GridKey key) override;
  void GridClick(int cell) override;

 private:
  void Show(TColorGridChange change);

  TColorGrid grid_;
};

}  // namespace forms
