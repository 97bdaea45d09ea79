// The colour picker's palette and keyboard model: which colours it offers in which order, the
// grid they fill, which cell the keyboard is on and which colour is selected. TRzColorPicker
// runs it; a backend only draws the grid it lays out and forwards keys and clicks.
#pragma once

#include <span>

#include "forms/types.h"
#include "platform/platform.h"

namespace forms {

// Swatches in reading order; the custom cell and the "…" cell (the colour dialog) follow them
// and fill the grid's last row.
struct TColorPalette {
  int Columns = 0;
  int Rows = 0;
  std::span<const TColor> Swatches;
};

// The picker's palette on every system: the sixteen basic colours and six named ones.
const TColorPalette& StandardPalette();

// What one input changed: the grid to draw again, the value and focus a screen reader follows.
struct TColorGridChange {
  bool FocusMoved = false;
  bool SelectionChanged = false;
  bool OpenDialog = false;  // the user asked for the colour dialog
  bool Any() const { return FocusMoved || SelectionChanged || OpenDialog; }
  TColorGridChange& operator|=(const TColorGridChange& other);
};

// The keyboard model. Left and Right move through the cells in reading order, Up and Down by a
// row; none of them wraps at the grid's edges. Home and End go to the first and the last cell.
// Space and Enter select the cell the keyboard is on: a swatch's or the custom colour, or on
// the "…" cell, the colour dialog. A click does the same to the cell clicked. A colour that is
// no swatch (a stored one, a system colour, one from the dialog) goes to the custom cell, which
// keeps it while a swatch is tried; until it holds a colour the custom cell is skipped.
class TColorGrid {
 public:
  explicit TColorGrid(TColor selected, const TColorPalette& palette = StandardPalette());

  TColor Selected() const { return selected_; }
  int SelectedCell() const;
  int FocusedCell() const { return focused_; }
  int CustomCell() const { return static_cast<int>(palette_->Swatches.size()); }
  int MoreCell() const { return CustomCell() + 1; }
  int CellCount() const { return MoreCell() + 1; }
  bool HasCustom() const { return hasCustom_; }

  // The program (or the colour dialog) selects a colour; the keyboard moves to its cell.
  TColorGridChange Select(TColor color);
  TColorGridChange Key(platform::GridKey key);
  TColorGridChange Click(int cell);

  platform::ColorGridView View() const;

 private:
  int SwatchOf(TColor color) const;
  bool IsStop(int cell) const;
  TColorGridChange MoveTo(int cell);
  TColorGridChange Activate(int cell);

  const TColorPalette* palette_;
  TColor selected_;
  TColor custom_ = 0;
  bool hasCustom_ = false;
  int focused_ = 0;
};

}  // namespace forms
