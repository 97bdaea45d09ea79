// The layout tick on the headless backend: what reaches the platform per tick and what a tick
// costs, at rest and while the pointer moves, and how many ticks one pointer move costs before
// the timer rests again. Prints one markdown table row per figure: name | value.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "app/FMain.h"
#include "app/FSettings.h"
#include "app/Kreuzlicht.h"
#include "forms/application.h"
#include "platform/null/null_platform.h"

namespace {

struct Counts {
  long operations, batches, reads;
};

Counts Snapshot(const nullplatform::NullPlatform& np) {
  return {np.windowOperations, np.windowBatches, np.cursorReads};
}

struct Phase {
  double operations, batches, reads, ns;
};

// Runs ticks passes of the loop; step(i) comes before each, as the loop's input would.
template <class Step>
Phase Run(nullplatform::NullPlatform& np, int ticks, Step step) {
  const Counts before = Snapshot(np);
  const auto t0 = std::chrono::steady_clock::now();
  for (int i = 0; i < ticks; ++i) {
    step(i);
    np.FireTimers();
  }
  const auto t1 = std::chrono::steady_clock::now();
  const Counts after = Snapshot(np);
  return {double(after.operations - before.operations) / ticks,
          double(after.batches - before.batches) / ticks,
          double(after.reads - before.reads) / ticks,
          std::chrono::duration<double, std::nano>(t1 - t0).count() / ticks};
}

struct Figures {
  Phase rest, moving;
  double ticksPerMove;
};

Figures Measure(int ticks) {
  auto owned = std::make_unique<nullplatform::NullPlatform>();
  auto* np = owned.get();
  Figures f{};
  {
    forms::TFormsLibrary library(std::move(owned), u"Kreuzlicht");
    np->cursor = {500, 400};
    KreuzlichtMain();
    np->FireTimers();
    np->FireTimers();

    // At rest the timer fires at the end of each safety period; the pointer has not moved.
    f.rest = Run(*np, ticks, [](int) {});
    // Raw motion before every tick, to a new place each time.
    f.moving = Run(*np, ticks, [np](int i) { np->MovePointer({500 + i % 700, 400 + i % 300}); });

    // One move, then ticks until the timer waits for the safety period again.
    const unsigned safety = np->SafetyPeriodMs();
    const int moves = 1000;
    long fired = 0;
    for (int i = 0; i < moves; ++i) {
      np->MovePointer({600 + i % 500, 300 + i % 400});
      for (int n = 0; n < 100; ++n) {
        np->FireTimers();
        ++fired;
        if (np->timers.front()->Delay() == std::chrono::milliseconds(safety)) break;
      }
    }
    f.ticksPerMove = double(fired) / moves;
  }
  FormM = nullptr;
  FormSettings = nullptr;
  return f;
}

}  // namespace

int main(int argc, char** argv) {
  const int ticks = argc > 1 ? std::atoi(argv[1]) : 200000;
  const Figures f = Measure(ticks);
  std::printf("window operations per tick, pointer at rest | %.3f\n", f.rest.operations);
  std::printf("window operations per tick, pointer moving | %.3f\n", f.moving.operations);
  std::printf("window batches per tick, pointer at rest | %.3f\n", f.rest.batches);
  std::printf("window batches per tick, pointer moving | %.3f\n", f.moving.batches);
  std::printf("pointer reads per tick | %.3f\n", f.moving.reads);
  std::printf("ticks per pointer move until the timer rests | %.3f\n", f.ticksPerMove);
  std::printf("tick cost at rest (ns, headless) | %.0f\n", f.rest.ns);
  std::printf("tick cost moving (ns, headless) | %.0f\n", f.moving.ns);
  return 0;
}
