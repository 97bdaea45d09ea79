// Form layouts as data: what a form looks like when it is created, in 96-dpi units.
#pragma once

#include <optional>
#include <vector>

#include "forms/types.h"
#include "platform/platform.h"

namespace forms {

struct TControlLayout {
  platform::ControlKind Kind = platform::ControlKind::Label;
  String Name;
  TRect Bounds;                   // relative to the client area
  String Text;                    // caption or edit text
  std::optional<TFontSpec> Font;  // empty: the form's font
  TAlignment Alignment = TAlignment::taLeftJustify;
  TAlign Align = TAlign::alNone;
  bool AutoSize = true;
  int TabOrder = -1;
  int Min = 0, Max = 10, Position = 0;  // track bar
  TColor SelectedColor = clLime;        // colour picker
  TColor FlatColor = 0;                 // colour picker: its flat frame
};

struct TTimerLayout {
  String Name;
  unsigned Interval = 1000;
  bool Enabled = true;
};

struct TFormLayout {
  String Name;
  int Left = 0, Top = 0;
  int ClientWidth = 0, ClientHeight = 0;
  TFormBorderStyle BorderStyle = TFormBorderStyle::bsSizeable;
  String Caption;
  TColor Color = clBtnFace;
  bool DoubleBuffered = false;
  bool Enabled = true;
  TFontSpec Font;
  std::vector<TControlLayout> Controls;
  std::vector<TTimerLayout> Timers;
};

}  // namespace forms
