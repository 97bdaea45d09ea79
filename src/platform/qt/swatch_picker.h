// The colour picker of the settings window: a grid of swatches (the basic colours, lime among
// them), a cell for any other colour it is given or the user chooses, and a button cell that
// opens the colour dialog. Mouse and keyboard (arrows, Home/End, Space/Enter) select.
#pragma once

#include <QColor>
#include <QWidget>

#include "base/types.h"

namespace qt {

class SwatchPicker : public QWidget {
 public:
  // frameColor: the flat frame around the grid and around the empty extra cell.
  SwatchPicker(QWidget* parent, base::TColor frameColor);

  void SetSelectedColor(base::TColor color);
  base::TColor SelectedColor() const { return selected_; }

  static constexpr int kColumns = 8;
  static constexpr int kSwatchRows = 4;
  static constexpr int kSwatches = kColumns * kSwatchRows;
  // Cells after the swatches: the extra colour, then the dialog button.
  static constexpr int kCustomCell = kSwatches;
  static constexpr int kMoreCell = kSwatches + 1;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  QRect CellRect(int cell) const;
  int CellAt(QPoint pos) const;
  void Activate(int cell);
  void OpenDialog();
  static int SwatchOf(base::TColor color);

  QColor frame_;
  base::TColor selected_ = base::clLime;
  base::TColor custom_ = base::clLime;
  bool hasCustom_ = false;
  int current_ = 0;  // the cell the keyboard is on
};

}  // namespace qt
