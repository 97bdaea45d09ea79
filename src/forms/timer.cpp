#include "forms/timer.h"

#include "forms/application.h"
#include "forms/exceptions.h"

namespace forms {

TTimer::TTimer(TObject* /*owner*/)
    : peer_(Application->Platform().CreateTimerPeer(this)) {}

TTimer::~TTimer() = default;

void TTimer::SetEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  UpdateTimer();
}

void TTimer::SetInterval(unsigned interval) {
  if (interval == interval_) return;
  interval_ = interval;
  UpdateTimer();
}

void TTimer::SetOnTimer(TNotifyEvent handler) {
  onTimer_ = std::move(handler);
  UpdateTimer();
}

void TTimer::UpdateTimer() {
  peer_->Stop();
  if (enabled_ && interval_ != 0 && onTimer_) {
    if (!peer_->Start(interval_)) throw EOutOfResources(kNoTimers);
  }
}

void TTimer::OnTimer() {
  Application->Dispatch([this] {
    if (onTimer_) onTimer_(this);
  });
}

}  // namespace forms
