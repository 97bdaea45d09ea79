// The compositor's outputs and where each lies in the global space: the logical position and
// size from xdg-output where offered, else the wl_output position with the mode (turned by the
// output's transform) divided by the scale. Reports when any of them changes, appears or goes
// away.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "base/types.h"

struct wl_output;
struct zxdg_output_manager_v1;

namespace wayland {

// An output with a known size and its place in the global space.
struct ShownOutput {
  wl_output* handle = nullptr;
  base::TRect rect;
  int scale = 1;  // wl_output's: a buffer for it has that many pixels to a unit
};

class Outputs {
 public:
  Outputs();
  ~Outputs();
  Outputs(const Outputs&) = delete;
  Outputs& operator=(const Outputs&) = delete;

  // From the registry: a wl_output global was bound, or its global went away.
  void Add(std::uint32_t globalName, wl_output* output);
  void Remove(std::uint32_t globalName);
  // From the registry: logical positions come from here on (asked for every output).
  void UseXdgOutput(zxdg_output_manager_v1* manager);

  // The outputs with a known size, in the order the compositor announced them. Kept from one
  // change to the next: the layout tick reads them every time.
  const std::vector<ShownOutput>& Shown() const { return shown_; }
  // A point in an output's pixels as the output shows them (its mode turned by its transform)
  // in the global space; false for an output without a known size.
  bool PixelToGlobal(wl_output* output, base::TPoint pixel, base::TPoint& global) const;
  // Called after an output's state is complete (its done event), and after one goes away.
  void OnChange(std::function<void()> changed) { changed_ = std::move(changed); }

  struct Output;  // one wl_output and what it said
  // An output's state is complete, or one went away: rebuilds Shown() and reports.
  void Changed();

 private:
  std::vector<std::unique_ptr<Output>> outputs_;
  std::vector<ShownOutput> shown_;
  zxdg_output_manager_v1* xdgManager_ = nullptr;
  std::function<void()> changed_;
};

}  // namespace wayland
