// The search through a table of pointer sources: in order, the first offered one that starts,
// none that needs the D-Bus service without it, and a notice built from the entries' own texts.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "base/text.h"
#include "platform/wayland/pointer_source.h"

namespace {

using wayland::PointerSource;
using wayland::PointerSourceContext;
using wayland::PointerSourceEntry;

struct Fake {
  bool offered = false;
  bool starts = false;
  const char16_t* error = u"";  // given when it does not start
};
std::array<Fake, 3> fakes;
std::string calls;  // "?0" asked whether offered, "+0" started, in order

struct Started : PointerSource {
  explicit Started(int i) : index(i) {}
  int index;
};

template <int I>
bool Offered(const PointerSourceContext&) {
  calls += {'?', static_cast<char>('0' + I), ' '};
  return fakes[I].offered;
}

template <int I>
std::unique_ptr<PointerSource> Start(const PointerSourceContext&, base::String& error) {
  calls += {'+', static_cast<char>('0' + I), ' '};
  if (fakes[I].starts) return std::make_unique<Started>(I);
  error = fakes[I].error;
  return nullptr;
}

constexpr PointerSourceEntry kEntries[] = {
    {.offered = Offered<0>, .start = Start<0>, .whyNot = u"null fehlt", .needsService = true},
    {.offered = Offered<1>, .start = Start<1>, .whyNot = u"eins fehlt"},
    {.offered = Offered<2>, .start = Start<2>, .whyNot = u"zwei fehlt"},
};

constexpr char16_t kNoService[] =
    u"Kreuzlicht kann seinen D-Bus-Dienst „de.kreuzlicht.Kreuzlicht“ nicht anmelden (keine "
    u"D-Bus-Sitzung, oder ein anderes Kreuzlicht läuft schon). Ohne ihn wirkt „kreuzlicht "
    u"--toggle“ nicht.";

TEST(PointerSourceTest, TheFirstOfferedSourceThatStartsAndOtherwiseWhyNot) {
  struct Case {
    const char* name;
    std::array<Fake, 3> fakes;
    bool service;
    int started;  // -1: none
    const char* calls;
    std::u16string notice;
  };
  const Fake no{}, yes{true, true}, refuses{true, false, u"Null verweigert sich."};
  const Case cases[] = {
      {"the first, and no other is asked", {yes, yes, yes}, true, 0, "?0 +0 ", u""},
      {"past one offered that fails", {refuses, no, yes}, true, 2, "?0 +0 ?1 ?2 +2 ", u""},
      {"none offered",
       {no, no, no},
       true,
       -1,
       "?0 ?1 ?2 ",
       u"Dieser Wayland-Desktop meldet Kreuzlicht die Position des Mauszeigers nicht. Es fehlt "
       u"eine Quelle dafür: null fehlt, eins fehlt, und zwei fehlt. Die Balken bleiben stehen, "
       u"bis ein Programm die Position über D-Bus meldet (de.kreuzlicht.Kreuzlicht, Methode "
       u"PointerMoved)."},
      {"the refusal's reason first",
       {refuses, no, no},
       true,
       -1,
       "?0 +0 ?1 ?2 ",
       u"Null verweigert sich. Dieser Wayland-Desktop meldet Kreuzlicht die Position des "
       u"Mauszeigers nicht. Es fehlt eine Quelle dafür: null fehlt, eins fehlt, und zwei fehlt. "
       u"Die Balken bleiben stehen, bis ein Programm die Position über D-Bus meldet "
       u"(de.kreuzlicht.Kreuzlicht, Methode PointerMoved)."},
      {"no service: the one needing it is skipped", {yes, yes, no}, false, 1, "?1 +1 ", kNoService},
      {"no service and no source",
       {yes, no, no},
       false,
       -1,
       "?1 ?2 ",
       std::u16string(kNoService) +
           u" Auch die Position des Mauszeigers erfährt Kreuzlicht nicht. Von den Quellen, die "
           u"ohne den Dienst auskommen, läuft keine: eins fehlt, und zwei fehlt. Die Balken "
           u"bleiben stehen."},
  };
  for (const Case& c : cases) {
    fakes = c.fakes;
    calls.clear();
    const wayland::FoundPointerSource found =
        wayland::FindPointerSource(kEntries, PointerSourceContext{}, c.service);
    const auto* started = dynamic_cast<const Started*>(found.source.get());
    EXPECT_EQ(started ? started->index : -1, c.started) << c.name;
    EXPECT_EQ(calls, c.calls) << c.name;
    EXPECT_EQ(base::StringToUtf8(found.notice), base::StringToUtf8(c.notice)) << c.name;
  }
}

}  // namespace
