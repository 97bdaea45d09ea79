/* A native Wayland window of one colour for the end-to-end tests: an xdg toplevel filled with
 * the colour given as RRGGBB, at whatever size the compositor configures (a tiling compositor
 * gives it the whole output). On stdout it prints "pointer" once the compositor has made the
 * window's wl_pointer (when the seat gains one), then a line "press BUTTON X Y" (surface
 * coordinates) for each button press on the window. Runs until killed. */
#define _GNU_SOURCE  // NOLINT(bugprone-reserved-identifier): asks libc for POSIX and GNU calls
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include "xdg-shell-client.h"

// The listeners are registered with NULL as their data, so the handlers and draw share everything
// through these globals. The registry handler fills in the bound objects during the first
// roundtrip in main, before anything uses them.
static struct wl_display* display;
static struct wl_compositor* compositor;
static struct wl_shm* shm;
static struct xdg_wm_base* wm_base;
static struct wl_surface* surface;
static struct wl_seat* seat;
static struct wl_pointer* pointer;
// Button events carry no position, so enter and motion store the latest one here for
// pointer_button. The values are surface coordinates in 24.8 fixed point.
static wl_fixed_t pointer_x, pointer_y;
static uint32_t color;
// The size drawn as long as the compositor leaves the choice to the client.
static int width = 640, height = 480;

static void global(void* data, struct wl_registry* registry, uint32_t name, const char* interface,
                   uint32_t version) {
  (void)data, (void)version;
  // Version 4 is needed because the surface inherits it and draw calls wl_surface_damage_buffer,
  // which first exists there. With several seats, the first one announced is kept.
  if (strcmp(interface, wl_compositor_interface.name) == 0)
    compositor = wl_registry_bind(registry, name, &wl_compositor_interface, 4);
  else if (strcmp(interface, wl_shm_interface.name) == 0)
    shm = wl_registry_bind(registry, name, &wl_shm_interface, 1);
  else if (strcmp(interface, xdg_wm_base_interface.name) == 0)
    wm_base = wl_registry_bind(registry, name, &xdg_wm_base_interface, 1);
  else if (strcmp(interface, wl_seat_interface.name) == 0 && !seat)
    seat = wl_registry_bind(registry, name, &wl_seat_interface, 1);
}

static void global_remove(void* data, struct wl_registry* registry, uint32_t name) {
  (void)data, (void)registry, (void)name;
}

static const struct wl_registry_listener registry_listener = {global, global_remove};

static void ping(void* data, struct xdg_wm_base* base, uint32_t serial) {
  (void)data;
  // A client that leaves pings unanswered may be treated as hung by the compositor.
  xdg_wm_base_pong(base, serial);
}

static const struct xdg_wm_base_listener wm_base_listener = {ping};

static void pointer_enter(void* data, struct wl_pointer* p, uint32_t serial, struct wl_surface* s,
                          wl_fixed_t x, wl_fixed_t y) {
  (void)data, (void)p, (void)serial, (void)s;
  pointer_x = x, pointer_y = y;
}

static void pointer_leave(void* data, struct wl_pointer* p, uint32_t serial, struct wl_surface* s) {
  (void)data, (void)p, (void)serial, (void)s;
}

static void pointer_motion(void* data, struct wl_pointer* p, uint32_t time, wl_fixed_t x,
                           wl_fixed_t y) {
  (void)data, (void)p, (void)time;
  pointer_x = x, pointer_y = y;
}

static void pointer_button(void* data, struct wl_pointer* p, uint32_t serial, uint32_t time,
                           uint32_t button, uint32_t state) {
  (void)data, (void)p, (void)serial, (void)time;
  // Releases are dropped, so a click gives one line. The conversion cuts off the fraction: a
  // stored 3264 is 12.75 and prints as 12.
  if (state != WL_POINTER_BUTTON_STATE_PRESSED) return;
  printf("press %u %d %d\n", button, wl_fixed_to_int(pointer_x), wl_fixed_to_int(pointer_y));
  // Stdout is fully buffered when it is a pipe, so without the flush a waiting reader would not
  // see the line.
  fflush(stdout);
}

static void pointer_axis(void* data, struct wl_pointer* p, uint32_t time, uint32_t axis,
                         wl_fixed_t value) {
  (void)data, (void)p, (void)time, (void)axis, (void)value;
}

// Version 1 of wl_seat: the compositor sends only the events up to axis.
static void pointer_made(void* data, struct wl_callback* callback, uint32_t time) {
  (void)data, (void)time;
  wl_callback_destroy(callback);
  printf("pointer\n");
  fflush(stdout);
}

static const struct wl_callback_listener pointer_made_listener = {pointer_made};

static const struct wl_pointer_listener pointer_listener = {
    .enter = pointer_enter,
    .leave = pointer_leave,
    .motion = pointer_motion,
    .button = pointer_button,
    .axis = pointer_axis,
};

