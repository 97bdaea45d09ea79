/* A stand-in Wayland compositor for the end-to-end test of the cursor capture position source:
 * it offers what the bars need (wl_compositor, wp_viewporter, the single-pixel buffers, wl_shm,
 * zwlr_layer_shell_v1), the outputs given on the command line, a seat with a pointer, and the
 * capture globals (ext_output_image_capture_source_manager_v1, ext_image_copy_capture_manager_v1).
 * It draws only when asked for a screenshot, and releases a buffer once no surface shows it.
 *
 *   capture_compositor [--no-viewporter] SOCKET X,Y,WIDTH,HEIGHT,SCALE,TRANSFORM...
 *
 * Each output is its place in the global space, its mode in pixels, its scale and its
 * wl_output transform; --no-viewporter leaves wp_viewporter out. Prints "ready" once it listens
 * on SOCKET in XDG_RUNTIME_DIR, then:
 *   cursor OUTPUT               a pointer cursor session on that output's source came
 *   cursor-gone OUTPUT          the client destroyed one
 *   surface ID output O size W H margin TOP RIGHT BOTTOM LEFT anchor A buffer 0|1 pixels PW PH
 *       scale S                 a layer surface's state after each of its commits: the buffer's
 *                               size in pixels (1 1 for a single-pixel one) and buffer scale
 *   gone ID                     a layer surface was destroyed
 *   shot OUTPUT                 a screenshot was written
 *   buffers N                   the client's wl_buffers that exist (after "count")
 * Reads commands on stdin (ends at its end):
 *   enter OUTPUT                the cursor comes over that output (and leaves any other)
 *   position X Y                the cursor's hotspot in the pixels of the output it is over
 *   leave                       the cursor leaves every output
 *   stop OUTPUT                 the capture sessions of that output's cursor sessions stop
 *   screenshot OUTPUT PATH      writes what the output shows, the layer surfaces' wl_shm
 *                               buffers (scaled by a viewport's destination) over blue, as a
 *                               PPM of the output's pixels (its transform not applied)
 *   count                       reports the wl_buffers there are */
#include <stdbool.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <wayland-server.h>

#include "ext-image-capture-source-v1-server.h"
#include "ext-image-copy-capture-v1-server.h"
#include "single-pixel-buffer-v1-server.h"
#include "viewporter-server.h"
#include "wlr-layer-shell-unstable-v1-server.h"

#define MAX_OUTPUTS 4

struct output {
  int index;
  int x, y, width, height, scale, transform;
};

struct layer_state {
  uint32_t width, height, anchor;
  int32_t margin[4]; /* top, right, bottom, left */
};

struct surface {
  struct wl_list link; /* in surfaces, the oldest (lowest) first */
  int id;
  struct wl_resource* layer; /* the layer surface role, or NULL */
  struct wl_resource* viewport;
  int output;
  struct layer_state pending, current;
  bool attached;                      /* an attach since the last commit */
  struct wl_resource* pending_buffer; /* what that attach gave */
  struct wl_resource* buffer;         /* the buffer it shows */
  struct wl_listener pending_gone, buffer_gone;
  int32_t pending_scale, scale;     /* buffer scale */
  int32_t pending_dest[2], dest[2]; /* viewport destination, 0 0 when none */
  bool has_buffer;
  bool configured;
};

struct cursor_session {
  struct wl_list link;
  struct wl_resource* resource;
  struct wl_resource* capture; /* its capture session, or NULL */
  int output;
  bool entered;
};

static struct output outputs[MAX_OUTPUTS];
static int output_count;
static struct wl_list cursor_sessions;
static struct wl_list surfaces;
static bool offer_viewporter = true;
static int buffer_count; /* wl_buffer resources */
static struct wl_display* display;
static int next_surface_id = 1;
static uint32_t next_serial = 1;

static void destroy_resource(struct wl_client* client, struct wl_resource* resource) {
  wl_resource_destroy(resource);
}

/* wl_buffer (single-pixel), wl_region, wl_callback, wp_viewport */

static const struct wl_buffer_interface buffer_impl = {destroy_resource};

static void region_add(struct wl_client* c, struct wl_resource* r, int32_t x, int32_t y, int32_t w,
                       int32_t h) {}
static const struct wl_region_interface region_impl = {destroy_resource, region_add, region_add};

