#include "print/print_format.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "base/amount_format.h"
#include "form_fields.h"
#include "print/layout_interpreter.h"
#include "print/print_run.h"
#include "print/test_print_rig.h"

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
                                         // Too few: the leftmost give way, no digit does.
                                         SeparatorCase{"1234567.89", false, "1234,567.89"},
                                         SeparatorCase{"-21474836.48", false, "-21474,836.48"},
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

INSTANTIATE_TEST_SUITE_P(
    Kinds, FormatFieldTest,
    testing::Values(
        FieldCase{text(0, "Smith  A "), false, "Smith  A "}, FieldCase{text(1, "QZ"), false, "Q"},
        FieldCase{text(2, "Y"), false, "YES"}, FieldCase{text(2, "N"), false, "NO"},
        FieldCase{text(2, " "), false, "  "}, FieldCase{num(3, 4, -5), false, "  -5"},
        FieldCase{num(3, 4, 65536 + 7), false, "   7"}, FieldCase{num(4, 6, 1234), false, "  1234"},
        FieldCase{num(5, 10, -123456), false, "  -1,234.56"},
        FieldCase{num(5, 10, -123456), true, "  -1,234."},
        // A slot of 11 for 1,234,567.89; one of 10 (a sales sheet's row
        // cell) holds its digits alone, and whole dollars leave 9.
        FieldCase{num(5, 10, 123456789), false, "1234,567.89"},
        FieldCase{num(5, 9, 123456789), false, "1234567.89"},
        FieldCase{num(5, 10, 123456789), true, "1234,567."},
        FieldCase{num(5, 10, INT32_MIN), false, "-21474836.48"},
        FieldCase{num(7, 10, 999999999), false, "9999,999.99"},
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

TEST(PutFieldTest, AnAmountWiderThanItsSlotTakesTheBlanksBeforeIt) {
  // 12,345,678.90 has 11 characters without separators; its slot has 10.
  const FieldValue wide = num(5, 9, 1234567890);
  struct Case {
    const char* before;  // the line up to the slot's start at column 4
    const char* line;
    int column;  // after the text
  };
  const Case cases[] = {
      {"ab  ", "ab 12345678.90 ", 14},
      {"abcd", "abcd12345678.90", 15},  // no blank in front: it runs on to the right
  };
  for (const Case& c : cases) {
    LineBuffer line;
    line.place_text(0, c.before);
    line.set_column(4);
    put_field(line, wide, false);
    std::string got;
    for (int i = 0; i < 15; ++i) got += static_cast<char>(line.at(i));
    EXPECT_EQ(got, c.line) << c.before;
    EXPECT_EQ(line.column(), c.column) << c.before;
  }
  // One that fits keeps its slot, leading blanks and all, and so does kind
  // Z's zero, wider than a slot of whole dollars.
  const struct {
    FieldValue field;
    bool whole_dollars;
    int column;
  } fitting[] = {{num(5, 9, 123456), false, 14}, {num(7, 8, 0), true, 13}};
  for (const auto& c : fitting) {
    LineBuffer line;
    line.set_column(4);
    put_field(line, c.field, c.whole_dollars);
    EXPECT_EQ(line.column(), c.column);
    const std::string text = format_field(c.field, c.whole_dollars);
    for (size_t i = 0; i < text.size(); ++i) EXPECT_EQ(line.at(4 + static_cast<int>(i)), text[i]);
  }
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

// The compiled print layouts of modes 1 and 2 with the form type whose fields
// they print (Schedule SE prints from SE1 and SE2). Mode 4's DOT files send
// their text as it comes, through no line.
struct CompiledLayout {
  std::string name;
  int type = -1;
  std::vector<uint8_t> bytes;
};

std::vector<CompiledLayout> compiled_layouts() {
  std::vector<CompiledLayout> out;
  for (const auto& e : std::filesystem::directory_iterator(ORVIKA_BUILD_DIR)) {
    const std::string name = e.path().stem().string();
    if (e.path().extension() != ".P90" || name.starts_with("DOT")) continue;
    CompiledLayout l{name, -1, {}};
    if (name == "SE1" || name == "SE2") l.type = fields::SchSE::kFormType;
    for (const FormSpec& s : fields::kSchema)
      if (name == s.name) l.type = s.form_type;
    std::ifstream in(e.path(), std::ios::binary);
    l.bytes.assign(std::istreambuf_iterator<char>(in), {});
    out.push_back(std::move(l));
  }
  return out;
}

bool is_amount_kind(int kind) { return kind == kKindDollar || kind == kKindZ || kind == kKindX; }

// An amount as it prints without separators or padding.
std::string bare(int kind, int32_t v, bool whole_dollars) {
  if (kind == kKindX) return format_whole_amount(v, 0);
  std::string s = format_amount(v, 0, 2);
  if (whole_dollars && s.size() >= 2) s.resize(s.size() - 2);
  return s;
}

// An amount field's place on paper: one more than the field's width, after
// the cents are dropped.
size_t slot_of(const FieldValue& f, bool whole_dollars) {
  return static_cast<size_t>(f.width - (whole_dollars && f.kind != kKindX ? 2 : 0) + 1);
}

// The widest amount of that sign whose digits fill the field's slot: all
// nines, or the 32-bit limit when that is shorter.
int32_t widest(const FieldValue& f, bool negative, bool whole_dollars) {
  const size_t slot = slot_of(f, whole_dollars);
  int64_t v = 0;
  for (size_t d = 0; d < slot && v <= INT32_MAX; ++d) v = v * 10 + 9;
  if (f.kind == kKindX || whole_dollars) v = v * 100 + 99;
  for (;;) {
    const int32_t a = static_cast<int32_t>(negative ? std::max<int64_t>(-v, INT32_MIN)
                                                    : std::min<int64_t>(v, INT32_MAX));
    if (bare(f.kind, a, whole_dollars).size() <= slot) return a;
    v /= 10;
  }
}

// One run of a layout: the printed lines, and where each field's slot starts
// (its line and column) for every time the layout prints it.
struct LayoutRun {
  std::vector<std::string> lines;
  std::vector<std::pair<size_t, int>> slots;  // of the field asked about
};

LayoutRun run_layout(const CompiledLayout& l, int mode, bool whole_dollars, auto field,
                     int32_t value) {
  LayoutRun r;
  std::string out;
  LineBuffer line;
  LayoutCallbacks cb;
  cb.send = [&](uint8_t b) {
    if (b != 12) out += static_cast<char>(b);  // pages do not matter here
  };
  cb.cancelled = [] { return false; };
  // Every line empty but the one asked about.
  cb.field = [&](auto f) -> std::optional<FieldValue> {
    const FormSpec& s = fields::kSchema[static_cast<size_t>(l.type)];
    if (s.fields == nullptr || f >= s.field_count) return std::nullopt;
    FieldValue v{s.fields[f].kind, s.fields[f].width, "", 0};
    if (f == field) {
      v.number = value;
      r.slots.emplace_back(static_cast<size_t>(std::count(out.begin(), out.end(), '\n')),
                           line.column());
    }
    return v;
  };
  cb.named_value = [](std::string_view, const std::function<int()>&) { return std::string(); };
  cb.overlay = [](std::string_view) {};
  cb.page_start = [](uint8_t) {};
  PrintSettings settings;
  settings.mode = mode;
  settings.printer_type = '6';  // no printer commands: no control bytes on the lines
  settings.whole_dollars = whole_dollars;
  LayoutInterpreter interp(line, cb);
  interp.run(l.bytes, settings, build_printer_commands('6'));
  for (size_t at = 0, nl; (nl = out.find("\r\n", at)) != std::string::npos; at = nl + 2)
    r.lines.push_back(out.substr(at, nl - at));
  return r;
}

// Every amount slot of every layout at its widest amounts: the printed text
// holds every digit and the cents, within its slot and the 80 columns, and
// nothing else on the page changes.
TEST(AmountSlotTest, TheWidestAmountOfEverySlotPrintsWhole) {
  const std::vector<CompiledLayout> layouts = compiled_layouts();
  ASSERT_FALSE(layouts.empty());
  int slots = 0;
  for (const CompiledLayout& l : layouts) {
    ASSERT_GE(l.type, 0) << l.name << ": no form of that name";
    const FormSpec& form = fields::kSchema[static_cast<size_t>(l.type)];
    for (int mode : {1, 2}) {
      for (bool whole : {false, true}) {
        const LayoutRun empty = run_layout(l, mode, whole, -1, 0);
        for (int f = 0; form.fields != nullptr && f < form.field_count; ++f) {
          const FieldValue field{form.fields[f].kind, form.fields[f].width, "", 0};
          if (!is_amount_kind(field.kind)) continue;
          const size_t slot = slot_of(field, whole);
          ASSERT_EQ(amount_slot(field, whole), static_cast<int>(slot));
          for (bool negative : {false, true}) {
            const int32_t v = widest(field, negative, whole);
            const LayoutRun run = run_layout(l, mode, whole, f, v);
            const std::string where = l.name + " mode " + std::to_string(mode) +
                                      (whole ? " whole dollars" : "") + " field " +
                                      form.fields[f].name + " " + std::to_string(v);
            ASSERT_EQ(run.lines.size(), empty.lines.size()) << where;
            std::vector<std::string> expected = empty.lines;
            for (const auto& [at, column] : run.slots) {
              ++slots;
              const std::string& printed = run.lines[at];
              ASSERT_LE(static_cast<size_t>(column) + slot, printed.size())
                  << where << ": the slot runs past column 80";
              std::string text = printed.substr(static_cast<size_t>(column), slot);
              std::erase(text, ',');
              std::erase(text, ' ');
              EXPECT_EQ(text, bare(field.kind, v, whole)) << where << ": " << printed;
              expected[at].replace(static_cast<size_t>(column), slot, printed,
                                   static_cast<size_t>(column), slot);
            }
            for (size_t at = 0; at < expected.size(); ++at)
              EXPECT_EQ(run.lines[at], expected[at]) << where << ": printed outside its slot";
            // One failing slot of a layout tells enough.
            if (HasFailure()) return;
          }
        }
      }
    }
  }
  EXPECT_GT(slots, 0);
}

// The row cells of a sales sheet and the sheets' totals below it stand
// between the column rules; amounts of seven whole digits keep their cents.
TEST(AmountSlotTest, SalesSheetRowsAndTotalsKeepEveryDigit) {
  namespace d = fields::SchD;
  namespace ss = fields::SalesSheet;
  PrintRig t;
  ASSERT_TRUE(t.started);
  Program& p = *t.rig.program;
  std::memcpy(p.return_state().name, "WIDE    ", 9);
  ASSERT_GT(t.add(d::kFormType), 0);
  FormView sched_d = p.forms().values().view(d::kFormType);
  sched_d.set_amount(d::kStSheetsPrice, 999999996);
  sched_d.set_amount(d::kStSheetsLoss, -99999999);
  sched_d.set_amount(d::kStSheetsGain, 999999995);
  ASSERT_GT(t.add(form_types::kShortTermSales), 0);
  FormView sheet = p.forms().values().view(form_types::kShortTermSales);
  sheet.set_amount(ss::kRow1Price, 999999999);
  sheet.set_amount(ss::kRow1Cost, -99999999);
  sheet.set_amount(ss::kRow1Loss, 999999998);
  sheet.set_amount(ss::kRow1Gain, 999999997);
  Options& o = p.options();
  o.print_flags[print_flag::kMainMode] = o.print_flags[print_flag::kOtherMode] = '1';
  o.print_flags[print_flag::kToFile] = 'Y';
  o.print_flags[print_flag::kLaserData] = 'N';
  PrintRun run(p.session(), nullptr);
  ASSERT_TRUE(run.print_return().is_done());
  std::vector<std::string> rows;
  for (const std::string& page : printed_pages(host_file(t.rig, "WIDE.LDT")))
    if (page.find("SCHEDULE D SALES SHEET") != std::string::npos)
      for (const std::string& line : printed_lines(page))
        if (line.find("9999999.9") != std::string::npos) rows.push_back(line);
  // Columns (d) to (g) start at 37, 48, 59 and 70, the rows' each after
  // its rule; the totals line has columns (d), (f) and (g).
  const std::vector<std::string> want = {
      "9999999.99|-999999.99|9999999.98|9999999.97",
      "9999999.96            -999999.99 9999999.95",
  };
  ASSERT_EQ(rows.size(), want.size()) << ::testing::PrintToString(rows);
  for (size_t r = 0; r < want.size(); ++r) EXPECT_EQ(rows[r].substr(36), want[r]) << rows[r];
}

}  // namespace
}  // namespace orvika
