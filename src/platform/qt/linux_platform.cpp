/*
 * Ties Qt and the display backend together behind one platform object. Calls about bars, pointer,
 * screens and hotkeys go to display_, while windows, message boxes and the event loop run on Qt.
 * Dialogs belong to the caller; dialogs_ keeps plain pointers to them so that a hotkey call can be
 * matched to a living window, and a destroy hook takes them off again. StartLinuxPlatform sets the
 * order: Qt first, then the display, then this object.
 */
#include "platform/qt/linux_platform.h"

#include <QMessageBox>
#include <QScreen>
#include <cmath>
#include <cstdio>

#include "base/text.h"
#include "platform/qt/application.h"
#include "platform/qt/dialog_window.h"
#include "platform/qt/qt_text.h"
#include "platform/qt/timer_peer.h"
#include "platform/peer_list.h"
#include "platform/regfile/file_hive.h"

namespace qt {

LinuxPlatform::LinuxPlatform(std::unique_ptr<QApplication> app,
                             std::unique_ptr<DisplayBackend> display)
    : app_(std::move(app)), display_(std::move(display)) {}

LinuxPlatform::~LinuxPlatform() = default;

// NOTE: bars report nothing here: no window system on Linux closes or moves them.
std::unique_ptr<platform::BarPeer> LinuxPlatform::CreateBarPeer(const platform::WindowState& state,
                                                                platform::WindowEvents*) {
  return display_->CreateBar(state, ScreenDpi());
}

std::unique_ptr<platform::DialogPeer> LinuxPlatform::CreateDialogPeer(
    const platform::DialogState& state, platform::DialogEvents* events) {
  auto dialog = std::make_unique<DialogWindow>(*display_, state, events);
  dialogs_.push_back(dialog.get());
  // The hook runs from WindowBase's destructor, when the DialogWindow part is already gone, so it
  // may use only the base and its address. It captures this, so the platform has to outlive its
  // dialogs. Without it the backend and dialogs_ would keep a dangling pointer.
  dialog->OnDestroy([this](WindowBase& w) {
    display_->ForgetHotKeys(w);
    std::erase(dialogs_, &w);
  });
  return dialog;
}

std::unique_ptr<platform::TimerPeer> LinuxPlatform::CreateTimerPeer(platform::TimerEvents* events) {
  return std::make_unique<TimerPeer>(events);
}

void LinuxPlatform::UpdateWindows(const std::vector<platform::WindowUpdate>& updates) {
  display_->UpdateBars(updates);
}

void LinuxPlatform::SetLoopEvents(platform::LoopEvents* events) { display_->SetLoopEvents(events); }

unsigned LinuxPlatform::SafetyPeriodMs() { return display_->SafetyPeriodMs(); }

bool LinuxPlatform::ReportsEveryMotion() { return display_->ReportsEveryMotion(); }

bool LinuxPlatform::CursorPos(platform::TPoint& pos) { return display_->CursorPos(pos); }
int LinuxPlatform::ScreenWidth() { return display_->Screens().primaryWidth; }
int LinuxPlatform::ScreenHeight() { return display_->Screens().primaryHeight; }
base::TRect LinuxPlatform::Desktop() { return display_->Screens().desktop; }

int LinuxPlatform::ScreenDpi() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  // A ratio of 1.25 gives 120 and 1.5 gives 144. Without a primary screen the ratio counts as 1,
  // which gives 96.
  return static_cast<int>(std::lround(96 * (screen ? screen->devicePixelRatio() : 1.0)));
}

platform::RegistryHive& LinuxPlatform::CurrentUser() {
  // Built on the first call and kept, so later callers share one hive and its open keys. The
  // reporter opens a message box, which needs the QApplication that app_ already holds.
  if (!hive_) {
    hive_ = std::make_unique<regfile::FileHive>(
        regfile::DefaultHivePath(),
        [this](const base::String& message) { ShowMessageBox(u"Kreuzlicht", message); });
  }
  return *hive_;
}

std::uint16_t LinuxPlatform::AddGlobalAtom(const platform::String& name) {
  return atoms_.Add(name);
}

bool LinuxPlatform::RegisterSystemHotKey(platform::DialogPeer& window, int id, unsigned modifiers,
                                         unsigned key) {
  WindowBase* w = platform::FindPeer(dialogs_, &window);
  // A window not found among the living dialogs gives false, and the backend is not asked.
  return w != nullptr && display_->RegisterHotKey(*w, id, modifiers, key);
}

bool LinuxPlatform::UnregisterSystemHotKey(platform::DialogPeer& window, int id) {
  WindowBase* w = platform::FindPeer(dialogs_, &window);
  return w != nullptr && display_->UnregisterHotKey(*w, id);
}

platform::String LinuxPlatform::KeyName(unsigned virtualKey) {
  return display_->KeyName(virtualKey);
}

void LinuxPlatform::ShowMessageBox(const platform::String& title, const platform::String& text) {
  // Also on stderr, for logs and for whoever starts the program from a terminal.
  std::fprintf(stderr, "%s: %s\n", base::StringToUtf8(title).c_str(),
               base::StringToUtf8(text).c_str());
  QMessageBox box(QMessageBox::Warning, ToQString(title), ToQString(text), QMessageBox::Ok);
  // Blocks until the box is closed, but runs its own event loop meanwhile, so timers and window
  // events can call back into the program before this returns.
  box.exec();
}

void LinuxPlatform::Run() {
  // Qt ignores a quit that comes before the loop runs. The flag remembers it, so that a Quit
  // during startup does not leave the program waiting in exec.
  if (!quitting_) QApplication::exec();
}

void LinuxPlatform::Quit() {
  quitting_ = true;
  QCoreApplication::quit();
}

std::unique_ptr<platform::Platform> StartLinuxPlatform(const char* qtPlugin,
                                                       const DisplayConnector& connect) {
  auto app = StartApplication(qtPlugin);
  auto display = connect();
  // Returning here also destroys app, so a failed connect leaves no QApplication behind.
  if (!display) return nullptr;
  return std::make_unique<LinuxPlatform>(std::move(app), std::move(display));
}

}  // namespace qt