static void viewport_set_source(struct wl_client* c, struct wl_resource* r, wl_fixed_t x,
                                wl_fixed_t y, wl_fixed_t w, wl_fixed_t h) {}
static void viewport_set_destination(struct wl_client* c, struct wl_resource* r, int32_t w,
                                     int32_t h) {
  struct surface* s = wl_resource_get_user_data(r);
  if (!s) return;
  s->pending_dest[0] = w;
  s->pending_dest[1] = h;
}
static void viewport_gone(struct wl_resource* r) {
  struct surface* s = wl_resource_get_user_data(r);
  if (s) s->viewport = NULL;
}
static const struct wp_viewport_interface viewport_impl = {destroy_resource, viewport_set_source,
                                                           viewport_set_destination};

static void viewporter_get_viewport(struct wl_client* client, struct wl_resource* resource,
                                    uint32_t id, struct wl_resource* surface) {
  struct wl_resource* r = wl_resource_create(client, &wp_viewport_interface, 1, id);
  struct surface* s = wl_resource_get_user_data(surface);
  s->viewport = r;
  wl_resource_set_implementation(r, &viewport_impl, s, viewport_gone);
}
static const struct wp_viewporter_interface viewporter_impl = {destroy_resource,
                                                               viewporter_get_viewport};

static void single_pixel_create(struct wl_client* client, struct wl_resource* resource, uint32_t id,
                                uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
  struct wl_resource* buffer = wl_resource_create(client, &wl_buffer_interface, 1, id);
  wl_resource_set_implementation(buffer, &buffer_impl, NULL, NULL);
}
static const struct wp_single_pixel_buffer_manager_v1_interface single_pixel_impl = {
    destroy_resource, single_pixel_create};

/* wl_surface and the layer surface role */

/* A wl_shm buffer's size, 1 x 1 for any other (single-pixel) buffer, 0 x 0 for none. */
static void buffer_size(struct wl_resource* buffer, int* width, int* height) {
  struct wl_shm_buffer* shm = buffer ? wl_shm_buffer_get(buffer) : NULL;
  *width = shm ? wl_shm_buffer_get_width(shm) : buffer ? 1 : 0;
  *height = shm ? wl_shm_buffer_get_height(shm) : buffer ? 1 : 0;
}

static void print_layer(const struct surface* s) {
  const struct layer_state* st = &s->current;
  int width, height;
  buffer_size(s->buffer, &width, &height);
  printf(
      "surface %d output %d size %u %u margin %d %d %d %d anchor %u buffer %d pixels %d %d "
      "scale %d\n",
      s->id, s->output, st->width, st->height, st->margin[0], st->margin[1], st->margin[2],
      st->margin[3], st->anchor, s->has_buffer ? 1 : 0, width, height, s->scale);
}

/* Points *slot at buffer (or NULL), which listener then follows until it goes. */
static void track(struct wl_resource** slot, struct wl_listener* listener,
                  struct wl_resource* buffer) {
  wl_list_remove(&listener->link);
  wl_list_init(&listener->link);
  *slot = buffer;
  if (buffer) wl_resource_add_destroy_listener(buffer, listener);
}
static void pending_gone(struct wl_listener* listener, void* data) {
  struct surface* s = wl_container_of(listener, s, pending_gone);
  s->pending_buffer = NULL;
}
static void buffer_gone(struct wl_listener* listener, void* data) {
  struct surface* s = wl_container_of(listener, s, buffer_gone);
  s->buffer = NULL;
}

/* A buffer no surface shows any more goes back to the client. */
static void release_unless_shown(struct wl_resource* buffer) {
  struct surface* s;
  wl_list_for_each(s, &surfaces, link) {
    if (s->buffer == buffer) return;
  }
  wl_buffer_send_release(buffer);
}

static void surface_attach(struct wl_client* c, struct wl_resource* r, struct wl_resource* buffer,
                           int32_t x, int32_t y) {
  struct surface* s = wl_resource_get_user_data(r);
  s->attached = true;
  track(&s->pending_buffer, &s->pending_gone, buffer);
}
static void surface_damage(struct wl_client* c, struct wl_resource* r, int32_t x, int32_t y,
                           int32_t w, int32_t h) {}
static void surface_frame(struct wl_client* client, struct wl_resource* r, uint32_t id) {
  struct wl_resource* callback = wl_resource_create(client, &wl_callback_interface, 1, id);
  wl_callback_send_done(callback, 0);
  wl_resource_destroy(callback);
}
static void surface_set_region(struct wl_client* c, struct wl_resource* r,
                               struct wl_resource* region) {}
