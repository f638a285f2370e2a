#include "platform/cell_style.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace orvika {
namespace {

// Curses ends every refresh in pair 0: the field being typed in, black on
// light grey, is drawn there, so a typed character needs no colour change.
TEST(CellStyleTest, BlackOnLightGreyIsPairZero) {
  for (ColourMode m : {ColourMode::kColour8, ColourMode::kColour16}) {
    const CellStyle s = cell_style(0x70, m);
    EXPECT_EQ(s.pair, 0);
    EXPECT_FALSE(s.bold);
    EXPECT_NE(cell_style(0x07, m).pair, 0);
  }
}

// Every attribute gets a pair within range whose colours are the PC colours
// translated to curses numbers; different colours never share a pair.
TEST(CellStyleTest, PairsCarryTheTranslatedColours) {
  const int curses_of_pc[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  for (ColourMode m : {ColourMode::kColour8, ColourMode::kColour16}) {
    std::set<int> pairs;
    for (int attr = 0; attr < 128; ++attr) {
      const CellStyle s = cell_style(static_cast<uint8_t>(attr), m);
      ASSERT_GE(s.pair, 0);
      ASSERT_LT(s.pair, pair_count(m));
      const PairColours c = pair_colours(s.pair, m);
      const bool bright = (attr & 8) != 0;
      int fg = curses_of_pc[attr & 7];
      if (bright && m == ColourMode::kColour16) fg += 8;
      EXPECT_EQ(c.fg, fg) << "attr " << attr;
      EXPECT_EQ(c.bg, curses_of_pc[(attr >> 4) & 7]) << "attr " << attr;
      EXPECT_EQ(s.bold, bright && m == ColourMode::kColour8) << "attr " << attr;
      pairs.insert(s.pair);
    }
    EXPECT_EQ(static_cast<int>(pairs.size()), pair_count(m));
  }
}

TEST(CellStyleTest, Monochrome) {
  const struct {
    uint8_t attr;
    bool bold, reverse, underline, blink;
  } cases[] = {
      {0x07, false, false, false, false},  // plain text
      {0x00, false, false, false, false},  // cleared area
      {0x0F, true, false, false, false},   // bright
      {0x70, false, true, false, false},   // dark on light: the highlight
      {0x71, false, true, false, false},
      {0x01, false, false, true, false},  // blue on black
      {0x09, true, false, true, false},
      {0x1F, true, false, false, false},  // white on blue: light text stays normal
      {0x17, false, false, false, false},
      {0x87, false, false, false, true},
  };
  for (const auto& c : cases) {
    const CellStyle s = cell_style(c.attr, ColourMode::kMono);
    EXPECT_EQ(s.pair, 0);
    EXPECT_EQ(s.bold, c.bold) << "attr " << int{c.attr};
    EXPECT_EQ(s.reverse, c.reverse) << "attr " << int{c.attr};
    EXPECT_EQ(s.underline, c.underline) << "attr " << int{c.attr};
    EXPECT_EQ(s.blink, c.blink) << "attr " << int{c.attr};
  }
}

// Attributes by letter: n plain, k black on black (a cleared area), h the
// typed-in field, u blue on black, w white on blue.
uint8_t attr_of(char letter) {
  switch (letter) {
    case 'k':
      return 0x00;
    case 'h':
      return 0x70;
    case 'u':
      return 0x01;
    case 'w':
      return 0x1F;
    default:
      return 0x07;
  }
}

// A row's cells (the rest of the row blanks of the last attribute) and the
// attribute whose own style each is drawn with.
TEST(CellStyleTest, BlanksTakeANeighboursStyleOfTheirBackground) {
  const struct {
    const char* text;
    const char* attrs;
    const char* drawn;
  } cases[] = {
      {"ab  c", "nnkkn", "nnnnn"},           // after text: the left one's
      {"   ab", "kkknn", "nnnnn"},           // opening the row: the first text's
      {"x 1   ab", "nhhhkknn", "nhhhnnnn"},  // after the field: the text after it
      {"x 1   ", "nhhhkk", "nhhhkk"},        // nothing after them: their own
      {"a  b", "ukkn", "uuun"},              // the left one before the right one
      {"a  b", "nwwn", "nwwn"},              // another background: their own
      {"a @~b", "nkkkn", "nnnnn"},           // 0 (@) and 255 (~) show as blanks
      {"  _  ", "kkhkk", "kkhkk"},           // a solid cell of another background
  };
  for (ColourMode m : {ColourMode::kColour8, ColourMode::kColour16}) {
    for (const auto& c : cases) {
      const std::string text = c.text;
      const std::string attrs = c.attrs;
      std::array<Cell, kScreenCols> row{};
      for (size_t i = 0; i < row.size(); ++i) {
        const size_t at = i < text.size() ? i : text.size() - 1;
        const char ch = i < text.size() ? text[i] : ' ';
        row[i].ch = ch == '@' ? 0 : ch == '~' ? 0xFF : static_cast<uint8_t>(ch);
        row[i].attr = attr_of(attrs[at]);
      }
      const std::array<CellStyle, kScreenCols> styles = row_styles(row.data(), m);
      for (size_t i = 0; i < text.size(); ++i)
        EXPECT_EQ(styles[i], cell_style(attr_of(c.drawn[i]), m)) << '"' << text << "\" cell " << i;
    }
  }
}

// Without colours a blank's reverse or underline shows: each keeps its own.
TEST(CellStyleTest, MonochromeBlanksKeepTheirOwnStyle) {
  std::array<Cell, kScreenCols> row{};
  row[0] = {'a', 0x70};
  row[1] = {' ', 0x07};
  row[2] = {' ', 0x01};
  const std::array<CellStyle, kScreenCols> styles = row_styles(row.data(), ColourMode::kMono);
  for (size_t i = 0; i < 3; ++i) EXPECT_EQ(styles[i], cell_style(row[i].attr, ColourMode::kMono));
}

}  // namespace
}  // namespace orvika
