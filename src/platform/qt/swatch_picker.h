// The colour picker of the settings window: draws the grid of swatches the class library lays
// out (ColorGridView) and forwards keys and clicks to it; opens the colour dialog when asked.
#pragma once

#include <QColor>
#include <QWidget>

#include "platform/platform.h"

namespace qt {

class SwatchPicker : public QWidget {
 public:
  // frameColor: the flat frame around the grid and around the empty custom cell.
  SwatchPicker(QWidget* parent, base::TColor frameColor, platform::ControlEvents* events);

  void SetGrid(const platform::ColorGridView& grid);
  bool OpenColorDialog(base::TColor initial, base::TColor& chosen);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  QRect CellRect(int cell) const;
  void PaintCell(QPainter& p, int cell) const;

  QColor frame_;
  platform::ControlEvents* events_;
  platform::ColorGridView grid_;
};

}  // namespace qt
