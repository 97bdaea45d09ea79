/* Start -> first bar on screen, seen by a separate X client.
 * Usage: firstbar CLASS COMMAND [ARGS...]
 * Starts COMMAND and waits (up to 60 s) until a viewable top-level window of class CLASS
 * (Wine's: the exe's name in lower case, e.g. kreuzlicht.exe) larger than 1x1 appears (Wine's helper windows are 1x1), looking at the root's
 * children and at their children (window-manager frames). Leaves the program running.
 * Prints "PID MS" (MS from the fork to the first bar), or "PID nan" on timeout. */
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>
#include <time.h>
#include <unistd.h>
#include <xcb/xcb.h>

static double now_ms(void) {
  struct timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

static const char *wm_class;

static int is_bar(xcb_connection_t *c, xcb_window_t w) {
  xcb_get_property_reply_t *p = xcb_get_property_reply(
      c, xcb_get_property(c, 0, w, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 0, 64), NULL);
  int ours = 0;
  if (p) {
    int n = xcb_get_property_value_length(p);
    const char *v = xcb_get_property_value(p);
    size_t len = strlen(wm_class);  // WM_CLASS is "instance\0class\0"
    ours = (size_t)n > len && strncasecmp(v, wm_class, len) == 0 && v[len] == '\0';
    free(p);
  }
  if (!ours) return 0;
  xcb_get_window_attributes_reply_t *a =
      xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, w), NULL);
  xcb_get_geometry_reply_t *g = xcb_get_geometry_reply(c, xcb_get_geometry(c, w), NULL);
  int yes = a && g && a->map_state == XCB_MAP_STATE_VIEWABLE && g->width > 1 && g->height > 1;
  free(a);
  free(g);
  return yes;
}

static int scan(xcb_connection_t *c, xcb_window_t w, int depth) {
  xcb_query_tree_reply_t *t = xcb_query_tree_reply(c, xcb_query_tree(c, w), NULL);
  if (!t) return 0;
  xcb_window_t *kids = xcb_query_tree_children(t);
  int n = xcb_query_tree_children_length(t), found = 0;
  for (int i = 0; i < n && !found; ++i)
    found = is_bar(c, kids[i]) || (depth > 1 && scan(c, kids[i], depth - 1));
  free(t);
  return found;
}

int main(int argc, char **argv) {
  if (argc < 3) {
    fprintf(stderr, "usage: firstbar CLASS COMMAND [ARGS...]\n");
    return 2;
  }
  wm_class = argv[1];
  xcb_connection_t *c = xcb_connect(NULL, NULL);
  if (xcb_connection_has_error(c)) return 1;
  xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
  double t0 = now_ms();
  pid_t pid = fork();
  if (pid == 0) {
    close(xcb_get_file_descriptor(c));
    // The caller reads this tool's stdout to its end: the program must not hold it open.
    freopen("/dev/null", "w", stdout);
    execvp(argv[2], argv + 2);
    _exit(127);
  }
  while (now_ms() - t0 < 60000) {
    if (scan(c, root, 2)) {
      printf("%d %.0f\n", (int)pid, now_ms() - t0);
      return 0;
    }
    struct timespec pause = {0, 2 * 1000 * 1000};
    nanosleep(&pause, NULL);
  }
  printf("%d nan\n", (int)pid);
  return 1;
}
