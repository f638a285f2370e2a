// The screens of Schedules A, B, C, F, R and SE as the program loads them:
// the field numbers, kinds and widths the computations rely on, the lines
// that carry supporting forms and labels, the fixed value places, and the
// "C" mark of calculated lines (which the override key reads).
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

// How a line gets its value: typed, calculated but open to an override, or
// calculated only (the cursor skips it).
enum Mode { kEntered, kOverridable, kCalculated };

// Zero cannot stand for "not checked", because it is a real place: box 1 of Schedule R sits at
// offset 0 of its own area.
constexpr int kNoOffset = -1;
// The flag is 65536, far above the offsets of the forms' own areas, whose largest size here is 870
// bytes. kMain + 880 is 66416, and check() subtracts the flag again to get 880.
constexpr int kMain = 1 << 16;  // added to an offset in the main form record

// A generated name with the kind it was given.
struct Handle {
  int id;
  int kind;
  template <FieldKind K>
  constexpr Handle(Field<K> f) : id(f.id), kind(K) {}  // NOLINT(google-explicit-constructor)
};

// The trailing members have defaults, so a row may stop after the width. It then describes a typed
// line with supp 0 whose storage place is not checked.
struct Line {
  Handle constant;  // the generated field constant
  int field;        // the number the computations use
  char kind;
  int width;
  // Sets two expectations at once: whether the marker cell shows "C" and whether the field is
  // protected.
  Mode mode = kEntered;
  const char* label = nullptr;  // nullptr: no supporting form, no label
  int supp = 0;
  int offset = kNoOffset;  // own area, or kMain + offset in the main record
};

// gtest builds a new fixture for each TEST_F, so every schedule is loaded into its own rig and no
// test depends on what another one loaded or selected.
class ScheduleScreens : public ::testing::Test {
 protected:
  // The catalogue and the far memory come before any load_screen. A fatal failure here makes gtest
  // skip the test body, so check() never runs on forms that were not set up.
  void SetUp() override {
    ASSERT_EQ(forms().load_catalogue(), CatalogueStatus::kOk);
    ASSERT_TRUE(forms().reserve_far_memory());
  }
  Forms& forms() { return rig.program->forms(); }

  // Loads t, checks its size and every listed line, and checks that each
  // field of the form sits in the work area with a "C" exactly where it is
  // calculated.
  void check(int t, int field_count, int data_size, const std::vector<Line>& lines) {
    // An ASSERT leaves only check(), not the test that called it, so a loop placed after the call
    // still runs.
    ASSERT_EQ(forms().load_screen(t), 1) << "type " << t;
    // The selection decides which form field() and current_type() refer to, so it has to precede
    // every lookup below.
    forms().select_form_type(t);
    const FormType& ft = forms().type(t);
    // Fields count from 0: Schedule A ends at field 44 and has 45.
    EXPECT_EQ(ft.last_field + 1, field_count) << "type " << t;
    EXPECT_EQ(ft.data_size, data_size) << "type " << t;
    // Painting comes before both loops because marker() only reads what paint_all stored.
    paint_all(t);
    for (const Line& l : lines) {
      SCOPED_TRACE("type " + std::to_string(t) + " field " + std::to_string(l.field));
      EXPECT_EQ(l.constant.id, l.field);
      const FieldRec& rec = forms().field(l.field);
      EXPECT_EQ(l.constant.kind, kind_of(rec.kind));
      // The kind number indexes this string, so its letters must stay in the order of the kind
      // numbers; amounts, for example, are at index 5.
      EXPECT_EQ("ABYIN$%Z@X"[kind_of(rec.kind)], l.kind);
      EXPECT_EQ(rec.width, l.width);
      // Comparing two truth values tests both directions: a calculated line without "C" fails, and
      // so does a typed line that shows it. An overridable line must show "C" here and be
      // unprotected in the next check.
      EXPECT_EQ(marker(l.field) == 'C', l.mode != kEntered);
      EXPECT_EQ((rec.kind & kKindProtected) != 0, l.mode == kCalculated);
      // A label may come with supp 0, as "X" does on the boxes. Without a label in the row, only
      // supp is checked and the field's label text is not compared.
      if (l.label) {
        EXPECT_EQ(rec.supp, l.supp);
        EXPECT_STREQ(forms().field_label(l.field), l.label);
      } else {
        EXPECT_EQ(rec.supp, 0);
      }
      // The main record is tested for first, since a flagged offset also differs from kNoOffset
      // and would otherwise be looked up in the form's own area.
      if (l.offset >= kMain) {
        EXPECT_EQ(rec.value, forms().values().main_record().data() + (l.offset - kMain));
      } else if (l.offset != kNoOffset) {
        // The own area belongs to the current type, which is t because of the selection above.
        EXPECT_EQ(rec.value, forms().values().own(forms().current_type()).data() + l.offset);
      }
    }
    // This pass also covers fields that no row lists, such as 29 to 37 of Schedule C, for which
    // only position and the protected rule are checked.
    for (int n = 0; n < field_count; ++n) {
      SCOPED_TRACE("type " + std::to_string(t) + " field " + std::to_string(n));
      const FieldRec& rec = forms().field(n);
      EXPECT_GE(rec.row, 3);
      EXPECT_LE(rec.row, 22);
      // A line the cursor skips is a calculated amount and says so.
      if (rec.kind & kKindProtected) {
        EXPECT_EQ(marker(n), 'C');
        // This is stricter than on Form 1040, where protected boxes and counts exist too, such as
        // fields 22 and 24.
        EXPECT_EQ(kind_of(rec.kind), kKindDollar);
      }
    }
  }

