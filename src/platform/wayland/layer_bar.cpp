#include "platform/wayland/layer_bar.h"

#include <wayland-client.h>

#include <algorithm>

#include "base/tcolor.h"
#include "platform/wayland/bar_pieces.h"
#include "platform/wayland/color_buffer.h"
#include "platform/wayland/wayland_connection.h"
#include "viewporter-client.h"
#include "wlr-layer-shell-unstable-v1-client.h"

namespace wayland {

struct LayerBar::Piece {
  wl_output* output = nullptr;
  wl_surface* surface = nullptr;
  zwlr_layer_surface_v1* layer = nullptr;
  wp_viewport* viewport = nullptr;
  wl_buffer* const* current = nullptr;  // the bar's buffer of the moment
  base::TRect local;                    // the place on the output the surface has been given
  wl_buffer* shown = nullptr;           // the buffer attached last
  bool configured = false;              // the compositor has sent the first configure
  bool closed = false;                  // the compositor has dropped the surface

  ~Piece() {
    wp_viewport_destroy(viewport);
    zwlr_layer_surface_v1_destroy(layer);
    wl_surface_destroy(surface);
  }

  void Place(const base::TRect& where) {
    local = where;
    zwlr_layer_surface_v1_set_margin(layer, where.Top, 0, 0, where.Left);
    zwlr_layer_surface_v1_set_size(layer, static_cast<uint32_t>(where.Width),
                                   static_cast<uint32_t>(where.Height));
    wp_viewport_set_destination(viewport, where.Width, where.Height);
  }

  // Attaches the bar's buffer once the surface may show one; false when nothing changed.
  bool Show() {
    if (!configured || !*current || shown == *current) return false;
    shown = *current;
    wl_surface_attach(surface, shown, 0, 0);
    wl_surface_damage_buffer(surface, 0, 0, 1, 1);
    return true;
  }
};

namespace {

void OnConfigure(void* data, zwlr_layer_surface_v1* layer, uint32_t serial, uint32_t, uint32_t) {
  zwlr_layer_surface_v1_ack_configure(layer, serial);
  auto* piece = static_cast<LayerBar::Piece*>(data);
  if (piece->configured) return;  // the ack goes with the next commit
  piece->configured = true;
  if (piece->Show()) wl_surface_commit(piece->surface);
}

void OnClosed(void* data, zwlr_layer_surface_v1*) {
  static_cast<LayerBar::Piece*>(data)->closed = true;
}

const zwlr_layer_surface_v1_listener kLayerListener = {OnConfigure, OnClosed};

}  // namespace

LayerBar::LayerBar(WaylandConnection& connection, std::vector<LayerBar*>& bars,
                   const platform::WindowState& state, int dpi)
    : BarBase(state, dpi), connection_(connection), bars_(bars) {
  bars_.push_back(this);
}

LayerBar::~LayerBar() {
  std::erase(bars_, this);
  DropPieces();
  if (buffer_) wl_buffer_destroy(buffer_);
}

void LayerBar::DropPieces() { pieces_.clear(); }

void LayerBar::Apply(const platform::WindowLook& look, unsigned /*changes*/) {
  look_ = look;
  const bool shown = look_.visible && !look_.bounds.Empty();
  if (!shown) {
    // A layer surface cannot be unmapped and kept; a hidden bar has none.
    DropPieces();
    return;
  }
  // Compared with what the buffer holds, not taken from changes: a hidden bar keeps the buffer
  // it had while its colour changes.
  const std::uint8_t alpha = look_.alphaBlend ? look_.alphaBlendValue : 255;
  wl_buffer* old = nullptr;
  if (!buffer_ || bufferColor_ != look_.color || bufferAlpha_ != alpha) {
    old = buffer_;
    buffer_ = CreateColorBuffer(connection_, base::ToRgb(look_.color), alpha);
    bufferColor_ = look_.color;
    bufferAlpha_ = alpha;
  }

  CutIntoPieces(look_.bounds, connection_.Screens().Shown(), wanted_);
  // Surfaces on outputs the bar no longer crosses, or dropped by the compositor, go.
  std::erase_if(pieces_, [&](const std::unique_ptr<Piece>& p) {
    return p->closed || std::none_of(wanted_.begin(), wanted_.end(),
                                     [&](const BarPiece& w) { return w.output == p->output; });
  });
  for (const BarPiece& w : wanted_) {
    wl_output* output = w.output;
    auto it = std::find_if(pieces_.begin(), pieces_.end(),
                           [&](const auto& p) { return p->output == output; });
    if (it == pieces_.end()) {
      auto p = std::make_unique<Piece>();
      p->output = output;
      p->current = &buffer_;
      p->surface = wl_compositor_create_surface(connection_.Compositor());
      // An empty input region lets every click through to what lies below.
      wl_region* none = wl_compositor_create_region(connection_.Compositor());
      wl_surface_set_input_region(p->surface, none);
      wl_region_destroy(none);
      p->viewport = wp_viewporter_get_viewport(connection_.Viewporter(), p->surface);
      p->layer =
          zwlr_layer_shell_v1_get_layer_surface(connection_.LayerShell(), p->surface, output,
                                                ZWLR_LAYER_SHELL_V1_LAYER_OVERLAY, "kreuzlicht");
      zwlr_layer_surface_v1_add_listener(p->layer, &kLayerListener, p.get());
      zwlr_layer_surface_v1_set_anchor(
          p->layer, ZWLR_LAYER_SURFACE_V1_ANCHOR_TOP | ZWLR_LAYER_SURFACE_V1_ANCHOR_LEFT);
      zwlr_layer_surface_v1_set_exclusive_zone(p->layer, -1);
      zwlr_layer_surface_v1_set_keyboard_interactivity(
          p->layer, ZWLR_LAYER_SURFACE_V1_KEYBOARD_INTERACTIVITY_NONE);
      p->Place(w.local);
      // The first commit carries no buffer; the buffer follows the first configure.
      wl_surface_commit(p->surface);
      pieces_.push_back(std::move(p));
      continue;
    }
    Piece& p = **it;
    bool dirty = false;
    if (p.local != w.local) {
      p.Place(w.local);
      dirty = true;
    }
    if (p.Show()) dirty = true;
    if (dirty) wl_surface_commit(p.surface);
  }
  if (old) wl_buffer_destroy(old);
}

}  // namespace wayland
