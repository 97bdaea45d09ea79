/* Moves KWin's pointer for the end-to-end tests through KWin's fake input
 * (org_kde_kwin_fake_input, version 3 or later). Prints "ready" once connected; for each line
 * "X Y" on stdin it moves the pointer to that point of the output layout and prints "moved"
 * once KWin has taken the request; a line "c X Y" also clicks the left button there
 * ("clicked"); a line "k CODE..." presses the keys of those evdev codes in turn and releases
 * them the other way round ("typed", version 4 and later). Ends at the end of stdin. */
#include <linux/input-event-codes.h>
#include <stdio.h>
#include <string.h>
#include <wayland-client.h>

#include "fake-input-client.h"

static struct org_kde_kwin_fake_input* fake_input;
static uint32_t fake_input_version;

static void global(void* data, struct wl_registry* registry, uint32_t name, const char* interface,
                   uint32_t version) {
  (void)data;
  if (strcmp(interface, org_kde_kwin_fake_input_interface.name) == 0 && version >= 3) {
    fake_input_version = version < 4 ? version : 4;
    fake_input =
        wl_registry_bind(registry, name, &org_kde_kwin_fake_input_interface, fake_input_version);
  }
}

static void global_remove(void* data, struct wl_registry* registry, uint32_t name) {
  (void)data, (void)registry, (void)name;
}

static const struct wl_registry_listener registry_listener = {global, global_remove};

int main(void) {
  struct wl_display* display = wl_display_connect(NULL);
  if (!display) return 1;
  struct wl_registry* registry = wl_display_get_registry(display);
  wl_registry_add_listener(registry, &registry_listener, NULL);
  wl_display_roundtrip(display);
  if (!fake_input) {
    // NOTE: KWin offers fake input only to clients its desktop files allow, or to all with
    // KWIN_WAYLAND_NO_PERMISSION_CHECKS=1.
    fprintf(stderr, "fake_pointer: the compositor offers no org_kde_kwin_fake_input v3\n");
    return 1;
  }
  org_kde_kwin_fake_input_authenticate(fake_input, "Kreuzlicht tests", "moves the pointer");
  if (wl_display_roundtrip(display) < 0) return 1;
  printf("ready\n");
  fflush(stdout);
  int x, y;
  char line[64];
  while (fgets(line, sizeof line, stdin)) {
    if (line[0] == 'k' && fake_input_version >= 4) {
      unsigned codes[8];
      int n = 0, used = 0;
      for (const char* p = line + 1; n < 8 && sscanf(p, "%u%n", &codes[n], &used) == 1; p += used)
        ++n;
      for (int i = 0; i < n; ++i)
        org_kde_kwin_fake_input_keyboard_key(fake_input, codes[i], WL_KEYBOARD_KEY_STATE_PRESSED);
      for (int i = n - 1; i >= 0; --i)
        org_kde_kwin_fake_input_keyboard_key(fake_input, codes[i], WL_KEYBOARD_KEY_STATE_RELEASED);
      if (wl_display_roundtrip(display) < 0) return 1;
      printf("typed\n");
      fflush(stdout);
      continue;
    }
    const int click = line[0] == 'c';
    if (sscanf(line + click, "%d %d", &x, &y) != 2) break;
    org_kde_kwin_fake_input_pointer_motion_absolute(fake_input, wl_fixed_from_int(x),
                                                    wl_fixed_from_int(y));
    if (click) {
      org_kde_kwin_fake_input_button(fake_input, BTN_LEFT, WL_POINTER_BUTTON_STATE_PRESSED);
      org_kde_kwin_fake_input_button(fake_input, BTN_LEFT, WL_POINTER_BUTTON_STATE_RELEASED);
    }
    if (wl_display_roundtrip(display) < 0) return 1;
    printf(click ? "clicked\n" : "moved\n");
    fflush(stdout);
  }
  wl_display_disconnect(display);
  return 0;
}
