// The seam between the portable class library (src/forms) and one backend. It depends only
// on the shared vocabulary in src/base (value types, key codes, hotkey modifier bits).
//
// Every backend (win32; null, the headless one of the unit tests; linux: the Qt settings window
// with x11 or wayland bars) implements all of it but the clock, whose default serves every real
// system. Only portable types cross it.
// A window has one of two roles. A bar (no controls, no frame) has no operations of its own:
// its look changes only in the batches of Platform::UpdateWindows. A dialog (controls and a
// frame) is changed one property at a time through its DialogPeer.
// Calls into a backend never throw; failures come back as results and the class library
// turns them into the platform errors the program expects. Calls from a backend into the
// *Events interfaces never throw either: the class library catches everything there.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

#include "base/keys.h"
#include "base/types.h"

namespace platform {

using base::String;
using base::TColor;
using base::TPoint;
using base::TRect;
using base::TWideRect;

// ---------------------------------------------------------------------------------------------
// Windows and controls (names avoid the macros of <windows.h>)

// What a new window starts with. Every window is created hidden.
struct WindowState {
  bool taskbarEntry = false;  // carries the program's taskbar button (Windows)
  TRect bounds;               // outer bounds in screen pixels (a bar's final ones come as a look)
  TColor color = base::clBtnFace;
  bool alphaBlend = false;
  std::uint8_t alphaBlendValue = 255;
  bool topmost = false;
  bool enabled = true;
  String caption;
};

// A dialog also has a frame and a font for its controls.
struct DialogState : WindowState {
  base::TFormBorderStyle borderStyle = base::TFormBorderStyle::bsSizeable;
  base::TFontSpec font;
};

// What a bar shows. Bars get these from the class library in batches (Platform::UpdateWindows),
// once per dispatched event, never one property at a time.
struct WindowLook {
  // Outer bounds in screen pixels, as the layout tick computed them; width or height <= 0
  // shows nothing. A backend shows the part its window system can hold (ClipToRange in
  // platform/coordinate_range.h), never a moved or resized bar.
  TWideRect bounds;
  TColor color = base::clBtnFace;
  bool alphaBlend = false;
  std::uint8_t alphaBlendValue = 255;
  bool topmost = false;
  bool visible = false;
  bool operator==(const WindowLook&) const = default;
};

// Which parts of a WindowLook an update changes.
enum WindowChange : unsigned {
  kChangeBounds = 1u << 0,
  kChangeColor = 1u << 1,
  kChangeAlpha = 1u << 2,
  kChangeTopmost = 1u << 3,
  kChangeVisible = 1u << 4,
  // Not a part of the look: the bar comes to the front of its band (topmost or not), as a shown
  // form does.
  kChangeRaise = 1u << 5,
};

// A bar's window. Nothing changes it but Platform::UpdateWindows, which names it; the backend
// that made it finds its own bar again by this identity (platform/peer_list.h).
class BarPeer {
 public:
  virtual ~BarPeer() = default;
  // Pixels per inch of the monitor the window is on (96 = 100 %).
  virtual int Dpi() const = 0;
};

struct WindowUpdate {
  BarPeer* bar = nullptr;
  WindowLook look;       // the whole final state
  unsigned changes = 0;  // WindowChange bits: what differs from the last update
};

// Events every window reports to the class library.
class WindowEvents {
 public:
  virtual ~WindowEvents() = default;
  virtual void OnCloseRequest() = 0;  // the user asked to close the window (close box, Alt+F4)
};

// The events only a dialog reports.
class DialogEvents : public WindowEvents {
 public:
  virtual void OnHotKey(int id) = 0;  // a system-wide hotkey registered on it was pressed
  virtual void OnBoundsChanged(const TRect& outer) = 0;  // moved or resized by the system/user
};

// The colour picker's grid as the class library lays it out: columns x rows equal cells in
// reading order. A backend draws it and reports keys and clicks; the class library decides
// what they do and sends the grid again.
enum class ColorCellKind { Swatch, Custom, More };
struct ColorCell {
  ColorCellKind kind = ColorCellKind::Swatch;
  TColor color = 0;    // a swatch's colour, or the custom colour when the cell holds one
  bool filled = true;  // false: the custom cell is empty
  bool operator==(const ColorCell&) const = default;
};
struct ColorGridView {
  int columns = 0, rows = 0;
  std::vector<ColorCell> cells;  // columns * rows
  int selected = -1;             // the cell that holds the selected colour
  int focused = 0;               // the cell the keyboard is on
  bool operator==(const ColorGridView&) const = default;
};
// The keys a colour grid forwards; all others keep their usual meaning (Tab, mnemonics).
enum class GridKey { Left, Right, Up, Down, Home, End, Space, Enter };

class ControlEvents {
 public:
  virtual ~ControlEvents() = default;
  virtual void OnClick() = 0;
  // Colour picker: a key, or a click on a cell (-1: between cells).
  virtual void OnGridKey(GridKey key) = 0;
  virtual void OnGridClick(int cell) = 0;
};

enum class ControlKind { Label, Edit, Button, TrackBar, ColorPicker };

// Everything a backend needs to build one control. Bounds are in 96-dpi units relative to the
// window's client area; the backend scales them to the window's DPI.
struct ControlInfo {
  ControlKind kind = ControlKind::Label;
  String name;  // the control's name in the form layout, e.g. "edtAbstand"
  TRect bounds;
  String text;  // caption or edit text
  base::TFontSpec font;
  base::TAlignment alignment = base::TAlignment::taLeftJustify;
  base::TAlign align = base::TAlign::alNone;
  int tabOrder = -1;                    // -1: not a tab stop
  int min = 0, max = 10, position = 0;  // track bar
  ColorGridView colorGrid;              // colour picker
  TColor flatColor = 0;                 // colour picker: the colour of its flat frame
};

class ControlPeer {
 public:
  virtual ~ControlPeer() = default;
  // Caption of a label or button, text of an edit box.
  virtual void SetText(const String& text) = 0;
  virtual String Text() const = 0;
  // Track bar (its range is the one it was built with).
  virtual void SetPosition(int position) = 0;
  virtual int Position() const = 0;
  // Colour picker: draws the grid as given.
  virtual void ShowColorGrid(const ColorGridView& grid) = 0;
  // Colour picker: the system's modal colour dialog, opened at initial; false when the user
  // cancels it.
  virtual bool OpenColorDialog(TColor initial, TColor& chosen) = 0;
};

struct FrameInsets {
  int left = 0, top = 0, right = 0, bottom = 0;
};

// A dialog's window, changed one property at a time.
class DialogPeer {
 public:
  virtual ~DialogPeer() = default;
  virtual void SetBounds(const TRect& outer) = 0;  // width or height <= 0 shows nothing
  virtual void SetColor(TColor color) = 0;
  virtual void SetAlpha(bool enabled, std::uint8_t value) = 0;
  virtual void SetTopmost(bool topmost) = 0;
  virtual void SetVisible(bool visible) = 0;
  virtual void SetEnabled(bool enabled) = 0;
  virtual void SetBorderStyle(base::TFormBorderStyle style) = 0;
  virtual void SetCaption(const String& caption) = 0;
  virtual void BringToFront() = 0;
  // The frame around the client area, in screen pixels, for the current border style.
  virtual FrameInsets Frame() const = 0;
  // Pixels per inch of the monitor the window is on (96 = 100 %).
  virtual int Dpi() const = 0;
  virtual std::unique_ptr<ControlPeer> CreateControl(const ControlInfo& info,
                                                     ControlEvents* events) = 0;
};

// ---------------------------------------------------------------------------------------------
// Timer

class TimerEvents {
 public:
  virtual ~TimerEvents() = default;
  virtual void OnTimer() = 0;
};

// High: delays to the microsecond (the bar timer's 2 ms, and the rest of an interval that a
// wake cut into). Normal: the system's usual timer resolution, which keeps the machine in its
// low-power state between shots.
enum class TimerPrecision { High, Normal };

class TimerPeer {
 public:
  virtual ~TimerPeer() = default;
  // Arms one shot: OnTimer comes once, delay from now (0: as soon as the event loop runs),
  // also while a modal loop of the system runs. Arming again replaces the pending shot.
  // False when the system has no timer left.
  virtual bool Arm(std::chrono::microseconds delay, TimerPrecision precision) = 0;
  virtual void Stop() = 0;
};

// ---------------------------------------------------------------------------------------------
// What the event loop tells the class library besides window and timer events

class LoopEvents {
 public:
  virtual ~LoopEvents() = default;
  // The pointer moved (device motion). The position itself is read with CursorPos.
  virtual void OnPointerMotion() = 0;
  // Monitors were added, removed or resized.
  virtual void OnDisplayChanged() = 0;
  // Any other input or window message was dispatched.
  virtual void OnInput() = 0;
};

// ---------------------------------------------------------------------------------------------
// Per-user settings hive (HKEY_CURRENT_USER and its equivalents)

enum RegType : std::uint32_t {
  REG_NONE_ = 0,
  REG_SZ_ = 1,
  REG_EXPAND_SZ_ = 2,
  REG_BINARY_ = 3,
  REG_DWORD_ = 4,
  REG_MULTI_SZ_ = 7,
  REG_QWORD_ = 11,
};

struct RegValue {
  std::uint32_t type = REG_NONE_;
  std::vector<std::uint8_t> data;  // strings: UTF-16LE with the terminating NUL
};

enum class QueryResult { Ok, Missing, Failed };

using KeyHandle = std::uintptr_t;  // 0 = no key

// Access rights to a key, numbered as the registry API numbers them.
enum KeyAccess : std::uint32_t {
  KEY_SET_VALUE_ = 0x0002,
  KEY_READ_ = 0x20019,
  KEY_ALL_ACCESS_ = 0xF003F,
};

class RegistryHive {
 public:
  virtual ~RegistryHive() = default;
  // path is relative to the hive's root, components separated by '\'. 0 when the key does not
  // exist (and is not to be created) or the user may not have the access asked for.
  virtual KeyHandle OpenKey(const String& path, bool create, std::uint32_t access) = 0;
  virtual void CloseKey(KeyHandle key) = 0;
  virtual QueryResult QueryValue(KeyHandle key, const String& name, RegValue& out) = 0;
  // False when refused, always so for a key opened without KEY_SET_VALUE_.
  virtual bool SetValue(KeyHandle key, const String& name, const RegValue& value) = 0;
};

// ---------------------------------------------------------------------------------------------
// The platform itself

class Platform {
 public:
  virtual ~Platform() = default;

