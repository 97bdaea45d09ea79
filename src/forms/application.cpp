#include "forms/application.h"

#include <algorithm>

#include "forms/exceptions.h"
#include "forms/form.h"
#include "forms/strings.h"
#include "forms/timer.h"

namespace forms {

TApplication* Application = nullptr;

TApplication::TApplication(platform::Platform& platform, String title)
    : platform_(platform), title_(std::move(title)) {
  platform_.SetLoopEvents(this);
}

TApplication::~TApplication() {
  platform_.SetLoopEvents(nullptr);
  // Newest first: the settings window and the companions go before the main form.
  while (!forms_.empty()) delete forms_.back();  // a form forgets itself as it goes
}

void TApplication::AdoptForm(TForm* form) {
  if (std::find(forms_.begin(), forms_.end(), form) == forms_.end()) forms_.push_back(form);
}

void TApplication::ForgetForm(TForm* form) {
  std::erase(forms_, form);
  std::erase(changedBars_, form);
}

void TApplication::AdoptTimer(TTimer* timer) { timers_.push_back(timer); }
void TApplication::ForgetTimer(TTimer* timer) { std::erase(timers_, timer); }

void TApplication::Run() {
  if (mainForm_ != nullptr && !mainForm_->Visible())
    Dispatch([this] { mainForm_->SetVisible(true); });
  if (terminated_) return;
  ExitCode = platform_.Run();
}

void TApplication::Terminate() {
  terminated_ = true;
  platform_.Quit();
}

void TApplication::HandleException(const std::exception& error) {
  if (const auto* e = dynamic_cast<const Exception*>(&error)) {
    ShowMessage(e->Message());
  } else {
    ShowMessage(Utf8ToString(error.what()));
  }
}

void TApplication::HandleUnknownException() { ShowMessage(u"Unbekannter Fehler"); }

void TApplication::ShowMessage(const String& text) {
  BeforeModalLoop();
  platform_.ShowMessageBox(title_, text);
}

void TApplication::BeforeModalLoop() {
  CommitBars();  // the screen as the handler left it, while the modal loop runs
  for (TTimer* timer : timers_) timer->ArmBeforeModalLoop();
}

// --- dispatch ------------------------------------------------------------------------------------

void TApplication::BeginDispatch(bool input) noexcept {
  ++dispatchDepth_;
  if (input) News();
}

void TApplication::EndDispatch() noexcept {
  CommitBars();
  NoticePointerEntries();
  --dispatchDepth_;
  RunPosted();
}

void TApplication::BarChanged(TForm* form) {
  if (std::find(changedBars_.begin(), changedBars_.end(), form) == changedBars_.end())
    changedBars_.push_back(form);
  if (dispatchDepth_ == 0) CommitBars();
}

void TApplication::CommitBars() noexcept {
  if (changedBars_.empty()) return;
  // The batch's storage is kept from one event to the next (a moving pointer commits every
  // tick); taken out while in use, since the platform may dispatch a nested event meanwhile.
  std::vector<platform::WindowUpdate> updates;
  updates.swap(batch_);
  updates.clear();
  for (TForm* form : changedBars_) {
    platform::WindowUpdate update;
    if (form->TakeUpdate(update)) updates.push_back(update);
  }
  changedBars_.clear();
  if (!updates.empty()) {
    ++activity_;
    platform_.UpdateWindows(updates);
  }
  batch_.swap(updates);
}

void TApplication::NoticePointerEntries() noexcept {
  if (!pointerKnown_) return;
  for (TForm* form : forms_) {
    if (form->PointerEntered(pointer_)) {
      Post([form] {
        if (form->OnMouseEnter) form->OnMouseEnter(form);
      });
    }
  }
}

void TApplication::Post(std::function<void()> handler) { posted_.push_back(std::move(handler)); }

void TApplication::RunPosted() noexcept {
  if (runningPosted_) return;
  runningPosted_ = true;
  while (!posted_.empty()) {
    auto handler = std::move(posted_.front());
    posted_.pop_front();
    Dispatch(handler);
  }
  runningPosted_ = false;
}

// --- pointer and activity
// --------------------------------------------------------------------------

bool TApplication::ReadPointer(TPoint& pos) {
  TPoint now;
  const bool read = platform_.CursorPos(now);
  motionReportsAtRead_ = motionReports_;  // also those the read itself brought in
  if (read) {
    if (!pointerKnown_ || !(now == pointer_)) ++activity_;
    pointer_ = now;
    pointerKnown_ = true;
  }
  // NOTE: the system cannot tell where the pointer is while the session is locked or another
  // desktop has the input; the cross stays where the pointer was last seen.
  pos = pointer_;
  return read;
}

void TApplication::Activity() {
  ++activity_;
  for (TTimer* timer : timers_) timer->Wake();
}

void TApplication::News() {
  ++news_;
  Activity();
}

void TApplication::OnPointerMotion() {
  ++motionReports_;
  Activity();
}

void TApplication::OnDisplayChanged() { News(); }
void TApplication::OnInput() { News(); }

TFormsLibrary::TFormsLibrary(std::unique_ptr<platform::Platform> platform, String title)
    : platform_(std::move(platform)),
      application_(std::make_unique<TApplication>(*platform_, std::move(title))),
      screen_(std::make_unique<TScreen>()) {
  Application = application_.get();
  Screen = screen_.get();
}

TFormsLibrary::~TFormsLibrary() {
  application_.reset();
  Application = nullptr;
  Screen = nullptr;
}

}  // namespace forms
