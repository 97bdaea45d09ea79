// The colour picker: its palette and keyboard model, the grid's geometry every backend draws
// by, and the picker in the settings window on the headless backend (keys, clicks, dialog).
#include "fixture.h"
#include "forms/color_palette.h"
#include "platform/color_grid_cells.h"

using forms::TColor;
using forms::TColorGrid;
using platform::GridKey;

namespace {

// Cells of the standard palette.
constexpr int kBlack = 0, kYellow = 8, kOlive = 9, kLime = 10, kGreen = 11;
// Cell numbers count row by row, eight to a row: kBlue = 15 is row 1, column 7, and kMore = 23 is
// row 2, column 7, both counted from 0.
constexpr int kNavy = 14, kBlue = 15, kCustom = 22, kMore = 23;
// Colour values keep red in the lowest byte and blue in the highest: 0xFF0000 is blue, 0x00FFFF
// yellow.
constexpr TColor kOwn = 0x123456;  // no swatch

// The grid starts with the cell of start both selected and focused; focused and selected are what
// is expected after all keys were pressed in order.
struct KeyCase {
  const char* what;
  TColor start;
  std::vector<GridKey> keys;
  int focused;
  TColor selected;
};

}  // namespace

TEST(ColorPalette, FillsThreeRowsOfEightWithTheCustomAndTheDialogCellLast) {
  const auto view = TColorGrid(forms::clLime).View();
  EXPECT_EQ(view.columns, 8);
  EXPECT_EQ(view.rows, 3);
  ASSERT_EQ(view.cells.size(), 24u);
  EXPECT_EQ(view.cells[kLime].color, forms::clLime);
  EXPECT_EQ(view.cells[kCustom].kind, platform::ColorCellKind::Custom);
  EXPECT_FALSE(view.cells[kCustom].filled);
  EXPECT_EQ(view.cells[kMore].kind, platform::ColorCellKind::More);
  // No two swatches may share a colour, as a colour has to lead back to a single cell.
  for (int i = 0; i < kCustom; ++i) {
    EXPECT_EQ(view.cells[i].kind, platform::ColorCellKind::Swatch) << i;
    for (int j = 0; j < i; ++j) EXPECT_NE(view.cells[i].color, view.cells[j].color) << i;
  }
  EXPECT_EQ(view.selected, kLime);
  EXPECT_EQ(view.focused, kLime);
}

TEST(ColorPalette, KeyboardModel) {
  using enum GridKey;
  // Crossing rows starts at cell 7, the end of row 0, and goes 8, 7, 8. 0xC0DCC0 is cell 21: Right
  // skips the empty custom cell 22 and lands on 23. Down from navy, 14, would hit 22 and so stays,
  // while blue, 15, reaches 23. With kOwn as start, selecting black leaves cell 22 filled, so End,
  // Left and Space select kOwn again.
  const KeyCase cases[] = {
      {"arrows move the focus only", forms::clLime, {Right}, kGreen, forms::clLime},
      {"space selects", forms::clLime, {Right, Space}, kGreen, 0x008000},
      {"enter selects", forms::clLime, {Left, Left, Enter}, kYellow, 0x00FFFF},
      {"left and right cross rows", 0x0080FF, {Right, Left, Right}, kYellow, 0x0080FF},
      {"no wrap at the first cell", 0x000000, {Left, Up, Space}, kBlack, 0x000000},
      {"no wrap at the bottom row", 0xC0DCC0, {Down, Right, Right}, kMore, 0xC0DCC0},
      {"up and down keep the column", forms::clLime, {Up, Down, Down, Up}, kLime, forms::clLime},
      {"an empty custom cell is skipped", 0xC0DCC0, {Right}, kMore, 0xC0DCC0},
      {"and is no target for Down", 0x800000, {Down}, kNavy, 0x800000},
      {"Down reaches the dialog cell", 0xFF0000, {Down}, kMore, 0xFF0000},
      {"Home and End", forms::clLime, {End, Home}, kBlack, forms::clLime},
      {"End goes to the dialog cell", forms::clLime, {End}, kMore, forms::clLime},
      {"a colour outside the palette sits in the custom cell", kOwn, {}, kCustom, kOwn},
      {"a system colour too", forms::clBtnFace, {}, kCustom, forms::clBtnFace},
      {"the custom cell keeps its colour", kOwn, {Home, Space, End, Left, Space}, kCustom, kOwn},
      {"a filled custom cell is a stop", kOwn, {Left, Right, Down}, kCustom, kOwn},
  };
  for (const auto& c : cases) {
    TColorGrid grid(c.start);
    // No case presses Space or Enter on the dialog cell, so a request for the dialog is wrong
    // after each key.
    for (GridKey key : c.keys) EXPECT_FALSE(grid.Key(key).OpenDialog) << c.what;
    EXPECT_EQ(grid.FocusedCell(), c.focused) << c.what;
    EXPECT_EQ(grid.Selected(), c.selected) << c.what;
  }
}

