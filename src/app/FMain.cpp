// The top bar: start-up of the bar set and the layout tick that keeps the cross on the pointer.
#include "app/FMain.h"

#include "app/FSettings.h"
#include "forms/application.h"
#include "forms/mouse.h"
#include "forms/screen.h"
#include "forms/try_finally.h"

using namespace forms;

TFormM* FormM = nullptr;

TFormM::TFormM(TObject* owner) : TForm(owner, FormMLayout()) {
  Timer1 = FindTimer(u"Timer1");
  OnCreate = [this](TObject* sender) { FormCreate(sender); };
  OnMouseEnter = [this](TObject* sender) { FormMouseEnter(sender); };
  Timer1->SetOnTimer([this](TObject* sender) { Timer1Timer(sender); });
}

void TFormM::FormCreate(TObject* /*Sender*/) {
  SetVisible(false);

  Form2 = new TForm(nullptr);
  Form3 = new TForm(nullptr);
  Form4 = new TForm(nullptr);

  Form2->SetFormStyle(TFormStyle::fsStayOnTop);
  Form3->SetFormStyle(TFormStyle::fsStayOnTop);
  Form4->SetFormStyle(TFormStyle::fsStayOnTop);

  for (TForm* bar : {Form2, Form3, Form4}) {
    bar->SetBorderStyle(TFormBorderStyle::bsNone);
    bar->SetDoubleBuffered(true);
  }

  Form2->Show();
  Form3->Show();
  Form4->Show();

  FAbstand = 100;
  FBalkenbreite = 80;
  FFarbe = clLime;
  FAlphaBlendValue = 128;

  // Showing runs the settings window's FormShow, which loads the stored values and applies them.
  FormSettings = new TFormSettings(nullptr);
  FormSettings->Show();
}

void TFormM::FormMouseEnter(TObject* /*Sender*/) { Timer1Timer(nullptr); }

void TFormM::Timer1Timer(TObject* /*Sender*/) {
  Timer1->SetEnabled(false);
  TryFinally(
      [this] {
        SetFormStyle(TFormStyle::fsStayOnTop);

        TPoint P;
        GetCursorPos(P);  // the result is not checked

        // In 64 bits: a gap or thickness near the 32-bit limits must not overflow the sums.
        const long long d = FAbstand;
        const long long w = FBalkenbreite;

        // The bars reach the edges of the virtual desktop, wherever its origin lies.
        const long long desktopLeft = Screen->DesktopLeft();
        const long long desktopTop = Screen->DesktopTop();

        // Top bar
        SetTop(desktopTop);
        SetHeight(P.Y - d - desktopTop);
        SetLeft(P.X - Width() / 2);
        SetWidth(w);
        SetAlphaBlend(true);
        SetAlphaBlendValue(static_cast<std::uint8_t>(FAlphaBlendValue & 0xFF));
        SetColor(FFarbe);

        // Bottom bar
        Form2->SetTop(P.Y + d);
        Form2->SetHeight(desktopTop + Screen->DesktopHeight() - Form2->Top());
        Form2->SetLeft(P.X - Form2->Width() / 2);
        Form2->SetWidth(w);
        Form2->SetColor(Color());
        Form2->SetAlphaBlend(true);
        Form2->SetAlphaBlendValue(AlphaBlendValue());

        // Left bar
        Form3->SetLeft(desktopLeft);
        Form3->SetWidth(P.X - d - desktopLeft);
        Form3->SetTop(P.Y - Form3->Height() / 2);
        Form3->SetHeight(w);
        Form3->SetColor(Color());
        Form3->SetAlphaBlend(true);
        Form3->SetAlphaBlendValue(AlphaBlendValue());

        // Right bar
        Form4->SetLeft(P.X + d);
        Form4->SetWidth(desktopLeft + Screen->DesktopWidth() - Form4->Left());
        Form4->SetTop(P.Y - Form4->Height() / 2);
        Form4->SetHeight(w);
        Form4->SetColor(Color());
        Form4->SetAlphaBlend(true);
        Form4->SetAlphaBlendValue(AlphaBlendValue());
      },
      [this] { Timer1->SetEnabled(true); });
}
