/*
 * Collects what each wl_output and its optional xdg-output announce and turns it into rectangles
 * in the global space. The event callbacks store single values in the Output record they were
 * registered with; nothing is published until a done event calls Changed, which rebuilds shown_
 * and then runs the registered callback. Outputs and the xdg-output manager may arrive in either
 * order, because Add and UseXdgOutput both bind through BindXdg. PixelToGlobal works from the
 * records themselves, not from shown_.
 */
#include "platform/wayland/outputs.h"

#include <wayland-client.h>

#include <algorithm>
#include <cmath>

#include "xdg-output-unstable-v1-client.h"

namespace wayland {

// The listeners keep a raw pointer to this record, so its address must not change; outputs_
// therefore holds unique_ptrs, and growing the vector moves only those.
struct Outputs::Output {
  Outputs* owner = nullptr;
  std::uint32_t globalName = 0;
  wl_output* output = nullptr;
  zxdg_output_v1* xdg = nullptr;
  base::TPoint position;  // wl_output geometry
  int modeWidth = 0, modeHeight = 0, scale = 1;
  std::int32_t transform = WL_OUTPUT_TRANSFORM_NORMAL;
  // Set by either the position or the size event, so it alone does not prove that logical has a
  // size; Rect checks for that too.
  bool logicalKnown = false;  // from xdg-output
  base::TRect logical;

  // The mode as the output shows it: the odd transforms turn it by a quarter.
  int ShownWidth() const { return (transform & 1) != 0 ? modeHeight : modeWidth; }
  // With transform 1, a 1920x1080 mode is shown 1080 wide and 1920 high.
  int ShownHeight() const { return (transform & 1) != 0 ? modeWidth : modeHeight; }

