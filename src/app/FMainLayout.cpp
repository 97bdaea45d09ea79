// The stored layout of FormM, the top bar.
#include "app/FMain.h"

const forms::TFormLayout& FormMLayout() {
  static const forms::TFormLayout layout{
      .Name = u"FormM",
      .Left = 0,
      .Top = 0,
      .ClientWidth = 669,
      .ClientHeight = 154,
      .BorderStyle = forms::TFormBorderStyle::bsNone,
      .Caption = u"Kreuzlicht",
      .Color = forms::clMoneyGreen,  // the bar colour replaces it at the first tick
      .DoubleBuffered = true,
      .Enabled = false,
      .Font = {u"Tahoma", -11},
      .Controls = {},
      .Timers = {{.Name = u"Timer1", .Interval = 2, .Enabled = true}},
  };
  return layout;
}
