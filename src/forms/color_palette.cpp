/*
 * Turns keys, clicks and colours set by the program into a new grid state, and reports in a
 * TColorGridChange what the caller must redraw or open. Key and Click lead to MoveTo or Activate,
 * Activate may go on to Select, and Select moves the focus through MoveTo again, so the flags of
 * one input are merged with |=. The colour dialog is only requested here: the caller runs it and
 * passes the result to Select.
 */
#include "forms/color_palette.h"

#include <algorithm>
#include <array>

namespace forms {

namespace {

// TColor values (0x00BBGGRR), three rows of eight with the custom and the "…" cell last.
// clang-format off
constexpr std::array<TColor, 22> kStandardSwatches = {
    0x000000, 0x404040, 0x808080, 0xC0C0C0, 0xFFFFFF, 0x000080, 0x0000FF, 0x0080FF,  // black … orange
    0x00FFFF, 0x008080, 0x00FF00, 0x008000, 0x808000, 0xFFFF00, 0x800000, 0xFF0000,  // yellow … blue
    0x800080, 0xFF00FF, 0x2A2AA5, 0xCBC0FF, 0xF0CAA6, 0xC0DCC0,  // purple … money green
};
// clang-format on
constexpr int kStandardColumns = 8;
constexpr int kStandardRows = 3;
// 8 × 3 = 24 cells: the swatches take 0 to 21, the custom cell is 22 and the "…" cell 23.
static_assert(kStandardColumns * kStandardRows == kStandardSwatches.size() + 2,
              "the swatches, the custom cell and the dialog cell fill the grid");

}  // namespace

const TColorPalette& StandardPalette() {
  static const TColorPalette palette{kStandardColumns, kStandardRows, kStandardSwatches};
  return palette;
}

TColorGridChange& TColorGridChange::operator|=(const TColorGridChange& other) {
  FocusMoved = FocusMoved || other.FocusMoved;
  SelectionChanged = SelectionChanged || other.SelectionChanged;
  OpenDialog = OpenDialog || other.OpenDialog;
  return *this;
}

// The grid keeps the palette's address only, so the palette must outlive it. selected_ already
// holds the colour when Select runs; the call is there to fill the custom cell for a colour that
// is no swatch and to put the focus on the right cell.
TColorGrid::TColorGrid(TColor selected, const TColorPalette& palette)
    : palette_(&palette), selected_(selected) {
  Select(selected);
}

int TColorGrid::SwatchOf(TColor color) const {
  // Compares exact values; if a palette held a colour twice, the first cell would win.
  const auto& swatches = palette_->Swatches;
  const auto it = std::find(swatches.begin(), swatches.end(), color);
  return it == swatches.end() ? -1 : static_cast<int>(it - swatches.begin());
}

int TColorGrid::SelectedCell() const {
  const int swatch = SwatchOf(selected_);
  return swatch >= 0 ? swatch : CustomCell();
}

bool TColorGrid::IsStop(int cell) const {
  return cell >= 0 && cell < CellCount() && (cell != CustomCell() || hasCustom_);
}

TColorGridChange TColorGrid::Select(TColor color) {
  TColorGridChange change;
  change.SelectionChanged = color != selected_;
  selected_ = color;
  if (SwatchOf(color) < 0) {
    // Kept exactly as given, system colours included.
    custom_ = color;
    // Must be set before the MoveTo below, which refuses the custom cell while it is empty.
    hasCustom_ = true;
  }
  change |= MoveTo(SelectedCell());
  return change;
}

TColorGridChange TColorGrid::MoveTo(int cell) {
  TColorGridChange change;
  // A cell outside the grid or an empty custom cell leaves the focus where it is; Up and Down rely
  // on this instead of checking the edges.
  if (!IsStop(cell) || cell == focused_) return change;
  focused_ = cell;
  change.FocusMoved = true;
  return change;
}

TColorGridChange TColorGrid::Activate(int cell) {
  TColorGridChange change = MoveTo(cell);
  if (cell == MoreCell()) {
    change.OpenDialog = true;
  } else if (cell == CustomCell()) {
    if (hasCustom_) change |= Select(custom_);
  } else if (cell >= 0 && cell < CustomCell()) {
    change |= Select(palette_->Swatches[static_cast<std::size_t>(cell)]);
  }
  return change;
}

TColorGridChange TColorGrid::Key(platform::GridKey key) {
  using platform::GridKey;
  const int columns = palette_->Columns;
  switch (key) {
    case GridKey::Left:
      // From the "…" cell (23), Left lands on 21 while the custom cell (22) is empty.
      for (int cell = focused_ - 1; cell >= 0; --cell)
        if (IsStop(cell)) return MoveTo(cell);
      return {};
    case GridKey::Right:
      for (int cell = focused_ + 1; cell < CellCount(); ++cell)
        if (IsStop(cell)) return MoveTo(cell);
      return {};
    // Up from cell 3 aims at -5 and stays put. Down from 14 aims at 22, and also stays if the
    // custom cell is empty: unlike Left and Right, a vertical move does not look for another stop.
    case GridKey::Up: return MoveTo(focused_ - columns);
    case GridKey::Down: return MoveTo(focused_ + columns);
    case GridKey::Home: return MoveTo(0);
    case GridKey::End: return MoveTo(MoreCell());
    case GridKey::Space:
    case GridKey::Enter: return Activate(focused_);
  }
  return {};
}

TColorGridChange TColorGrid::Click(int cell) {
  if (!IsStop(cell)) return {};
  return Activate(cell);
}

platform::ColorGridView TColorGrid::View() const {
  platform::ColorGridView view;
  view.columns = palette_->Columns;
  view.rows = palette_->Rows;
  view.cells.reserve(static_cast<std::size_t>(CellCount()));
  for (TColor color : palette_->Swatches) view.cells.push_back({.color = color});
  // Pushed in the order CustomCell and MoreCell count on. The colour 0 of an empty custom cell
  // would read as black, so filled tells the two apart.
  view.cells.push_back({.kind = platform::ColorCellKind::Custom,
                        .color = hasCustom_ ? custom_ : 0,
                        .filled = hasCustom_});
  view.cells.push_back({.kind = platform::ColorCellKind::More});
  view.selected = SelectedCell();
  view.focused = focused_;
  return view;
}

}  // namespace forms
