/* Preloaded into a compositor (LD_PRELOAD), hides its wp_viewporter global from every client:
 * a real compositor without the viewporter, for the end-to-end test and the benchmark of the
 * bars' buffers of their own size. A global filter the compositor sets itself still applies. */
#define _GNU_SOURCE  // NOLINT(bugprone-reserved-identifier): asks libc for dlsym's RTLD_NEXT
#include <dlfcn.h>
#include <string.h>
#include <wayland-server.h>

static wl_display_global_filter_func_t own_filter;
static void* own_data;

static bool filter(const struct wl_client* client, const struct wl_global* global, void* unused) {
  (void)unused;
  if (strcmp(wl_global_get_interface(global)->name, "wp_viewporter") == 0) return false;
  return !own_filter || own_filter(client, global, own_data);
}

void wl_display_set_global_filter(struct wl_display* display, wl_display_global_filter_func_t func,
                                  void* data) {
  void (*next)(struct wl_display*, wl_display_global_filter_func_t, void*);
  /* NOTE: POSIX's way to take a function from dlsym; ISO C has no cast for it. */
  *(void**)&next = dlsym(RTLD_NEXT, "wl_display_set_global_filter");
  own_filter = func;
  own_data = data;
  next(display, filter, NULL);
}

struct wl_display* wl_display_create(void) {
  struct wl_display* (*next)(void);
  *(void**)&next = dlsym(RTLD_NEXT, "wl_display_create");
  struct wl_display* display = next();
  if (display) wl_display_set_global_filter(display, NULL, NULL);
  return display;
}