  // Paints every page and keeps what each field's marker cell shows.
  void paint_all(int t) {
    const FormType& ft = forms().type(t);
    // '?' marks a field that no page has painted. It differs from both a blank and "C", so a
    // calculated line left off every page fails its marker check.
    markers_.assign(static_cast<size_t>(ft.last_field + 1), '?');
    for (int page = 1; page <= ft.pages; ++page) {
      // A new terminal and video for each page keep the characters of one page from being read as
      // markers of the next.
      FakeTerminal term;
      Video video(term);
      Options options;
      Painter painter(video, forms(), options);
      painter.paint_page(t, page, true);
      // The second bound keeps the index inside markers_, which has exactly last_field + 1
      // entries, whatever the page table says.
      for (int n = ft.field_page[page]; n < ft.field_page[page + 1] && n <= ft.last_field; ++n) {
        const FieldRec& rec = forms().field(n);
        // Three columns left of the field is the cell where the painter puts "C".
        markers_[static_cast<size_t>(n)] = static_cast<char>(video.read_char(rec.row, rec.col - 3));
      }
    }
  }
  // A number outside the painted form gives '?', the same answer as an unpainted field, instead of
  // reading past the string.
  char marker(int n) const {
    return n >= 0 && static_cast<size_t>(n) < markers_.size() ? markers_[static_cast<size_t>(n)]
                                                              : '?';
  }

  TestRig rig;
  // One character per field number, replaced as a whole by each paint_all.
  std::string markers_;
};

