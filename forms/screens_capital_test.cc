// The screens of Schedule D and its sales sheets, Schedule E pages 1 and 2
// and the partnership entries, as the program loads them: field numbers,
// kinds, widths, labels, supporting forms, the copy-description places and
// the "C" marks and stopping places of calculated lines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/test_rig.h"
#include "form_fields.h"
#include "platform/fake_terminal.h"
#include "screen/painter.h"
#include "screen/video.h"

namespace orvika {
namespace {

namespace f = fields;

// How a line behaves in the editor.
enum How : char {
  kEntered = 'e',      // the cursor stops; no "C" to override
  kCalculated = 'c',   // "C" three columns left, the cursor never stops
  kOverridable = 'o',  // "C" three columns left, the cursor stops (F9 works)
  kShownOnly = 'p',    // the cursor never stops, no "C"
};

// One expected field. The defaults describe a line where the cursor stops, without label or
// supporting form, so {83, '$', 9} is enough for a plain amount. AnyField takes a bare number as
// well as a generated name.
struct Line {
  AnyField field;
  char kind;
  int width;
  How how = kEntered;
  const char* label = "";  // the line label ("" none)
  int supp = 0;            // supporting form type
};

// Each test calls load for a form type first, then check and offset, which read the tables and
// painted pages that load left behind.
class CapitalScreens : public ::testing::Test {
 protected:
  // The catalogue and the far memory must be ready before a screen is loaded. A fatal failure here
  // keeps the test body from running.
  void SetUp() override {
    ASSERT_EQ(forms().load_catalogue(), CatalogueStatus::kOk);
    ASSERT_TRUE(forms().reserve_far_memory());
  }
  Forms& forms() { return rig.program->forms(); }

  // Loads t, checks its field count and data size and paints every page
  // into screens_ so that the marker cells can be read.
  void load(int t, int field_count, int data_size) {
    ASSERT_EQ(forms().load_screen(t), 1) << "type " << t;
    // last_field is an index from 0, so the count is one more.
    EXPECT_EQ(forms().type(t).last_field + 1, field_count) << "type " << t;
    EXPECT_EQ(forms().type(t).data_size, data_size) << "type " << t;
    // Makes t the current type, which offset asks for when it looks up the form's own values.
    forms().select_form_type(t);
    // A test may load more than one type, and page_of's result must index the pages of the latest
    // one.
    screens_.clear();
    for (int p = 1; p <= forms().type(t).pages; ++p) {
      // A new terminal and video for each page, so that no mark of the page before can be read as
      // this one's.
      FakeTerminal term;
      Video video(term);
      Options options;
      Painter painter(video, forms(), options);
      painter.paint_texts(t, p);
      // Row 0 is an empty filler, so rows[r] is screen row r. The blank put before each row does
      // the same for columns.
      std::vector<std::string> rows(1);
      for (int r = 1; r <= 25; ++r) rows.push_back(std::string(1, ' ') + video_row(video, r));
      screens_.push_back(rows);
    }
  }

  // Gives the 80 characters of row r with column 1 at index 0; load shifts them by one.
  static std::string video_row(const Video& video, int r) {
    std::string s;
    for (int c = 1; c <= 80; ++c) s.push_back(static_cast<char>(video.read_char(r, c)));
    return s;
  }

  // field_page[p] is the first field of page p, so the walk goes on while fld is at or past the
  // start of the next page. The last page takes whatever remains, and the result counts from 1.
  int page_of(int t, int fld) const {
    const FormType& ft = forms_const().type(t);
    int page = 1;
    while (page < ft.pages && fld >= ft.field_page[page + 1]) ++page;
    return page;
  }
  const Forms& forms_const() const { return rig.program->forms(); }

