// StrToIntDef must never crash, and a value it returns from digits must print back the same.
#include <cstdlib>

#include "forms/convert.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const base::String text = FuzzText(data, size);
  const std::int32_t a = forms::StrToIntDef(text, 17);
  const std::int32_t b = forms::StrToIntDef(text, -17);
  // The default shows through only when the text does not convert.
  if (a != b && !(a == 17 && b == -17)) std::abort();
  if (a == b) {
    // A converted value survives a round trip through its decimal text.
    if (forms::StrToIntDef(forms::IntToStr(a), 0) != a) std::abort();
  }
  return 0;
}
