// Time to parse long shortcut texts (the "ShortCut" value is whatever the settings file holds),
// on the headless backend. Each text is parsed at 16 KiB and at 64 KiB: a parse that grows
// linearly with the text takes four times as long for the longer one.
// Prints one markdown table row per figure: name | value.
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

#include "forms/application.h"
#include "forms/shortcut.h"
#include "platform/null/null_platform.h"

namespace {

using forms::String;

// Microseconds per parse of text, over enough parses to take about 50 ms.
double MicrosecondsPerParse(const String& text) {
  using Clock = std::chrono::steady_clock;
  long parses = 0;
  volatile forms::TShortCut sink = 0;
  const auto start = Clock::now();
  auto now = start;
  do {
    sink = forms::TextToShortCut(text);
    ++parses;
    now = Clock::now();
  } while (now - start < std::chrono::milliseconds(50));
  (void)sink;
  return std::chrono::duration<double, std::micro>(now - start).count() / double(parses);
}

// `unit` repeated up to `chars` characters, then `tail`.
String Repeated(const String& unit, std::size_t chars, const String& tail) {
  String text;
  while (text.size() + unit.size() <= chars) text += unit;
  return text + tail;
}

struct Shape {
  const char* what;
  String unit;
  String tail;
};

}  // namespace

int main() {
  auto owned = std::make_unique<nullplatform::NullPlatform>();
  owned->keyNames[0x91] = u"Rollen";  // a name the system gives
  forms::TFormsLibrary library(std::move(owned), u"Kreuzlicht");

  const Shape shapes[] = {
      {"\"Strg+\" repeated, then Q", u"Strg+", u"Q"},
      {"\"^\" repeated, then Q", u"^", u"Q"},
      {"\"Umsch+Alt+\" repeated", u"Umsch+Alt+", u""},
      {"one unknown key name", u"x", u""},
  };
  std::printf("parse of \"Strg+Q\" (us) | %.3f\n", MicrosecondsPerParse(u"Strg+Q"));
  for (const Shape& s : shapes) {
    const double shorter = MicrosecondsPerParse(Repeated(s.unit, 16 * 1024, s.tail));
    const double longer = MicrosecondsPerParse(Repeated(s.unit, 64 * 1024, s.tail));
    std::printf("parse of 64 KiB, %s (us) | %.1f\n", s.what, longer);
    std::printf("time 64 KiB / 16 KiB, %s (4 = linear) | %.2f\n", s.what, longer / shorter);
  }
  return 0;
}