static void surface_commit(struct wl_client* c, struct wl_resource* r) {
  struct surface* s = wl_resource_get_user_data(r);
  if (s->attached) {
    struct wl_resource* old = s->buffer;
    track(&s->buffer, &s->buffer_gone, s->pending_buffer);
    track(&s->pending_buffer, &s->pending_gone, NULL);
    s->has_buffer = s->buffer != NULL;
    if (old && old != s->buffer) release_unless_shown(old);
  }
  s->attached = false;
  s->scale = s->pending_scale;
  memcpy(s->dest, s->pending_dest, sizeof s->dest);
  if (!s->layer) return;
  s->current = s->pending;
  if (!s->configured) {
    s->configured = true;
    zwlr_layer_surface_v1_send_configure(s->layer, next_serial++, s->current.width,
                                         s->current.height);
  }
  print_layer(s);
}
static void surface_set_int(struct wl_client* c, struct wl_resource* r, int32_t value) {}
static void surface_set_buffer_scale(struct wl_client* c, struct wl_resource* r, int32_t scale) {
  ((struct surface*)wl_resource_get_user_data(r))->pending_scale = scale;
}
static const struct wl_surface_interface surface_impl = {
    destroy_resource,         surface_attach,     surface_damage, surface_frame,
    surface_set_region,       surface_set_region, surface_commit, surface_set_int,
    surface_set_buffer_scale, surface_damage};

static void surface_gone(struct wl_resource* r) {
  struct surface* s = wl_resource_get_user_data(r);
  if (s->layer) wl_resource_set_user_data(s->layer, NULL);
  if (s->viewport) wl_resource_set_user_data(s->viewport, NULL);
  struct wl_resource* shown = s->buffer;
  track(&s->buffer, &s->buffer_gone, NULL);
  track(&s->pending_buffer, &s->pending_gone, NULL);
  wl_list_remove(&s->link);
  if (shown) release_unless_shown(shown);
  free(s);
}

static void compositor_create_surface(struct wl_client* client, struct wl_resource* resource,
                                      uint32_t id) {
  struct wl_resource* r =
      wl_resource_create(client, &wl_surface_interface, wl_resource_get_version(resource), id);
  struct surface* s = calloc(1, sizeof *s);
  s->id = next_surface_id++;
  s->scale = s->pending_scale = 1;
  s->pending_gone.notify = pending_gone;
  s->buffer_gone.notify = buffer_gone;
  wl_list_init(&s->pending_gone.link);
  wl_list_init(&s->buffer_gone.link);
  wl_list_insert(surfaces.prev, &s->link);
  wl_resource_set_implementation(r, &surface_impl, s, surface_gone);
}
static void compositor_create_region(struct wl_client* client, struct wl_resource* resource,
                                     uint32_t id) {
  struct wl_resource* r = wl_resource_create(client, &wl_region_interface, 1, id);
  wl_resource_set_implementation(r, &region_impl, NULL, NULL);
}
static const struct wl_compositor_interface compositor_impl = {compositor_create_surface,
                                                               compositor_create_region};

static struct surface* layer_surface(struct wl_resource* r) { return wl_resource_get_user_data(r); }

static void layer_set_size(struct wl_client* c, struct wl_resource* r, uint32_t w, uint32_t h) {
  struct surface* s = layer_surface(r);
  if (!s) return;
  s->pending.width = w;
  s->pending.height = h;
}
static void layer_set_anchor(struct wl_client* c, struct wl_resource* r, uint32_t anchor) {
  if (layer_surface(r)) layer_surface(r)->pending.anchor = anchor;
}
static void layer_set_int(struct wl_client* c, struct wl_resource* r, int32_t value) {}
static void layer_set_margin(struct wl_client* c, struct wl_resource* r, int32_t top, int32_t right,
                             int32_t bottom, int32_t left) {
  struct surface* s = layer_surface(r);
  if (!s) return;
  const int32_t m[4] = {top, right, bottom, left};
  memcpy(s->pending.margin, m, sizeof m);
}
static void layer_set_uint(struct wl_client* c, struct wl_resource* r, uint32_t value) {}
static void layer_get_popup(struct wl_client* c, struct wl_resource* r, struct wl_resource* popup) {
}
static const struct zwlr_layer_surface_v1_interface layer_impl = {
    layer_set_size,  layer_set_anchor, layer_set_int,    layer_set_margin, layer_set_uint,
    layer_get_popup, layer_set_uint,   destroy_resource, layer_set_uint};

