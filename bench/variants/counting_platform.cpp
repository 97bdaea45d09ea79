#include "counting_platform.h"

#include <cstdio>

namespace bench {

namespace {

// A timer whose every tick is counted before the class library hears it.
class CountingTimer final : public platform::TimerPeer, private platform::TimerEvents {
 public:
  CountingTimer(CountingPlatform& counter, platform::Platform& inner, platform::TimerEvents* events)
      : counter_(counter), events_(events), inner_(inner.CreateTimerPeer(this)) {}
  bool Arm(std::chrono::microseconds delay, platform::TimerPrecision precision) override {
    return inner_->Arm(delay, precision);
  }
  void Stop() override { inner_->Stop(); }

 private:
  void OnTimer() override {
    counter_.Tick();
    events_->OnTimer();
  }

  CountingPlatform& counter_;
  platform::TimerEvents* events_;
  std::unique_ptr<platform::TimerPeer> inner_;
};

}  // namespace

CountingPlatform::CountingPlatform(std::unique_ptr<platform::Platform> inner, std::string countFile)
    : inner_(std::move(inner)),
      countFile_(std::move(countFile)),
      written_(std::chrono::steady_clock::now()) {}

std::unique_ptr<platform::TimerPeer> CountingPlatform::CreateTimerPeer(
    platform::TimerEvents* events) {
  return std::make_unique<CountingTimer>(*this, *inner_, events);
}

void CountingPlatform::Tick() {
  ++ticks_;
  if (std::chrono::steady_clock::now() - written_ >= std::chrono::seconds(1)) WriteCount();
}

void CountingPlatform::WriteCount() {
  written_ = std::chrono::steady_clock::now();
  if (countFile_.empty()) return;
  if (std::FILE* f = std::fopen(countFile_.c_str(), "w")) {
    std::fprintf(f, "%llu\n", static_cast<unsigned long long>(ticks_));
    std::fclose(f);
  }
}

}  // namespace bench
