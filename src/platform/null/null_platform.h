// The headless backend: every platform role, held in memory and scriptable from tests.
// Tests move the pointer, set the screen, seed or break the registry, press hotkeys, fire
// timers, move the clock, type into controls and count the window operations that reached the
// platform.
#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "base/atom_table.h"
#include "platform/null/null_registry.h"
#include "platform/platform.h"

namespace nullplatform {

using platform::String;

class NullPlatform;

class NullControl final : public platform::ControlPeer {
 public:
  NullControl(std::vector<NullControl*>& registry, const platform::ControlInfo& info,
              platform::ControlEvents* events);
  ~NullControl() override;

  // What a user does.
  void Type(const String& text) { text_ = text; }
  void Drag(int position) { position_ = position; }
  void Click() { events_->OnClick(); }
  // Colour picker: a key, a click on a cell or at a point (96-dpi units in the picker), and
  // a colour taken from the colour dialog through the "…" cell.
  void Press(platform::GridKey key) { events_->OnGridKey(key); }
  void ClickCell(int cell) { events_->OnGridClick(cell); }
  void ClickAt(platform::TPoint p);
  void Pick(platform::TColor color);
  // Colour picker: what the colour dialog answers (empty: the user cancels it), how often it
  // opened and with which colour the last time.
  std::optional<platform::TColor> dialogAnswer;
  int dialogsOpened = 0;
  platform::TColor dialogInitial = 0;

  const platform::ControlInfo& Info() const { return info_; }
  // Colour picker: the grid on screen, and the colour it marks as selected.
  const platform::ColorGridView& Grid() const { return info_.colorGrid; }
  platform::TColor SelectedColor() const;

  void SetText(const String& text) override { text_ = text; }
  String Text() const override { return text_; }
  void SetPosition(int position) override { position_ = position; }
  int Position() const override { return position_; }
  void ShowColorGrid(const platform::ColorGridView& grid) override { info_.colorGrid = grid; }
  bool OpenColorDialog(platform::TColor initial, platform::TColor& chosen) override;

 private:
  std::vector<NullControl*>& registry_;
  platform::ControlInfo info_;
  platform::ControlEvents* events_;
  String text_;
  int position_;
};

// A window as the headless platform holds it: what it was created with and every change since.
struct NullWindowState : platform::DialogState {
  bool visible = false;
};

// What the null bars and dialogs share: the record of the window and what a user does to it.
class NullWindow {
 public:
  virtual ~NullWindow();
  NullWindow(const NullWindow&) = delete;
  NullWindow& operator=(const NullWindow&) = delete;

  virtual bool IsBar() const = 0;
  // State().bounds is what a window took as ints (creation, SetBounds); Bounds() is the whole
  // rectangle it holds, including a bar's wide one from a batch.
  const NullWindowState& State() const { return state_; }
  const base::TWideRect& Bounds() const { return bounds_; }
  // Visibility changes in order, as the platform saw them.
  const std::vector<bool>& VisibleHistory() const { return visibleHistory_; }
  // Times the window came to the front of its band.
  long Raises() const { return raises_; }
  // What a user does: the close box.
  void PressCloseBox() { events_->OnCloseRequest(); }

 protected:
  NullWindow(NullPlatform& owner, const platform::DialogState& state,
             platform::WindowEvents* events);
  void CountOperation();
  void ChangeVisible(bool visible);
  int WindowDpi() const;

  NullPlatform& owner_;
  NullWindowState state_;
  base::TWideRect bounds_;
  long raises_ = 0;

 private:
  platform::WindowEvents* events_;
  std::vector<bool> visibleHistory_;
};

class NullBar final : public NullWindow, public platform::BarPeer {
 public:
  NullBar(NullPlatform& owner, const platform::WindowState& state, platform::WindowEvents* events);
  ~NullBar() override;

  bool IsBar() const override { return true; }
  // A batch of the class library put this look on screen.
  void Show(const platform::WindowLook& look, unsigned changes);

  int Dpi() const override { return WindowDpi(); }
};

class NullDialog final : public NullWindow, public platform::DialogPeer {
 public:
  NullDialog(NullPlatform& owner, const platform::DialogState& state,
             platform::DialogEvents* events);
  ~NullDialog() override;

  bool IsBar() const override { return false; }
  platform::DialogEvents& Events() const { return *dialogEvents_; }

  void SetBounds(const platform::TRect& outer) override;
  void SetColor(platform::TColor color) override;
  void SetAlpha(bool enabled, std::uint8_t value) override;
  void SetTopmost(bool topmost) override;
  void SetVisible(bool visible) override;
  void SetEnabled(bool enabled) override;
  void SetBorderStyle(base::TFormBorderStyle style) override;
  void SetCaption(const String& caption) override;
  void BringToFront() override;
  platform::FrameInsets Frame() const override;
  int Dpi() const override { return WindowDpi(); }
  std::unique_ptr<platform::ControlPeer> CreateControl(const platform::ControlInfo& info,
                                                       platform::ControlEvents* events) override;

 private:
  platform::DialogEvents* dialogEvents_;
};

class NullTimer final : public platform::TimerPeer {
 public:
  NullTimer(NullPlatform& owner, platform::TimerEvents* events);
  ~NullTimer() override;

  // Armed: a shot is pending, Delay() from when it was armed.
  bool Running() const { return running_; }
  std::chrono::microseconds Delay() const { return delay_; }
  platform::TimerPrecision Precision() const { return precision_; }
  long Arms() const { return arms_; }  // calls of Arm, each a restart the system sees
  // The pending shot comes now; the platform's clock moves on to when it was due.
  void Fire();

  bool Arm(std::chrono::microseconds delay, platform::TimerPrecision precision) override;
  void Stop() override { running_ = false; }

