/*
 * Runs hand-written layout bytes through the layout interpreter and compares what it sends, byte
 * for byte, with the expected output. A rig connects the callbacks to recorders, so sent bytes,
 * page starts and overlay names collect in its fields, while form values come from a fixed table.
 * Tables of cases cover the control codes, first in modes 3 and 4, which send directly, then in
 * modes 1 and 2, which gather and pad a line. The other tests cover state kept between runs, page
 * starts, laser output, cancelling and layouts cut short.
 */
#include "print/layout_interpreter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace orvika {
namespace {

// Fields 0 to 2 of a small form; the rest are beyond it.
std::optional<FieldValue> form_field(int f) {
  switch (f) {
    case 0:
      return FieldValue{0, 5, "Smith", 0};
    case 1:
      return FieldValue{5, 10, "", 123456};
    case 2:
      return FieldValue{2, 1, "Y", 0};
    default:
      return std::nullopt;
  }
}

class LayoutRig {
 public:
  // The interpreter is built before the callbacks are filled in, so it has to see them by
  // reference, and both it refers to must be declared ahead of it. The lambdas capture this, so a
  // rig must not be copied or moved.
  LayoutRig() : interp(line, callbacks) {
    callbacks.send = [this](uint8_t b) { out += static_cast<char>(b); };
    // The first cancel_after polls return false and later ones true. The count runs on from one
    // run to the next.
    callbacks.cancelled = [this] { return ++polls > cancel_after; };
    callbacks.field = form_field;
    callbacks.named_value = [](std::string_view name, const std::function<int()>&) {
      return "<" + std::string(name) + ">";
    };
    callbacks.overlay = [this](std::string_view name) { overlays.emplace_back(name); };
    callbacks.page_start = [this](uint8_t p) { pages += static_cast<char>(p); };
  }

  // Clears just the sent bytes. Page starts, overlay names, the poll count and the interpreter's
  // own state carry over to the next run. Settings are read anew, so a test may change them
  // between runs.
  int run(const std::string& layout) {
    out.clear();
    std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(layout.data()), layout.size());
    return interp.run(bytes, settings, build_printer_commands(settings.printer_type));
  }

  PrintSettings settings;
  LineBuffer line;
  LayoutCallbacks callbacks;
  LayoutInterpreter interp;
  std::string out;
  std::string pages;
  std::vector<std::string> overlays;
  int polls = 0;
  int cancel_after = 1 << 30;
};

// A printed line of modes 1 and 2: 80 + k positions and a line end.
std::string printed(const std::string& text, int k = 0) {
  std::string s = text;
  // k makes room for bytes that take no column: the string of code 241 has 12, so its line is
  // padded to 92. A longer text would be cut here.
  s.resize(static_cast<size_t>(80 + k), ' ');
  return s + "\r\n";
}

std::string code(int c) { return std::string(1, static_cast<char>(c)); }

struct CodeCase {
  int mode;
  bool underline;
  std::string layout;  // after the section marker
  std::string out;
};

class ControlCodeTest : public testing::TestWithParam<CodeCase> {};

TEST_P(ControlCodeTest, SendsItsBytes) {
  const CodeCase& c = GetParam();
  LayoutRig rig;
  rig.settings.mode = c.mode;
  rig.settings.underline = c.underline;
  // Moves tabs in mode 2 but not in mode 1: a tab with n = 5 leaves four blanks in mode 1 and six
  // in mode 2.
  rig.settings.hadj = 2;
  EXPECT_EQ(rig.run("//" + std::to_string(c.mode) + c.layout), kLayoutDone);
  EXPECT_EQ(rig.out, c.out);
}

const std::string kEnd = code(221);