// NOTE: a seat with no pointer device yet (headless sway) gains the capability when one is added.
static void seat_capabilities(void* data, struct wl_seat* s, uint32_t caps) {
  (void)data;
  // Each event carries the full current set of capabilities, so it can repeat the pointer bit; the
  // check on pointer prevents a second wl_pointer.
  if ((caps & WL_SEAT_CAPABILITY_POINTER) && !pointer) {
    pointer = wl_seat_get_pointer(s);
    wl_pointer_add_listener(pointer, &pointer_listener, NULL);
    // The compositor handles requests in order, so the answer to this sync proves that it has
    // already processed wl_seat_get_pointer.
    wl_callback_add_listener(wl_display_sync(display), &pointer_made_listener, NULL);
  } else if (!(caps & WL_SEAT_CAPABILITY_POINTER) && pointer) {
    wl_pointer_destroy(pointer);
    // Cleared so that a pointer device added later gets a new wl_pointer and "pointer" is printed
    // again.
    pointer = NULL;
  }
}

static const struct wl_seat_listener seat_listener = {.capabilities = seat_capabilities};

static void draw(void) {
  // Four bytes per pixel: 640 by 480 gives a stride of 2560 and a size of 1228800 bytes.
  const int stride = width * 4, size = stride * height;
  const int fd = memfd_create("solid", MFD_CLOEXEC);
  // A new memfd is empty; it must be grown before the mapping is written, or the writes would
  // raise SIGBUS.
  if (fd < 0 || ftruncate(fd, size) != 0) exit(1);
  uint32_t* pixels = mmap(NULL, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  if (pixels == MAP_FAILED) exit(1);
  for (int i = 0; i < width * height; ++i) pixels[i] = color;
  munmap(pixels, size);
  struct wl_shm_pool* pool = wl_shm_create_pool(shm, fd, size);
  struct wl_buffer* buffer =
      wl_shm_pool_create_buffer(pool, 0, width, height, stride, WL_SHM_FORMAT_XRGB8888);
  // The buffer keeps the pool's memory alive, and libwayland duplicated the descriptor when it
  // queued the request, so both can go now.
  wl_shm_pool_destroy(pool);
  close(fd);
  wl_surface_attach(surface, buffer, 0, 0);
  wl_surface_damage_buffer(surface, 0, 0, width, height);
  // Attach and damage are pending state until this commit applies them together.
  wl_surface_commit(surface);
}

static void surface_configure(void* data, struct xdg_surface* xdg, uint32_t serial) {
  (void)data;
  // The acknowledgement must come before the commit in draw that answers this configure. The
  // toplevel's configure event arrives earlier in the same sequence, so width and height are
  // already up to date.
  xdg_surface_ack_configure(xdg, serial);
  draw();
}

static const struct xdg_surface_listener surface_listener = {surface_configure};

static void toplevel_configure(void* data, struct xdg_toplevel* toplevel, int32_t w, int32_t h,
                               struct wl_array* states) {
  (void)data, (void)toplevel, (void)states;
  // Zero means the client may choose, so that dimension keeps its last value: a first configure of
  // 0 by 0 draws 640 by 480.
  if (w > 0) width = w;
  if (h > 0) height = h;
}

static void toplevel_close(void* data, struct xdg_toplevel* toplevel) {
  (void)data, (void)toplevel;
  exit(0);
}

static const struct xdg_toplevel_listener toplevel_listener = {toplevel_configure, toplevel_close};

int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: solid_window RRGGBB\n");
    return 2;
  }
  // FF8000 becomes 0xFFFF8000; XRGB8888 ignores the top byte. Text that does not start with a hex
  // number parses as 0, which is black.
  color = 0xFF000000u | (uint32_t)strtoul(argv[1], NULL, 16);
  display = wl_display_connect(NULL);
  if (!display) return 1;
  struct wl_registry* registry = wl_display_get_registry(display);
  wl_registry_add_listener(registry, &registry_listener, NULL);
  wl_display_roundtrip(display);
  // The seat may be missing: the window still shows, but reports no pointer or presses.
  if (!compositor || !shm || !wm_base) return 1;
  xdg_wm_base_add_listener(wm_base, &wm_base_listener, NULL);
  if (seat) wl_seat_add_listener(seat, &seat_listener, NULL);
  surface = wl_compositor_create_surface(compositor);
  struct xdg_surface* xdg = xdg_wm_base_get_xdg_surface(wm_base, surface);
  xdg_surface_add_listener(xdg, &surface_listener, NULL);
  struct xdg_toplevel* toplevel = xdg_surface_get_toplevel(xdg);
  xdg_toplevel_add_listener(toplevel, &toplevel_listener, NULL);
  xdg_toplevel_set_app_id(toplevel, "kreuzlicht-solid");
  xdg_toplevel_set_title(toplevel, "solid");
  // xdg-shell wants a first commit without a buffer. The compositor answers it with a configure,
  // and surface_configure then draws the first frame.
  wl_surface_commit(surface);
  // Every later step runs in the handlers called from here; the loop ends when the connection
  // fails.
  while (wl_display_dispatch(display) >= 0) {
  }
  return 0;
}
