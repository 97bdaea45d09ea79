// The settings window: load on show, apply, store, the hotkey and the end of the program.
#include "app/FSettings.h"

#include <memory>

#include "app/FMain.h"
#include "base/keys.h"
#include "forms/application.h"
#include "forms/convert.h"
#include "forms/exceptions.h"
#include "forms/registry.h"
#include "forms/screen.h"
#include "forms/shortcut.h"
#include "forms/strings.h"

using namespace forms;

TFormSettings* FormSettings = nullptr;

namespace {

// The trailing backslash matters: the section name is appended directly, giving
// \Software\Kreuzlicht\Settings.
const String kSettingsKey = u"\\Software\\Kreuzlicht\\";

// The section and the names of the five stored values.
const String kSection = u"Settings";
// Reading and writing share these names. Changing one makes values already stored under the old
// name go unnoticed, and FormShow falls back to its default.
const String kAbstand = u"Abstand";
const String kBalkenbreite = u"Balkenbreite";
const String kColor = u"Color";
const String kTrackBar = u"TrackBar";
const String kShortCut = u"ShortCut";

constexpr char16_t kShortcutNotRegistered[] =
    u"Die Tastenkombination „%s“ konnte nicht als systemweite Tastenkombination registriert "
    u"werden. Sie ist ungültig oder wird bereits von einem anderen Programm verwendet.";

}  // namespace

// --- settings store ----------------------------------------------------------------------------

void WriteSetting(const String& Section, const String& Name, const String& Value) {
  // A key that cannot be opened drops the value without telling the caller.
  auto reg = std::make_unique<TRegistry>(KEY_ALL_ACCESS);
  reg->SetRootKey(HKEY_CURRENT_USER);
  if (reg->OpenKey(kSettingsKey + Section, true)) {
    reg->WriteString(Name, Value);
    reg->CloseKey();
  }
}

// Default is returned both when the key cannot be opened and when it holds no such value. The
// stored text comes back unchecked, so callers that need a number convert it with a fallback of
// their own.
String ReadSetting(const String& Section, const String& Name, const String& Default) {
  String result = Default;
  auto reg = std::make_unique<TRegistry>(KEY_ALL_ACCESS);
  reg->SetRootKey(HKEY_CURRENT_USER);
  if (!reg->OpenKey(kSettingsKey + Section, true)) return Default;
  if (reg->ValueExists(Name)) result = reg->ReadString(Name);
  reg->CloseKey();
  return result;
}

// --- the window --------------------------------------------------------------------------------

TFormSettings::TFormSettings(TObject* owner) : TForm(owner, FormSettingsLayout()) {
  // These names must match the control names in FormSettingsLayout exactly; renaming a control
  // means changing both places.
  Button1 = FindControl<TButton>(u"Button1");
  edtAbstand = FindControl<TEdit>(u"edtAbstand");
  edtBalkenbreite = FindControl<TEdit>(u"edtBalkenbreite");
  Label1 = FindControl<TLabel>(u"Label1");
  Label2 = FindControl<TLabel>(u"Label2");
  Label3 = FindControl<TLabel>(u"Label3");
  Label4 = FindControl<TLabel>(u"Label4");
  Color = FindControl<TRzColorPicker>(u"Color");
  TrackBar = FindControl<TTrackBar>(u"TrackBar");
  edtShortcut = FindControl<TEdit>(u"edtShortcut");
  Label5 = FindControl<TLabel>(u"Label5");
  Label6 = FindControl<TLabel>(u"Label6");

  Button1->OnClick = [this](TObject* sender) { Button1Click(sender); };
  OnShow = [this](TObject* sender) { FormShow(sender); };
  OnCloseQuery = [this](TObject* sender, bool& canClose) { FormCloseQuery(sender, canClose); };
}

// Fills the controls from the store and then applies them as if the button had been pressed. The
// bars therefore appear without a click, and a first start writes the defaults to the store.
void TFormSettings::FormShow(TObject* /*Sender*/) {
  SetTop(Screen->Height() / 2 - Height() / 2);
  SetLeft(Screen->Width() / 2 - Width() / 2);
  edtAbstand->SetText(ReadSetting(kSection, kAbstand, IntToStr(100)));
  edtBalkenbreite->SetText(ReadSetting(kSection, kBalkenbreite, IntToStr(80)));
  // The default is given twice: the inner one covers a missing value, the outer one a stored text
  // that is no number. 65280 is 0x00FF00, the same green as clLime in the layout.
  Color->SetSelectedColor(StrToIntDef(ReadSetting(kSection, kColor, IntToStr(65280)), 65280));
  TrackBar->SetPosition(StrToIntDef(ReadSetting(kSection, kTrackBar, IntToStr(128)), 128));
  edtShortcut->SetText(ReadSetting(kSection, kShortCut, u"Strg+Q"));
  Button1Click(nullptr);
}

