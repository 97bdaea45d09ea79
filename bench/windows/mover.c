/* Moves the pointer without a pause with XTest along a Lissajous curve over most of the screen,
 * or over most of the rectangle given.
 * Usage: mover SECONDS [MOVES_PER_SECOND [X Y WIDTH HEIGHT]]   (default 200, the whole screen)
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
  if (argc < 2 || (argc > 3 && argc != 7)) {
    fprintf(stderr, "usage: mover SECONDS [MOVES_PER_SECOND [X Y WIDTH HEIGHT]]\n");
    return 2;
  }
  double seconds = atof(argv[1]), rate = argc > 2 ? atof(argv[2]) : 200;
  xcb_connection_t* c = xcb_connect(NULL, NULL);
  if (xcb_connection_has_error(c)) return 1;
  xcb_screen_t* s = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
  double x0 = 0, y0 = 0, w = s->width_in_pixels, h = s->height_in_pixels;
  if (argc == 7) x0 = atof(argv[3]), y0 = atof(argv[4]), w = atof(argv[5]), h = atof(argv[6]);
  double cx = x0 + w / 2.0, cy = y0 + h / 2.0;
  double t0 = now_s(), next = t0;
  long moves = 0;
  while (now_s() - t0 < seconds) {
    double a = moves / 50.0;
    int16_t x = (int16_t)(cx + 0.35 * w * cos(a)), y = (int16_t)(cy + 0.35 * h * sin(1.3 * a));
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
