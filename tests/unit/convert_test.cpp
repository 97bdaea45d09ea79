/*
 * Checks the conversions between text and 32-bit integers in both directions. A table drives
 * StrToIntDef through decimal and hexadecimal input, the limits of the range and malformed text;
 * each row is converted with the same fallback, so a refused text shows up as that fallback.
 * IntToStr is checked separately with a few fixed values.
 */
#include <gtest/gtest.h>

#include "forms/strings.h"

#include "forms/convert.h"

using forms::IntToStr;
using forms::StrToIntDef;

// Rows whose text must be refused expect -7, the fallback the test passes in. A text that really
// means -7 would prove nothing here, so none is listed.
struct NumberCase {
  const char16_t* text;
  std::int32_t expected;
};

inline void PrintTo(const NumberCase& c, std::ostream* os) { *os << forms::StringToUtf8(c.text); }

class StrToIntDefTest : public ::testing::TestWithParam<NumberCase> {};

TEST_P(StrToIntDefTest, ConvertsOrFallsBack) {
  EXPECT_EQ(StrToIntDef(GetParam().text, -7), GetParam().expected)
      << "text: " << ::testing::PrintToString(std::u16string(GetParam().text));
}

// Eight hexadecimal digits are taken as a bit pattern, so $FFFFFFFF is -1, while decimal
// 2147483648 is out of range. The limit counts digits, not size: $000000001 has nine and is
// refused although its value is 1. Leading spaces are skipped, a leading tab or a trailing space
// is not.
INSTANTIATE_TEST_SUITE_P(
    Table, StrToIntDefTest,
    ::testing::Values(NumberCase{u"100", 100}, NumberCase{u"0", 0}, NumberCase{u"-25", -25},
                      NumberCase{u"+25", 25}, NumberCase{u"   42", 42}, NumberCase{u"007", 7},
                      // the text must end right after the digits
                      NumberCase{u"42 ", -7}, NumberCase{u"4 2", -7}, NumberCase{u"abc", -7},
                      NumberCase{u"", -7}, NumberCase{u" ", -7}, NumberCase{u"-", -7},
                      NumberCase{u"+", -7}, NumberCase{u"1.5", -7}, NumberCase{u"1e3", -7},
                      NumberCase{u"\t5", -7},
                      // the signed 32-bit range
                      NumberCase{u"2147483647", 2147483647}, NumberCase{u"-2147483648", INT32_MIN},
                      NumberCase{u"2147483648", -7}, NumberCase{u"-2147483649", -7},
                      NumberCase{u"99999999999999999999", -7},
                      // hexadecimal after "$", "x" or "0x", up to eight digits as a 32-bit pattern
                      NumberCase{u"$FF", 255}, NumberCase{u"$ff00", 0xFF00}, NumberCase{u"x10", 16},
                      NumberCase{u"X10", 16}, NumberCase{u"0x1A", 26}, NumberCase{u"0X1a", 26},
                      NumberCase{u"-$10", -16}, NumberCase{u"  $7FFFFFFF", INT32_MAX},
                      NumberCase{u"$FFFFFFFF", -1}, NumberCase{u"$80000000", INT32_MIN},
                      NumberCase{u"$100000000", -7}, NumberCase{u"$000000001", -7},
                      NumberCase{u"$", -7}, NumberCase{u"0x", -7}, NumberCase{u"$G", -7},
                      NumberCase{u"$ 1", -7}, NumberCase{u"0$1", -7}));

// The LL suffix passes the lowest 32-bit value as a 64-bit argument.
TEST(IntToStrTest, WritesPlainDecimal) {
  EXPECT_EQ(IntToStr(0), u"0");
  EXPECT_EQ(IntToStr(65280), u"65280");
  EXPECT_EQ(IntToStr(-2147483648LL), u"-2147483648");
  EXPECT_EQ(IntToStr(255), u"255");
}
