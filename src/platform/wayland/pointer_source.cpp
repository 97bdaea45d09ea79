/*
 * Walks the source entries until one starts and words the notice for the user from what happened
 * on the way. Reasons and start errors pile up during the walk but reach the notice only when it
 * ends without a source. With a source running, the notice is set only if the service is missing.
 */
#include "platform/wayland/pointer_source.h"

#include <vector>

namespace wayland {

namespace {

constexpr char16_t kNoService[] =
    u"Kreuzlicht kann seinen D-Bus-Dienst „de.kreuzlicht.Kreuzlicht“ nicht anmelden (keine "
    u"D-Bus-Sitzung, oder ein anderes Kreuzlicht läuft schon). Ohne ihn wirkt „kreuzlicht "
    u"--toggle“ nicht.";

constexpr char16_t kNoSource[] =
    u"Dieser Wayland-Desktop meldet Kreuzlicht die Position des Mauszeigers nicht. Es fehlt "
    u"eine Quelle dafür: ";
constexpr char16_t kNoSourceHowToFeed[] =
    u". Die Balken bleiben stehen, bis ein Programm die Position über D-Bus meldet "
    u"(de.kreuzlicht.Kreuzlicht, Methode PointerMoved).";

// Starts with a space because it is appended straight to kNoService.
constexpr char16_t kNoServiceNoSource[] =
    u" Auch die Position des Mauszeigers erfährt Kreuzlicht nicht. Von den Quellen, die ohne den "
    u"Dienst auskommen, läuft keine: ";
constexpr char16_t kNoServiceNoSourceEnd[] = u". Die Balken bleiben stehen.";

// "a", "a, und b", "a, b, und c": each clause a sentence of its own.
base::String JoinClauses(const std::vector<const char16_t*>& clauses) {
  base::String text;
  for (std::size_t i = 0; i < clauses.size(); ++i) {
    if (i > 0) text += i + 1 == clauses.size() ? u", und " : u", ";
    text += clauses[i];
  }
  return text;
}

}  // namespace

FoundPointerSource FindPointerSource(std::span<const PointerSourceEntry> entries,
                                     const PointerSourceContext& context, bool service) {
  FoundPointerSource found;
  std::vector<const char16_t*> whyNot;
  base::String errors;  // of sources the desktop offered that would not start
  for (const PointerSourceEntry& entry : entries) {
    // Skipped before its clause is noted, so without the service the notice lists only sources
    // that can do without it, as kNoServiceNoSource claims.
    if (entry.needsService && !service) continue;
    // Noted before the entry is tried, so the clause stands both for a source not offered and for
    // one that failed to start.
    whyNot.push_back(entry.whyNot);
    if (!entry.offered(context)) continue;
    base::String error;
    found.source = entry.start(context, error);
    if (found.source) break;
    if (!error.empty()) errors += error + u" ";
  }
  if (found.source) {
    if (!service) found.notice = kNoService;
  } else if (service) {
    found.notice = errors + kNoSource + JoinClauses(whyNot) + kNoSourceHowToFeed;
  } else {
    found.notice =
        errors + kNoService + kNoServiceNoSource + JoinClauses(whyNot) + kNoServiceNoSourceEnd;
  }
  return found;
}

}  // namespace wayland