  // Compares each listed field with the loaded screen. Fields left out of the list are not looked
  // at, so a test decides by its list how much of the form it covers.
  void check(int t, const std::vector<Line>& lines) {
    for (const Line& l : lines) {
      SCOPED_TRACE("type " + std::to_string(t) + " field " + std::to_string(l.field.id));
      // Stops before the field table is read past the form's last field.
      ASSERT_LE(l.field.id, forms().type(t).last_field);
      const FieldRec& rec = forms().field(l.field.id);
      // The string holds the kind letters in the order of the kind numbers, so the number picks
      // its letter: kind 5 reads '$'. A change in the order of the kinds must be made here too.
      EXPECT_EQ("ABYIN$%Z@X"[kind_of(rec.kind)], l.kind);
      EXPECT_EQ(rec.width, l.width);
      EXPECT_STREQ(forms().field_label(l.field.id), l.label);
      EXPECT_EQ(rec.supp, l.supp);
      const bool stops = (rec.kind & kKindProtected) == 0;
      // A field in the first three columns has no marker cell.
      const char mark =
          rec.col < 4
              ? ' '
              : screens_[static_cast<size_t>(page_of(t, l.field.id) - 1)][rec.row][rec.col - 3];
      // The mark was read from the painted page, three columns left of the field: for a field at
      // column 40, from column 37.
      const bool calc = mark == 'C';
      EXPECT_NE(mark, 'O');
      // The cursor stopping or not and the mark being there or not make four combinations, one for
      // each case, so a line that behaves in another way fails.
      switch (l.how) {
        case kEntered:
          EXPECT_TRUE(stops && !calc) << "mark " << mark;
          break;
        case kCalculated:
          EXPECT_TRUE(!stops && calc) << "mark " << mark;
          break;
        case kOverridable:
          EXPECT_TRUE(stops && calc) << "mark " << mark;
          break;
        case kShownOnly:
          EXPECT_TRUE(!stops && !calc) << "mark " << mark;
          break;
      }
    }
  }

  // Offset of field fld's value in the form's own values.
  long offset(int fld) {
    // The difference of two pointers, which means something only for a field of the current type
    // kept in its own values, not in the main form record.
    return forms().field(fld).value - forms().values().own(forms().current_type()).data();
  }

  // The seven columns of a transaction row from field first.
  static void add_row(std::vector<Line>* v, int first, int amount_width) {
    // Takes field numbers first to first + 6: a text, two dates and four amounts, the last two
    // calculated. From 98 the row ends at 104.
    v->push_back({first, 'A', 17});
    v->push_back({first + 1, 'A', 8, kEntered, "MDY"});
    v->push_back({first + 2, 'A', 8, kEntered, "MDY"});
    v->push_back({first + 3, '$', amount_width});
    v->push_back({first + 4, '$', amount_width});
    v->push_back({first + 5, '$', amount_width, kCalculated});
    v->push_back({first + 6, '$', amount_width, kCalculated});
  }

