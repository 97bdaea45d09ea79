/*
 * Asks the platform for each metric on every call and keeps no copy here. Application must be set
 * before a getter runs, since each one dereferences it.
 */
#include "forms/screen.h"

#include "forms/application.h"

namespace forms {

TScreen* Screen = nullptr;

int TScreen::Width() const { return Application->Platform().ScreenWidth(); }
int TScreen::Height() const { return Application->Platform().ScreenHeight(); }
int TScreen::DesktopLeft() const { return Application->Platform().Desktop().Left; }
int TScreen::DesktopTop() const { return Application->Platform().Desktop().Top; }
int TScreen::DesktopWidth() const { return Application->Platform().Desktop().Width; }
int TScreen::DesktopHeight() const { return Application->Platform().Desktop().Height; }

}  // namespace forms