TEST(ColorPalette, ChangesTellWhatMoved) {
  TColorGrid grid(forms::clLime);
  // Up goes from lime, cell 10, to cell 2; the selection stays on lime until Space.
  auto change = grid.Key(GridKey::Up);  // row 0, column 2: gray
  EXPECT_TRUE(change.FocusMoved);
  EXPECT_FALSE(change.SelectionChanged);
  change = grid.Key(GridKey::Space);
  EXPECT_FALSE(change.FocusMoved);
  EXPECT_TRUE(change.SelectionChanged);
  EXPECT_FALSE(grid.Key(GridKey::Space).Any());  // selected already
  EXPECT_FALSE(grid.Key(GridKey::Up).Any());     // top row
  EXPECT_TRUE(grid.Click(kMore).OpenDialog);
  EXPECT_TRUE(grid.Key(GridKey::Enter).OpenDialog);
  // Asking for the dialog changes no colour: the gray chosen by Space is still selected.
  EXPECT_EQ(grid.Selected(), 0x808080);  // the dialog's answer is the picker's business
}

TEST(ColorPalette, ClicksSelectWhatTheyHit) {
  TColorGrid grid(forms::clLime);
  EXPECT_FALSE(grid.Click(-1).Any());       // between cells
  EXPECT_FALSE(grid.Click(kCustom).Any());  // empty
  EXPECT_FALSE(grid.Click(99).Any());
  EXPECT_EQ(grid.FocusedCell(), kLime);
  const auto change = grid.Click(kBlue);
  EXPECT_TRUE(change.FocusMoved && change.SelectionChanged);
  EXPECT_EQ(grid.Selected(), 0xFF0000);
  // Select puts kOwn into the custom cell. Choosing olive moves the selection away but does not
  // empty that cell, so a click on it, ignored above while it was empty, now brings kOwn back.
  grid.Select(kOwn);
  grid.Click(kOlive);
  EXPECT_EQ(grid.Selected(), 0x008080);
  grid.Click(kCustom);
  EXPECT_EQ(grid.Selected(), kOwn);
  EXPECT_EQ(grid.SelectedCell(), kCustom);
}

TEST(ColorGridCells, TheGridFillsThePickerAtEveryScale) {
  const auto view = TColorGrid(forms::clLime).View();
  struct Case {
    int width, height, cell;
    base::TRect bounds;
  };
  // Bounds are left, top, width and height. 144 / 8 gives columns of 18 and 90 / 3 rows of 30, so
  // the last cell starts at 126, 60. At 145 x 91 it still starts there but is 19 x 31, leaving no
  // uncovered strip at the edge.
  const Case cases[] = {
      {144, 90, 0, {0, 0, 18, 30}},
      {144, 90, kMore, {126, 60, 18, 30}},
      {216, 135, kMore, {189, 90, 27, 45}},  // 150 %
      {145, 91, 0, {0, 0, 18, 30}},
      {145, 91, kMore, {126, 60, 19, 31}},  // the pixel left over: last column and row
  };
  for (const auto& c : cases)
    EXPECT_EQ(platform::ColorCellBounds(view, c.cell, c.width, c.height), c.bounds)
        << c.width << "x" << c.height << " cell " << c.cell;
  // The right and bottom edges are exclusive: x = 143 is the last column, x = 144 is outside. The
  // point 17, 30 is in column 0 and, as row 1 begins at y = 30, in cell 8.
  EXPECT_EQ(platform::ColorCellAt(view, {0, 0}, 144, 90), kBlack);
  EXPECT_EQ(platform::ColorCellAt(view, {143, 89}, 144, 90), kMore);
  EXPECT_EQ(platform::ColorCellAt(view, {17, 30}, 144, 90), 8);
  EXPECT_EQ(platform::ColorCellAt(view, {144, 0}, 144, 90), -1);
  EXPECT_EQ(platform::ColorCellAt(view, {5, -1}, 144, 90), -1);
}