// Code 242 repeats a character n + 1 times, so a count byte of 2 gives three; with underlining on,
// blanks become underscores. Codes 238 and 239 need the underline setting in mode 3 but work
// without it in mode 4. Literals such as "\x1b" "2" are split because a hex escape would take in
// the digit after it.
INSTANTIATE_TEST_SUITE_P(
    SentModes, ControlCodeTest,
    testing::Values(
        CodeCase{3, false, "a" + code(220) + "b", "a\rb"}, CodeCase{3, false, code(221), "\r\n"},
        CodeCase{4, false, code(222) + code(224) + code(245) + code(254), "\xde\xe0\xf5\xfe"},
        CodeCase{3, false, code(223) + "\x05" + "x", "x"},
        CodeCase{4, false, code(223) + "\x05" + "x", "\r    x"},
        CodeCase{4, false, code(223) + std::string(1, '\0') + "x", "\rx"},
        CodeCase{3, false, code(225) + code(0) + code(243) + "\x01", "Smith   1,234.56"},
        CodeCase{3, false, code(226) + "\x02" + "?Y" + code(226) + "\x02" + "?N", "X"},
        CodeCase{3, false, code(227) + "TP*.", "<TP>."},
        CodeCase{3, false, code(229) + code(230) + code(231) + code(232), "\x0f\x12\x1bG\x1bH"},
        CodeCase{3, false, code(233) + code(234) + code(235),
                 std::string("\x1bS\x01\x1bT\x1bS", 7) + std::string(1, '\0')},
        CodeCase{3, false, code(236) + code(237),
                 "\x1b"
                 "2\x1b"
                 "3\x12"},
        CodeCase{3, false, code(238) + code(239), ""},
        CodeCase{3, true, code(238) + code(239), "\x1b-1\x1b-0"},
        CodeCase{4, false, code(238) + code(242) + " \x02" + code(239), "\x1b-1___\x1b-0"},
        CodeCase{3, false, code(241),
                 "\x1b@\x12\x1b-0\x1bT\x1bH\x1b"
                 "2"},
        CodeCase{3, false, code(242) + "a" + std::string(1, '\0') + code(242) + "b\x02", "abbb"},
        CodeCase{3, false, code(244) + "F1040*" + code(255) + "z", "z"}));

// Text waits in the line buffer here, so after a carriage return (220) the c overwrites the a of
// "ab". Code 222 goes out ahead of the waiting line. Code 240 sends the unfinished line first,
// then the form feed.
INSTANTIATE_TEST_SUITE_P(
    LineModes, ControlCodeTest,
    testing::Values(CodeCase{1, false, "ab" + code(220) + "c" + kEnd, printed("cb")},
                    CodeCase{1, false, "ab" + code(229) + "c" + kEnd,
                             printed("ab\x0f"
                                     "c",
                                     1)},
                    // A tab with n = 1 after a control byte lands just past it.
                    CodeCase{1, false, code(229) + code(223) + "\x01" + "A" + kEnd,
                             printed("\x0f"
                                     "A",
                                     1)},
                    CodeCase{1, false, code(223) + "\x05" + "x" + kEnd, printed("    x")},
                    CodeCase{2, false, code(223) + "\x05" + "x" + kEnd, printed("      x")},
                    CodeCase{1, false, code(222) + "a" + kEnd, "\xde" + printed("a")},
                    CodeCase{1, false, "$" + code(225) + "\x01" + "|" + kEnd,
                             printed("$   1,234.56|")},
                    CodeCase{1, false, code(226) + "\x02" + "?Y" + "|" + kEnd, printed("X|")},
                    CodeCase{2, true, code(238) + code(242) + " \x02" + code(239) + kEnd,
                             printed("\x1b-1___\x1b-0", 6)},
                    CodeCase{1, false, code(242) + " \x02|" + kEnd, printed("   |")},
                    CodeCase{1, false, code(241) + kEnd,
                             printed("\x1b@\x12\x1b-0\x1bT\x1bH\x1b"
                                     "2",
                                     12)},
                    CodeCase{1, false, "ab" + code(240), printed("ab") + "\f"}));