TEST_F(ScheduleScreens, ScheduleA) {
  namespace a = f::SchA;
  // Four lines take the statement, form 41, and are told apart by label. The label alone is not
  // unique: fields 27 and 29 both carry "20", the first with form 15 and the second with 41.
  check(a::kFormType, 45, 340,
        {
            {a::kMedicalExpenses, 0, '$', 12, kEntered, nullptr, 0, 196},
            {a::kMedicalAgi, 1, '$', 12, kCalculated, nullptr, 0, 200},
            {a::kMedicalFloor, 2, '$', 12, kCalculated, nullptr, 0, 204},
            {a::kMedicalDeduction, 3, '$', 12, kCalculated, nullptr, 0, 208},
            {a::kStateLocalIncomeTaxes, 4, '$', 12, kOverridable, nullptr, 0, 212},
            {a::kOtherIncomeTaxes, 5, '$', 12, kEntered, nullptr, 0, 216},
            {a::kRealEstateTaxes, 6, '$', 12, kEntered, nullptr, 0, 220},
            {a::kTaxesSubtotal, 7, '$', 12, kCalculated, nullptr, 0, 224},
            {a::kPersonalPropertyTaxes, 8, '$', 12},
            {a::kOtherTaxesDescription, 9, 'A', 25},
            {a::kOtherTaxes, 10, '$', 12, kEntered, "7", 41},
            {a::kTotalTaxes, 11, '$', 12, kCalculated},
            {a::kMortgageInterestInstitutions, 12, '$', 12},
            {a::kMortgageInterestIndividuals, 13, '$', 12},
            {a::kPayeeName, 14, 'A', 20},
            {a::kPayeeAddress, 15, 'A', 30},
            {a::kPoints, 16, '$', 12},
            {a::kInvestmentInterest, 17, '$', 12},
            {a::kPersonalInterest, 18, '$', 12},
            {a::kPersonalInterestAllowed, 19, '$', 12, kCalculated},
            {a::kTotalInterest, 20, '$', 12, kCalculated},
            {a::kCashContributions, 21, '$', 12},
            {a::kNoncashContributions, 22, '$', 12, kEntered, "15", 31},
            {a::kContributionCarryover, 23, '$', 12},
            {a::kTotalContributions, 24, '$', 12, kCalculated},
            {a::kCasualtyLosses, 25, '$', 12},
            {a::kMovingExpenses, 26, '$', 12, kEntered, "19", 20},
            {a::kEmployeeExpenses, 27, '$', 12, kEntered, "20", 15},
            {a::kEmployeeExpensesDescription, 28, 'A', 25},
            {a::kOtherEmployeeExpenses, 29, '$', 12, kEntered, "20", 41},
            {a::kEmployeeExpensesTotal, 30, '$', 12, kCalculated},
            {a::kOtherExpense1Description, 31, 'A', 25},
            {a::kOtherExpense1, 32, '$', 12, kEntered, "21", 41},
            {a::kOtherExpense2Description, 33, 'A', 25},
            {a::kOtherExpense2, 34, '$', 12},
            {a::kOtherExpense3Description, 35, 'A', 13},
            {a::kOtherExpense3, 36, '$', 12},
            {a::kOtherExpensesTotal, 37, '$', 12, kCalculated},
            {a::kJobMiscTotal, 38, '$', 12, kCalculated},
            {a::kMiscAgi, 39, '$', 12, kCalculated},
            {a::kMiscFloor, 40, '$', 12, kCalculated},
            {a::kMiscDeduction, 41, '$', 12, kCalculated},
            {a::kOtherMiscDescription, 42, 'A', 25},
            // The printed statement of this line is looked up under "26".
            {a::kOtherMiscDeductions, 43, '$', 12, kEntered, "26", 41},
            {a::kTotalItemized, 44, '$', 12, kCalculated, nullptr, 0, kMain + 880},
        });
}

