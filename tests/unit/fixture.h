// A fresh class library on the headless backend for each test, and the program started on it.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "app/FMain.h"
#include "app/FSettings.h"
#include "app/Kreuzlicht.h"
#include "forms/application.h"
#include "platform/null/null_platform.h"

inline const platform::String kKey = u"Software\\Kreuzlicht\\Settings";

class ProgramTest : public ::testing::Test {
 protected:
  ProgramTest() {
    auto owned = std::make_unique<nullplatform::NullPlatform>();
    np = owned.get();
    library = std::make_unique<forms::TFormsLibrary>(std::move(owned), u"Kreuzlicht");
  }
  ~ProgramTest() override {
    library.reset();
    FormM = nullptr;
    FormSettings = nullptr;
  }

  // Runs the main block; the event loop returns at once unless np->onRun says otherwise.
  void Start() { KreuzlichtMain(); }

  // One pass of the event loop's timer dispatch.
  void Tick() { np->FireTimers(); }

  // The null window of a form, bar or dialog; the form's window is created if need be.
  nullplatform::NullWindow& Peer(forms::TForm* form) {
    if (const auto* bar = form->BarHandle()) return *np->FindBar(bar);
    return Dialog(form);
  }
  nullplatform::NullDialog& Dialog(forms::TForm* form) { return *np->FindDialog(&form->Handle()); }
  forms::TForm* Bar(int i) {
    forms::TForm* bars[] = {FormM, FormM->myForm2(), FormM->myForm3(), FormM->myForm4()};
    return bars[i];
  }
  std::optional<platform::String> Stored(const platform::String& name) {
    return np->registry.StringValue(kKey, name);
  }

  nullplatform::NullPlatform* np = nullptr;
  std::unique_ptr<forms::TFormsLibrary> library;
};