  // One creation call per role. A bar appears with its first visible look, a dialog with
  // SetVisible.
  virtual std::unique_ptr<BarPeer> CreateBarPeer(const WindowState& state,
                                                 WindowEvents* events) = 0;
  virtual std::unique_ptr<DialogPeer> CreateDialogPeer(const DialogState& state,
                                                       DialogEvents* events) = 0;
  virtual std::unique_ptr<TimerPeer> CreateTimerPeer(TimerEvents* events) = 0;
  // Puts the final state of several bars of this platform on screen together; only the parts
  // named in each update's changes need to reach a bar.
  virtual void UpdateWindows(const std::vector<WindowUpdate>& updates) = 0;

  // Where the loop reports motion, display changes and other input (nullptr: nobody).
  virtual void SetLoopEvents(LoopEvents* events) = 0;
  // Pointer motion the system does not report (a warp, or any motion where device input
  // stays silent) is seen by a program that looks at the pointer at least this often.
  virtual unsigned SafetyPeriodMs() = 0;
  // True where every motion of the pointer is reported, so one tick that sees nothing new
  // proves the pointer rests; false where motion can go unreported (it then also moves between
  // ticks that find it resting).
  virtual bool ReportsEveryMotion() = 0;
  // The clock that timers space their ticks by; the headless backend scripts it.
  virtual std::chrono::steady_clock::time_point Now() { return std::chrono::steady_clock::now(); }

