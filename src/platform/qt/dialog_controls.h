// The settings window's controls as Qt widgets behind the ControlPeer interface.
#pragma once

#include <QFont>
#include <QWidget>
#include <memory>

#include "platform/platform.h"

namespace qt {

// Builds the widget for info inside parent (positions in Qt's device-independent pixels,
// which are the layout's 96-dpi units) and returns its peer and widget.
struct CreatedControl {
  std::unique_ptr<platform::ControlPeer> peer;
  QWidget* widget = nullptr;
};
// A layout font (negative height: pixels at 96 dpi) on top of base.
QFont ToQFont(const base::TFontSpec& info, const QFont& base);

CreatedControl CreateDialogControl(QWidget* parent, const platform::ControlInfo& info,
                                   platform::ControlEvents* events);

}  // namespace qt
