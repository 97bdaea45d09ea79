// The application object: creates the forms, runs the event loop, is the default handler for
// errors raised inside event handlers, and finishes every dispatched event: the bars' final
// state goes to the platform once, pointer entries are noticed, and idle timers are woken by
// whatever could change what they show.
#pragma once

#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <vector>

#include "forms/object.h"
#include "forms/screen.h"
#include "forms/types.h"
#include "platform/platform.h"

namespace forms {

class TForm;
class TTimer;

class TApplication : public TObject, private platform::LoopEvents {
 public:
  TApplication(platform::Platform& platform, String title);
  ~TApplication() override;

  void Initialize() {}
  bool MainFormOnTaskBar = false;
  // True (the default): a timer whose tick changed nothing waits for a change or for the
  // platform's safety period (see TTimer). False: every timer ticks at its interval, always.
  bool IdleTimers = true;

  // Creates a form owned by the application. The reference is set before the form's OnCreate
  // runs, as handlers reach the form through it. The first form created becomes the main form.
  template <class T>
  void CreateForm(T*& reference) {
    creatingMainForm_ = mainForm_ == nullptr;
    reference = new T(this);
    creatingMainForm_ = false;
    if (mainForm_ == nullptr) mainForm_ = reference;
    reference->DoCreate();
  }

  // Shows the main form if it is hidden, then dispatches events until Terminate.
  void Run();
  // What the program returns to the system: the event loop's result (non-zero when the
  // system ended it).
  int ExitCode = 0;
  void Terminate();
  bool Terminated() const { return terminated_; }

  TForm* MainForm() const { return mainForm_; }
  bool CreatingMainForm() const { return creatingMainForm_; }
  const String& Title() const { return title_; }

  // The default handler: shows the error in a message box.
  void HandleException(const std::exception& error);
  void ShowMessage(const String& text);
  // A modal loop of the system is about to run inside the current event (a message box, a
  // dialog): the screen shows the handler's state so far and timers keep ticking meanwhile.
  void BeforeModalLoop();

  // Runs the handler of an input or window event; an error it raises goes to the default
  // handler. Counts as activity: idle timers wake.
  template <class F>
  void Dispatch(F&& handler) noexcept {
    RunDispatched(/*input=*/true, std::forward<F>(handler));
  }
  // The same for a timer's own tick, which is no activity by itself.
  template <class F>
  void DispatchTimer(F&& handler) noexcept {
    RunDispatched(/*input=*/false, std::forward<F>(handler));
  }

  platform::Platform& Platform() const { return platform_; }

  // Every form lives until the application ends; the application frees them then.
  void AdoptForm(TForm* form);
  void ForgetForm(TForm* form);
  void AdoptTimer(TTimer* timer);
  void ForgetTimer(TTimer* timer);

  // A bar's look changed: it reaches the platform when the current event is finished, or now
  // when no event is being dispatched.
  void BarChanged(TForm* form);
  // Runs handler after the current event, as a posted message would.
  void Post(std::function<void()> handler);

  // Reads the pointer; when the system cannot tell, pos is where it was last seen and the
  // result is false.
  bool ReadPointer(TPoint& pos);

  // Counts everything that could change what a timer tick shows: dispatched input, pointer
  // motion, display changes, new pointer positions and bar changes that reached the platform.
  std::uint64_t ActivityStamp() const { return activity_; }
  // Counts what could change a tick's result other than the pointer: dispatched input and
  // display changes.
  std::uint64_t NewsStamp() const { return news_; }
  // Reports of pointer motion so far, and how many of them had come when the pointer was last
  // read: a read after every report has seen every position reported.
  std::uint64_t MotionReports() const { return motionReports_; }
  std::uint64_t MotionReportsAtLastRead() const { return motionReportsAtRead_; }

 private:
  template <class F>
  void RunDispatched(bool input, F&& handler) noexcept {
    BeginDispatch(input);
    try {
      handler();
    } catch (const std::exception& error) {
      HandleException(error);
    } catch (...) {
      HandleUnknownException();
    }
    EndDispatch();
  }
  void BeginDispatch(bool input) noexcept;
  void EndDispatch() noexcept;
  void CommitBars() noexcept;
  void NoticePointerEntries() noexcept;
  void RunPosted() noexcept;
  void Activity();
  void News();
  void HandleUnknownException();

  // platform::LoopEvents
  void OnPointerMotion() override;
  void OnDisplayChanged() override;
  void OnInput() override;

  platform::Platform& platform_;
  String title_;
  TForm* mainForm_ = nullptr;
  bool creatingMainForm_ = false;
  bool terminated_ = false;
  std::vector<TForm*> forms_;
  std::vector<TTimer*> timers_;
  std::vector<TForm*> changedBars_;
  std::vector<platform::WindowUpdate> batch_;  // storage for CommitBars
  std::deque<std::function<void()>> posted_;
  bool runningPosted_ = false;
  int dispatchDepth_ = 0;
  std::uint64_t activity_ = 0;
  std::uint64_t news_ = 0;
  std::uint64_t motionReports_ = 0;
  std::uint64_t motionReportsAtRead_ = 0;
  bool pointerKnown_ = false;
  TPoint pointer_;
};

extern TApplication* Application;

// Owns the platform and the library's program-wide objects (Application, Screen) for the
// lifetime of the program or of one test.
class TFormsLibrary {
 public:
  TFormsLibrary(std::unique_ptr<platform::Platform> platform, String title);
  ~TFormsLibrary();
  platform::Platform& Platform() const { return *platform_; }

 private:
  std::unique_ptr<platform::Platform> platform_;
  std::unique_ptr<TApplication> application_;
  std::unique_ptr<TScreen> screen_;
};

}  // namespace forms
