// The stored layout of FormSettings, in 96-dpi units.
#include "app/FSettings.h"

using forms::TAlign;
using forms::TAlignment;
using forms::TControlLayout;
using platform::ControlKind;

// The constructor of TFormSettings passes this layout to its base class and then looks up the
// controls by the names given here. The texts, colour and position are only starting values:
// FormShow overwrites them from the store, with defaults that match these, such as 100, 80 and
// Strg+Q. The track bar's range of 0 to 255 must stay, because Button1Click computes the opacity
// as 255 minus the position, and a larger maximum would make it negative.
const forms::TFormLayout& FormSettingsLayout() {
  // Built once, on the first call, and kept until the program ends, so the returned reference
  // stays valid for as long as a form may use it. Tab order starts at the button, then follows the
  // input controls from top to bottom.
  static const forms::TFormLayout layout{
      .Name = u"FormSettings",
      .ClientWidth = 297,
      .ClientHeight = 298,
      .BorderStyle = forms::TFormBorderStyle::bsSizeable,  // with a close box only
      .Caption = u"Kreuzlicht v1.0",
      .Color = forms::clBtnFace,
      .Font = {u"Tahoma", -11},
      .Controls =
          {
              TControlLayout{.Kind = ControlKind::Button, .Name = u"Button1",
                             .Bounds = {8, 264, 280, 25}, .Text = u"Übernehmen", .TabOrder = 0},
              TControlLayout{.Kind = ControlKind::Edit, .Name = u"edtAbstand",
                             .Bounds = {167, 24, 121, 21}, .Text = u"100", .TabOrder = 1},
              TControlLayout{.Kind = ControlKind::Edit, .Name = u"edtBalkenbreite",
                             .Bounds = {167, 51, 121, 21}, .Text = u"80", .TabOrder = 2},
              TControlLayout{.Kind = ControlKind::Label, .Name = u"Label1",
                             .Bounds = {8, 27, 100, 13}, .Text = u"Abstand", .AutoSize = false},
              TControlLayout{.Kind = ControlKind::Label, .Name = u"Label2",
                             .Bounds = {8, 54, 100, 13}, .Text = u"Balkenbreite", .AutoSize = false},
              TControlLayout{.Kind = ControlKind::Label, .Name = u"Label3",
                             .Bounds = {8, 80, 100, 13}, .Text = u"Farbe", .AutoSize = false},
              TControlLayout{.Kind = ControlKind::Label, .Name = u"Label4",
                             .Bounds = {8, 175, 124, 13}, .Text = u"Transparenz", .AutoSize = false},
              TControlLayout{.Kind = ControlKind::ColorPicker, .Name = u"Color",
                             .Bounds = {144, 80, 144, 90}, .TabOrder = 3,
                             .SelectedColor = forms::clLime, .FlatColor = 11775403},
              TControlLayout{.Kind = ControlKind::TrackBar, .Name = u"TrackBar",
                             .Bounds = {144, 175, 144, 33}, .TabOrder = 4,
                             .Min = 0, .Max = 255, .Position = 128},
              TControlLayout{.Kind = ControlKind::Edit, .Name = u"edtShortcut",
                             .Bounds = {167, 214, 121, 21}, .Text = u"Strg+Q", .TabOrder = 5},
              TControlLayout{.Kind = ControlKind::Label, .Name = u"Label5",
                             .Bounds = {8, 217, 100, 13}, .Text = u"Tastenkombination",
                             .AutoSize = false},
              TControlLayout{.Kind = ControlKind::Label, .Name = u"Label6",
                             .Bounds = {0, 0, 297, 19}, .Text = u"von norvik :)",
                             .Font = forms::TFontSpec{u"Tahoma", -16},
                             .Alignment = TAlignment::taRightJustify, .Align = TAlign::alTop},
          },
  };
  return layout;
}
