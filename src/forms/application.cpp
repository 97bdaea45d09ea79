#include "forms/application.h"

#include <algorithm>

#include "forms/exceptions.h"
#include "forms/form.h"
#include "forms/strings.h"

namespace forms {

TApplication* Application = nullptr;

TApplication::TApplication(platform::Platform& platform, String title)
    : platform_(platform), title_(std::move(title)) {}

TApplication::~TApplication() {
  // Newest first: the settings window and the companions go before the main form.
  for (std::size_t i = forms_.size(); i-- > 0;) delete forms_[i];
}

void TApplication::AdoptForm(TForm* form) {
  if (std::find(forms_.begin(), forms_.end(), form) == forms_.end()) forms_.push_back(form);
}

void TApplication::Run() {
  if (mainForm_ != nullptr && !mainForm_->Visible()) Dispatch([this] { mainForm_->SetVisible(true); });
  if (terminated_) return;
  platform_.Run();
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

void TApplication::ShowMessage(const String& text) { platform_.ShowMessageBox(title_, text); }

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
