#include "platform/qt/swatch_picker.h"

#include <QColorDialog>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <array>

#include "platform/qt/qt_color.h"

namespace qt {

namespace {

// 0xRRGGBB, four rows of eight.
constexpr std::array<std::uint32_t, SwatchPicker::kSwatches> kSwatchRgb = {
    0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0x808080,
    0xC0C0C0, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF,
    0xC0DCC0, 0xA6CAF0, 0xFFFBF0, 0xA0A0A4, 0xFF8000, 0x804000, 0xFF80C0, 0x80FF80,
    0x004000, 0x80C0FF, 0x8000FF, 0xFFFF80, 0x400000, 0xFF8080, 0x00C080, 0x4080C0,
};

base::TColor SwatchColor(int i) {
  const std::uint32_t rgb = kSwatchRgb[static_cast<std::size_t>(i)];
  return base::FromRgb({static_cast<std::uint8_t>(rgb >> 16), static_cast<std::uint8_t>(rgb >> 8),
                        static_cast<std::uint8_t>(rgb)});
}

}  // namespace

SwatchPicker::SwatchPicker(QWidget* parent, base::TColor frameColor)
    : QWidget(parent), frame_(ToQColor(frameColor)) {
  setFocusPolicy(Qt::StrongFocus);
  setAccessibleName(QStringLiteral("Farbe"));
  SetSelectedColor(base::clLime);
}

int SwatchPicker::SwatchOf(base::TColor color) {
  for (int i = 0; i < kSwatches; ++i)
    if (SwatchColor(i) == color) return i;
  return -1;
}

void SwatchPicker::SetSelectedColor(base::TColor color) {
  selected_ = color;
  const int swatch = SwatchOf(color);
  if (swatch >= 0) {
    current_ = swatch;
  } else {
    // Any other colour, system colours included, is kept exactly as given.
    custom_ = color;
    hasCustom_ = true;
    current_ = kCustomCell;
  }
  update();
}

QRect SwatchPicker::CellRect(int cell) const {
  const QRect inner = rect().adjusted(1, 1, -1, -1);
  const int rows = kSwatchRows + 1;
  auto x = [&](int col) { return inner.left() + col * inner.width() / kColumns; };
  auto y = [&](int row) { return inner.top() + row * inner.height() / rows; };
  if (cell < kSwatches) {
    const int row = cell / kColumns, col = cell % kColumns;
    return QRect(QPoint(x(col), y(row)), QPoint(x(col + 1) - 1, y(row + 1) - 1));
  }
  if (cell == kCustomCell)
    return QRect(QPoint(x(0), y(kSwatchRows)), QPoint(x(2) - 1, y(rows) - 1));
  return QRect(QPoint(x(2), y(kSwatchRows)), QPoint(x(kColumns) - 1, y(rows) - 1));
}

int SwatchPicker::CellAt(QPoint pos) const {
  for (int cell = 0; cell <= kMoreCell; ++cell)
    if (CellRect(cell).contains(pos)) return cell;
  return -1;
}

void SwatchPicker::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), palette().button());
  p.setPen(frame_);
  p.drawRect(rect().adjusted(0, 0, -1, -1));
  const int selectedCell = SwatchOf(selected_) >= 0 ? SwatchOf(selected_) : kCustomCell;
  for (int cell = 0; cell <= kMoreCell; ++cell) {
    const QRect r = CellRect(cell);
    if (cell == kMoreCell) {
      p.setPen(palette().color(QPalette::ButtonText));
      p.drawText(r, Qt::AlignCenter, QStringLiteral("Andere …"));
    } else if (cell == kCustomCell && !hasCustom_) {
      p.setPen(QPen(frame_, 1, Qt::DotLine));
      p.drawRect(r.adjusted(2, 2, -3, -3));
    } else {
      const base::TColor color = cell == kCustomCell ? custom_ : SwatchColor(cell);
      p.fillRect(r.adjusted(2, 2, -2, -2), ToQColor(color));
      p.setPen(QColor(128, 128, 128));
      p.drawRect(r.adjusted(2, 2, -3, -3));
    }
    if (cell == selectedCell) {
      p.setPen(QPen(Qt::black, 1));
      p.drawRect(r.adjusted(0, 0, -1, -1));
      p.setPen(QPen(Qt::white, 1));
      p.drawRect(r.adjusted(1, 1, -2, -2));
    }
    if (cell == current_ && hasFocus()) {
      p.setPen(QPen(palette().color(QPalette::Highlight), 1, Qt::DotLine));
      p.drawRect(r.adjusted(0, 0, -1, -1));
    }
  }
}

void SwatchPicker::Activate(int cell) {
  if (cell < 0) return;
  current_ = cell;
  if (cell == kMoreCell) {
    OpenDialog();
  } else if (cell == kCustomCell) {
    if (hasCustom_) selected_ = custom_;
  } else {
    selected_ = SwatchColor(cell);
  }
  update();
}

void SwatchPicker::OpenDialog() {
  const QColor chosen = QColorDialog::getColor(ToQColor(selected_), this, QStringLiteral("Farbe"));
  if (!chosen.isValid()) return;
  custom_ = FromQColor(chosen);
  hasCustom_ = true;
  SetSelectedColor(custom_);
}

void SwatchPicker::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  setFocus(Qt::MouseFocusReason);
  Activate(CellAt(event->position().toPoint()));
}

void SwatchPicker::keyPressEvent(QKeyEvent* event) {
  // Row 4 holds the extra cell (columns 0-1) and the dialog button (columns 2-7).
  auto rowCol = [](int cell) -> std::pair<int, int> {
    if (cell < kSwatches) return {cell / kColumns, cell % kColumns};
    return {kSwatchRows, cell == kCustomCell ? 0 : 2};
  };
  auto cellOf = [](int row, int col) {
    if (row < kSwatchRows) return row * kColumns + col;
    return col < 2 ? kCustomCell : kMoreCell;
  };
  auto [row, col] = rowCol(current_);
  int next = -1;
  switch (event->key()) {
    case Qt::Key_Left:
      next = current_ == kMoreCell ? kCustomCell : (current_ > 0 ? current_ - 1 : current_);
      break;
    case Qt::Key_Right: next = current_ < kMoreCell ? current_ + 1 : current_; break;
    case Qt::Key_Up: next = row > 0 ? cellOf(row - 1, col) : current_; break;
    case Qt::Key_Down: next = row < kSwatchRows ? cellOf(row + 1, col) : current_; break;
    case Qt::Key_Home: next = 0; break;
    case Qt::Key_End: next = kCustomCell; break;
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter: Activate(current_); return;
    default: QWidget::keyPressEvent(event); return;
  }
  if (next == kCustomCell && !hasCustom_) next = event->key() == Qt::Key_End ? kSwatches - 1 : next;
  // The dialog opens only on Space/Enter, and an empty extra cell holds no colour to select.
  if (next == kMoreCell || (next == kCustomCell && !hasCustom_)) {
    current_ = next;
    update();
  } else {
    Activate(next);
  }
}

void SwatchPicker::focusInEvent(QFocusEvent* event) {
  QWidget::focusInEvent(event);
  update();
}

void SwatchPicker::focusOutEvent(QFocusEvent* event) {
  QWidget::focusOutEvent(event);
  update();
}

}  // namespace qt