  base::TRect Rect() const {
    if (logicalKnown && !logical.Empty()) return logical;
    // Keeps a scale of 0 from dividing by zero. A 2560x1440 mode at scale 2 gives 1280x720.
    const int s = std::max(scale, 1);
    return {position.X, position.Y, ShownWidth() / s, ShownHeight() / s};
  }
};

namespace {

void OnGeometry(void* data, wl_output*, int32_t x, int32_t y, int32_t, int32_t, int32_t,
                const char*, const char*, int32_t transform) {
  auto* o = static_cast<Outputs::Output*>(data);
  o->position = {x, y};
  o->transform = transform;
}

void OnMode(void* data, wl_output*, uint32_t flags, int32_t width, int32_t height, int32_t) {
  // Modes that are merely available are announced too and would overwrite the current size.
  if (!(flags & WL_OUTPUT_MODE_CURRENT)) return;
  auto* o = static_cast<Outputs::Output*>(data);
  o->modeWidth = width;
  o->modeHeight = height;
}

void OnScale(void* data, wl_output*, int32_t factor) {
  static_cast<Outputs::Output*>(data)->scale = factor;
}

// Empty but needed: libwayland aborts when an event arrives for a null listener entry.
void OnName(void*, wl_output*, const char*) {}
void OnDescription(void*, wl_output*, const char*) {}

void OnLogicalPosition(void* data, zxdg_output_v1*, int32_t x, int32_t y) {
  auto* o = static_cast<Outputs::Output*>(data);
  o->logical.Left = x;
  o->logical.Top = y;
  o->logicalKnown = true;
}

void OnLogicalSize(void* data, zxdg_output_v1*, int32_t width, int32_t height) {
  auto* o = static_cast<Outputs::Output*>(data);
  o->logical.Width = width;
  o->logical.Height = height;
  o->logicalKnown = true;
}

// NOTE: xdg-output before version 3 closes its own state with this done event.
void OnXdgDone(void* data, zxdg_output_v1*) {
  static_cast<Outputs::Output*>(data)->owner->Changed();
}
void OnXdgName(void*, zxdg_output_v1*, const char*) {}
void OnXdgDescription(void*, zxdg_output_v1*, const char*) {}

const zxdg_output_v1_listener kXdgListener = {OnLogicalPosition, OnLogicalSize, OnXdgDone,
                                              OnXdgName, OnXdgDescription};

void BindXdg(Outputs::Output& o, zxdg_output_manager_v1* manager) {
  if (o.xdg || !manager) return;
  o.xdg = zxdg_output_manager_v1_get_xdg_output(manager, o.output);
  zxdg_output_v1_add_listener(o.xdg, &kXdgListener, &o);
}

}  // namespace

// NOTE: since xdg-output version 3 its done event is gone; wl_output.done (version 2) closes
// the state of both. Bound at version 2 or more, wl_output always sends it.
static void OnDone(void* data, wl_output*) {
  static_cast<Outputs::Output*>(data)->owner->Changed();
}

static const wl_output_listener kOutputListener = {OnGeometry, OnMode, OnDone,
                                                   OnScale,    OnName, OnDescription};

Outputs::Outputs() = default;

Outputs::~Outputs() {
  // The proxies go before the records their listeners point to; the xdg-output manager is only
  // borrowed and stays.
  for (auto& o : outputs_) {
    if (o->xdg) zxdg_output_v1_destroy(o->xdg);
    wl_output_destroy(o->output);
  }
}

void Outputs::Add(std::uint32_t globalName, wl_output* output) {
  auto o = std::make_unique<Output>();
  o->owner = this;
  o->globalName = globalName;
  o->output = output;
  wl_output_add_listener(output, &kOutputListener, o.get());
  BindXdg(*o, xdgManager_);
  outputs_.push_back(std::move(o));
}

void Outputs::Remove(std::uint32_t globalName) {
  const auto it = std::find_if(outputs_.begin(), outputs_.end(),
                               [&](const auto& o) { return o->globalName == globalName; });
  if (it == outputs_.end()) return;
  if ((*it)->xdg) zxdg_output_v1_destroy((*it)->xdg);
  wl_output_destroy((*it)->output);
  outputs_.erase(it);
  // Only after the erase, so that shown_ no longer carries the destroyed handle when the callback
  // runs.
  Changed();
}

void Outputs::UseXdgOutput(zxdg_output_manager_v1* manager) {
  xdgManager_ = manager;
  for (auto& o : outputs_) BindXdg(*o, manager);
}

bool Outputs::PixelToGlobal(wl_output* output, base::TPoint pixel, base::TPoint& global) const {
  const auto it = std::find_if(outputs_.begin(), outputs_.end(),
                               [&](const auto& o) { return o->output == output; });
  if (it == outputs_.end()) return false;
  const Output& o = **it;
  const base::TRect rect = o.Rect();
  // Also prevents a division by zero below; global stays untouched on failure.
  if (rect.Empty() || o.ShownWidth() <= 0 || o.ShownHeight() <= 0) return false;
  // Pixels to logical units by the output's own ratio, which also covers fractional scales.
  // Rounded down, also left of or above the output: every pixel of a logical unit names it.
  const auto scaled = [](int p, int logical, int pixels) {
    // With 3840 pixels on 2560 units, pixel 100 gives 66.67 and so 66; pixel -1 gives -1, where
    // truncation would give 0, a place inside the output. The product is formed in double, so it
    // cannot overflow an int.
    return static_cast<long long>(std::floor(static_cast<double>(p) * logical / pixels));
  };
  global = {static_cast<int>(rect.Left + scaled(pixel.X, rect.Width, o.ShownWidth())),
            static_cast<int>(rect.Top + scaled(pixel.Y, rect.Height, o.ShownHeight()))};
  return true;
}

void Outputs::Changed() {
  shown_.clear();
  for (const auto& o : outputs_) {
    const base::TRect rect = o->Rect();
    // An output whose size is still unknown is left out until a later done event brings it.
    if (!rect.Empty()) shown_.push_back({o->output, rect, std::max(o->scale, 1)});
  }
  if (changed_) changed_();
}

}  // namespace wayland
