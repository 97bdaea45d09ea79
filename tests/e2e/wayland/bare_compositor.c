/* A Wayland compositor that offers nothing but wl_shm, for the end-to-end test of a Wayland
 * session whose compositor lacks layer-shell: a client connects, lists the globals and finds
 * none of the ones it needs. Listens on the socket named by argv[1] in XDG_RUNTIME_DIR and
 * runs until killed. */
#include <stdio.h>
#include <wayland-server.h>

int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: bare_compositor SOCKET\n");
    return 2;
  }
  struct wl_display* display = wl_display_create();
  if (!display || wl_display_add_socket(display, argv[1]) != 0) return 1;
  wl_display_init_shm(display);
  printf("ready\n");
  fflush(stdout);
  wl_display_run(display);
  return 0;
}