TEST_F(ScheduleScreens, ScheduleB) {
  namespace b = f::SchB;
  // The vector starts with the single lines and gets the payer rows appended. Their order does not
  // matter, because each row names its own field number.
  std::vector<Line> lines = {
      {b::kSellerFinancedInterest, 0, '$', 12},
      {b::kSellerFinancedPayer, 1, 'A', 25},
      {b::kInterestSubtotal, 14, '$', 12, kCalculated},
      {b::kNomineeInterest, 15, '$', 12},
      {b::kAccruedInterest, 16, '$', 12},
      {b::kTaxExemptInterest, 17, '$', 12},
      {b::kOidAdjustment, 18, '$', 12},
      {b::kInterestAfterSubtractions, 19, '$', 12, kCalculated},
      {b::kExcludableBondInterest, 20, '$', 12},
      {b::kTaxableInterest, 21, '$', 12, kCalculated, nullptr, 0, kMain + 648},
      {b::kDividendsTotal, 42, '$', 12, kCalculated},
      {b::kNomineeDividends, 43, '$', 12},
      {b::kDividendsAfterNominee, 44, '$', 12, kCalculated},
      {b::kCapitalGainDistributions, 45, '$', 12},
      {b::kNontaxableDistributions, 46, '$', 12},
      {b::kDistributionsTotal, 47, '$', 12, kCalculated},
      {b::kTaxableDividends, 48, '$', 12, kCalculated, nullptr, 0, kMain + 656},
      {b::kForeignAccount, 49, 'Y', 1},
      {b::kForeignCountry, 50, 'A', 20},
      {b::kForeignTrust, 51, 'Y', 1},
  };
  // Payer rows: a name and an amount each; a statement on the first amount
  // stands for all of them.
  const Handle interest_names[] = {b::kInterestPayer1, b::kInterestPayer2, b::kInterestPayer3,
                                   b::kInterestPayer4, b::kInterestPayer5, b::kInterestPayer6};
  // The constants are converted to Handle here, which lets a loop pick them by row.
  const Handle interest[] = {b::kInterest1, b::kInterest2, b::kInterest3,
                             b::kInterest4, b::kInterest5, b::kInterest6};
  // Names take the even fields from 2 and amounts the odd ones from 3. Row 6 is fields 12 and 13,
  // just before the subtotal at 14.
  for (int r = 0; r < 6; ++r) {
    lines.push_back({interest_names[r], 2 + 2 * r, 'A', 40});
    // Label and form number have to change together: the first row is "1" with 41, the others
    // nullptr with 0, which makes check() require that they open no form.
    lines.push_back(
        {interest[r], 3 + 2 * r, '$', 12, kEntered, r == 0 ? "1" : nullptr, r ? 0 : 41});
  }
  const Handle dividend_names[] = {b::kDividendPayer1, b::kDividendPayer2, b::kDividendPayer3,
                                   b::kDividendPayer4, b::kDividendPayer5, b::kDividendPayer6,
                                   b::kDividendPayer7, b::kDividendPayer8, b::kDividendPayer9,
                                   b::kDividendPayer10};
  const Handle dividends[] = {b::kDividends1, b::kDividends2, b::kDividends3, b::kDividends4,
                              b::kDividends5, b::kDividends6, b::kDividends7, b::kDividends8,
                              b::kDividends9, b::kDividends10};
  // The same pattern from field 22: the tenth payer has r equal to 9 and takes fields 40 and 41,
  // directly before the total at 42.
  for (int r = 0; r < 10; ++r) {
    lines.push_back({dividend_names[r], 22 + 2 * r, 'A', 40});
    lines.push_back(
        {dividends[r], 23 + 2 * r, '$', 12, kEntered, r == 0 ? "5" : nullptr, r ? 0 : 41});
  }
  // Called last, once the payer rows have been added; rows appended after it would go unchecked.
  check(b::kFormType, 52, 870, lines);
}