  TestRig rig;
  std::vector<std::vector<std::string>> screens_;  // per page; [row][column], from 1
};

// The 15 rows of 7 fields make the 105 fields. A row takes 18 bytes for its text, 9 for each date
// and 4 for each of four amounts, 52 in all, and 15 * 52 is the 780 expected below.
TEST_F(CapitalScreens, SalesSheetsShareOneLayoutForBothTerms) {
  namespace s = f::SalesSheet;
  EXPECT_EQ(s::kRow1Description.id, 0);
  EXPECT_EQ(s::kRow1Price.id, 3);
  EXPECT_EQ(s::kRow1Cost.id, 4);
  EXPECT_EQ(s::kRow1Loss.id, 5);
  EXPECT_EQ(s::kRow1Gain.id, 6);
  EXPECT_EQ(s::kRow15Description.id, 98);
  EXPECT_EQ(s::kRow15Gain.id, 104);
  // Schedule D's field 57 leads to type 8 for short-term sheets and its field 147 to type 7 for
  // long-term ones.
  for (int t : {7, 8}) {
    load(t, 105, 780);
    std::vector<Line> lines;
    for (int r = 0; r < 15; ++r) add_row(&lines, 7 * r, 9);
    check(t, lines);
    EXPECT_EQ(offset(0), 0) << "the copy description is the first description";
  }
}

// The lines listed one by one, the two ranges and the 22 transaction rows together name each of
// the 219 fields once.
TEST_F(CapitalScreens, ScheduleD) {
  namespace d = f::SchD;
  load(d::kFormType, 219, 1462);
  std::vector<Line> lines = {
      {0, '$', 9, kOverridable},
      {57, 'B', 1, kEntered, "2b", 8},  // short-term sheets
      {58, '$', 9, kCalculated},
      {59, '$', 9, kCalculated},
      {60, '$', 9, kCalculated},
      {61, '$', 9, kCalculated},
      {83, '$', 9},
      {84, '$', 9},
      {85, '$', 9},
      {86, '$', 9},
      {87, '$', 9},
      {88, '$', 9, kCalculated},
      {89, '$', 9, kCalculated},
      {90, '$', 9, kCalculated},
      {147, 'B', 1, kEntered, "10b", 7},  // long-term sheets
      {148, '$', 9, kCalculated},
      {149, '$', 9, kCalculated},
      {150, '$', 9, kCalculated},
      {151, '$', 9, kCalculated},
      {173, '$', 9},
      {174, '$', 9},
      {175, '$', 9},
      {176, '$', 9},
      {177, '$', 9, kOverridable},
      {178, '$', 9, kOverridable},
      {179, '$', 9},
      {180, '$', 9, kCalculated},
      {181, '$', 9, kCalculated},
      {182, '$', 9, kCalculated},
      {183, '$', 12, kCalculated},
      {184, '$', 12, kCalculated},
      {185, '$', 12, kOverridable},
      {195, 'B', 1, kShownOnly},
      {203, 'B', 1, kEntered, "X"},
      {204, '$', 12},
      {205, '%', 6},
      {211, 'A', 25},
      {212, '$', 12},
      {213, 'A', 25},
      {214, '$', 12},
      {215, 'A', 25},
      {216, '$', 12},
      {217, '$', 12, kCalculated},
      {218, '$', 12, kCalculated},
  };
  for (int fld = 186; fld <= 202; ++fld) {
    // 195 is the one-character field in the middle of this range, already listed as shown only.
    if (fld != 195) lines.push_back({fld, '$', 12, kCalculated});
  }
  for (int fld = 206; fld <= 210; ++fld) lines.push_back({fld, '$', 12});
  // Eight rows from 1 end at 56, just before the sheets' field 57; the three rows from 62 end at
  // 82. The long-term rows run likewise from 91 to 146 and from 152 to 172.
  for (int k = 0; k < 8; ++k) add_row(&lines, 1 + 7 * k, 9);    // short-term rows 1-8
  for (int k = 0; k < 3; ++k) add_row(&lines, 62 + 7 * k, 9);   // short-term rows 9-11
  for (int k = 0; k < 8; ++k) add_row(&lines, 91 + 7 * k, 9);   // long-term rows 1-8
  for (int k = 0; k < 3; ++k) add_row(&lines, 152 + 7 * k, 9);  // long-term rows 9-11
  check(d::kFormType, lines);

  const int named[] = {d::kSt1Price.id,
                       d::kSt9Price.id,
                       d::kStHomeGain.id,
                       d::kNetShortTerm.id,
                       d::kLt1Price.id,
                       d::kLt9Price.id,
                       d::kCapitalGainDistributions.id,
                       d::kForm4797Gain.id,
                       d::kNetCapital.id,
                       d::kAllowableLoss.id,
                       d::kCwTaxableIncome.id,
                       d::kStCarryover1991.id,
                       d::kLtCarryover1991.id,
                       d::kBarterTotal.id};
  // Paired with named by position, so a new name needs its number at the same place. The prices
  // follow from the rows: row 9 starts at 62 and its price is three fields on, at 65.
  const int want[] = {4, 65, 83, 90, 94, 155, 177, 178, 183, 184, 185, 194, 202, 218};
  for (size_t i = 0; i < std::size(want); ++i) EXPECT_EQ(named[i], want[i]) << i;
}

// Three property columns share one pattern of fields, so the loop builds them from two starting
// numbers, and the totals are listed apart.
TEST_F(CapitalScreens, ScheduleEPageOne) {
  namespace e = f::SchE;
  load(e::kFormType, 114, 552);
  std::vector<Line> lines = {{0, 'A', 15}};
  for (int totals : {72, 73, 74, 109, 110, 111, 112, 113})
    lines.push_back({totals, '$', 10, kCalculated});
  // The last column has a = 57 and b = 100, so it covers 57 to 71 and 100 to 108, and the totals
  // at 72 and 109 follow directly.
  for (int col : {0, 1, 2}) {
    const int a = 25 + 16 * col;  // rents; royalties and lines 5-17 follow
    const int b = 80 + 10 * col;  // line 18 other expenses, then lines 19-23
    for (int fld = a; fld <= a + 14; ++fld) lines.push_back({fld, '$', 10});
    for (int fld = b; fld <= b + 3; ++fld) lines.push_back({fld, '$', 10});
    lines.push_back({b + 4, '$', 10, kCalculated});   // line 19
    lines.push_back({b + 5, '$', 10});                // line 20
    lines.push_back({b + 6, '$', 10, kCalculated});   // line 21
    lines.push_back({b + 7, '$', 10, kCalculated});   // line 22
    lines.push_back({b + 8, '$', 10, kOverridable});  // line 23
  }
  check(e::kFormType, lines);
  EXPECT_EQ(offset(0), 0) << "the copy description is the first property's kind";

  EXPECT_EQ(e::kARents.id, 25);
  EXPECT_EQ(e::kBRents.id, 41);
  EXPECT_EQ(e::kCRents.id, 57);
  // Mortgage interest is eight fields after the rents in a column: 25 + 8 is 33, and 57 + 8 is 65.
  EXPECT_EQ(e::kAMortgageInterest.id, 33);
  EXPECT_EQ(e::kCMortgageInterest.id, 65);
  EXPECT_EQ(e::kCWages.id, 71);
  EXPECT_EQ(e::kAOther1.id, 80);
  EXPECT_EQ(e::kBDeductibleLoss.id, 98);
  EXPECT_EQ(e::kCDeductibleLoss.id, 108);
  EXPECT_EQ(e::kNetIncome.id, 113);
}

// Two lines here lead to other forms: field 0 to type 46 and field 52, an amount, to type 27.
TEST_F(CapitalScreens, ScheduleEPageTwo) {
  namespace e = f::SchE2;
  load(e::kFormType, 55, 294);
  std::vector<Line> lines = {
      {0, 'A', 1, kEntered, "b", 46},     // opens the partnership entries
      {52, '$', 12, kEntered, "39", 27},  // Form 4835
      {48, '$', 12},
      {49, '$', 12},
      {50, '$', 12},
      {54, '$', 12},
  };
  for (int fld : {1, 2, 3, 4, 5, 6, 7, 8, 39, 40, 41, 42, 43, 44, 45, 51, 53})
    lines.push_back({fld, '$', 12, kCalculated});
  // Each row has fields in two blocks, both five apart. Row 2 has its text at 20, an amount at 23
  // and four more amounts at 35 to 38.
  for (int row = 0; row < 3; ++row) {
    lines.push_back({10 + 5 * row, 'A', 11, kEntered, "P4"});
    lines.push_back({13 + 5 * row, '$', 12});
    for (int fld = 25 + 5 * row; fld <= 28 + 5 * row; ++fld) lines.push_back({fld, '$', 12});
  }
  check(e::kFormType, lines);
  // Field 0 is text of width 1 and takes two bytes with its ending zero; four-byte amounts follow,
  // so field 7 is at 2 + 6 * 4 = 26.
  const int fixed[] = {0, 2, 6, 10, 14, 18, 22, 26};
  for (int fld = 0; fld < 8; ++fld) EXPECT_EQ(offset(fld), fixed[fld]) << fld;
  EXPECT_EQ(e::kEntries.id, 0);
  EXPECT_EQ(e::kLine31Total.id, 8);
  EXPECT_EQ(e::kTrustsPassiveLoss.id, 39);
  EXPECT_EQ(e::kLine36Total.id, 45);
  EXPECT_EQ(e::kLine38Remic.id, 51);
  EXPECT_EQ(e::kFarmRental.id, 52);
  EXPECT_EQ(e::kLine40Total.id, 53);
}

// The 80 fields are four entries of 20, and one pattern is checked for each of them.
TEST_F(CapitalScreens, PartnershipEntries) {
  namespace p = f::Partnerships;
  load(p::kFormType, 80, 288);
  std::vector<Line> lines;
  for (int k = 0; k < 4; ++k) {
    const int e = 20 * k;
    lines.push_back({e + 0, 'B', 1, kShownOnly});  // entry letter
    lines.push_back({e + 1, 'A', 11});
    lines.push_back({e + 2, '%', 6, kCalculated});  // taxpayer's share
    lines.push_back({e + 3, '%', 6});
    lines.push_back({e + 4, 'Y', 1});
    lines.push_back({e + 8, 'B', 1, kEntered, "b"});
    lines.push_back({e + 9, 'Y', 1});
    lines.push_back({e + 10, 'A', 11, kEntered, "P4"});
    lines.push_back({e + 11, 'Y', 1});
    // Eight amounts end each entry; in the last one, e is 60 and they run from 72 to 79.
    for (int n = 12; n <= 19; ++n) lines.push_back({e + n, '$', 12});
  }
  check(p::kFormType, lines);
  // Field 1 is stored first although the entry letter has the lower number: the order of the
  // values is not that of the fields.
  EXPECT_EQ(offset(1), 0) << "the copy description is the first entry's name";
  EXPECT_EQ(p::kE2Letter.id, 20);
  EXPECT_EQ(p::kE4NonpassiveIncome.id, 79);
  EXPECT_EQ(p::kE1SelfEmployment.id, 4);
  // The third entry starts at 40, so this is its field 15, one of the eight amounts.
  EXPECT_EQ(p::kE3PassiveLoss.id, 55);
}

}  // namespace
}  // namespace orvika
