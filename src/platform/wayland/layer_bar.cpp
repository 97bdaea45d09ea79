#include "platform/wayland/layer_bar.h"

#include <wayland-client.h>

#include <algorithm>

#include "base/tcolor.h"
#include "platform/wayland/bar_pieces.h"
#include "platform/wayland/color_buffer.h"
#include "platform/wayland/color_pool.h"
#include "platform/wayland/wayland_connection.h"
#include "viewporter-client.h"
#include "wlr-layer-shell-unstable-v1-client.h"

namespace wayland {

struct LayerBar::Piece {
  wl_output* output = nullptr;
  wl_surface* surface = nullptr;
  zwlr_layer_surface_v1* layer = nullptr;
  wp_viewport* viewport = nullptr;      // null without a viewporter
  wl_buffer* const* current = nullptr;  // the bar's buffer of the moment (with the viewporter)
  const std::shared_ptr<ColorPool>* colors = nullptr;  // the bar's pool (without it)
  base::TRect local;                    // the place on the output the surface has been given
  int scale = 1;                        // the output's
  wl_buffer* shown = nullptr;           // the buffer attached last
  std::shared_ptr<ColorPool> pool;      // without the viewporter: where shown comes from
  int shownWidth = 0, shownHeight = 0;  // and its size in pixels
  bool configured = false;              // the compositor has sent the first configure
  bool closed = false;                  // the compositor has dropped the surface

  ~Piece() {
    if (viewport) wp_viewport_destroy(viewport);
    zwlr_layer_surface_v1_destroy(layer);
    wl_surface_destroy(surface);
    if (pool) pool->Drop(shown);
  }

  void Place(const base::TRect& where, int outputScale) {
    local = where;
    scale = outputScale;
    zwlr_layer_surface_v1_set_margin(layer, where.Top, 0, 0, where.Left);
    zwlr_layer_surface_v1_set_size(layer, static_cast<uint32_t>(where.Width),
                                   static_cast<uint32_t>(where.Height));
    if (viewport) wp_viewport_set_destination(viewport, where.Width, where.Height);
  }

  // Attaches the bar's buffer once the surface may show one; false when nothing changed.
  bool Show() {
    if (!configured || !*current || shown == *current) return false;
    shown = *current;
    wl_surface_attach(surface, shown, 0, 0);
    wl_surface_damage_buffer(surface, 0, 0, 1, 1);
    return true;
  }

  // Without the viewporter: attaches a buffer of the piece's size in the output's pixels from
  // the bar's pool once the surface may show one; false when nothing changed.
  bool ShowSized() {
    const std::shared_ptr<ColorPool>& barPool = *colors;
    // NOTE: a buffer scale needs wl_surface version 3, damage in buffer pixels version 4;
    // before version 3 the compositor scales the buffer up itself.
    const std::uint32_t version = wl_surface_get_version(surface);
    const int bufferScale = version >= 3 ? scale : 1;
    const int width = local.Width * bufferScale, height = local.Height * bufferScale;
    if (!configured || !barPool ||
        (barPool == pool && width == shownWidth && height == shownHeight))
      return false;
    wl_buffer* buffer = barPool->Take(width, height);
    if (!buffer) return false;  // no memory: the surface keeps what it shows
    if (version >= 3) wl_surface_set_buffer_scale(surface, bufferScale);
    wl_surface_attach(surface, buffer, 0, 0);
    if (version >= 4) {
      wl_surface_damage_buffer(surface, 0, 0, width, height);
    } else {
      wl_surface_damage(surface, 0, 0, local.Width, local.Height);
    }
    if (pool) pool->Drop(shown);
    shown = buffer;
    pool = barPool;
    shownWidth = width;
    shownHeight = height;
    return true;
  }
};

namespace {

void OnConfigure(void* data, zwlr_layer_surface_v1* layer, uint32_t serial, uint32_t, uint32_t) {
  zwlr_layer_surface_v1_ack_configure(layer, serial);
  auto* piece = static_cast<LayerBar::Piece*>(data);
  if (piece->configured) return;  // the ack goes with the next commit
  piece->configured = true;
  const bool attached = piece->viewport ? piece->Show() : piece->ShowSized();
  if (attached) wl_surface_commit(piece->surface);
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
    pool_.reset();  // its memory goes once no bar of its colour is shown
    return;
  }
  // Compared with what the buffer holds, not taken from changes: a hidden bar keeps the buffer
  // it had while its colour changes.
  const std::uint8_t alpha = look_.alphaBlend ? look_.alphaBlendValue : 255;
  wl_buffer* old = nullptr;
  // The pool of the colour before, kept to the end: the pieces' buffers from it go after the
  // commits that replace them.
  std::shared_ptr<ColorPool> retired;
  if (!connection_.Viewporter()) {
    const std::uint32_t argb = PremultipliedArgb(base::ToRgb(look_.color), alpha);
    if (!pool_ || pool_->Argb() != argb) {
      retired = std::move(pool_);
      pool_ = connection_.Pools().Get(connection_.Shm(), argb);
    }
  } else if (!buffer_ || bufferColor_ != look_.color || bufferAlpha_ != alpha) {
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
      p->colors = &pool_;
      p->surface = wl_compositor_create_surface(connection_.Compositor());
      // An empty input region lets every click through to what lies below.
      wl_region* none = wl_compositor_create_region(connection_.Compositor());
      wl_surface_set_input_region(p->surface, none);
      wl_region_destroy(none);
      if (connection_.Viewporter()) {
        p->viewport = wp_viewporter_get_viewport(connection_.Viewporter(), p->surface);
        const wl_fixed_t middle = wl_fixed_from_int(kColorSource), one = wl_fixed_from_int(1);
        wp_viewport_set_source(p->viewport, middle, middle, one, one);
      }
      p->layer =
          zwlr_layer_shell_v1_get_layer_surface(connection_.LayerShell(), p->surface, output,
                                                ZWLR_LAYER_SHELL_V1_LAYER_OVERLAY, "kreuzlicht");
      zwlr_layer_surface_v1_add_listener(p->layer, &kLayerListener, p.get());
      zwlr_layer_surface_v1_set_anchor(
          p->layer, ZWLR_LAYER_SURFACE_V1_ANCHOR_TOP | ZWLR_LAYER_SURFACE_V1_ANCHOR_LEFT);
      zwlr_layer_surface_v1_set_exclusive_zone(p->layer, -1);
      zwlr_layer_surface_v1_set_keyboard_interactivity(
          p->layer, ZWLR_LAYER_SURFACE_V1_KEYBOARD_INTERACTIVITY_NONE);
      p->Place(w.local, w.scale);
      // The first commit carries no buffer; the buffer follows the first configure.
      wl_surface_commit(p->surface);
      pieces_.push_back(std::move(p));
      continue;
    }
    Piece& p = **it;
    bool dirty = false;
    if (p.local != w.local || p.scale != w.scale) {
      p.Place(w.local, w.scale);
      dirty = true;
    }
    if (p.viewport ? p.Show() : p.ShowSized()) dirty = true;
    if (dirty) wl_surface_commit(p.surface);
  }
  if (old) wl_buffer_destroy(old);
}

}  // namespace wayland
