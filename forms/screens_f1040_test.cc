// The Form 1040 screen as the build makes it: the field numbers, kinds and
// widths that the computations, checks and printing name, the lines kept at
// fixed places of the main form record, the lines that take supporting
// forms, and the "C" cell of the calculated lines.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "app/test_rig.h"
#include "base/amount_format.h"
#include "base/field_kind.h"
#include "base/options.h"
#include "form_fields.h"
#include "forms/forms.h"
#include "platform/fake_terminal.h"
#include "platform/host_dos.h"
#include "screen/painter.h"
#include "screen/video.h"

namespace orvika {
namespace {

namespace f = fields::F1040;

// The built data files in a temporary directory, Form 1040 loaded, selected
// and painted through the real painter.
struct F1040Screen {
  // Members are built in declaration order, so dir exists before host takes its path, host before
  // forms, and terminal before video. The body has an order of its own: data files copied,
  // catalogue loaded, far memory reserved, screen 1 loaded, type 1 selected.
  F1040Screen() : host(dir.path().string(), {}), forms(host, [](int) {}), video(terminal) {
    // copy_file throws when a source file is absent, so a build that did not produce one of the
    // three ends the test here instead of in a later, less direct check.
    for (const char* name : {"FORMS.S90", "SCREENS.S90", "ZEPTA.S90"})
      std::filesystem::copy_file(std::filesystem::path(ORVIKA_BUILD_DIR) / name, dir.path() / name);
    set_default_options(options, "C:\\");
    // EXPECT is used because a gtest ASSERT contains a return statement that a constructor cannot
    // compile. A failed step is recorded and the remaining steps still run, so the first failure
    // reported is the one to read.
    EXPECT_EQ(forms.load_catalogue(), CatalogueStatus::kOk);
    EXPECT_TRUE(forms.reserve_far_memory());
    EXPECT_EQ(forms.load_screen(1), 1);
    forms.select_form_type(1);
  }

  const FieldRec& field(int n) { return forms.field(n); }
  std::string label(int n) const { return forms.field_label(n); }
  // field_page[p] holds the first field of page p, and one extra entry after the last page closes
  // its range. With ten pages and field_page[11] equal to 211, field 210 is on page 10, while 211
  // matches no page and gives 0.
  int page_of(int n) {
    const FormType& ft = forms.type(1);
    for (int p = 1; p <= ft.pages; ++p)
      if (n >= ft.field_page[p] && n < ft.field_page[p + 1]) return p;
    return 0;
  }
  // The character painted three columns left of field n on its page.
  char marker_cell(int n) {
    // Every call paints the whole page again on the one shared video. The clearing comes first
    // because pages differ in layout, and a character left by the previous page could otherwise be
    // read as this field's marker.
    Painter painter(video, forms, options);
    video.clear_rect(0, 1, 1, 25, 80);
    painter.paint_page(1, page_of(n), true);
    const FieldRec& r = field(n);
    return static_cast<char>(video.read_char(r.row, r.col - 3));
  }