  // Pointer and screen metrics, in screen pixels.
  virtual bool CursorPos(TPoint& pos) = 0;
  virtual int ScreenWidth() = 0;   // primary monitor
  virtual int ScreenHeight() = 0;  // primary monitor
  // The virtual desktop: the smallest rectangle around all monitors, in the coordinates of
  // the pointer and the windows (left or top below 0 where a monitor lies left of or above the
  // primary one).
  virtual TRect Desktop() = 0;

  virtual RegistryHive& CurrentUser() = 0;

  // System-wide hotkeys, delivered as DialogEvents::OnHotKey to the given window.
  virtual std::uint16_t AddGlobalAtom(const String& name) = 0;
  virtual bool RegisterSystemHotKey(DialogPeer& window, int id, unsigned modifiers,
                                    unsigned key) = 0;
  virtual bool UnregisterSystemHotKey(DialogPeer& window, int id) = 0;
  // The system's name for a virtual-key code (empty when it has none).
  virtual String KeyName(unsigned virtualKey) = 0;

  // A modal message box with an OK button.
  virtual void ShowMessageBox(const String& title, const String& text) = 0;

  // Runs the event loop until Quit; the program's exit code: 0 after Quit, another value when
  // the system ended the loop (a lost display).
  virtual int Run() = 0;
  virtual void Quit() = 0;
};

// Implemented once per backend: the platform of this binary.
std::unique_ptr<Platform> CreatePlatform();

}  // namespace platform
