#include "platform/qt/dialog_window.h"

#include <QCloseEvent>
#include <QLabel>
#include <QGuiApplication>
#include <QScreen>
#include <algorithm>
#include <chrono>
#include <cmath>

#include "platform/control_order.h"
#include "platform/qt/dialog_controls.h"
#include "platform/qt/display_backend.h"
#include "platform/qt/qt_color.h"
#include "platform/qt/qt_text.h"

namespace qt {

class DialogWindow::Widget : public QWidget {
 public:
  explicit Widget(DialogWindow& owner)
      : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                             Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
        owner_(owner) {}

 protected:
  void closeEvent(QCloseEvent* event) override {
    // The class library decides: its close handler ends the program.
    event->ignore();
    if (owner_.Events()) owner_.Events()->OnCloseRequest();
  }
  void moveEvent(QMoveEvent* event) override {
    QWidget::moveEvent(event);
    owner_.ReportBounds();
  }
  void resizeEvent(QResizeEvent* event) override {
    QWidget::resizeEvent(event);
    owner_.ReportBounds();
  }

 private:
  DialogWindow& owner_;
};

DialogWindow::DialogWindow(DisplayBackend& display, const platform::DialogState& state,
                           platform::DialogEvents* events)
    : WindowBase(events), display_(display), widget_(new Widget(*this)), bounds_(state.bounds) {
  widget_->setAttribute(Qt::WA_DeleteOnClose, false);
  widget_->setFont(ToQFont(state.font, widget_->font()));
  SetCaption(state.caption);
  SetColor(state.color);
  SetBounds(state.bounds);
  if (!state.enabled) SetEnabled(false);
  if (state.alphaBlend) SetAlpha(true, state.alphaBlendValue);
  if (state.topmost) SetTopmost(true);
}

DialogWindow::~DialogWindow() { delete widget_; }

double DialogWindow::Ratio() const {
  const QScreen* screen = widget_->screen();
  return screen ? screen->devicePixelRatio() : 1.0;
}

int DialogWindow::Dpi() const { return static_cast<int>(std::lround(96 * Ratio())); }

platform::FrameInsets DialogWindow::Frame() const {
  if (widget_->testAttribute(Qt::WA_WState_Created)) {
    const auto id = static_cast<NativeWindowId>(widget_->winId());
    if (auto extents = display_.FrameExtents(id)) return *frame_ = *extents;
  }
  if (frame_) return *frame_;
  frame_ = platform::FrameInsets{};
  // NOTE: a window manager may size a window as it was created, whatever came before its
  // map (Mutter on Xwayland does at times, most of a second after the map). So the window
  // itself is made only when it is first shown, at its final size, and until then the window
  // manager is asked what frame it would give a stand-in of the same kind.
  QWidget standIn(nullptr, widget_->windowFlags());
  if (auto extents = display_.AwaitFrameExtents(static_cast<NativeWindowId>(standIn.winId()),
                                                std::chrono::milliseconds(300)))
    *frame_ = *extents;
  return *frame_;
}

void DialogWindow::SetBounds(const platform::TRect& outer) {
  bounds_ = outer;
  const platform::FrameInsets f = Frame();
  const double r = Ratio();
  auto px = [r](int v) { return static_cast<int>(std::lround(v / r)); };
  applying_ = true;
  // The client area inside the frame the window manager adds; placing the client ourselves
  // keeps the outer bounds exact whatever gravity the window manager applies.
  widget_->setGeometry(px(outer.Left + f.left), px(outer.Top + f.top),
                       std::max(1, px(outer.Width - f.left - f.right)),
                       std::max(1, px(outer.Height - f.top - f.bottom)));
  applying_ = false;
}

void DialogWindow::ReportBounds() {
  if (applying_ || !widget_->isVisible() || !Events()) return;
  const double r = Ratio();
  const QRect g = widget_->frameGeometry();
  const platform::TRect now{
      static_cast<int>(std::lround(g.x() * r)), static_cast<int>(std::lround(g.y() * r)),
      static_cast<int>(std::lround(g.width() * r)), static_cast<int>(std::lround(g.height() * r))};
  if (now == bounds_) return;
  bounds_ = now;
  Events()->OnBoundsChanged(now);
}

void DialogWindow::SetColor(platform::TColor color) {
  if (color == base::clBtnFace) {
    widget_->setPalette(QPalette());  // the desktop's own dialog colour
    return;
  }
  QPalette palette = widget_->palette();
  palette.setColor(QPalette::Window, ToQColor(color));
  widget_->setPalette(palette);
}

void DialogWindow::SetAlpha(bool enabled, std::uint8_t value) {
  widget_->setWindowOpacity(enabled ? value / 255.0 : 1.0);
}

void DialogWindow::SetTopmost(bool topmost) {
  const bool shown = widget_->isVisible();
  widget_->setWindowFlag(Qt::WindowStaysOnTopHint, topmost);
  if (shown) widget_->show();  // changing window flags hides the window
}

void DialogWindow::SetVisible(bool visible) {
  if (visible) {
    widget_->show();
    display_.KeepPixels(static_cast<NativeWindowId>(widget_->winId()));
    display_.WatchPointerOver(static_cast<NativeWindowId>(widget_->winId()));
    widget_->raise();
    widget_->activateWindow();
  } else {
    widget_->hide();
  }
}

void DialogWindow::SetEnabled(bool enabled) { widget_->setEnabled(enabled); }

void DialogWindow::SetCaption(const platform::String& caption) {
  widget_->setWindowTitle(ToQString(caption));
}

void DialogWindow::BringToFront() {
  widget_->raise();
  widget_->activateWindow();
}

std::unique_ptr<platform::ControlPeer> DialogWindow::CreateControl(
    const platform::ControlInfo& info, platform::ControlEvents* events) {
  CreatedControl made = CreateDialogControl(widget_, info, events);
  if (info.tabOrder >= 0) {
    tabStops_.emplace_back(info.tabOrder, made.widget);
    std::stable_sort(tabStops_.begin(), tabStops_.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::erase_if(tabStops_, [](const auto& stop) { return stop.second.isNull(); });
    for (std::size_t i = 1; i < tabStops_.size(); ++i)
      QWidget::setTabOrder(tabStops_[i - 1].second, tabStops_[i].second);
    // The first tab stop holds the focus when the window opens.
    tabStops_.front().second->setFocus(Qt::OtherFocusReason);
  }
  infos_.push_back(info);
  widgets_.emplace_back(made.widget);
  for (std::size_t i = 0; i < infos_.size(); ++i) {
    auto* label = qobject_cast<QLabel*>(widgets_[i].data());
    const int named = platform::LabelledControl(infos_, i);
    if (label && named >= 0) label->setBuddy(widgets_[static_cast<std::size_t>(named)]);
  }
  return std::move(made.peer);
}

}  // namespace qt