  // Declared first, the directory is also destroyed last, after the host and forms that work from
  // it.
  TempDir dir;
  HostDos host;
  Forms forms;
  FakeTerminal terminal;
  Video video;
  Options options;
};

// A generated name with the kind it was given.
struct Handle {
  // The kind of a generated constant is part of its type, Field<K>. The implicit constructor
  // copies it into an ordinary int, so constants of different kinds can stand in one table and be
  // compared at run time.
  int id;
  int kind;
  template <FieldKind K>
  constexpr Handle(Field<K> f) : id(f.id), kind(K) {}  // NOLINT(google-explicit-constructor)
};

// Each row sets a generated constant against literals written by hand. The literals are the
// independent side: if the screen and its generated header were renumbered together, they would
// still agree with each other but not with the row.
struct Named {
  Handle constant;
  int number;
  // The letter as field_kind_letter returns it, for example '$' for an amount and 'A' for text.
  char kind;
  int width;
};

// Every Form 1040 line that a computation, check or print code names.
const Named kNamed[] = {
    {f::kFirstName, 0, 'A', 25},
    {f::kLastName, 1, 'A', 20},
    {f::kSsn, 2, 'A', 11},
    {f::kSpouseFirstName, 4, 'A', 25},
    {f::kSpouseLastName, 5, 'A', 20},
    {f::kSpouseSsn, 6, 'A', 11},
    {f::kAddress, 8, 'A', 35},
    {f::kCity, 9, 'A', 25},
    {f::kState, 10, 'A', 2},
    {f::kZip, 11, 'A', 10},
    {f::kSeExempt, 14, 'Y', 1},
    {f::kSpouseSeExempt, 15, 'Y', 1},
    {f::kFilingStatus, 16, 'B', 1},
    {f::kLivedApart, 17, 'Y', 1},
    {f::kClaimedAsDependent, 21, 'Y', 1},
    {f::kBox6a, 22, 'B', 1},
    {f::kBox6b, 23, 'B', 1},
    {f::kBoxes6ab, 24, 'I', 2},
    {f::kChildrenLivedWithYou, 62, 'I', 2},
    {f::kChildrenNotWithYou, 63, 'I', 2},
    {f::kOtherDependents, 64, 'I', 2},
    {f::kTaxpayerWages, 75, '$', 11},
    {f::kSpouseWages, 76, '$', 11},
    {f::kDependentCareBenefits, 77, '$', 11},
    {f::kOtherWages, 78, '$', 11},
    {f::kOtherWages2, 79, '$', 11},
    {f::kBenefitsMarker, 80, 'A', 2},
    {f::kDcbMarker, 81, 'A', 3},
    {f::kWages, 82, '$', 11},
    {f::kTaxableInterest, 83, '$', 11},
    {f::kTaxExemptInterest, 84, '$', 11},
    {f::kDividends, 85, '$', 11},
    {f::kStateTaxRefunds, 86, '$', 11},
    {f::kAlimonyReceived, 87, '$', 11},
    {f::kBusinessIncome, 88, '$', 11},
    {f::kCapitalGain, 89, '$', 11},
    {f::kCapitalGainDistributions, 90, '$', 11},
    {f::kOtherGains, 92, '$', 11},
    {f::kIraDistributions, 93, '$', 11},
    {f::kIraTaxable, 94, '$', 11},
    {f::kPensions, 95, '$', 11},
    {f::kPensionsTaxable, 96, '$', 11},
    {f::kRentsRoyalties, 97, '$', 11},
    {f::kPartnerships, 98, '$', 11},
    {f::kLine18, 99, '$', 11},
    {f::kFarmIncome, 100, '$', 11},
    {f::kUnemployment, 101, '$', 11},
    {f::kSocialSecurity, 102, '$', 11},
    {f::kSocialSecurityMarker, 103, 'B', 1},
    {f::kSocialSecurityTaxable, 104, '$', 11},
    {f::kOtherIncomeType, 105, 'A', 15},
    {f::kOtherIncomeEntered, 106, '$', 11},
    {f::kGamblingWinnings, 107, '$', 11},
    {f::kForm8814Income, 108, '$', 11},
    {f::kOtherIncome, 109, '$', 11},
    {f::kTotalIncome, 110, '$', 11},
    {f::kEarnedIncome, 111, '$', 11},
    {f::kSpouseEarnedIncome, 112, '$', 11},
    {f::kOtherThanEarnedIncome, 113, '$', 11},
    {f::kIraDeduction, 114, '$', 11},
    {f::kSpouseIraDeduction, 115, '$', 11},
    {f::kHalfSeTax, 116, '$', 11},
    {f::kHealthInsurancePaid, 117, '$', 11},
    {f::kHealthInsuranceDeduction, 118, '$', 11},
    {f::kKeogh, 119, '$', 11},
    {f::kSpouseKeogh, 120, '$', 11},
    {f::kKeoghTotal, 121, '$', 11},
    {f::kEarlyWithdrawalPenalty, 122, '$', 11},
    {f::kAlimonyPaid, 123, '$', 11},
    {f::kOtherAdjustment, 126, '$', 11},
    {f::kTotalAdjustments, 127, '$', 11},
    {f::kAgi, 128, '$', 11},
    {f::kYou65, 129, 'B', 1},
    {f::kYouBlind, 130, 'B', 1},
    {f::kSpouse65, 131, 'B', 1},
    {f::kSpouseBlind, 132, 'B', 1},
    {f::kBoxes33a, 133, 'I', 2},
    {f::kBox33b, 134, 'B', 1},
    {f::kBox33c, 135, 'B', 1},
    {f::kItemizedDeductions, 136, '$', 11},
    {f::kStandardDeduction, 137, '$', 11},
    {f::kItemizedMarker, 138, 'B', 1},
    {f::kDeductions, 139, '$', 11},
    {f::kLine35, 140, '$', 11},
    {f::kExemptionAmount, 141, '$', 11},
    {f::kTaxableIncome, 142, '$', 11},
    {f::kTableTax, 143, '$', 11},
    {f::kSpecialTax, 144, '$', 11},
    {f::kForm8814Tax, 145, '$', 11},
    {f::kTax, 146, '$', 11},
    {f::kBoxTaxTable, 147, 'B', 1},
    {f::kBoxRateSchedules, 148, 'B', 1},
    {f::kBoxSpecialTax, 149, 'B', 1},
    {f::kForm8814Marker, 150, 'A', 5},
    {f::kAdditionalTaxes, 151, '$', 11},
    {f::kLine40, 154, '$', 11},
    {f::kChildCareCredit, 156, '$', 11},
    {f::kElderlyCredit, 158, '$', 11},
    {f::kForeignTaxCredit, 159, '$', 11},
    {f::kOtherCredits, 160, '$', 11},
    {f::kFurtherCredits, 164, '$', 11},
    {f::kTotalCredits, 165, '$', 11},
    {f::kLine46, 166, '$', 11},
    {f::kForm4361Marker, 167, 'A', 12},
    {f::kSeTax, 168, '$', 11},
    {f::kMinimumTax, 169, '$', 11},
    {f::kRecaptureTaxes, 170, '$', 11},
    {f::kTipIncomeTax, 173, '$', 11},
    {f::kIraTax, 174, '$', 11},
    {f::kAdvanceEic, 175, '$', 11},
    {f::kTotalTax, 176, '$', 11},
    {f::kTaxWithheld, 177, '$', 11},
    {f::kEstimated1, 179, '$', 11},
    {f::kEstimated2, 180, '$', 11},
    {f::kEstimated3, 181, '$', 11},
    {f::kEstimated4, 182, '$', 11},
    {f::kPriorYearApplied, 183, '$', 11},
    {f::kEstimatedPayments, 184, '$', 11},
    {f::kEicAnswer, 185, 'Y', 1},
    {f::kEicNote, 186, 'A', 15},
    {f::kEic, 187, '$', 11},
    {f::kExtensionPayment, 188, '$', 11},
    {f::kExcessSsTax, 189, '$', 11},
    {f::kFuelTaxCredit, 190, '$', 11},
    {f::kRicCredit, 191, '$', 11},
    {f::kTotalPayments, 192, '$', 11},
    {f::kOverpaid, 193, '$', 11},
    {f::kRefund, 194, '$', 11},
    {f::kAppliedTo1991, 195, '$', 11},
    {f::kAmountOwed, 196, '$', 11},
    {f::kEstimatedTaxPenalty, 197, '$', 11},
    {f::kFillPreparer, 199, 'Y', 1},
    {f::kPreparerSelfEmployed, 200, 'Y', 1},
    {f::kFirmName, 201, 'A', 30},
    {f::kFirmEin, 202, 'A', 11},
    {f::kPreparerName, 203, 'A', 30},
    {f::kPreparerStreet, 204, 'A', 30},
    {f::kPreparerCity, 205, 'A', 20},
    {f::kPreparerState, 206, 'A', 2},
    {f::kPreparerZip, 207, 'A', 10},
    {f::kPreparerSsn, 208, 'A', 11},
    {f::kPreparerOther, 209, 'A', 12},
};

// Three sources have to agree: the generated header, the literals in kNamed and the form as loaded
// at run time. Count and last field differ by one because numbering starts at 0, so 211 fields end
// at 210.
TEST(F1040ScreenTest, NamedLinesHaveTheirNumbersKindsAndWidths) {
  F1040Screen s;
  EXPECT_EQ(f::kFormType, 1);
  EXPECT_EQ(f::kFieldCount, 211);
  EXPECT_EQ(f::kDataSize, 1284);
  EXPECT_EQ(s.forms.type(1).last_field, 210);
  EXPECT_EQ(s.forms.type(1).data_size, 1284);
  for (const Named& n : kNamed) {
    SCOPED_TRACE("field " + std::to_string(n.number));
    EXPECT_EQ(n.constant.id, n.number);
    const FieldRec& r = s.field(n.number);
    // The record's kind also carries the kKindProtected flag, so kind_of has to take out the plain
    // kind before comparing. Field 110, a protected amount, must still equal the bare kind of its
    // constant.
    EXPECT_EQ(n.constant.kind, kind_of(r.kind));
    EXPECT_EQ(field_kind_letter(r.kind), n.kind);
    EXPECT_EQ(r.width, n.width);
  }
}

// The grid is six rows of six consecutive fields, 25 to 60. On screen it runs row by row, but in
// the record each column is stored together, so field numbers and offsets advance differently.
TEST(F1040ScreenTest, DependentGridRowsAreBoundColumnByColumn) {
  F1040Screen s;
  const int first[] = {f::kDep1Code.id, f::kDep2Code.id, f::kDep3Code.id,
                       f::kDep4Code.id, f::kDep5Code.id, f::kDep6Code.id};
  for (int r = 0; r < 6; ++r) {
    SCOPED_TRACE("row " + std::to_string(r + 1));
    // Row 1 starts at field 25 and row 6, where r is 5, at 25 + 30 = 55. Only the first column has
    // its constant checked; the other five are reached as base + c.
    const int base = 25 + 6 * r;
    EXPECT_EQ(first[r], base);
    // code, name, under-age-2 box, social security number, relationship, months
    const struct {
      char kind;
      int width;
      // The step between rows is the size of one value: 1 for a box, width + 1 for text. Six names
      // of 21 bytes fill 299 to 424, and the next column starts at 425. The table is rebuilt for
      // each row because the offsets depend on r.
      int offset;
      const char* label;
    } col[] = {{'B', 1, 293 + r, "T"},      {'A', 20, 299 + 21 * r, ""},
               {'B', 1, 425 + r, "X"},      {'A', 11, 431 + 12 * r, "P4"},
               {'A', 11, 503 + 12 * r, ""}, {'A', 2, 575 + 3 * r, ""}};
    for (int c = 0; c < 6; ++c) {
      const FieldRec& rec = s.field(base + c);
      EXPECT_EQ(field_kind_letter(rec.kind), col[c].kind) << "column " << c;
      EXPECT_EQ(rec.width, col[c].width) << "column " << c;
      // This compares addresses, not contents: the field has to point into the main record itself
      // at the expected byte.
      EXPECT_EQ(rec.value, s.forms.values().main_record().data() + col[c].offset) << "column " << c;
      EXPECT_EQ(s.label(base + c), col[c].label) << "column " << c;
      EXPECT_EQ(rec.row, s.field(base).row) << "column " << c;
    }
  }
}

// Screen order and record order differ. Field 0 takes 26 bytes at 0, its spouse counterpart field
// 4 follows at 26, and field 1 comes after that at 52. Moving any of these breaks code that reads
// the record by offset.
TEST(F1040ScreenTest, FixedPlacesOfTheMainFormRecord) {
  F1040Screen s;
  // Name lines in screen order, the lines other forms share, and the last value.
  const struct {
    int field;
    int offset;
  } fixed[] = {{0, 0},   {1, 52},   {2, 94},   {3, 200},   {4, 26},    {5, 73},    {6, 106},
               {7, 221}, {83, 648}, {85, 656}, {136, 880}, {158, 948}, {210, 1246}};
  for (const auto& x : fixed) {
    SCOPED_TRACE("field " + std::to_string(x.field));
    // The generated binding and the pointer set at load time are checked separately. Offsets 648,
    // 656, 880 and 948 are also where the tests of Schedules B, A and R expect those forms to put
    // their results, so both forms use the same bytes.
    EXPECT_TRUE(f::kBindings[x.field].main_record);
    EXPECT_EQ(f::kBindings[x.field].offset, x.offset);
    EXPECT_EQ(s.field(x.field).value, s.forms.values().main_record().data() + x.offset);
  }
  // No two values share a byte and all fit the record.
  std::vector<int> owner(1284, -1);
  // owner has one entry per record byte, -1 while unclaimed and otherwise the number of the field
  // that last claimed it.
  for (int n = 0; n < f::kFieldCount; ++n) {
    const FieldRec& r = s.field(n);
    const char k = field_kind_letter(r.kind);
    // Text takes one byte more than its width, boxes and yes/no answers one byte, counts two, and
    // the remaining kinds four. A 25-wide name therefore claims 26 bytes.
    const int size = k == 'A' ? r.width + 1 : (k == 'B' || k == 'Y') ? 1 : k == 'I' ? 2 : 4;
    // The checks up to the claiming loop are ASSERTs because it indexes owner with their results.
    // A null pointer or a value reaching past byte 1284 must stop the test before that.
    ASSERT_NE(r.value, nullptr) << "field " << n;
    const int at = static_cast<int>(r.value - s.forms.values().main_record().data());
    ASSERT_GE(at, 0) << "field " << n;
    ASSERT_LE(at + size, 1284) << "field " << n;
    for (int b = at; b < at + size; ++b) {
      EXPECT_EQ(owner[b], -1) << "fields " << owner[b] << " and " << n << " share byte " << b;
      // The later field takes the byte over, so a third field on it is reported against the
      // second.
      owner[b] = n;
    }
  }
}

// Both directions matter here: which line opens which supporting form, and which label the other
// code uses to recognise a line.
TEST(F1040ScreenTest, SupportingFormsAndLabelsOfTheLines) {
  F1040Screen s;
  // The forms whose default parent is Form 1040, with the line they attach to
  // (the spousal IRA worksheet, which has no screen, also defaults to 24a,
  // where F6 opens the IRA deduction worksheet).
  const struct {
    int line;
    // The form type that F6 opens. Two lines may name the same one, as 83 and 85 do with 3, 75 and
    // 76 with 43, and 114 and 115 with 47.
    int supp;
  } attached[] = {{136, 2},  {83, 3},   {85, 3},   {72, 4},   {88, 5},   {89, 6},   {97, 9},
                  {98, 10},  {100, 11}, {158, 13}, {168, 14}, {67, 15},  {68, 16},  {197, 17},
                  {156, 18}, {160, 19}, {190, 21}, {173, 22}, {170, 23}, {69, 25},  {70, 26},
                  {174, 28}, {169, 29}, {71, 30},  {73, 32},  {144, 34}, {108, 35}, {74, 36},
                  {61, 42},  {75, 43},  {76, 43},  {94, 44},  {107, 45}, {114, 47}, {115, 47}};
  for (const auto& a : attached) {
    SCOPED_TRACE("field " + std::to_string(a.line));
    const FieldRec& r = s.field(a.line);
    EXPECT_EQ(r.supp, a.supp);
    // F6 has to reach the line, and its "*" cell must be free.
    EXPECT_FALSE(r.kind & kKindProtected);
    // The "*" of an attached form and the "C" of a calculated line use the same cell, so a line
    // that takes a supporting form cannot also be a calculated one.
    EXPECT_EQ(s.marker_cell(a.line), ' ');
  }
  // A Schedule B or W-2 added from one line of its pair also takes the other.
  EXPECT_EQ(s.label(83), "8a");
  EXPECT_NE(s.label(85), "8a");
  EXPECT_EQ(s.label(75), "7a");
  EXPECT_NE(s.label(76), "7a");
  EXPECT_EQ(s.label(114), "24a");
  EXPECT_EQ(s.label(115), "24b");
  // The other-income statement is found by its line label.
  EXPECT_EQ(s.field(f::kOtherIncomeEntered.id).supp, 41);
  EXPECT_EQ(s.label(f::kOtherIncomeEntered.id), "22");

  // Lines checked by their labels.
  const struct {
    int line;
    const char* label;
  } checked[] = {{16, "F1"}, {2, "P4"},  {6, "P4"},  {124, "P4"},  {202, "P4"}, {208, "P4"},
                 {23, "X"},  {65, "X"},  {129, "X"}, {130, "X"},   {131, "X"},  {132, "X"},
                 {135, "X"}, {152, "X"}, {153, "X"}, {161, "X"},   {162, "X"},  {163, "X"},
                 {171, "X"}, {172, "X"}, {178, "X"}, {198, "MDY"}, {210, "MDY"}};
  for (const auto& c : checked) {
    SCOPED_TRACE("field " + std::to_string(c.line));
    EXPECT_EQ(s.label(c.line), c.label);
    // A label does not imply a supporting form: all of these lines have one and still need supp 0.
    EXPECT_EQ(s.field(c.line).supp, 0);
    EXPECT_FALSE(s.field(c.line).kind & kKindProtected);
  }
}

// This runs the whole program from queued keystrokes, because the "*" appears only once forms have
// really been added to a return.
TEST(F1040ScreenTest, SupportingFormsAddedFromTheIncomePageMarkBothLinesOfTheirPair) {
  TestRig rig;
  rig.terminal.keys({'x', '1', key::kEnter});                    // opening screen, new return
  // Three page-downs lead from page 1 to page 4, with the filing status typed on page 2 on the
  // way.
  rig.terminal.keys({key::kPgDn, '1', key::kPgDn, key::kPgDn});  // filing status 1
  rig.terminal.keys({key::F(6), key::kF10});                     // a W-2 from the first wage line
  // With the cursor back on field 75, five tabs go to 76, 77, 78, 79 and 83. The count holds only
  // while fields 80 to 82 take no cursor stop.
  rig.terminal.keys({key::kTab, key::kTab, key::kTab, key::kTab, key::kTab});  // to line 8a
  rig.terminal.keys({key::F(6), key::kF10});                                   // Schedule B
  rig.run_script();
  // Fatal, because the cells read below belong to page 4 and would mean nothing on another page.
  ASSERT_THAT(rig.row(24), ::testing::HasSubstr("PAGE  4 of 10"));
  // This second, separate copy of the form only supplies rows and columns; the characters come
  // from the rig.
  F1040Screen s;
  for (int line :
       {f::kTaxpayerWages.id, f::kSpouseWages.id, f::kTaxableInterest.id, f::kDividends.id}) {
    const FieldRec& r = s.field(line);
    // The row text is indexed from 0 while screen columns count from 1, so index col - 4 is the
    // same cell that marker_cell reads at col - 3. Fields 76 and 85 were never opened with F6 and
    // must show the mark too.
    EXPECT_EQ(rig.row(r.row)[r.col - 4], '*') << "field " << line;
  }
  // The counter-check: a wage line on the same page without a form of its own stays blank.
  const FieldRec& plain = s.field(f::kOtherWages.id);
  EXPECT_EQ(rig.row(plain.row)[plain.col - 4], ' ');
}

TEST(F1040ScreenTest, CalculatedLinesShowTheirMarker) {
  F1040Screen s;
  // Calculated unless overridden: the cursor stops there and F9 finds "C".
  const std::set<int> overridable = {77,  84,  90,  96,  104, 111, 112, 116,
                                     118, 137, 140, 142, 143, 177, 187, 189};
  // Always calculated: never typed.
  const std::set<int> computed = {22,  24,  62,  63,  64,  66,  82,  99,  109, 110,
                                  113, 121, 127, 128, 133, 134, 139, 141, 145, 146,
                                  154, 165, 166, 176, 184, 192, 193, 194, 196};
  for (int n : overridable) {
    SCOPED_TRACE("field " + std::to_string(n));
    // The protected flag is what separates the two groups. Both show "C", but only a line without
    // the flag lets the cursor stop for an override.
    EXPECT_FALSE(s.field(n).kind & kKindProtected);
    EXPECT_EQ(s.marker_cell(n), 'C');
  }
  for (int n : computed) {
    SCOPED_TRACE("field " + std::to_string(n));
    EXPECT_TRUE(s.field(n).kind & kKindProtected);
    EXPECT_EQ(s.marker_cell(n), 'C');
  }
  // No entry line looks calculated.
  for (int n = 0; n < f::kFieldCount; ++n) {
    // The two sets have to be complete: a newly calculated line that is not added to one of them
    // fails here as soon as it shows "C".
    if (overridable.count(n) || computed.count(n)) continue;
    EXPECT_NE(s.marker_cell(n), 'C') << "field " << n;
  }
}

TEST(F1040ScreenTest, PagesKeepToTheWorkArea) {
  F1040Screen s;
  const FormType& ft = s.forms.type(1);
  ASSERT_EQ(ft.pages, 10);
  EXPECT_EQ(ft.field_page[1], 0);
  // Pages count from 1, so with ten pages entry 11 is the closing one, one past the last field
  // 210.
  EXPECT_EQ(ft.field_page[11], 211);
  for (int p = 1; p <= ft.pages; ++p) {
    SCOPED_TRACE("page " + std::to_string(p));
    // Strictly rising starts between 0 and 211 mean that no page is empty and each field belongs
    // to exactly one page.
    EXPECT_LT(ft.field_page[p], ft.field_page[p + 1]);
    bool stops = false;
    for (int n = ft.field_page[p]; n < ft.field_page[p + 1]; ++n) {
      EXPECT_GE(s.field(n).row, 3) << "field " << n;
      EXPECT_LE(s.field(n).row, 22) << "field " << n;
      // One unprotected field is enough for the page; protected ones leave the flag as it was.
      stops = stops || !(s.field(n).kind & kKindProtected);
    }
    EXPECT_TRUE(stops) << "the cursor has no line to stop on";
  }
}

}  // namespace
}  // namespace orvika