static void layer_gone(struct wl_resource* r) {
  struct surface* s = layer_surface(r);
  if (!s) return;
  printf("gone %d\n", s->id);
  s->layer = NULL;
  s->has_buffer = false;
}

static void layer_shell_get_layer_surface(struct wl_client* client, struct wl_resource* resource,
                                          uint32_t id, struct wl_resource* surface,
                                          struct wl_resource* output, uint32_t layer,
                                          const char* scope) {
  struct wl_resource* r = wl_resource_create(client, &zwlr_layer_surface_v1_interface,
                                             wl_resource_get_version(resource), id);
  struct surface* s = wl_resource_get_user_data(surface);
  s->layer = r;
  s->output = output ? ((struct output*)wl_resource_get_user_data(output))->index : 0;
  wl_resource_set_implementation(r, &layer_impl, s, layer_gone);
}
static const struct zwlr_layer_shell_v1_interface layer_shell_impl = {layer_shell_get_layer_surface,
                                                                      destroy_resource};

/* wl_output and wl_seat */

static const struct wl_output_interface output_impl = {destroy_resource};

static void bind_output(struct wl_client* client, void* data, uint32_t version, uint32_t id) {
  struct output* o = data;
  struct wl_resource* r = wl_resource_create(client, &wl_output_interface, version, id);
  wl_resource_set_implementation(r, &output_impl, o, NULL);
  wl_output_send_geometry(r, o->x, o->y, 0, 0, WL_OUTPUT_SUBPIXEL_UNKNOWN, "Kreuzlicht", "stand-in",
                          o->transform);
  wl_output_send_mode(r, WL_OUTPUT_MODE_CURRENT, o->width, o->height, 60000);
  if (version >= 2) {
    wl_output_send_scale(r, o->scale);
    wl_output_send_done(r);
  }
}

static void pointer_set_cursor(struct wl_client* c, struct wl_resource* r, uint32_t serial,
                               struct wl_resource* surface, int32_t x, int32_t y) {}
static const struct wl_pointer_interface pointer_impl = {pointer_set_cursor, destroy_resource};
static const struct wl_keyboard_interface keyboard_impl = {destroy_resource};
static const struct wl_touch_interface touch_impl = {destroy_resource};

static void seat_get_pointer(struct wl_client* client, struct wl_resource* resource, uint32_t id) {
  struct wl_resource* r =
      wl_resource_create(client, &wl_pointer_interface, wl_resource_get_version(resource), id);
  wl_resource_set_implementation(r, &pointer_impl, NULL, NULL);
}
static void seat_get_keyboard(struct wl_client* client, struct wl_resource* resource, uint32_t id) {
  struct wl_resource* r =
      wl_resource_create(client, &wl_keyboard_interface, wl_resource_get_version(resource), id);
  wl_resource_set_implementation(r, &keyboard_impl, NULL, NULL);
}
static void seat_get_touch(struct wl_client* client, struct wl_resource* resource, uint32_t id) {
  struct wl_resource* r =
      wl_resource_create(client, &wl_touch_interface, wl_resource_get_version(resource), id);
  wl_resource_set_implementation(r, &touch_impl, NULL, NULL);
}
static const struct wl_seat_interface seat_impl = {seat_get_pointer, seat_get_keyboard,
                                                   seat_get_touch, destroy_resource};

static void bind_seat(struct wl_client* client, void* data, uint32_t version, uint32_t id) {
  struct wl_resource* r = wl_resource_create(client, &wl_seat_interface, version, id);
  wl_resource_set_implementation(r, &seat_impl, NULL, NULL);
  wl_seat_send_capabilities(r, WL_SEAT_CAPABILITY_POINTER);
  if (version >= 2) wl_seat_send_name(r, "seat0");
}

/* The capture sources and sessions */

static const struct ext_image_capture_source_v1_interface source_impl = {destroy_resource};

