// The ways a Wayland desktop can tell where the pointer is, each an entry of one ordered table
// (pointer_sources.cpp): the display starts the first entry this desktop offers that starts,
// and when none does, the user's notice says, entry by entry, what was missing.
#pragma once

#include <functional>
#include <memory>
#include <span>

#include "base/types.h"

namespace wayland {

class WaylandConnection;

// What a source may use, and where it reports.
struct PointerSourceContext {
  WaylandConnection* connection = nullptr;  // the program's own; never null there
  // A position in the global logical space (the outputs' places).
  std::function<void(int x, int y)> moved;
  // Trouble that arises while the source runs, for the user.
  std::function<void(const base::String& notice)> failing;
};

// A running source; it stops when destroyed.
class PointerSource {
 public:
  virtual ~PointerSource() = default;
  // The outputs changed.
  virtual void OnOutputsChanged() {}
};

struct PointerSourceEntry {
  // True when this desktop offers the source; asks nothing that lasts.
  bool (*offered)(const PointerSourceContext& context);
  // Starts it; null when it will not start, with the reason (a German sentence) in error where
  // the desktop gave one.
  std::unique_ptr<PointerSource> (*start)(const PointerSourceContext& context, base::String& error);
  // The clause the notice gives when no source works (German, no full stop), e.g. "Hyprland
  // antwortet nicht auf seinem Socket".
  const char16_t* whyNot;
  // It reports through our D-Bus service (de.kreuzlicht.Kreuzlicht), so it needs that.
  bool needsService = false;
};

// In the order they are tried.
std::span<const PointerSourceEntry> PointerSources();

struct FoundPointerSource {
  std::unique_ptr<PointerSource> source;  // null when none started
  base::String notice;                    // empty when the user need know nothing
};

// Tries the entries in order, without service skipping those that need it. The notice says
// when the service is missing, and, when no source started, why each entry tried did not.
FoundPointerSource FindPointerSource(std::span<const PointerSourceEntry> entries,
                                     const PointerSourceContext& context, bool service);

}  // namespace wayland