// The list is a selection: expense fields between the named ones are left to the range loop at the
// end and to the general pass in check().
TEST_F(ScheduleScreens, ScheduleC) {
  namespace c = f::SchC;
  // Several entries carry a label although they open no form, so their rows spell out supp 0 next
  // to it.
  std::vector<Line> lines = {
      {c::kOwner, 0, 'B', 1, kEntered, "EE", 0},
      {c::kBusinessCode, 2, 'A', 4, kEntered, "BC", 0},
      {c::kBusinessName, 3, 'A', 30, kEntered, nullptr, 0, 22},  // the copy description
      {c::kAccountingMethod, 7, 'B', 1, kEntered, "D", 0},
      {c::kInventoryMethod, 8, 'B', 1, kEntered, "E", 0},
      {c::kHomeOffice, 10, 'Y', 1},
      {c::kGrossReceipts, 13, '$', 12},
      {c::kStatutoryEmployee, 14, 'B', 1, kEntered, "X", 0},
      {c::kReturnsAllowances, 15, '$', 12},
      {c::kNetReceipts, 16, '$', 12, kCalculated},
      {c::kBeginningInventory, 17, '$', 12},
      {c::kPurchases, 18, '$', 12},
      {c::kCostOfLabor, 19, '$', 12},
      {c::kMaterialsSupplies, 20, '$', 12},
      {c::kOtherCosts, 21, '$', 12},
      {c::kCostsTotal, 22, '$', 12, kCalculated},
      {c::kEndingInventory, 23, '$', 12},
      {c::kCostOfGoodsSold, 24, '$', 12, kCalculated},
      {c::kGrossProfit, 25, '$', 12, kCalculated},
      {c::kOtherIncome, 26, '$', 12},
      {c::kGrossIncome, 27, '$', 12, kCalculated},
      {c::kAdvertising, 28, '$', 12},
      {c::kOfficeExpense, 38, '$', 12},
      {c::kHomeOfficeExpenses, 39, '$', 12},
      {c::kHomeOfficeAllowed, 40, '$', 12, kOverridable},
      {c::kPensionPlans, 41, '$', 12},
      {c::kTravel, 47, '$', 12},
      {c::kMealsEntertainment, 48, '$', 12},
      {c::kMealsLimit, 49, '$', 12, kOverridable},
      {c::kMealsAllowed, 50, '$', 12, kCalculated},
      {c::kUtilities, 51, '$', 12},
      {c::kWages, 52, '$', 12},
      {c::kOtherExpensesTotal, 65, '$', 12, kCalculated},
      {c::kTotalExpenses, 66, '$', 12, kCalculated},
      {c::kNetProfit, 67, '$', 12, kOverridable},
      {c::kAllAtRisk, 68, 'B', 1, kEntered, "X", 0},
      {c::kSomeNotAtRisk, 69, 'B', 1, kEntered, "X", 0},
      {c::kAllowableLoss, 70, '$', 12, kOverridable},
  };
  const Handle names[] = {c::kOtherExpense1Description, c::kOtherExpense2Description,
                          c::kOtherExpense3Description, c::kOtherExpense4Description,
                          c::kOtherExpense5Description, c::kOtherExpense6Description};
  const Handle amounts[] = {c::kOtherExpense1, c::kOtherExpense2, c::kOtherExpense3,
                            c::kOtherExpense4, c::kOtherExpense5, c::kOtherExpense6};
  // Descriptions are fields 53 to 63 and amounts 54 to 64, alternating, with the total following
  // at 65. Only the first amount takes the statement.
  for (int r = 0; r < 6; ++r) {
    lines.push_back({names[r], 53 + 2 * r, 'A', 15});
    lines.push_back(
        {amounts[r], 54 + 2 * r, '$', 12, kEntered, r == 0 ? "27a" : nullptr, r ? 0 : 41});
  }
  check(c::kFormType, 71, 444, lines);
  // Every expense line from 28 to 52 is an amount.
  for (int n = c::kAdvertising.id; n <= c::kWages.id; ++n) {
    EXPECT_EQ(kind_of(forms().field(n).kind), kKindDollar) << n;
  }
}

