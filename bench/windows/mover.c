/* Moves the pointer without a pause with XTest along a Lissajous curve over most of the screen.
 * Usage: mover SECONDS [MOVES_PER_SECOND]   (default 200)
 * Prints the number of moves made. */
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

static double now_s(void) {
  struct timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return ts.tv_sec + ts.tv_nsec / 1e9;
}

int main(int argc, char** argv) {
  if (argc < 2) {
    fprintf(stderr, "usage: mover SECONDS [MOVES_PER_SECOND]\n");
    return 2;
  }
  double seconds = atof(argv[1]), rate = argc > 2 ? atof(argv[2]) : 200;
  xcb_connection_t* c = xcb_connect(NULL, NULL);
  if (xcb_connection_has_error(c)) return 1;
  xcb_screen_t* s = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
  double cx = s->width_in_pixels / 2.0, cy = s->height_in_pixels / 2.0;
  double t0 = now_s(), next = t0;
  long moves = 0;
  while (now_s() - t0 < seconds) {
    double a = moves / 50.0;
    int16_t x = (int16_t)(cx + 0.7 * cx * cos(a)), y = (int16_t)(cy + 0.7 * cy * sin(1.3 * a));
    xcb_test_fake_input(c, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, s->root, x, y, 0);
    // A round trip now and then keeps the requests from piling up in the server.
    if (++moves % 50 == 0)
      free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), NULL));
    else
      xcb_flush(c);
    next += 1.0 / rate;
    double wait = next - now_s();
    if (wait > 0) {
      struct timespec ts = {(time_t)wait, (long)((wait - (time_t)wait) * 1e9)};
      nanosleep(&ts, NULL);
    }
    if (xcb_connection_has_error(c)) return 1;
  }
  printf("%ld\n", moves);
  xcb_disconnect(c);
  return 0;
}
