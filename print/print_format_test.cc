/*
 * Pins down the exact text that stored values take on paper, blanks included, since columns on a
 * printed page line up only if widths are right. Two parameterized suites pair an input with its
 * expected string, one for the separator step alone and one for whole fields, which pass through
 * that same step for the amount kinds. The remaining tests cover a value's first byte and the
 * position of an amount within a line buffer. The cases share no state, so they can run in any
 * order.
 */
#include "print/print_format.h"

#include <gtest/gtest.h>

#include <string>

namespace orvika {
namespace {

struct SeparatorCase {
  std::string in;
  bool whole_dollars;
  std::string out;
};

class SeparatorTest : public testing::TestWithParam<SeparatorCase> {};

TEST_P(SeparatorTest, GroupsAndPads) {
  const SeparatorCase& c = GetParam();
  EXPECT_EQ(add_thousands_separators(c.in, c.whole_dollars), c.out);
}

// Without whole dollars the result is one character longer than the input, unless the separators
// outnumber the blanks. "1234567.89" has 10 characters and no blank to give up, so its two commas
// make 12 instead of 11. With whole dollars the two cents digits go first and the point stays.
INSTANTIATE_TEST_SUITE_P(Amounts, SeparatorTest,
                         testing::Values(SeparatorCase{"  -1234.56", false, "  -1,234.56"},
                                         SeparatorCase{"  -1234.56", true, "  -1,234."},
                                         SeparatorCase{"    123.45", false, "     123.45"},
                                         SeparatorCase{"       .07", false, "        .07"},
                                         SeparatorCase{"  123456.00", false, "  123,456.00"},
                                         SeparatorCase{"          ", false, "           "},
                                         SeparatorCase{"          ", true, "         "},
                                         // Seven or more whole digits: every separator, taking
                                         // leading blanks first so the point stays in its column.
                                         SeparatorCase{"  1234567.89", false, " 1,234,567.89"},
                                         SeparatorCase{" 1234567.89", false, "1,234,567.89"},
                                         SeparatorCase{"1234567.89", false, "1,234,567.89"},
                                         SeparatorCase{"-21474836.48", false, "-21,474,836.48"},
                                         SeparatorCase{"   1234567.89", true, "  1,234,567."}));

struct FieldCase {
  FieldValue field;
  bool whole_dollars;
  std::string out;
};

class FormatFieldTest : public testing::TestWithParam<FieldCase> {};

TEST_P(FormatFieldTest, ByKind) {
  const FieldCase& c = GetParam();
  EXPECT_EQ(format_field(c.field, c.whole_dollars), c.out);
}

// The width of 10 has no effect here, as the text kinds are formatted without it.
FieldValue text(int kind, std::string t) { return FieldValue{kind, 10, std::move(t), 0}; }
FieldValue num(int kind, int width, int32_t v) { return FieldValue{kind, width, "", v}; }

// Kind 3 keeps only the low 16 bits, so 65536 + 7 prints as 7. Kind 9 drops the cents without
// rounding, 99999 giving 999., and ignores the whole-dollar flag because it has no cents left to
// cut.
INSTANTIATE_TEST_SUITE_P(
    Kinds, FormatFieldTest,
    testing::Values(
        FieldCase{text(0, "Smith  A "), false, "Smith  A "}, FieldCase{text(1, "QZ"), false, "Q"},
        FieldCase{text(2, "Y"), false, "YES"}, FieldCase{text(2, "N"), false, "NO"},
        FieldCase{text(2, " "), false, "  "}, FieldCase{num(3, 4, -5), false, "  -5"},
        FieldCase{num(3, 4, 65536 + 7), false, "   7"}, FieldCase{num(4, 6, 1234), false, "  1234"},
        FieldCase{num(5, 10, -123456), false, "  -1,234.56"},
        FieldCase{num(5, 10, -123456), true, "  -1,234."},
        FieldCase{num(5, 10, 123456789), false, "1,234,567.89"},
        FieldCase{num(7, 8, 0), false, "     0.  "}, FieldCase{num(7, 8, 0), true, "     0.  "},
        FieldCase{num(7, 8, 5), false, "      .05"}, FieldCase{num(6, 6, 750), false, "  7.50%"},
        FieldCase{num(6, 6, 0), false, "      "}, FieldCase{num(8, 6, -1250), false, "-12.50%"},
        FieldCase{num(9, 8, 5000), false, "      50."},
        FieldCase{num(9, 9, 12345600), false, "  123,456."},
        FieldCase{num(9, 9, -10000000), false, " -100,000."},
        FieldCase{num(9, 6, 99999), false, "   999."},
        FieldCase{num(9, 6, -100000), false, "-1,000."}, FieldCase{num(9, 5, 0), false, "      "},
        FieldCase{num(9, 9, 123456700), true, "1,234,567."}));

TEST(FormatFieldTest, FirstByteIsTheStoredValuesFirstByte) {
  EXPECT_EQ(text(2, "Yes").first_byte(), 'Y');
  EXPECT_EQ(text(0, "").first_byte(), 0);
  // The sum is 0x1258, whose low byte 0x58 is 'X'; the higher byte must not matter.
  EXPECT_EQ(num(5, 10, 0x1234 + 'X' - 0x34).first_byte(), 'X');
}

TEST(FormatAmountForPrintTest, PointsStayInOneColumn) {
  // 1,234.56 and 1,234,567.89 placed at the same column end at the same place.
  for (int32_t amount : {123456, 123456789, -5}) {
    LineBuffer line;
    format_amount_for_print(line, amount, 10, false);
    // An 11-character text starts at 10 with its point at index 8; the 12-character one starts at
    // 9 with its point at index 9. Both give 18.
    EXPECT_EQ(line.at(18), '.') << amount;
    EXPECT_EQ(line.at(21), ' ') << amount;
  }
  LineBuffer line;
  format_amount_for_print(line, 123456, 10, true);
  // Dropping the cents leaves 9 characters from column 10, so the point is still at 18.
  EXPECT_EQ(line.at(10), ' ');
  EXPECT_EQ(line.at(13), '1');
  EXPECT_EQ(line.at(18), '.');
}

}  // namespace
}  // namespace orvika
