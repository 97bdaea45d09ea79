// TextToShortCut must never crash; whatever it accepts names a key it can name again.
#include <cstdlib>
#include <memory>

#include "forms/application.h"
#include "forms/shortcut.h"
#include "fuzz_input.h"
#include "platform/null/null_platform.h"

namespace {

forms::TFormsLibrary& Library() {
  static auto* library = [] {
    auto platform = std::make_unique<nullplatform::NullPlatform>();
    platform->keyNames[0x12] = u"Alt";
    platform->keyNames[0xBA] = u"Ü";
    return new forms::TFormsLibrary(std::move(platform), u"Kreuzlicht");
  }();
  return *library;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Library();
  const base::String text = FuzzText(data, size);
  const forms::TShortCut value = forms::TextToShortCut(text);
  unsigned key = 0;
  forms::TShiftState shift = 0;
  forms::ShortCutToKey(value, key, shift);
  if (value != 0) {
    if (key == 0 || key > 0xFF) std::abort();
    // The key's own name parses back to the same key.
    if ((forms::TextToShortCut(forms::ShortCutKeyName(key)) & forms::scKeyMask) != key)
      std::abort();
  }
  return 0;
}