static void source_manager_create_source(struct wl_client* client, struct wl_resource* resource,
                                         uint32_t id, struct wl_resource* output) {
  struct wl_resource* r = wl_resource_create(client, &ext_image_capture_source_v1_interface, 1, id);
  wl_resource_set_implementation(r, &source_impl, wl_resource_get_user_data(output), NULL);
}
static const struct ext_output_image_capture_source_manager_v1_interface source_manager_impl = {
    source_manager_create_source, destroy_resource};

static void frame_attach(struct wl_client* c, struct wl_resource* r, struct wl_resource* b) {}
static void frame_damage(struct wl_client* c, struct wl_resource* r, int32_t x, int32_t y,
                         int32_t w, int32_t h) {}
static void frame_capture(struct wl_client* c, struct wl_resource* r) {
  ext_image_copy_capture_frame_v1_send_failed(
      r, EXT_IMAGE_COPY_CAPTURE_FRAME_V1_FAILURE_REASON_UNKNOWN);
}
static const struct ext_image_copy_capture_frame_v1_interface frame_impl = {
    destroy_resource, frame_attach, frame_damage, frame_capture};

static void session_create_frame(struct wl_client* client, struct wl_resource* resource,
                                 uint32_t id) {
  struct wl_resource* r =
      wl_resource_create(client, &ext_image_copy_capture_frame_v1_interface, 1, id);
  wl_resource_set_implementation(r, &frame_impl, NULL, NULL);
}
static const struct ext_image_copy_capture_session_v1_interface session_impl = {
    session_create_frame, destroy_resource};

static void capture_gone(struct wl_resource* r) {
  struct cursor_session* cursor = wl_resource_get_user_data(r);
  if (cursor) cursor->capture = NULL;
}

static void cursor_get_capture_session(struct wl_client* client, struct wl_resource* resource,
                                       uint32_t id) {
  struct cursor_session* cursor = wl_resource_get_user_data(resource);
  struct wl_resource* r = wl_resource_create(client, &ext_image_copy_capture_session_v1_interface,
                                             wl_resource_get_version(resource), id);
  wl_resource_set_implementation(r, &session_impl, cursor, capture_gone);
  cursor->capture = r;
  ext_image_copy_capture_session_v1_send_buffer_size(r, 64, 64);
  ext_image_copy_capture_session_v1_send_shm_format(r, WL_SHM_FORMAT_ARGB8888);
  ext_image_copy_capture_session_v1_send_done(r);
}
static const struct ext_image_copy_capture_cursor_session_v1_interface cursor_impl = {
    destroy_resource, cursor_get_capture_session};

static void cursor_gone(struct wl_resource* r) {
  struct cursor_session* cursor = wl_resource_get_user_data(r);
  printf("cursor-gone %d\n", cursor->output);
  if (cursor->capture) wl_resource_set_user_data(cursor->capture, NULL);
  wl_list_remove(&cursor->link);
  free(cursor);
}

static void copy_manager_create_session(struct wl_client* client, struct wl_resource* resource,
                                        uint32_t id, struct wl_resource* source, uint32_t options) {
  /* Images are not captured here: the session stops at once. */
  struct wl_resource* r = wl_resource_create(client, &ext_image_copy_capture_session_v1_interface,
                                             wl_resource_get_version(resource), id);
  wl_resource_set_implementation(r, &session_impl, NULL, NULL);
  ext_image_copy_capture_session_v1_send_stopped(r);
}

static void copy_manager_create_cursor_session(struct wl_client* client,
                                               struct wl_resource* resource, uint32_t id,
                                               struct wl_resource* source,
                                               struct wl_resource* pointer) {
  struct wl_resource* r =
      wl_resource_create(client, &ext_image_copy_capture_cursor_session_v1_interface,
                         wl_resource_get_version(resource), id);
  struct cursor_session* cursor = calloc(1, sizeof *cursor);
  cursor->resource = r;
  cursor->output = ((struct output*)wl_resource_get_user_data(source))->index;
  wl_list_insert(cursor_sessions.prev, &cursor->link);
  wl_resource_set_implementation(r, &cursor_impl, cursor, cursor_gone);
  printf("cursor %d\n", cursor->output);
}
static const struct ext_image_copy_capture_manager_v1_interface copy_manager_impl = {
    copy_manager_create_session, copy_manager_create_cursor_session, destroy_resource};

/* Globals without state of their own: a resource with the implementation, and nothing sent */

struct plain_global {
  const struct wl_interface* interface;
  int version;
  const void* impl;
};

