// What a bar and the settings dialog share: a top-level window of the program's one window
// class, filled with one colour, whose close box goes to the class library. The two roles live
// in win32_bar.* and win32_dialog.*; each handles its own messages.
#pragma once

#include <windows.h>

#include "platform/platform.h"
#include "platform/win32/win32_context.h"

namespace platform::win32 {

class Win32Window {
 public:
  // NOTE: every window of the program has this class, as other programs (and the end-to-end
  // tests) see it.
  static constexpr const wchar_t* kClassName = L"KreuzlichtWindow";
  static bool RegisterWindowClass(HINSTANCE instance, const wchar_t* className = kClassName);

  virtual ~Win32Window();
  Win32Window(const Win32Window&) = delete;
  Win32Window& operator=(const Win32Window&) = delete;

  bool Created() const { return hwnd_ != nullptr; }
  HWND Hwnd() const { return hwnd_; }

 protected:
  Win32Window(Context& context, WindowEvents* events, TColor color);
  // Creates the window (from the derived constructor, whose Handle then gets its messages).
  void Create(DWORD exStyle, DWORD style, const TRect& bounds, HWND owner, const String& caption,
              const wchar_t* className = kClassName);
  // Destroys the window now (the destructor does it otherwise), with no message to Handle.
  void Destroy();
  void ApplyColor(TColor color);
  // A window's messages; what the role does not handle comes here.
  virtual LRESULT Handle(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

  Context& context_;
  WindowEvents* events_;
  HWND hwnd_ = nullptr;
  TColor color_;
  HBRUSH brush_ = nullptr;

 private:
  template <class T>
  friend LRESULT CALLBACK ObjectWindowProc(HWND, UINT, WPARAM, LPARAM);
};

// A system command that restores, minimises, maximises, moves or sizes a window.
bool IsPlacementCommand(WPARAM command);

// The TColor as a colour the GDI takes (system colours resolved).
COLORREF ToColorRef(TColor color);

}  // namespace platform::win32
