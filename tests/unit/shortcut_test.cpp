/*
 * Checks how German shortcut texts become the key code and modifier bits a system hotkey needs. A
 * text goes through TextToShortCut into one packed value, ShortCutToKey splits that into key and
 * shift state, and ShiftStateToHotKeyModifiers translates the state. Text that names no key gives
 * 0 for the whole value, modifiers included. Further tests cover very long texts, the packed bits
 * and the way back from key code to name.
 */
#include "forms/shortcut.h"

#include "app/FSettings.h"
#include "fixture.h"
#include "forms/strings.h"

using forms::ShortCutToKey;
using forms::TextToShortCut;

// The modifiers are the system's hotkey flags added up: Alt 1, Strg 2, Umsch 4, so Umsch+Strg
// gives 6.
struct ShortcutCase {
  const char16_t* text;
  unsigned key;
  unsigned modifiers;
};

// GoogleTest finds this by its parameter type and uses it to name a failing case by its text.
inline void PrintTo(const ShortcutCase& c, std::ostream* os) { *os << forms::StringToUtf8(c.text); }

class ShortcutTextTest : public ProgramTest, public ::testing::WithParamInterface<ShortcutCase> {
 protected:
  ShortcutTextTest() {
    // Names the system gives keys outside the fixed table.
    np->keyNames[0x12] = u"Alt";
    np->keyNames[0xBA] = u"Ü";
    np->keyNames[0x91] = u"Rollen";
  }
};

TEST_P(ShortcutTextTest, GivesKeyAndHotkeyModifiers) {
  unsigned key = 0;
  forms::TShiftState shift = 0;
  ShortCutToKey(TextToShortCut(GetParam().text), key, shift);
  EXPECT_EQ(key, GetParam().key);
  EXPECT_EQ(ShiftStateToHotKeyModifiers(shift), GetParam().modifiers);
}

// Modifiers count only as prefixes ending in a plus: Strg+Alt strips Strg and looks up Alt as the
// key, while Q+Strg matches no key name. Repeated prefixes set the same bit once, and blanks
// aren't skipped.
INSTANTIATE_TEST_SUITE_P(
    Table, ShortcutTextTest,
    ::testing::Values(ShortcutCase{u"Strg+Q", 0x51, 2}, ShortcutCase{u"strg+q", 0x51, 2},
                      ShortcutCase{u"^Q", 0x51, 2}, ShortcutCase{u"Umsch+Strg+F5", 0x74, 6},
                      ShortcutCase{u"Alt+Strg+Entf", 0x2E, 3},
                      ShortcutCase{u"Strg+Strg+A", 0x41, 2}, ShortcutCase{u"Q", 0x51, 0},
                      ShortcutCase{u"5", 0x35, 0}, ShortcutCase{u"Strg+", 0, 0},
                      ShortcutCase{u"Ctrl+Q", 0, 0}, ShortcutCase{u"Strg + Q", 0, 0},
                      ShortcutCase{u"", 0, 0}, ShortcutCase{u"Umsch+Alt+Strg+F24", 0x87, 7},
                      ShortcutCase{u"F1", 0x70, 0}, ShortcutCase{u"f12", 0x7B, 0},
                      ShortcutCase{u"F25", 0, 0}, ShortcutCase{u"UMSCH+eingabe", 0x0D, 4},
                      ShortcutCase{u"Alt+Leer", 0x20, 1}, ShortcutCase{u"Strg+BildAuf", 0x21, 2},
                      ShortcutCase{u"Pos1", 0x24, 0},
                      // letter case beyond ASCII
                      ShortcutCase{u"Strg+RÜCK", 0x08, 2}, ShortcutCase{u"Strg+ü", 0xBA, 2},
                      // the digit keys win over the keypad digits
                      ShortcutCase{u"Strg+0", 0x30, 2},
                      // a name from the system, and a modifier name standing alone as a key
                      ShortcutCase{u"Rollen", 0x91, 0}, ShortcutCase{u"Strg+Alt", 0x12, 2},
                      ShortcutCase{u"Strg+Unbekannt", 0, 0}, ShortcutCase{u"Q+Strg", 0, 0}));

// Each repeated part comes to 70000 characters, more than a 16-bit length can hold; Umsch+Alt+ is
// 10 characters, times 7000.
TEST_F(ProgramTest, LongTextsParseAsTheirShortForms) {
  const auto repeated = [](const char16_t* unit, int times, const char16_t* tail) {
    forms::String text;
    for (int i = 0; i < times; ++i) text += unit;
    return text + tail;
  };
  EXPECT_EQ(TextToShortCut(repeated(u"^", 70000, u"Q")), TextToShortCut(u"^Q"));
  EXPECT_EQ(TextToShortCut(repeated(u"Umsch+Alt+", 7000, u"F5")), TextToShortCut(u"Umsch+Alt+F5"));
  EXPECT_EQ(TextToShortCut(repeated(u"Strg+", 14000, u"")), 0);
  EXPECT_EQ(TextToShortCut(repeated(u"Q", 70000, u"")), 0);
}

TEST_F(ProgramTest, ShortCutToKeySplitsTheBits) {
  unsigned key = 0;
  forms::TShiftState shift = 0;
  // The top three bits are the modifiers, the lower 13 the key.
  ShortCutToKey(0xE000 | 0x1FFF, key, shift);
  EXPECT_EQ(key, 0x1FFFu);
  EXPECT_EQ(shift, forms::ssShift | forms::ssCtrl | forms::ssAlt);
  // Reuses both variables on purpose: the earlier Shift and Alt must be replaced, not merged with
  // the new state.
  ShortCutToKey(0x4051, key, shift);
  EXPECT_EQ(key, 0x51u);
  EXPECT_EQ(shift, forms::ssCtrl);
}

// 0x151 is looked up as 0x51, hence Q. Names aren't unique: keypad 0x65 reads 5, but parsing 5
// gives 0x35.
TEST_F(ProgramTest, KeyNamesAboveAByteRepeatTheLowByte) {
  EXPECT_EQ(forms::ShortCutKeyName(0x151), u"Q");
  EXPECT_EQ(forms::ShortCutKeyName(0x108), u"Rück");
  EXPECT_EQ(forms::ShortCutKeyName(0x65), u"5");
}
