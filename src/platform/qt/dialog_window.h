// The settings window: a Qt top-level widget with a title bar and a close box only. It is the
// program's taskbar entry on Linux. Bounds cross the seam as outer bounds in screen pixels.
#pragma once

#include <QPointer>
#include <QWidget>
#include <optional>
#include <vector>

#include "platform/qt/window_base.h"

namespace qt {

class DisplayBackend;

class DialogWindow : public WindowBase {
 public:
  DialogWindow(DisplayBackend& display, const platform::DialogState& state,
               platform::DialogEvents* events);
  ~DialogWindow() override;

  void SetBounds(const platform::TRect& outer) override;
  void SetColor(platform::TColor color) override;
  void SetAlpha(bool enabled, std::uint8_t value) override;
  void SetTopmost(bool topmost) override;
  void SetVisible(bool visible) override;
  void SetEnabled(bool enabled) override;
  void SetBorderStyle(base::TFormBorderStyle) override {}
  void SetCaption(const platform::String& caption) override;
  void BringToFront() override;
  platform::FrameInsets Frame() const override;
  int Dpi() const override;
  std::unique_ptr<platform::ControlPeer> CreateControl(const platform::ControlInfo& info,
                                                       platform::ControlEvents* events) override;

 private:
  class Widget;
  double Ratio() const;
  void ReportBounds();

  DisplayBackend& display_;
  Widget* widget_;
  platform::TRect bounds_;
  bool applying_ = false;
  mutable std::optional<platform::FrameInsets> frame_;
  std::vector<std::pair<int, QPointer<QWidget>>> tabStops_;
  // Every control as it was made, for the labels' buddies (screen readers name a control by
  // its buddy label).
  std::vector<platform::ControlInfo> infos_;
  std::vector<QPointer<QWidget>> widgets_;
};

}  // namespace qt
