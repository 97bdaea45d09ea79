/* Pointer move -> bar moved latency, seen by a separate X client.
 * Usage: latency WINDOW-ID SAMPLES
 * Moves the pointer (resting at 500, 400) with XTest to (500, 430) and back, and waits each
 * time for the ConfigureNotify that puts the right bar (top edge = pointer y - 40 for a width
 * of 80) at the new height. Prints "p50_ms p99_ms lost". */
#include <stdio.h>
#include <stdlib.h>
#include <time.h>
#include <poll.h>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

static double now_ms(void) {
  struct timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

static int cmp(const void *a, const void *b) {
  double x = *(const double *)a, y = *(const double *)b;
  return x < y ? -1 : x > y;
}

int main(int argc, char **argv) {
  if (argc != 3) {
    fprintf(stderr, "usage: latency WINDOW-ID SAMPLES\n");
    return 2;
  }
  xcb_window_t bar = (xcb_window_t)strtoul(argv[1], NULL, 0);
  int samples = atoi(argv[2]), got = 0, lost = 0;
  double *ms = calloc((size_t)samples, sizeof *ms);
  xcb_connection_t *c = xcb_connect(NULL, NULL);
  if (xcb_connection_has_error(c)) return 1;
  xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
  uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
  xcb_change_window_attributes(c, bar, XCB_CW_EVENT_MASK, &mask);
  xcb_flush(c);
  for (int i = 0; i < samples; ++i) {
    int y = (i % 2) ? 400 : 430;  // the pointer starts at 400
    xcb_test_fake_input(c, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, root, 500, (int16_t)y, 0);
    xcb_flush(c);
    double t0 = now_ms(), t1 = 0;
    while (!t1 && now_ms() - t0 < 1000) {
      xcb_generic_event_t *e = xcb_poll_for_event(c);
      if (!e) {
        struct pollfd p = {xcb_get_file_descriptor(c), POLLIN, 0};
        poll(&p, 1, 5);
        continue;
      }
      if ((e->response_type & 0x7f) == XCB_CONFIGURE_NOTIFY) {
        xcb_configure_notify_event_t *ce = (xcb_configure_notify_event_t *)e;
        if (ce->window == bar && ce->y == y - 40) t1 = now_ms();
      }
      free(e);
    }
    if (t1) ms[got++] = t1 - t0;
    else ++lost;
    struct timespec pause = {0, 20 * 1000 * 1000};
    nanosleep(&pause, NULL);
  }
  qsort(ms, (size_t)got, sizeof *ms, cmp);
  if (got == 0) {
    printf("nan nan %d\n", lost);
    return 1;
  }
  printf("%.2f %.2f %d\n", ms[got / 2], ms[(int)(got * 0.99) < got ? (int)(got * 0.99) : got - 1], lost);
  xcb_disconnect(c);
  return 0;
}
