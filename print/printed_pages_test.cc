/*
 * Checks the conversion of printer bytes to pages, and of pages to text, with tables of short byte
 * strings. Each case runs through pages_from_bytes, and show() makes the resulting page comparable
 * as plain strings. The first test compares the text alone, the second also the underline marks,
 * and the last one the joined text of several pages.
 */
#include "print/printed_pages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orvika {
namespace {

// A page as its text lines and, for each, a line of '_' under the
// underlined positions.
struct Shown {
  std::vector<std::string> text;
  std::vector<std::string> marks;  // '_' under an underlined position
};

// Trailing blanks are cut from the marks, so the expected strings stay short; a mark line
// therefore does not show how long the underline vector is.
Shown show(const PrintedPage& p) {
  Shown s;
  for (const PrintedLine& l : p.lines) {
    s.text.push_back(l.text);
    std::string m;
    for (bool u : l.underline) m += u ? '_' : ' ';
    while (!m.empty() && m.back() == ' ') m.pop_back();
    s.marks.push_back(m);
  }
  return s;
}

// Literals are split after some hex escapes because C++ would read a following hex digit as part
// of the escape. Strings holding a zero byte are given their length, or they would end there. In
// the tab case "C" replaces "B" in column 1, and the tab goes from column 2 to 8, which leaves six
// blanks before "D".
TEST(PrintedPagesTest, PrinterBytesBecomePages) {
  struct Case {
    const char* what;
    std::string bytes;
    std::vector<std::vector<std::string>> pages;  // lines of each page
  } const cases[] = {
      {"line ends and a page end", "AB  \r\nC\r\n\fD\r\n", {{"AB", "C"}, {"D"}}},
      {"nothing after the last form feed is no page", "A\r\n\f", {{"A"}}},
      {"a form feed at once ejects a blank page", "\fA", {{}, {"A"}}},
      {"no bytes, no pages", "", {}},
      {"blank lines inside stay, trailing ones go",
       "A\r\n\r\n\r\nB\r\n\r\n\r\n",
       {{"A", "", "", "B"}}},
      {"a carriage return overprints; a blank leaves what is there", "ABCD\rX Y\r\n", {{"XBYD"}}},
      {"backspace and tab", "AB\bC\tD", {{"AC      D"}}},
      {"dot-matrix commands print nothing",
       std::string("\x0f") + "A\x1bS\x01" +
           "B\x1b"
           "3\x12"
           "C\x1b@D\x12",
       {{"ABCD"}}},
      {"laser commands print nothing",
       "\x1b&l0O\x1b&l8c66p0e66f0L\x1b&k0G\x1b&a0r0CA\x1b(8U\x1b(s0p10h12v0s0b3TB\x1b"
       "E",
       {{"AB"}}},
      {"a command cut off at the end", "A\x1b", {{"A"}}},
      {"other control bytes print nothing",
       std::string("A\x01\x7f\x00"
                   "B",
                   5),
       {{"AB"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<PrintedPage> pages = pages_from_bytes(c.bytes);
    // Stops the case on a wrong page count, since the loop below indexes the expected pages by the
    // same number.
    ASSERT_EQ(pages.size(), c.pages.size());
    for (size_t p = 0; p < pages.size(); ++p) EXPECT_EQ(show(pages[p]).text, c.pages[p]);
  }
}

// Both kinds of command must give the same marks: " __" means that "A" is plain and "B" and "C"
// are underlined. "D" follows the off command, so its mark is blank and show() drops it.
TEST(PrintedPagesTest, UnderlineCommandsOfBothPrinterKinds) {
  struct Case {
    const char* what;
    std::string bytes;
    std::string text, marks;
  } const cases[] = {
      {"dot-matrix, digit parameter",
       "A\x1b-1"
       "BC\x1b-0"
       "D",
       "ABCD", " __"},
      {"dot-matrix, byte parameter",
       std::string("A\x1b-\x01"
                   "BC\x1b-\x00"
                   "D",
                   10),
       "ABCD", " __"},
      {"laser", "A\x1b&dDBC\x1b&d@D", "ABCD", " __"},
      {"underlined blanks at the end stay", "A\x1b-1  \x1b-0  ", "A  ", " __"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<PrintedPage> pages = pages_from_bytes(c.bytes);
    // The lines below use the first page and its first line, so both counts are asserted first.
    ASSERT_EQ(pages.size(), 1u);
    const Shown s = show(pages[0]);
    ASSERT_EQ(s.text.size(), 1u);
    EXPECT_EQ(s.text[0], c.text);
    EXPECT_EQ(s.marks[0], c.marks);
  }
}

TEST(PrintedPagesTest, TextHasALineFeedALineAndAFormFeedBetweenPages) {
  // "C" has no line end in the bytes but gets a line feed in the text, and no form feed follows
  // the last page.
  EXPECT_EQ(pages_as_text(pages_from_bytes("A  \r\n\r\nB\r\n\fC")), "A\n\nB\n\fC\n");
  EXPECT_EQ(pages_as_text(pages_from_bytes("")), "");
}

}  // namespace
}  // namespace orvika