// The page start in section 2 must not reach the callback, and the final 223 lacks its count byte
// but lies in a skipped section. The rig keeps the default mode, which has to be 1.
TEST(LayoutInterpreterTest, OnlyTheSectionOfTheModeIsCarriedOut) {
  LayoutRig rig;
  rig.run("//2skip" + code(221) + code(228) + "1//1xy" + kEnd + "//3" + code(223));
  EXPECT_EQ(rig.out, printed("xy"));
  EXPECT_EQ(rig.pages, "");
}

// A slash before a control code is text and the code still works. The last slash has no line end
// after it, so mode 1 does not send it.
TEST(LayoutInterpreterTest, SingleSlashIsText) {
  LayoutRig rig;
  rig.run("//1a/b/" + code(221) + "/");
  EXPECT_EQ(rig.out, printed("a/b/"));
  rig.settings.mode = 3;
  rig.run("//3a/b");
  EXPECT_EQ(rig.out, "a/b");
}

TEST(LayoutInterpreterTest, SectionCarriesOverToTheNextLayout) {
  LayoutRig rig;
  rig.run("//2abc");
  rig.settings.mode = 2;
  rig.run("def" + kEnd);
  EXPECT_EQ(rig.out, printed("def"));
  EXPECT_EQ(rig.interp.section(), '2');
}

TEST(LayoutInterpreterTest, PositiveVerticalAdjustmentDropsTheFirstLinesOfEveryPage) {
  LayoutRig rig;
  rig.settings.mode = 2;
  rig.settings.vadj = 3;
  std::string page = "1" + kEnd + "2" + kEnd + "3" + kEnd + "4" + kEnd;
  rig.run("//2" + code(228) + "1" + page + code(240) + code(228) + "2" + page);
  EXPECT_EQ(rig.out, printed("4") + printed("") + "\f" + printed("4"));
  EXPECT_EQ(rig.pages, "12");
}

TEST(LayoutInterpreterTest, NegativeVerticalAdjustmentAddsLinesAfterTheSetUpBytes) {
  LayoutRig rig;
  rig.settings.mode = 2;
  rig.settings.vadj = -2;
  rig.settings.setup =
      "\x1b"
      "E\r";
  rig.run("//2" + code(228) + "1" + "a" + kEnd);
  EXPECT_EQ(rig.out,
            "\x1b"
            "E\r\r\n\r\n" +
                printed("a"));
  // The two added lines count here, 2 + 1 = 3, but not in page_lines.
  EXPECT_EQ(rig.line.printed_lines, 3);
  EXPECT_EQ(rig.line.page_lines, 1);
}

TEST(LayoutInterpreterTest, LaserPrinterPagesInModeOne) {
  LayoutRig rig;
  rig.settings.printer_type = '5';
  rig.settings.underline = true;
  rig.settings.setup = "S\r";
  rig.run("//1" + code(228) + "1" + code(229) + code(238) + "x" + code(239) + code(240));
  // Code 229 adds nothing on this printer. Of this text only the x takes a column.
  std::string line = std::string(kLaserUnderlineOn) + "x" + std::string(kLaserUnderlineOff);
  EXPECT_EQ(rig.out, std::string(kLaserPageStart) + "S\r" + "\r\n\r\n" +
                         printed(line, static_cast<int>(line.size()) - 1) +
                         std::string(kLaserPageEnd) + "\f");
}

TEST(LayoutInterpreterTest, LaserDataPagesHaveNoPrinterStrings) {
  LayoutRig rig;
  rig.settings.mode = 2;
  rig.settings.printer_type = '5';
  rig.settings.laser_data = true;
  rig.settings.setup = "S\r";
  rig.run("//2" + code(228) + "1" + code(241) + code(244) + "F1040*" + "a" + code(240));
  // The overlay name becomes a data line behind two backslashes instead of going to the callback.
  // The setup bytes and code 241 send nothing, and a line end replaces the form feed.
  EXPECT_EQ(rig.out, "\r\n\r\n\\\\F1040\r\n" + printed("a") + "\r\n");
  EXPECT_TRUE(rig.overlays.empty());
}

