// The main form: the top bar, owner of the three other bars and of the bar settings.
#pragma once

#include "forms/form.h"
#include "forms/timer.h"

class TFormM : public forms::TForm {
 public:
  explicit TFormM(forms::TObject* owner);

  // published
  forms::TTimer* Timer1 = nullptr;

 private:
  forms::TForm* Form2 = nullptr;  // bottom bar
  forms::TForm* Form3 = nullptr;  // left bar
  forms::TForm* Form4 = nullptr;  // right bar

 public:
  int FAbstand = 0;          // gap between the pointer and the near end of each bar
  int FBalkenbreite = 0;     // bar thickness
  forms::TColor FFarbe = 0;  // bar colour
  int FAlphaBlendValue = 0;  // opacity; only its low byte reaches a window

  forms::TForm* myForm2() const { return Form2; }
  forms::TForm* myForm3() const { return Form3; }
  forms::TForm* myForm4() const { return Form4; }

  // published handlers
  void FormCreate(forms::TObject* Sender);
  void FormMouseEnter(forms::TObject* Sender);
  void Timer1Timer(forms::TObject* Sender);
};

extern TFormM* FormM;

// The stored layout of FormM.
const forms::TFormLayout& FormMLayout();
