// A periodic timer that fires OnTimer on the GUI thread.
#pragma once

#include <memory>

#include "forms/object.h"
#include "platform/platform.h"

namespace forms {

class TTimer : public TObject, private platform::TimerEvents {
 public:
  explicit TTimer(TObject* owner);
  ~TTimer() override;

  bool Enabled() const { return enabled_; }
  // Compares first; switching on (re)starts the period and raises EOutOfResources when the
  // system has no timer left.
  void SetEnabled(bool enabled);
  unsigned Interval() const { return interval_; }
  void SetInterval(unsigned interval);
  const TNotifyEvent& OnTimer() const { return onTimer_; }
  void SetOnTimer(TNotifyEvent handler);

 private:
  void UpdateTimer();
  void OnTimer() override;

  bool enabled_ = true;
  unsigned interval_ = 1000;
  TNotifyEvent onTimer_;
  std::unique_ptr<platform::TimerPeer> peer_;
};

}  // namespace forms
