/* Reference for the CPU figures: a bare 500 Hz loop, clock_nanosleep for 2 ms and nothing else,
 * for 10 seconds. */
#define _POSIX_C_SOURCE 200112L
#include <time.h>

int main(void) {
  const struct timespec period = {0, 2000000};
  for (int i = 0; i < 5000; ++i) clock_nanosleep(CLOCK_MONOTONIC, 0, &period, NULL);
  return 0;
}