// Fields 65 to 82 repeat many of the earlier income lines under accrual names. Each has its own
// number, so a row must name the right one of the two.
TEST_F(ScheduleScreens, ScheduleF) {
  namespace s = f::SchF;
  std::vector<Line> lines = {
      {s::kOwner, 0, 'B', 1, kEntered, "EE", 0},
      {s::kAccountingMethod, 3, 'B', 1, kEntered, "C", 0},
      {s::kResaleSales, 8, '$', 12},
      {s::kResaleCost, 9, '$', 12},
      {s::kResaleProfit, 10, '$', 12, kCalculated},
      {s::kRaisedSales, 11, '$', 12},
      {s::kCoopDistributions, 12, '$', 12},
      {s::kCoopTaxable, 13, '$', 12},
      {s::kProgramPayments, 14, '$', 12},
      {s::kProgramTaxable, 15, '$', 12},
      {s::kCccLoansElected, 16, '$', 12},
      {s::kCccLoansForfeited, 17, '$', 12},
      {s::kCccLoansTaxable, 18, '$', 12},
      {s::kCropInsurance, 19, '$', 12},
      {s::kCropInsuranceTaxable, 20, '$', 12},
      {s::kCropDeferral, 21, 'B', 1, kEntered, "X", 0},
      {s::kCropDeferredFrom1989, 22, '$', 12},
      {s::kMachineWork, 23, '$', 12},
      {s::kOtherIncome, 24, '$', 12},
      {s::kGrossIncome, 25, '$', 12, kCalculated},
      {s::kBreedingFees, 26, '$', 12},
      {s::kVeterinary, 49, '$', 12},
      {s::kTotalExpenses, 60, '$', 12, kCalculated},
      {s::kNetProfit, 61, '$', 12, kOverridable},
      {s::kAllAtRisk, 62, 'B', 1, kEntered, "X", 0},
      {s::kSomeNotAtRisk, 63, 'B', 1, kEntered, "X", 0},
      {s::kAllowableLoss, 64, '$', 12, kOverridable},
      {s::kAccrualSales, 65, '$', 12},
      {s::kAccrualCoopDistributions, 66, '$', 12},
      {s::kAccrualCoopTaxable, 67, '$', 12},
      {s::kAccrualProgramPayments, 68, '$', 12},
      {s::kAccrualProgramTaxable, 69, '$', 12},
      {s::kAccrualCccLoansElected, 70, '$', 12},
      {s::kAccrualCccLoansForfeited, 71, '$', 12},
      {s::kAccrualCccLoansTaxable, 72, '$', 12},
      {s::kAccrualCropInsurance, 73, '$', 12},
      {s::kAccrualMachineWork, 74, '$', 12},
      {s::kAccrualOtherIncome, 75, '$', 12},
      {s::kAccrualIncomeTotal, 76, '$', 12, kCalculated},
      {s::kBeginningInventory, 77, '$', 12},
      {s::kLivestockPurchased, 78, '$', 12},
      {s::kInventoryAndPurchases, 79, '$', 12, kCalculated},
      {s::kEndingInventory, 80, '$', 12},
      {s::kCostOfLivestockSold, 81, '$', 12, kCalculated},
      {s::kAccrualGrossIncome, 82, '$', 12, kCalculated},
  };
  const Handle names[] = {s::kOtherExpense1Description, s::kOtherExpense2Description,
                          s::kOtherExpense3Description, s::kOtherExpense4Description,
                          s::kOtherExpense5Description};
  const Handle amounts[] = {s::kOtherExpense1, s::kOtherExpense2, s::kOtherExpense3,
                            s::kOtherExpense4, s::kOtherExpense5};
  // Five rows here, not six: descriptions at 50 to 58 and amounts at 51 to 59, with the total at
  // 60.
  for (int r = 0; r < 5; ++r) {
    lines.push_back({names[r], 50 + 2 * r, 'A', 20});
    lines.push_back(
        {amounts[r], 51 + 2 * r, '$', 12, kEntered, r == 0 ? "34" : nullptr, r ? 0 : 41});
  }
  check(s::kFormType, 83, 424, lines);
  // Lines 12 to 33 are typed amounts.
  for (int n = s::kBreedingFees.id; n <= s::kVeterinary.id; ++n) {
    // Fields 26 to 49, of which only the two ends are listed above. Unlike the loop for Schedule
    // C, this one can also demand that none is protected, since the range holds no calculated
    // line.
    EXPECT_EQ(kind_of(forms().field(n).kind), kKindDollar) << n;
    EXPECT_EQ(forms().field(n).kind & kKindProtected, 0) << n;
  }
}