class ColorPickerTest : public ProgramTest {
 protected:
  nullplatform::NullControl& Picker() { return *np->FindControl(u"Color"); }
  void Apply() { np->FindControl(u"Button1")->Click(); }
};

TEST_F(ColorPickerTest, AStoredColourOutsideThePaletteIsShownAndStoredBack) {
  // 1193046 is 0x123456, kOwn, in decimal. It has to be seeded before Start(), which loads it.
  np->registry.SeedString(kKey, u"Color", u"1193046");
  Start();
  const auto& grid = Picker().Grid();
  EXPECT_EQ(grid.selected, kCustom);
  EXPECT_EQ(grid.focused, kCustom);
  EXPECT_EQ(grid.cells[kCustom].color, kOwn);
  EXPECT_TRUE(grid.cells[kCustom].filled);
  EXPECT_EQ(Stored(u"Color"), u"1193046");
}

TEST_F(ColorPickerTest, KeysAndClicksReachTheBarsThroughApply) {
  Start();
  Picker().Press(GridKey::Right);
  EXPECT_EQ(Picker().Grid().focused, kGreen);
  // The focus has moved to green, yet lime stays selected until Space.
  EXPECT_EQ(Picker().SelectedColor(), forms::clLime);
  Picker().Press(GridKey::Space);
  EXPECT_EQ(Picker().SelectedColor(), 0x008000);
  Apply();
  EXPECT_EQ(FormM->FFarbe, 0x008000);
  // x = 126 + 9 = 135 is the middle of the last column, y = 45 the middle of the second row, which
  // gives cell 8 + 7 = 15, blue. 16711680 below is 0xFF0000 in decimal.
  Picker().ClickAt({144 * 7 / 8 + 9, 45});  // row 2, column 8
  Apply();
  EXPECT_EQ(Stored(u"Color"), u"16711680");  // blue
  EXPECT_EQ(Picker().Grid().focused, kBlue);
}

TEST_F(ColorPickerTest, TheDialogStartsAtTheSelectedColourAndItsAnswerIsSelected) {
  Start();
  Picker().Press(GridKey::End);
  // With no answer prepared, the headless dialog counts as cancelled: the selection stays on lime
  // while the focus remains on the dialog cell.
  Picker().Press(GridKey::Enter);  // cancelled
  EXPECT_EQ(Picker().dialogsOpened, 1);
  EXPECT_EQ(Picker().dialogInitial, forms::clLime);
  EXPECT_EQ(Picker().SelectedColor(), forms::clLime);
  EXPECT_EQ(Picker().Grid().focused, kMore);
  Picker().Pick(0x0000FF);  // a swatch's colour: the swatch is selected
  EXPECT_EQ(Picker().Grid().selected, 6);
  // A colour that has a swatch does not fill the custom cell.
  EXPECT_FALSE(Picker().Grid().cells[kCustom].filled);
  Picker().Pick(kOwn);
  EXPECT_EQ(Picker().Grid().selected, kCustom);
  EXPECT_EQ(Picker().Grid().focused, kCustom);
  EXPECT_EQ(FormSettings->Color->SelectedColor(), kOwn);
  // Enter opened the dialog once, and each of the two Pick calls once more.
  EXPECT_EQ(Picker().dialogsOpened, 3);
}