// Applies the controls to the main form, shows the bars, renews the hotkey and stores the values,
// in that order. Sender is unused, which lets FormShow pass null.
void TFormSettings::Button1Click(TObject* /*Sender*/) {
  // WMHotKey reaches the bars through this pointer, so it is set before the hotkey is registered.
  FFormM = FormM;
  FormM->FAbstand = StrToIntDef(edtAbstand->Text(), 100);
  FormM->FBalkenbreite = StrToIntDef(edtBalkenbreite->Text(), 80);
  FormM->FFarbe = Color->SelectedColor();
  // The track bar runs from 0 to 255 and counts transparency, the form counts opacity: position
  // 128 gives 127, position 0 gives 255.
  FormM->FAlphaBlendValue = 255 - TrackBar->Position();
  FormM->Timer1->SetEnabled(true);

  TForm* const bars[] = {FormM, FormM->myForm2(), FormM->myForm3(), FormM->myForm4()};
  for (TForm* bar : bars) bar->SetFormStyle(TFormStyle::fsStayOnTop);
  // Also brings back bars that the hotkey had hidden, so all four start the next toggle from the
  // same state.
  for (TForm* bar : bars) bar->Show();

  RegisterShortcut();

  // The text is stored as typed, not the number used: "abc" applies as 100 but is stored and shown
  // again as "abc".
  WriteSetting(kSection, kAbstand, edtAbstand->Text());
  WriteSetting(kSection, kBalkenbreite, edtBalkenbreite->Text());
  WriteSetting(kSection, kColor, IntToStr(Color->SelectedColor()));
  WriteSetting(kSection, kTrackBar, IntToStr(TrackBar->Position()));
  WriteSetting(kSection, kShortCut, edtShortcut->Text());
}

// Closing this window ends the whole program, bars included; CanClose is left as the caller set
// it.
void TFormSettings::FormCloseQuery(TObject* /*Sender*/, bool& /*CanClose*/) {
  Application->Terminate();
}

// --- hotkey ------------------------------------------------------------------------------------

unsigned ShiftStateToHotKeyModifiers(TShiftState shift) {
  // Each modifier held adds its own bit: Ctrl with Shift gives 2 | 4 = 6, no modifier gives 0.
  unsigned modifiers = 0;
  if (shift & ssCtrl) modifiers |= base::kModControl;
  if (shift & ssAlt) modifiers |= base::kModAlt;
  if (shift & ssShift) modifiers |= base::kModShift;
  return modifiers;
}

// Replaces the hotkey with the one named in the edit field. The atom's name is fixed, so repeated
// calls work with the same id.
void TFormSettings::RegisterShortcut() {
  platform::Platform& system = Application->Platform();
  hotkey1 = system.AddGlobalAtom(u"Hotkey1");  // a 16-bit atom, widened without sign

  const String text = edtShortcut->Text();
  const TShortCut shortCut = TextToShortCut(text);
  unsigned key = 0;
  TShiftState shift = 0;
  ShortCutToKey(shortCut, key, shift);
  const unsigned modifiers = ShiftStateToHotKeyModifiers(shift);

  // The old combination is released before the new text is judged, so clearing the field or typing
  // an invalid text also switches it off.
  system.UnregisterSystemHotKey(Handle(), hotkey1);
  // A text that does not parse names no key and is never offered to the system.
  // NOTE: Wine's RegisterHotKey accepts key 0 without modifiers, which would hide the mistake.
  const bool registered =
      shortCut != 0 && system.RegisterSystemHotKey(Handle(), hotkey1, modifiers, key);
  // An empty text means no hotkey; anything else that fails leaves the bars without one.
  if (!registered && !text.empty())
    Application->ShowMessage(FormatText(kShortcutNotRegistered, text));
}

void TFormSettings::WMHotKey(int id) {
  // Only our own registration toggles the bars.
  if (hotkey1 == 0 || id != hotkey1) return;
  // The cast yields null for a pointer never set as well as for a form of another class; both end
  // in the exception.
  auto* main = dynamic_cast<TFormM*>(FFormM);
  if (main == nullptr) throw EInvalidCast(kInvalidCast);
  main->SetVisible(!main->Visible());
  main->myForm2()->SetVisible(!main->myForm2()->Visible());
  main->myForm3()->SetVisible(!main->myForm3()->Visible());
  main->myForm4()->SetVisible(!main->myForm4()->Visible());
}
