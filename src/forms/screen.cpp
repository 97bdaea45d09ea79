#include "forms/screen.h"

#include "forms/application.h"

namespace forms {

TScreen* Screen = nullptr;

int TScreen::Width() const { return Application->Platform().ScreenWidth(); }
int TScreen::Height() const { return Application->Platform().ScreenHeight(); }
int TScreen::DesktopWidth() const { return Application->Platform().DesktopWidth(); }

}  // namespace forms