 private:
  NullPlatform& owner_;
  platform::TimerEvents* events_;
  bool running_ = false;
  std::chrono::microseconds delay_{0};
  long arms_ = 0;
  platform::TimerPrecision precision_ = platform::TimerPrecision::High;
  std::chrono::steady_clock::time_point due_;
};

struct HotKeyRegistration {
  NullDialog* window;
  int id;
  unsigned modifiers;
  unsigned key;
};

class NullPlatform final : public platform::Platform {
 public:
  NullPlatform();
  ~NullPlatform() override;

  // --- scripting -----------------------------------------------------------------------------
  platform::TPoint cursor{0, 0};
  int screenWidth = 1920;
  int screenHeight = 1080;
  // The virtual desktop; by default the primary monitor alone.
  int desktopLeft = 0;
  int desktopTop = 0;
  int desktopWidth = 1920;
  int desktopHeight = 1080;
  int dpi = 96;       // the screen's, as the system has it since it started
  int windowDpi = 0;  // the DPI of the monitor the windows are on; 0: the same as dpi
  platform::FrameInsets dialogFrame{8, 31, 8, 8};
  bool timersExhausted = false;  // Arm() fails, as when the system has no timer left
  bool cursorReadable = true;    // false: CursorPos fails, as on a locked desktop
  unsigned safetyPeriodMs = 30;
  bool reportsEveryMotion = true;             // false: motion can go unreported, as under Wine
  std::chrono::steady_clock::time_point now;  // the clock; only tests and fired shots move it
  NullRegistry registry;
  platform::RegistryHive* hive = nullptr;  // another hive to use instead, e.g. a real file
  std::set<std::pair<unsigned, unsigned>> heldByOtherPrograms;  // (modifiers, key)
  std::map<unsigned, String> keyNames;                          // names the "system" gives
  std::function<void()> onRun;            // runs inside the event loop, then the loop returns
  int loopExitCode = 0;                   // what the loop returns (non-zero: the system ended it)
  std::function<void()> onCursorRead;     // runs at every pointer read; may raise a platform error
  std::function<void()> onUpdateWindows;  // runs as each batch of bar changes arrives
  std::function<void()> onMessageBox;     // runs while a message box is open

  // --- what reached the platform ------------------------------------------------------------
  long windowOperations = 0;  // every window change, including creation (a batch: one per bar)
  long windowBatches = 0;     // UpdateWindows calls
  long cursorReads = 0;
  long atomCalls = 0;
  std::vector<String> messages;  // message boxes, in order
  std::vector<std::string> log;  // "create window <caption>", "run", "quit", ...
  std::vector<HotKeyRegistration> hotkeys;
  std::vector<NullWindow*> windows;  // alive, in creation order, bars and dialogs
  std::vector<NullBar*> bars;        // alive, in creation order
  std::vector<NullDialog*> dialogs;  // alive, in creation order
  std::vector<NullTimer*> timers;    // alive, in creation order
  bool running = false;
  bool quitRequested = false;

  NullWindow* FindWindow(const String& caption) const;
  // The null window of a peer this platform made; nullptr for any other.
  NullBar* FindBar(const platform::BarPeer* peer) const;
  NullDialog* FindDialog(const platform::DialogPeer* peer) const;
  NullControl* FindControl(const String& name) const;
  // Fires every running timer once, as one pass of the event loop would.
  void FireTimers();
  // The loop's reports: the pointer moves to pos as device motion, the display changes, any
  // other input is dispatched.
  void MovePointer(platform::TPoint pos);
  void ChangeDisplay(int width, int height, platform::TRect desktop);
  // The same with monitors side by side, the primary leftmost: the desktop is as high as it.
  void ChangeDisplay(int width, int height, int desktop);
  void Input();
  // Presses a key combination; true when a registered hotkey took it.
  bool PressHotKey(unsigned modifiers, unsigned key);

  // --- platform::Platform ------------------------------------------------------------------
  std::unique_ptr<platform::BarPeer> CreateBarPeer(const platform::WindowState& state,
                                                   platform::WindowEvents* events) override;
  std::unique_ptr<platform::DialogPeer> CreateDialogPeer(const platform::DialogState& state,
                                                         platform::DialogEvents* events) override;
  std::unique_ptr<platform::TimerPeer> CreateTimerPeer(platform::TimerEvents* events) override;
  void UpdateWindows(const std::vector<platform::WindowUpdate>& updates) override;
  void SetLoopEvents(platform::LoopEvents* events) override { loopEvents_ = events; }
  unsigned SafetyPeriodMs() override { return safetyPeriodMs; }
  bool ReportsEveryMotion() override { return reportsEveryMotion; }
  std::chrono::steady_clock::time_point Now() override { return now; }
  bool CursorPos(platform::TPoint& pos) override;
  int ScreenWidth() override { return screenWidth; }
  int ScreenHeight() override { return screenHeight; }
  platform::TRect Desktop() override {
    return {desktopLeft, desktopTop, desktopWidth, desktopHeight};
  }
  platform::RegistryHive& CurrentUser() override { return hive ? *hive : registry; }
  std::uint16_t AddGlobalAtom(const String& name) override;
  bool RegisterSystemHotKey(platform::DialogPeer& window, int id, unsigned modifiers,
                            unsigned key) override;
  bool UnregisterSystemHotKey(platform::DialogPeer& window, int id) override;
  String KeyName(unsigned virtualKey) override;
  void ShowMessageBox(const String& title, const String& text) override;
  int Run() override;
  void Quit() override;

 private:
  friend class NullDialog;  // its controls join controls_
  base::AtomTable atoms_;
  platform::LoopEvents* loopEvents_ = nullptr;
  std::vector<NullControl*> controls_;
};

}  // namespace nullplatform