static const struct plain_global plain_globals[] = {
    {&wl_compositor_interface, 4, &compositor_impl},
    {&wp_viewporter_interface, 1, &viewporter_impl},
    {&wp_single_pixel_buffer_manager_v1_interface, 1, &single_pixel_impl},
    {&zwlr_layer_shell_v1_interface, 4, &layer_shell_impl},
    {&ext_output_image_capture_source_manager_v1_interface, 1, &source_manager_impl},
    {&ext_image_copy_capture_manager_v1_interface, 1, &copy_manager_impl},
};

static void bind_plain(struct wl_client* client, void* data, uint32_t version, uint32_t id) {
  const struct plain_global* g = data;
  struct wl_resource* r = wl_resource_create(client, g->interface, version, id);
  wl_resource_set_implementation(r, g->impl, NULL, NULL);
}

/* Screenshots */

/* src (premultiplied ARGB8888) over the RGB pixel dst. */
static void blend(unsigned char* dst, uint32_t src) {
  const unsigned a = src >> 24;
  const unsigned channel[3] = {(src >> 16) & 0xff, (src >> 8) & 0xff, src & 0xff};
  for (int i = 0; i < 3; ++i)
    dst[i] = (unsigned char)(channel[i] + (dst[i] * (255 - a) + 127) / 255);
}

static void draw_surface(const struct surface* s, const struct output* o, unsigned char* rgb,
                         int width, int height) {
  struct wl_shm_buffer* shm = wl_shm_buffer_get(s->buffer);
  if (!shm || s->scale < 1) return;
  const int bw = wl_shm_buffer_get_width(shm), bh = wl_shm_buffer_get_height(shm);
  const int stride = wl_shm_buffer_get_stride(shm);
  /* The surface's size in logical units: the viewport's destination, else the buffer's. */
  const int lw = s->dest[0] > 0 ? s->dest[0] : bw / s->scale;
  const int lh = s->dest[0] > 0 ? s->dest[1] : bh / s->scale;
  const int left = s->current.margin[3] * o->scale, top = s->current.margin[0] * o->scale;
  const int pw = lw * o->scale, ph = lh * o->scale;
  wl_shm_buffer_begin_access(shm);
  const unsigned char* data = wl_shm_buffer_get_data(shm);
  for (int y = 0; y < ph; ++y) {
    if (top + y < 0 || top + y >= height) continue;
    const unsigned char* row = data + (long)(y * (long)bh / ph) * stride;
    for (int x = 0; x < pw; ++x) {
      if (left + x < 0 || left + x >= width) continue;
      uint32_t pixel;
      memcpy(&pixel, row + (x * (long)bw / pw) * 4, sizeof pixel);
      blend(rgb + ((long)(top + y) * width + left + x) * 3, pixel);
    }
  }
  wl_shm_buffer_end_access(shm);
}

static void screenshot(int index, const char* path) {
  if (index < 0 || index >= output_count) return;
  const struct output* o = &outputs[index];
  const int width = o->transform % 2 ? o->height : o->width;
  const int height = o->transform % 2 ? o->width : o->height;
  unsigned char* rgb = malloc((size_t)width * height * 3);
  for (long i = 0; i < (long)width * height; ++i) {
    rgb[i * 3] = 0;
    rgb[i * 3 + 1] = 0;
    rgb[i * 3 + 2] = 255;
  }
  struct surface* s;
  wl_list_for_each(s, &surfaces, link) {
    if (s->layer && s->output == index && s->buffer) draw_surface(s, o, rgb, width, height);
  }
  FILE* f = fopen(path, "wb");
  if (f) {
    fprintf(f, "P6\n%d %d\n255\n", width, height);
    fwrite(rgb, 3, (size_t)width * height, f);
    fclose(f);
  }
  free(rgb);
  printf("shot %d\n", index);
}

/* The client's wl_buffers, counted as they are made and destroyed. */

static void buffer_destroyed(struct wl_listener* listener, void* data) {
  --buffer_count;
  free(listener);
}

static void resource_created(struct wl_listener* listener, void* data) {
  struct wl_resource* resource = data;
  if (strcmp(wl_resource_get_class(resource), "wl_buffer") != 0) return;
  ++buffer_count;
  struct wl_listener* gone = calloc(1, sizeof *gone);
  gone->notify = buffer_destroyed;
  wl_resource_add_destroy_listener(resource, gone);
}
static struct wl_listener resource_created_listener = {.notify = resource_created};

