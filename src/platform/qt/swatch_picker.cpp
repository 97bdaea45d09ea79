/*
 * Paints a grid of colour cells and turns mouse and key input into calls on events_. The picker
 * decides nothing itself: a click or key only reports, and a changed selection or focused cell
 * shows once SetGrid hands in a new grid. Painting and hit testing both work from grid_ and the
 * widget's current size, so they agree after a resize without any stored layout. events_ may be
 * null; input then has no effect on the grid.
 */
#include "platform/qt/swatch_picker.h"

#include <QColorDialog>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <optional>
#include <qdrawutil.h>

#include "platform/color_grid_cells.h"
#include "platform/qt/qt_color.h"
#include "platform/qt/qt_text.h"

namespace qt {

namespace {

using platform::ColorCellKind;
using platform::GridKey;

std::optional<GridKey> ToGridKey(int key) {
  switch (key) {
    case Qt::Key_Left: return GridKey::Left;
    case Qt::Key_Right: return GridKey::Right;
    case Qt::Key_Up: return GridKey::Up;
    case Qt::Key_Down: return GridKey::Down;
    case Qt::Key_Home: return GridKey::Home;
    case Qt::Key_End: return GridKey::End;
    case Qt::Key_Space: return GridKey::Space;
    case Qt::Key_Return:
    case Qt::Key_Enter: return GridKey::Enter;
    // Keys without a grid meaning come back empty, so that keyPressEvent can leave them to
    // QWidget.
    default: return std::nullopt;
  }
}

// A one-pixel frame just inside r.
void Frame(QPainter& p, const QRect& r, const QColor& color) {
  p.setPen(QPen(color, 1));
  p.setBrush(Qt::NoBrush);
  // Qt draws an outline one pixel wider and higher than its rectangle. For r at 0 with width 10
  // the adjusted width is 9, and the lines fall on columns 0 and 9, both inside r.
  p.drawRect(r.adjusted(0, 0, -1, -1));
}

}  // namespace

SwatchPicker::SwatchPicker(QWidget* parent, base::TColor frameColor,
                           platform::ControlEvents* events)
    : QWidget(parent), frame_(ToQColor(frameColor)), events_(events) {
  setFocusPolicy(Qt::StrongFocus);
  setAccessibleName(QStringLiteral("Farbe"));
}

void SwatchPicker::SetGrid(const platform::ColorGridView& grid) {
  grid_ = grid;
  update();
  // Screen readers read the selected colour as the picker's description (Qt reports a change).
  const auto selected = static_cast<std::size_t>(grid_.selected);
  // A selection outside the cells clears the description; otherwise a screen reader would go on
  // reading the previous colour.
  if (grid_.selected < 0 || selected >= grid_.cells.size()) {
    setAccessibleDescription({});
    return;
  }
  // The text is made from the resolved RGB values, so a system colour is read out as the colour
  // that is painted.
  const QColor color = ToQColor(grid_.cells[selected].color);
  setAccessibleDescription(
      ToQString(platform::ColorValueText(color.red(), color.green(), color.blue())));
}

QRect SwatchPicker::CellRect(int cell) const {
  const base::TRect r = platform::ColorCellBounds(grid_, cell, width(), height());
  return {r.Left, r.Top, r.Width, r.Height};
}

void SwatchPicker::PaintCell(QPainter& p, int cell) const {
  const QRect r = CellRect(cell);
  const int inset = platform::kSwatchInset96;  // Qt's pixels are 96-dpi units
  const QRect inner = r.adjusted(inset, inset, -inset, -inset);
  const platform::ColorCell& c = grid_.cells[static_cast<std::size_t>(cell)];
  // The kind is tested before filled, so the cell that shows the ellipsis is drawn as a button
  // whatever its colour fields hold.
  if (c.kind == ColorCellKind::More) {
    qDrawWinButton(&p, inner, palette(), false, &palette().button());
    p.setPen(palette().color(QPalette::ButtonText));
    p.drawText(inner, Qt::AlignCenter, QStringLiteral("\u2026"));
  } else if (!c.filled) {
    Frame(p, inner, frame_);
  } else {
    p.fillRect(inner, ToQColor(c.color));
    Frame(p, inner, palette().color(QPalette::Dark));
  }
  // Three nested rings at 1, 2 and 3 pixels from the cell's edge, dark, light, dark, so that the
  // mark stands out against both dark and light swatches.
  if (cell == grid_.selected) {
    const QColor dark = palette().color(QPalette::WindowText);
    Frame(p, r.adjusted(1, 1, -1, -1), dark);
    Frame(p, r.adjusted(2, 2, -2, -2), palette().color(QPalette::Base));
    Frame(p, r.adjusted(3, 3, -3, -3), dark);
  }
  // The dotted frame uses the outermost pixel, offset 0, which the selection rings leave free. A
  // cell that is both selected and focused shows both marks.
  if (cell == grid_.focused && hasFocus()) {
    p.setPen(QPen(palette().color(QPalette::WindowText), 1, Qt::DotLine));
    p.setBrush(Qt::NoBrush);
    p.drawRect(r.adjusted(0, 0, -1, -1));
  }
}

void SwatchPicker::paintEvent(QPaintEvent*) {
  QPainter p(this);
  // Background and outer frame come first, as the cells are painted over them.
  p.fillRect(rect(), palette().button());
  Frame(p, rect(), frame_);
  for (int cell = 0; cell < static_cast<int>(grid_.cells.size()); ++cell) PaintCell(p, cell);
}

bool SwatchPicker::OpenColorDialog(base::TColor initial, base::TColor& chosen) {
  // Qt's own dialog, in German like every text of the program; a desktop theme's native one
  // (GTK's) speaks the desktop's language and needs the glib event loop, which the X11 route
  // does without.
  const QColor color = QColorDialog::getColor(ToQColor(initial), this, QStringLiteral("Farbe"),
                                              QColorDialog::DontUseNativeDialog);
  // Cancelling yields an invalid colour. chosen then keeps its old value, so callers must look at
  // the result before using it.
  if (!color.isValid()) return false;
  chosen = FromQColor(color);
  return true;
}

void SwatchPicker::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  setFocus(Qt::MouseFocusReason);
  const QPoint pos = event->position().toPoint();
  if (events_)
    events_->OnGridClick(platform::ColorCellAt(grid_, {pos.x(), pos.y()}, width(), height()));
}

void SwatchPicker::keyPressEvent(QKeyEvent* event) {
  const auto key = ToGridKey(event->key());
  // Ctrl, Alt and Meta combinations go to QWidget, which ignores them so that the parent can use
  // them as shortcuts. Shift is not in the mask: Shift+Left still moves as Left.
  if (!key || event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) {
    QWidget::keyPressEvent(event);
    return;
  }
  if (events_) events_->OnGridKey(*key);
}

void SwatchPicker::focusInEvent(QFocusEvent* event) {
  QWidget::focusInEvent(event);
  // PaintCell asks hasFocus, so the dotted frame has to be redrawn whenever focus comes or goes.
  update();
}

void SwatchPicker::focusOutEvent(QFocusEvent* event) {
  QWidget::focusOutEvent(event);
  update();
}

}  // namespace qt
