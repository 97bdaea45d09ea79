// The application object: creates the forms, runs the event loop and is the default handler
// for errors raised inside event handlers.
#pragma once

#include <exception>
#include <memory>
#include <vector>

#include "forms/object.h"
#include "forms/screen.h"
#include "forms/types.h"
#include "platform/platform.h"

namespace forms {

class TForm;

class TApplication : public TObject {
 public:
  TApplication(platform::Platform& platform, String title);
  ~TApplication() override;

  void Initialize() {}
  bool MainFormOnTaskBar = false;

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
  void Terminate();
  bool Terminated() const { return terminated_; }

  TForm* MainForm() const { return mainForm_; }
  bool CreatingMainForm() const { return creatingMainForm_; }
  const String& Title() const { return title_; }

  // The default handler: shows the error in a message box.
  void HandleException(const std::exception& error);
  void ShowMessage(const String& text);

  // Runs an event handler; an error it raises goes to the default handler.
  template <class F>
  void Dispatch(F&& handler) noexcept {
    try {
      handler();
    } catch (const std::exception& error) {
      HandleException(error);
    } catch (...) {
      HandleUnknownException();
    }
  }

  platform::Platform& Platform() const { return platform_; }

  // Every form lives until the application ends; the application frees them then.
  void AdoptForm(TForm* form);

 private:
  void HandleUnknownException();

  platform::Platform& platform_;
  String title_;
  TForm* mainForm_ = nullptr;
  bool creatingMainForm_ = false;
  bool terminated_ = false;
  std::vector<TForm*> forms_;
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
