// A control inside a dialog window: its 96-dpi layout, its font and the window that shows it.
#pragma once

#include <windows.h>

#include "platform/platform.h"

namespace platform::win32 {

class Win32Dialog;

class Win32Control : public ControlPeer {
 public:
  Win32Control(Win32Dialog& parent, const ControlInfo& info, ControlEvents* events);
  ~Win32Control() override;

  HWND Hwnd() const { return hwnd_; }
  const ControlInfo& Info() const { return info_; }
  int TabOrder() const { return info_.tabOrder; }
  bool Created() const { return hwnd_ != nullptr; }

  // Places the control (and sets its font) for the parent's DPI and client width.
  void Layout(int dpi, int clientWidth);
  void Clicked();
  void SetHandle(HWND hwnd) { hwnd_ = hwnd; }
  // The parent window is gone (and with it this control's window).
  void Orphan() {
    parent_ = nullptr;
    hwnd_ = nullptr;
  }

  // Defaults for the parts of ControlPeer a control kind does not have.
  void SetText(const String& text) override;
  String Text() const override;
  void SetPosition(int) override {}
  int Position() const override { return 0; }
  void ShowColorGrid(const ColorGridView&) override {}
  bool OpenColorDialog(TColor, TColor&) override { return false; }

 protected:
  Win32Dialog* parent_;
  ControlInfo info_;
  ControlEvents* events_;
  HWND hwnd_ = nullptr;
};

// Label, edit box, push button and track bar: the system's own control classes.
std::unique_ptr<Win32Control> CreateStandardControl(Win32Dialog& parent, const ControlInfo& info,
                                                    ControlEvents* events);

// Our colour picker: an owner-drawn grid of swatches.
bool RegisterColorGridClass(HINSTANCE instance);
std::unique_ptr<Win32Control> CreateColorGrid(Win32Dialog& parent, const ControlInfo& info,
                                              ControlEvents* events);

}  // namespace platform::win32