// The schedule has a short set of lines, fields 2 to 10, and a longer one from 12 on. Similar
// lines occur in both, for example the wage base at 6 and at 18, and are separate fields.
TEST_F(ScheduleScreens, ScheduleSE) {
  namespace e = f::SchSE;
  // All 34 fields are listed, and the size follows from their kinds: 30 amounts of four bytes and
  // four one-byte answers or boxes make 124.
  check(e::kFormType, 34, 124,
        {
            {e::kOwner, 0, 'B', 1, kEntered, "EE", 0},
            {e::kUseLongSchedule, 1, 'Y', 1},
            {e::kShortFarmProfit, 2, '$', 12, kOverridable},
            {e::kShortBusinessProfit, 3, '$', 12, kOverridable},
            {e::kShortCombined, 4, '$', 12, kCalculated},
            {e::kShortNetEarnings, 5, '$', 12, kCalculated},
            {e::kShortWageBase, 6, '$', 12, kCalculated},
            {e::kShortSsWages, 7, '$', 12, kOverridable},
            {e::kShortBaseLeft, 8, '$', 12, kCalculated},
            {e::kShortTaxable, 9, '$', 12, kCalculated},
            {e::kShortTax, 10, '$', 12, kCalculated},
            {e::kExemptWithOtherEarnings, 11, 'B', 1, kEntered, "X", 0},
            {e::kFarmProfit, 12, '$', 12, kOverridable},
            {e::kBusinessProfit, 13, '$', 12, kOverridable},
            {e::kCombined, 14, '$', 12, kCalculated},
            {e::kNetEarningsFactor, 15, '$', 12, kCalculated},
            {e::kOptionalEarnings, 16, '$', 12, kCalculated},
            {e::kNetEarnings, 17, '$', 12, kCalculated},
            {e::kWageBase, 18, '$', 12, kCalculated},
            {e::kSsWages, 19, '$', 12, kOverridable},
            {e::kUnreportedTips, 20, '$', 12},
            {e::kSsWagesAndTips, 21, '$', 12, kCalculated},
            {e::kBaseLeft, 22, '$', 12, kCalculated},
            {e::kChurchIncome, 23, '$', 12},
            {e::kChurchEarnings, 24, '$', 12, kCalculated},
            {e::kTotalNetEarnings, 25, '$', 12, kCalculated},
            {e::kTaxableEarnings, 26, '$', 12, kCalculated},
            {e::kOtherCompensation, 27, '$', 12},
            {e::kTax, 28, '$', 12, kCalculated},
            {e::kUseOptionalMethods, 29, 'Y', 1},
            {e::kOptionalMaximum, 30, '$', 12, kCalculated},
            {e::kFarmOptional, 31, '$', 12},
            {e::kOptionalLeft, 32, '$', 12, kCalculated},
            {e::kNonfarmOptional, 33, '$', 12},
        });
}

// Nearly every row gives an offset, so this test fixes the layout of the whole own area. The order
// is not that of the field numbers: field 19 is stored last, at 66, and its four bytes end the
// area at 70.
TEST_F(ScheduleScreens, ScheduleR) {
  namespace r = f::SchR;
  std::vector<Line> lines;
  const Handle boxes[] = {r::kBox1, r::kBox2, r::kBox3, r::kBox4, r::kBox5,
                          r::kBox6, r::kBox7, r::kBox8, r::kBox9};
  // Each box takes one byte and they are stored in field order, so the offset equals the field
  // number.
  for (int n = 0; n < 9; ++n) lines.push_back({boxes[n], n, 'B', 1, kEntered, "X", 0, n});
  const std::vector<Line> rest = {
      {r::kStatementOnFileYou, 9, 'B', 1, kEntered, "X", 0, 9},
      {r::kStatementOnFileSpouse, 10, 'B', 1, kEntered, "X", 0, 10},
      {r::kStatementAttachedYou, 11, 'B', 1, kEntered, "X", 0, 19},
      {r::kStatementAttachedSpouse, 12, 'B', 1, kEntered, "X", 0, 20},
      {r::kInitialAmount, 13, '$', 12, kCalculated, nullptr, 0, 22},
      {r::kDisabilityIncome, 14, '$', 12, kOverridable, nullptr, 0, 26},
      {r::kBaseAmount, 15, '$', 12, kCalculated, nullptr, 0, 30},
      {r::kNontaxableSocialSecurity, 16, '$', 12, kOverridable, nullptr, 0, 34},
      {r::kNontaxablePensions, 17, '$', 12, kOverridable, nullptr, 0, 38},
      {r::kNontaxableTotal, 18, '$', 12, kCalculated, nullptr, 0, 42},
      {r::kAgi, 19, '$', 12, kCalculated, nullptr, 0, 66},
      {r::kThreshold, 20, '$', 12, kCalculated, nullptr, 0, 46},
      {r::kAgiOverThreshold, 21, '$', 12, kCalculated, nullptr, 0, 50},
      {r::kHalfExcess, 22, '$', 12, kCalculated, nullptr, 0, 54},
      {r::kReductions, 23, '$', 12, kCalculated, nullptr, 0, 58},
      {r::kCreditBase, 24, '$', 12, kCalculated, nullptr, 0, 62},
      {r::kCredit, 25, '$', 12, kCalculated, nullptr, 0, kMain + 948},
  };
  lines.insert(lines.end(), rest.begin(), rest.end());
  // Runs on the joined list, nine boxes and 17 further rows, which together make up the 26 fields.
  check(r::kFormType, 26, 70, lines);
}

}  // namespace
}  // namespace orvika
