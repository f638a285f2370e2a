/*
 * Checks the strings the number formatters return for a value, width and decimal count, and the
 * letter given for a field kind code. Amount cases run from a table through one loop, the rest as
 * direct calls. The smallest integers are included because they have no positive counterpart in
 * their own type.
 */
#include "base/amount_format.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "base/field_kind.h"

namespace orvika {
namespace {

struct AmountCase {
  int32_t v;
  int width;
  int decimals;
  std::string shown;
};

TEST(ScreenFormatTest, Amounts) {
  const AmountCase cases[] = {
      {123456, 10, 2, "   1234.56"},
      {-500, 10, 2, "     -5.00"},
      {7, 10, 2, "       .07"},
      {5, 10, 2, "       .05"},
      {50, 10, 2, "       .50"},
      {-7, 10, 2, "      -.07"},
      {42, 10, 0, "        42"},
      {280, 4, 1, "28.0"},
      {0, 12, 2, "            "},
      {-12345, 6, 2, "-123.45"},  // wider than the field, not cut
      {std::numeric_limits<int32_t>::min(), 12, 2, "-21474836.48"},
      {std::numeric_limits<int32_t>::max(), 11, 0, " 2147483647"},
  };
  for (const AmountCase& c : cases) {
    EXPECT_EQ(format_amount(c.v, c.width, c.decimals), c.shown) << c.v;
  }
}

TEST(ScreenFormatTest, WholeAmountsAndIntegers) {
  EXPECT_EQ(format_whole_amount(12345, 6), "  123.");
  // 50 / 100 is 0, yet a digit still prints because the digit loop runs at least once; a value of
  // 0 returns blanks before reaching it.
  EXPECT_EQ(format_whole_amount(50, 4), "  0.");
  EXPECT_EQ(format_whole_amount(-250, 4), " -2.");
  EXPECT_EQ(format_whole_amount(0, 5), "     ");
  EXPECT_EQ(format_whole_amount(std::numeric_limits<int32_t>::min(), 4), "-21474836.");

  EXPECT_EQ(format_integer(42, 5), "   42");
  EXPECT_EQ(format_integer(-3, 3), " -3");
  EXPECT_EQ(format_integer(0, 3), "   ");
  EXPECT_EQ(format_integer(std::numeric_limits<int16_t>::min(), 3), "-32768");
}

TEST(ScreenFormatTest, KindLetters) {
  std::string letters;
  // Codes 9 to 15 share the letter X.
  for (uint8_t k = 0; k < 16; ++k) letters += field_kind_letter(k);
  EXPECT_EQ(letters, "ABYIN$%Z@XXXXXXX");
  // The bright and protected bits are not part of the kind.
  EXPECT_EQ(field_kind_letter(0xC5), '$');
  EXPECT_EQ(field_kind_letter(0x40), 'A');
}

}  // namespace
}  // namespace orvika