TEST(LayoutInterpreterTest, OverlayFileInModeThreeOnly) {
  LayoutRig rig;
  rig.settings.mode = 3;
  rig.settings.printer_type = '5';
  rig.run("//3" + code(228) + "1" + code(244) + "F1040*" + code(240));
  EXPECT_EQ(rig.out, "\f");
  EXPECT_EQ(rig.overlays, std::vector<std::string>{"F1040"});
}

TEST(LayoutInterpreterTest, UnderlineIsOffAtEveryFormStart) {
  LayoutRig rig;
  rig.settings.mode = 3;
  rig.settings.underline = true;
  rig.run("//3" + code(238));
  EXPECT_TRUE(rig.interp.underline_on());
  // Without a marker this run stays in section 3. Plain blanks instead of underscores show that
  // the underline state was reset.
  rig.run(code(242) + " \x01");
  EXPECT_FALSE(rig.interp.underline_on());
  EXPECT_EQ(rig.out, "  ");
}

TEST(LayoutInterpreterTest, EscStopsBeforeTheNextByte) {
  LayoutRig rig;
  rig.settings.mode = 3;
  // The fifth poll, before b, is the first to return true.
  rig.cancel_after = 4;  // "//3" and "a" are read
  EXPECT_EQ(rig.run("//3abc"), kLayoutCancelled);
  EXPECT_EQ(rig.out, "a");
}

// Damaged layouts end where the damage is; they never read past the end.
struct DamageCase {
  std::string layout;
  std::string out;
};

class DamagedLayoutTest : public testing::TestWithParam<DamageCase> {};

TEST_P(DamagedLayoutTest, EndsCleanly) {
  LayoutRig rig;
  rig.settings.mode = 3;
  EXPECT_EQ(rig.run(GetParam().layout), kLayoutDone);
  EXPECT_EQ(rig.out, GetParam().out);
}

// A missing operand or closing asterisk ends the layout after what was already sent. A name of 89
// characters still works, while 90 end the layout before b. Unknown fields such as 9 and 200 just
// print nothing, and b follows.
INSTANTIATE_TEST_SUITE_P(
    Damage, DamagedLayoutTest,
    testing::Values(DamageCase{"//", ""}, DamageCase{"//3a" + code(223), "a"},
                    DamageCase{"//3a" + code(226) + "\x02" + "?", "a"},
                    DamageCase{"//3a" + code(242) + "x", "a"},
                    DamageCase{"//3a" + code(227) + "NAME", "a"},
                    DamageCase{"//3a" + code(227) + std::string(90, 'n') + "*b", "a"},
                    DamageCase{"//3a" + code(227) + std::string(89, 'n') + "*b",
                               "a<" + std::string(89, 'n') + ">b"},
                    DamageCase{"//3" + code(225) + "\x09" + code(226) + "\xc8" + "?Y" + "b", "b"}));

TEST(LayoutInterpreterTest, EveryCutOfALayoutSendsAPrefixOfTheWhole) {
  const std::string body = "a" + code(223) + "\x05" + code(225) + "\x01" + code(227) + "TP*" +
                           code(226) + "\x02" + "?Y" + code(242) + "-\x03" + code(244) + "OV*" +
                           code(221) + "b";
  LayoutRig rig;
  rig.settings.mode = 3;
  rig.run("//3" + body);
  const std::string whole = rig.out;
  for (size_t cut = 0; cut < body.size(); ++cut) {
    rig.run("//3" + body.substr(0, cut));
    // An output longer than the whole fails too, since substr stops at the whole's end.
    EXPECT_EQ(rig.out, whole.substr(0, rig.out.size())) << cut;
  }
}

}  // namespace
}  // namespace orvika
