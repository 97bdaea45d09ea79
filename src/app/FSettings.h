// The settings window: loads, applies and stores the bar settings, and owns the hotkey.
#pragma once

#include "forms/controls.h"
#include "forms/form.h"

class TFormSettings : public forms::TForm {
 public:
  explicit TFormSettings(forms::TObject* owner);

  // published
  forms::TButton* Button1 = nullptr;
  forms::TEdit* edtAbstand = nullptr;
  forms::TEdit* edtBalkenbreite = nullptr;
  forms::TLabel* Label1 = nullptr;
  forms::TLabel* Label2 = nullptr;
  forms::TLabel* Label3 = nullptr;
  forms::TLabel* Label4 = nullptr;
  forms::TRzColorPicker* Color = nullptr;
  forms::TTrackBar* TrackBar = nullptr;
  forms::TEdit* edtShortcut = nullptr;
  forms::TLabel* Label5 = nullptr;
  forms::TLabel* Label6 = nullptr;

 private:
  int hotkey1 = 0;

 public:
  forms::TForm* FFormM = nullptr;  // the main form, set by every apply

  // published handlers
  void Button1Click(forms::TObject* Sender);
  void FormShow(forms::TObject* Sender);
  void FormCloseQuery(forms::TObject* Sender, bool& CanClose);

 protected:
  void WMHotKey(int id) override;

 private:
  void RegisterShortcut();
};

extern TFormSettings* FormSettings;

forms::String ReadSetting(const forms::String& Section, const forms::String& Name,
                          const forms::String& Default);
void WriteSetting(const forms::String& Section, const forms::String& Name,
                  const forms::String& Value);

// Shift state of a shortcut to the modifier bits of a system-wide hotkey (base::kModAlt, ...).
unsigned ShiftStateToHotKeyModifiers(forms::TShiftState shift);

// The stored layout of FormSettings.
const forms::TFormLayout& FormSettingsLayout();
