#include "forms/controls.h"

#include <algorithm>

#include "forms/application.h"
#include "forms/form.h"

namespace forms {

TControl::TControl(TForm* parent, const TControlLayout& layout) : layout_(layout), parent_(parent) {}

TControl::~TControl() = default;

platform::ControlSpec TControl::Spec() const {
  platform::ControlSpec spec;
  spec.kind = layout_.Kind;
  spec.name = layout_.Name;
  spec.bounds = layout_.Bounds;
  spec.text = layout_.Text;
  spec.font = layout_.Font ? *layout_.Font : parent_->Font();
  spec.alignment = layout_.Alignment;
  spec.align = layout_.Align;
  spec.tabOrder = layout_.TabOrder;
  spec.min = layout_.Min;
  spec.max = layout_.Max;
  spec.position = layout_.Position;
  spec.selectedColor = layout_.SelectedColor;
  return spec;
}

void TControl::CreatePeer(platform::WindowPeer& window) {
  if (peer_) return;
  peer_ = window.CreateControl(Spec(), this);
}

void TControl::OnClick() {
  Application->Dispatch([this] { Click(); });
}

String TLabel::Caption() const { return Peer() ? Peer()->Text() : layout_.Text; }

void TLabel::SetCaption(const String& caption) {
  if (caption == Caption()) return;
  layout_.Text = caption;
  if (Peer()) Peer()->SetText(caption);
}

String TEdit::Text() const { return Peer() ? Peer()->Text() : layout_.Text; }

void TEdit::SetText(const String& text) {
  if (text == Text()) return;
  layout_.Text = text;
  if (Peer()) Peer()->SetText(text);
}

void TButton::Click() {
  if (OnClick) OnClick(this);
}

int TTrackBar::Position() const { return Peer() ? Peer()->Position() : layout_.Position; }

void TTrackBar::SetPosition(int position) {
  position = std::clamp(position, layout_.Min, layout_.Max);
  if (position == Position()) return;
  layout_.Position = position;
  if (Peer()) Peer()->SetPosition(position);
}

TColor TRzColorPicker::SelectedColor() const {
  return Peer() ? Peer()->SelectedColor() : layout_.SelectedColor;
}

void TRzColorPicker::SetSelectedColor(TColor color) {
  if (color == SelectedColor()) return;
  layout_.SelectedColor = color;
  if (Peer()) Peer()->SetSelectedColor(color);
}

}  // namespace forms
