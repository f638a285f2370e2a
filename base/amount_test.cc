/*
 * Checks the path of an amount from typed text to stored number, and the text helpers beneath it.
 * Two parameterised suites cover it: one normalises a text and parses the result, the other parses
 * raw texts directly, including forms the normaliser would have changed first. Rounding of stored
 * cents is tested apart from rounding done on the text, since they are separate code paths. The
 * helpers are called directly, with attention to what they leave unchanged when they refuse.
 */
#include "base/amount.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

namespace orvika {
namespace {

// What the line editor does when an amount line is committed: the typed
// text (blank padded to the field) is normalised, then parsed.
struct CommitCase {
  // Given without its trailing padding; the test fills it up to width. It must not be longer than
  // width, or the resize would cut it.
  std::string typed;
  int width;
  FieldKind kind;
  bool whole_dollars;
  std::string text;  // after normalising
  // In hundredths for the kinds used here, so 12.00 is 1200. A text of stars expects 0, as it
  // holds no digits.
  int32_t value;
};

class AmountCommitTest : public testing::TestWithParam<CommitCase> {};

TEST_P(AmountCommitTest, NormalisesThenParses) {
  const CommitCase& c = GetParam();
  std::string text = c.typed;
  // The padding goes behind the text, so normalising has to right-align it first: "12" in 10
  // places starts as "12" and eight blanks.
  text.resize(static_cast<size_t>(c.width), ' ');
  normalise_amount_text(text, c.kind, c.whole_dollars);
  EXPECT_EQ(text, c.text);
  // The helpers insert and erase characters, so the length is checked as well: a field text must
  // keep its fixed width.
  EXPECT_EQ(text.size(), static_cast<size_t>(c.width));
  // Starts at a value no case expects, so that a parse that left it alone would fail even where 0
  // is the answer.
  int32_t value = -1;
  EXPECT_TRUE(parse_amount_text(text, c.kind, value));
  EXPECT_EQ(value, c.value);
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, AmountCommitTest,
    testing::Values(CommitCase{"12", 10, kKindDollar, false, "     12.00", 1200},
                    CommitCase{"12.5", 10, kKindDollar, false, "     12.50", 1250},
                    CommitCase{"12.345", 10, kKindDollar, false, "     12.34", 1234},
                    CommitCase{"12.", 10, kKindDollar, false, "     12.00", 1200},
                    CommitCase{"   12.34", 10, kKindZ, false, "     12.34", 1234},
                    CommitCase{"-5", 10, kKindDollar, false, "     -5.00", -500},
                    CommitCase{"1234567", 10, kKindDollar, false, "1234567.00", 123456700},
                    CommitCase{"12345678", 10, kKindDollar, false, "**********", 0},
                    CommitCase{"1234567.", 10, kKindDollar, false, "1234567.00", 123456700},
                    CommitCase{"12345678.", 10, kKindDollar, false, "**********", 0},
                    CommitCase{"12345.6", 8, kKindDollar, false, "12345.60", 1234560},
                    CommitCase{"", 10, kKindDollar, false, "          ", 0},
                    CommitCase{"", 10, kKindPercent, false, "          ", 0},
                    CommitCase{"", 10, kKindX, false, "          ", 0},
                    CommitCase{"", 10, kKindZ, false, "       .00", 0},
                    CommitCase{"", 6, kKindRate, false, "   .00", 0},
                    CommitCase{"7.5", 6, kKindPercent, false, "  7.50", 750},
                    CommitCase{"12.34", 10, kKindX, false, "       12.", 1200},
                    CommitCase{"12.3", 10, kKindX, false, "       12.", 1200},
                    CommitCase{"12.", 10, kKindX, false, "       12.", 1200},
                    CommitCase{"12", 10, kKindX, false, "       12.", 1200},
                    CommitCase{"1.23456", 10, kKindX, false, "        1.", 100},
                    CommitCase{"1234567890", 10, kKindX, false, "**********", 0},
                    // Whole dollars: on the text, only for $ and Z.
                    CommitCase{"12.50", 10, kKindDollar, true, "     13.00", 1300},
                    CommitCase{"12.49", 10, kKindDollar, true, "     12.00", 1200},
                    CommitCase{"12.50", 10, kKindPercent, true, "     12.50", 1250},
                    CommitCase{"12.50", 10, kKindZ, true, "     13.00", 1300},
                    CommitCase{"123.50", 10, kKindDollar, true, "    124.00", 12400},
                    CommitCase{"-123.50", 10, kKindDollar, true, "   -124.00", -12400},
                    CommitCase{"99.50", 10, kKindDollar, true, "    100.00", 10000},
                    CommitCase{"-99.5", 10, kKindDollar, true, "   -100.00", -10000},
                    CommitCase{"$99.50", 7, kKindDollar, true, "$100.00", 10000},
                    CommitCase{".5", 10, kKindDollar, true, "      1.00", 100},
                    CommitCase{"1. 7", 10, kKindDollar, true, "      2. 0", 200},
                    CommitCase{"12.5", 10, kKindX, true, "       12.", 1200},
                    CommitCase{"9999999.50", 10, kKindDollar, true, "**********", 0},
                    CommitCase{"999999.50", 10, kKindDollar, true, "1000000.00", 100000000}));

struct ParseCase {
  std::string text;
  FieldKind kind;
  // The expected return value; when false, value must be 0.
  bool ok;
  int32_t value;
};

class AmountParseTest : public testing::TestWithParam<ParseCase> {};

TEST_P(AmountParseTest, Parses) {
  const ParseCase& c = GetParam();
  // A nonzero start shows that a failed parse resets the output to 0 instead of leaving the old
  // number.
  int32_t value = 12345;
  EXPECT_EQ(parse_amount_text(c.text, c.kind, value), c.ok) << c.text;
  EXPECT_EQ(value, c.value) << c.text;
}

INSTANTIATE_TEST_SUITE_P(
    Texts, AmountParseTest,
    testing::Values(
        ParseCase{"   (50.00)", kKindDollar, true, -5000},
        ParseCase{"  1,234.56", kKindDollar, true, 123456},
        ParseCase{"     12-  ", kKindDollar, true, -1200},
        ParseCase{"**********", kKindDollar, true, 0}, ParseCase{"      1234", kKindN, true, 1234},
        ParseCase{"     12.34", kKindN, true, 1234}, ParseCase{"      0.05", kKindDollar, true, 5},
        ParseCase{"     0.005", kKindDollar, true, 0},
        ParseCase{"1.23456789012345678", kKindDollar, true, 123},
        ParseCase{"00000000000000000000012.34", kKindDollar, true, 1234},
        ParseCase{"12%", kKindPercent, true, 12}, ParseCase{"12.5%", kKindPercent, true, 12},
        // The edges of the 32-bit range, and past them.
        ParseCase{"21474836.47", kKindDollar, true, std::numeric_limits<int32_t>::max()},
        ParseCase{"-21474836.48", kKindDollar, true, std::numeric_limits<int32_t>::min()},
        ParseCase{"21474836.48", kKindDollar, false, 0},
        ParseCase{"-21474836.49", kKindDollar, false, 0},
        ParseCase{"99999999999999999999999.99", kKindZ, false, 0},
        ParseCase{"2147483647", kKindN, true, 2147483647},
        ParseCase{"2147483648", kKindN, false, 0},
        ParseCase{"-2147483648", kKindN, true, std::numeric_limits<int32_t>::min()},
        ParseCase{"   21474837.", kKindX, false, 0}));

struct RoundCase {
  int32_t cents;
  int32_t rounded;
};

// The largest value ends in 47 cents and the smallest in 48, so both round towards zero and stay
// within 32 bits. 2147483599 ends in 99 and rounds up to the same whole amount.
TEST(AmountRoundTest, HalvesAwayFromZeroAndKeepsTheExtremesInRange) {
  const RoundCase cases[] = {
      {150, 200},
      {149, 100},
      {-150, -200},
      {-149, -100},
      {0, 0},
      {50, 100},
      {-49, 0},
      {2147483599, 2147483600},
      {std::numeric_limits<int32_t>::max(), 2147483600},
      {std::numeric_limits<int32_t>::min(), -2147483600},
      {-2147483599, -2147483600},
  };
  for (const RoundCase& c : cases) {
    EXPECT_EQ(round_to_whole_dollars(c.cents, true), c.rounded) << c.cents;
    // With the option off the cents come back untouched, extremes included.
    EXPECT_EQ(round_to_whole_dollars(c.cents, false), c.cents) << c.cents;
  }
}

TEST(TextRoutinesTest, AlignAndShift) {
  std::string s = "ab  ";
  right_align(s);
  EXPECT_EQ(s, "  ab");
  std::string blank = "    ";
  right_align(blank);
  EXPECT_EQ(blank, "    ");

  s = "  ab";
  // Only blanks may fall off the front. Two lead here, so a shift by 3 is refused and the text
  // stays whole.
  EXPECT_EQ(shift_text_left(s, 3), -1);
  EXPECT_EQ(s, "  ab");
  EXPECT_EQ(shift_text_left(s, 2), 0);
  EXPECT_EQ(s, "ab  ");

  s = "abcd";
  // A right shift drops characters from the end, blank or not, but must leave at least one: 3 is
  // the most for four characters.
  EXPECT_EQ(shift_text_right(s, 4), -1);
  EXPECT_EQ(s, "abcd");
  EXPECT_EQ(shift_text_right(s, 3), 0);
  EXPECT_EQ(s, "   a");
  s = "abcd";
  EXPECT_EQ(shift_text_right(s, 1), 0);
  EXPECT_EQ(s, " abc");
}

TEST(TextRoutinesTest, BlanksAndSearch) {
  std::string s = " a b  ";
  // Blanks are counted wherever they stand: one in front, one between the letters and two behind.
  EXPECT_EQ(count_blanks(s), 4);
  std::string t = s;
  trim_trailing_blanks(t);
  EXPECT_EQ(t, " a b");
  std::string all = "   ";
  trim_trailing_blanks(all);
  EXPECT_EQ(all, "");

  EXPECT_EQ(find_character("a.b.", 0, '.'), 1);
  EXPECT_EQ(find_character("a.b.", 2, '.'), 3);
  // A start equal to the length is past the last index and finds nothing.
  EXPECT_EQ(find_character("a.b.", 4, '.'), -1);
  EXPECT_EQ(find_character("a.b.", 0, 'x'), -1);
}

}  // namespace
}  // namespace orvika
