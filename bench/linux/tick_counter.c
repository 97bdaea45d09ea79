/* Counts the bar timer's ticks from outside the program: preloaded (LD_PRELOAD), it stands in
 * for QTimer::start(int) and counts the calls made from the program's own code. The layout tick
 * stops its timer at its start and starts it again at its end, so one call is one tick, whatever
 * the timer type. A call compiled as a tail jump would go unseen; the program's is a plain call.
 * The count lives in the 8-byte file named by KREUZLICHT_TICKS_FILE, shared with the benchmark,
 * which reads it before and after a rest. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <link.h>
#include <stdint.h>
#include <stdlib.h>
#include <sys/mman.h>
#include <unistd.h>

typedef void (*start_fn)(void*, int);

static start_fn real_start;
static volatile uint64_t* counter;
static uintptr_t program_lo, program_hi;

/* The address range of the program's own loaded segments (the first object listed). */
static int find_program(struct dl_phdr_info* info, size_t size, void* data) {
  (void)size;
  (void)data;
  for (int i = 0; i < info->dlpi_phnum; ++i) {
    const ElfW(Phdr)* ph = &info->dlpi_phdr[i];
    if (ph->p_type != PT_LOAD) continue;
    uintptr_t lo = info->dlpi_addr + ph->p_vaddr, hi = lo + ph->p_memsz;
    if (program_lo == 0 || lo < program_lo) program_lo = lo;
    if (hi > program_hi) program_hi = hi;
  }
  return 1;
}

__attribute__((constructor)) static void setup(void) {
  real_start = (start_fn)dlsym(RTLD_NEXT, "_ZN6QTimer5startEi");
  dl_iterate_phdr(find_program, NULL);
  const char* path = getenv("KREUZLICHT_TICKS_FILE");
  if (path == NULL) return;
  int fd = open(path, O_RDWR);
  if (fd < 0) return;
  void* p = mmap(NULL, sizeof(uint64_t), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  close(fd);
  if (p != MAP_FAILED) counter = p;
}

/* QTimer::start(int) */
void _ZN6QTimer5startEi(void* timer, int msec) {
  uintptr_t caller = (uintptr_t)__builtin_return_address(0);
  if (counter != NULL && caller >= program_lo && caller < program_hi)
    __atomic_fetch_add(counter, 1, __ATOMIC_RELAXED);
  real_start(timer, msec);
}
