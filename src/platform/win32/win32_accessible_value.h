// The value screen readers read for a window of a class they do not know (our colour picker):
// set through the accessibility services' annotation of the window, with the event that says
// it changed. The services (ole32, oleacc) are looked up at run time; without them the window
// keeps its name and has no value.
#pragma once

#include <windows.h>

#include <string>

struct IAccPropServices;

namespace platform::win32 {

class AccessibleValue {
 public:
  AccessibleValue() = default;
  ~AccessibleValue();
  AccessibleValue(const AccessibleValue&) = delete;
  AccessibleValue& operator=(const AccessibleValue&) = delete;

  // Sets the window's value (after it is created); an event tells when it changes.
  void Set(HWND hwnd, const std::wstring& value);
  // The window is about to go: its annotation goes with it.
  void Clear();

 private:
  bool Connect();

  HWND hwnd_ = nullptr;
  std::wstring value_;
  HMODULE ole32_ = nullptr;
  IAccPropServices* services_ = nullptr;
  bool comStarted_ = false;
  bool tried_ = false;
};

}  // namespace platform::win32