static void client_created(struct wl_listener* listener, void* data) {
  wl_client_add_resource_created_listener(data, &resource_created_listener);
}
static struct wl_listener client_created_listener = {.notify = client_created};

/* Commands */

static void command(const char* line) {
  int a = 0, b = 0;
  char path[200];
  struct cursor_session* cursor;
  if (sscanf(line, "screenshot %d %199s", &a, path) == 2) {
    screenshot(a, path);
  } else if (strncmp(line, "count", 5) == 0) {
    printf("buffers %d\n", buffer_count);
  } else if (sscanf(line, "enter %d", &a) == 1) {
    wl_list_for_each(cursor, &cursor_sessions, link) {
      const bool over = cursor->output == a;
      if (over && !cursor->entered)
        ext_image_copy_capture_cursor_session_v1_send_enter(cursor->resource);
      if (!over && cursor->entered)
        ext_image_copy_capture_cursor_session_v1_send_leave(cursor->resource);
      cursor->entered = over;
    }
  } else if (sscanf(line, "position %d %d", &a, &b) == 2) {
    wl_list_for_each(cursor, &cursor_sessions, link) {
      if (cursor->entered)
        ext_image_copy_capture_cursor_session_v1_send_position(cursor->resource, a, b);
    }
  } else if (strncmp(line, "leave", 5) == 0) {
    wl_list_for_each(cursor, &cursor_sessions, link) {
      if (cursor->entered) ext_image_copy_capture_cursor_session_v1_send_leave(cursor->resource);
      cursor->entered = false;
    }
  } else if (sscanf(line, "stop %d", &a) == 1) {
    wl_list_for_each(cursor, &cursor_sessions, link) {
      if (cursor->output == a && cursor->capture)
        ext_image_copy_capture_session_v1_send_stopped(cursor->capture);
    }
  } else {
    fprintf(stderr, "capture_compositor: unknown command %s", line);
  }
  wl_display_flush_clients(display);
}

static int read_commands(int fd, uint32_t mask, void* data) {
  /* stdin is unbuffered: a line read leaves the next in the pipe, and the loop comes back. */
  char line[256];
  if (!fgets(line, sizeof line, stdin)) {
    wl_display_terminate(display);
    return 0;
  }
  command(line);
  return 0;
}

int main(int argc, char** argv) {
  if (argc > 1 && strcmp(argv[1], "--no-viewporter") == 0) {
    offer_viewporter = false;
    --argc;
    ++argv;
  }
  if (argc < 3 || argc - 2 > MAX_OUTPUTS) {
    fprintf(stderr,
            "usage: capture_compositor [--no-viewporter] SOCKET "
            "X,Y,WIDTH,HEIGHT,SCALE,TRANSFORM...\n");
    return 2;
  }
  setvbuf(stdout, NULL, _IOLBF, 0);
  setvbuf(stdin, NULL, _IONBF, 0);
  wl_list_init(&cursor_sessions);
  wl_list_init(&surfaces);
  display = wl_display_create();
  if (!display || wl_display_add_socket(display, argv[1]) != 0) return 1;
  for (int i = 2; i < argc; ++i) {
    struct output* o = &outputs[output_count];
    if (sscanf(argv[i], "%d,%d,%d,%d,%d,%d", &o->x, &o->y, &o->width, &o->height, &o->scale,
               &o->transform) != 6) {
      fprintf(stderr, "capture_compositor: bad output %s\n", argv[i]);
      return 2;
    }
    o->index = output_count++;
    wl_global_create(display, &wl_output_interface, 3, o, bind_output);
  }
  wl_display_init_shm(display);
  for (size_t i = 0; i < sizeof plain_globals / sizeof plain_globals[0]; ++i) {
    const struct plain_global* g = &plain_globals[i];
    if (g->interface == &wp_viewporter_interface && !offer_viewporter) continue;
    wl_global_create(display, g->interface, g->version, (void*)g, bind_plain);
  }
  wl_global_create(display, &wl_seat_interface, 3, NULL, bind_seat);
  wl_display_add_client_created_listener(display, &client_created_listener);
  wl_event_loop_add_fd(wl_display_get_event_loop(display), 0, WL_EVENT_READABLE, read_commands,
                       NULL);
  printf("ready\n");
  wl_display_run(display);
  wl_display_destroy(display);
  return 0;
}
