// Window operations and time per layout tick, on the headless backend.
// Prints one markdown table row per figure: name | value.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

#include "app/FMain.h"
#include "app/FSettings.h"
#include "app/Kreuzlicht.h"
#include "forms/application.h"
#include "platform/null/null_platform.h"

namespace {

struct Figures {
  double opsAtRest, opsMoving, readsPerTick, nsAtRest, nsMoving;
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

    long ops = np->windowOperations;
    long reads = np->cursorReads;
    auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < ticks; ++i) np->FireTimers();
    auto t1 = std::chrono::steady_clock::now();
    f.opsAtRest = double(np->windowOperations - ops) / ticks;
    f.readsPerTick = double(np->cursorReads - reads) / ticks;
    f.nsAtRest = std::chrono::duration<double, std::nano>(t1 - t0).count() / ticks;

    ops = np->windowOperations;
    t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < ticks; ++i) {
      np->cursor = {500 + i % 700, 400 + i % 300};
      np->FireTimers();
    }
    t1 = std::chrono::steady_clock::now();
    f.opsMoving = double(np->windowOperations - ops) / ticks;
    f.nsMoving = std::chrono::duration<double, std::nano>(t1 - t0).count() / ticks;
  }
  FormM = nullptr;
  FormSettings = nullptr;
  return f;
}

}  // namespace

int main(int argc, char** argv) {
  const int ticks = argc > 1 ? std::atoi(argv[1]) : 200000;
  const Figures f = Measure(ticks);
  std::printf("window operations per tick, pointer at rest | %.3f\n", f.opsAtRest);
  std::printf("window operations per tick, pointer moving | %.3f\n", f.opsMoving);
  std::printf("pointer reads per tick | %.3f\n", f.readsPerTick);
  std::printf("tick cost at rest (ns, headless) | %.0f\n", f.nsAtRest);
  std::printf("tick cost moving (ns, headless) | %.0f\n", f.nsMoving);
  return 0;
}
