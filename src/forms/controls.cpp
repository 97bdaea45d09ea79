/*
 * Connects the program's controls with their platform peers. Until CreatePeer runs, a control's
 * value lives in its own members and reaches the new peer through Info; after that, setters update
 * both sides, and text and position are read from the peer. Events from the peer go through
 * Application->Dispatch, so an error in a handler ends in the default handler.
 */
#include "forms/controls.h"

#include <algorithm>

#include "forms/application.h"
#include "forms/form.h"

namespace forms {

TControl::TControl(TForm* parent, const TControlLayout& layout)
    : layout_(layout), parent_(parent) {}

TControl::~TControl() = default;

platform::ControlInfo TControl::Info() const {
  platform::ControlInfo info;
  info.kind = layout_.Kind;
  info.name = layout_.Name;
  info.bounds = layout_.Bounds;
  info.text = layout_.Text;
  // A control without a font of its own takes the form's, as it is when the peer is built.
  info.font = layout_.Font ? *layout_.Font : parent_->Font();
  info.alignment = layout_.Alignment;
  info.align = layout_.Align;
  info.tabOrder = layout_.TabOrder;
  info.min = layout_.Min;
  info.max = layout_.Max;
  info.position = layout_.Position;
  info.flatColor = layout_.FlatColor;
  return info;
}

void TControl::CreatePeer(platform::DialogPeer& window) {
  if (peer_) return;
  peer_ = window.CreateControl(Info(), this);
}

void TControl::OnClick() {
  Application->Dispatch([this] { Click(); });
}

void TControl::OnGridKey(platform::GridKey key) {
  Application->Dispatch([this, key] { GridKey(key); });
}

void TControl::OnGridClick(int cell) {
  Application->Dispatch([this, cell] { GridClick(cell); });
}

String TLabel::Caption() const { return Peer() ? Peer()->Text() : layout_.Text; }

void TLabel::SetCaption(const String& caption) {
  if (caption == Caption()) return;
  layout_.Text = caption;
  if (Peer()) Peer()->SetText(caption);
}

String TEdit::Text() const { return Peer() ? Peer()->Text() : layout_.Text; }

void TEdit::SetText(const String& text) {
  // Compares with what the peer shows, not with layout_: if "5" was set and the user typed "7",
  // setting "5" again must still reach the window.
  if (text == Text()) return;
  layout_.Text = text;
  if (Peer()) Peer()->SetText(text);
}

void TButton::Click() {
  if (OnClick) OnClick(this);
}

int TTrackBar::Position() const { return Peer() ? Peer()->Position() : layout_.Position; }

void TTrackBar::SetPosition(int position) {
  // Needs Min <= Max, as std::clamp does. Clamping comes before the comparison, so with a range of
  // 0..10, asking for 12 while at 10 changes nothing.
  position = std::clamp(position, layout_.Min, layout_.Max);
  if (position == Position()) return;
  layout_.Position = position;
  if (Peer()) Peer()->SetPosition(position);
}

TRzColorPicker::TRzColorPicker(TForm* parent, const TControlLayout& layout)
    : TControl(parent, layout), grid_(layout.SelectedColor) {}

platform::ControlInfo TRzColorPicker::Info() const {
  platform::ControlInfo info = TControl::Info();
  info.colorGrid = grid_.View();
  return info;
}

void TRzColorPicker::SetSelectedColor(TColor color) {
  if (color == SelectedColor()) return;
  Show(grid_.Select(color));
}

void TRzColorPicker::GridKey(platform::GridKey key) { Show(grid_.Key(key)); }

void TRzColorPicker::GridClick(int cell) { Show(grid_.Click(cell)); }

void TRzColorPicker::Show(TColorGridChange change) {
  // The dialog runs before the grid is drawn, so its colour and the focus move go out in one
  // ShowColorGrid. If it is cancelled, the selection stays as it was.
  if (change.OpenDialog && Peer()) {
    Application->BeforeModalLoop();
    TColor chosen = 0;
    if (Peer()->OpenColorDialog(grid_.Selected(), chosen)) change |= grid_.Select(chosen);
  }
  if (change.Any() && Peer()) Peer()->ShowColorGrid(grid_.View());
}

}  // namespace forms
