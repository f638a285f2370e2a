/*
 * Checks Schedules A and B at two levels. Most tests build a fresh return, store typed amounts in
 * cents, run one compute function directly and compare the resulting fields. Tables of cases cover
 * the arithmetic, while separate tests cover statements, overrides, clamping and the copy summary.
 * The last two tests recalculate the whole return instead, so they also depend on the order in
 * which the forms are computed and on the main form's own lines.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "compute/computations.h"
#include "compute/compute_rig.h"
#include "compute/summary_layout.h"
#include "form_fields.h"

namespace orvika {
namespace {

namespace a = fields::SchA;
namespace b = fields::SchB;
namespace m = fields::F1040;

constexpr int kA = a::kFormType;
constexpr int kB = b::kFormType;
constexpr int kMain = m::kFormType;

// One amount on a form, in cents. The same shape serves as an input to store and as a result to
// check.
struct Line {
  int t;
  AmountField f;
  int32_t v;
};

// A new return on a started program; forms are added under their default
// parents and made current.
struct ReturnRig {
  // EXPECT is used because the ASSERT macros return from the function, which a constructor does
  // not allow.
  ReturnRig() {
    EXPECT_TRUE(rig.program->start_up());
    rig.program->prepare_new_return(1);
    // Turns whole-dollar rounding off, so expected values keep their cents. The Schedule A table
    // switches it on for single cases after construction.
    rig.program->options().prefs[0] = 'N';
  }
  Calc& calc() { return rig.program->driver().calc(); }
  // Returns the index of the new form in the instance table, for tests that look at its entry.
  int add(int t) {
    const int i = rig.program->store().attach_automatically(t);
    EXPECT_GE(i, 1);
    // put and expect name a form type, not a copy, so the new instance is made current before they
    // are used.
    calc().switch_to(i);
    return i;
  }
  // Sets the bit that makes compute code see a field as overridden or fed by a statement. The
  // parameter is auto so that text fields work too: the payer list test passes a name field plus
  // 1, which is the id of the amount beside it.
  void flag(int t, auto f) { rig.program->forms().type_flags(t)[AnyField(f).id] = 0x80; }
  // Stores the values without computing anything, so a test can also plant stale results and see
  // whether they are replaced.
  void put(const std::vector<Line>& lines) {
    for (const Line& l : lines) calc().store_amount(l.t, l.f, l.v);
  }
  // Goes on after a mismatch, so one run reports all wrong fields of a case, each with the case
  // name, form and field id.
  void expect(const std::vector<Line>& lines, const std::string& name) {
    for (const Line& l : lines)
      EXPECT_EQ(calc().amount(l.t, l.f), l.v) << name << ": form " << l.t << " field " << l.f.id;
  }
  ComputeRig rig;
};

// One row of a table test. Fields missing from expected are not checked, so a case lists just the
// lines it is about.
struct Case {
  const char* name;
  bool whole_dollars;
  std::vector<Line> inputs;
  std::vector<Line> expected;
};

// Adjusted gross income is typed into the main form here, because compute_schedule_a reads it and
// does not work it out.
TEST(ScheduleATest, LinesByCase) {
  // Examples of the sums: taxes 120,000 + 1,000 + 30,000 = 151,000, then 2,000 and 500 more make
  // 153,500. Interest is 500,000 + 10,000 + 2,000 + 300 plus 10% of 123,400, which is 12,340,
  // giving 524,640. The case with a negative total plants 123 and 456 in the income and floor
  // lines to show that they are cleared.
  const Case cases[] = {
      {"no medical expenses leave line 2 at 0",
       false,
       {{kMain, m::kAgi, 2000000}},
       {{kA, a::kMedicalAgi, 0}, {kA, a::kMedicalFloor, 0}, {kA, a::kMedicalDeduction, 0}}},
      {"medical 2,000 over 7.5% of AGI 20,000",
       false,
       {{kMain, m::kAgi, 2000000}, {kA, a::kMedicalExpenses, 200000}},
       {{kA, a::kMedicalAgi, 2000000},
        {kA, a::kMedicalFloor, 150000},
        {kA, a::kMedicalDeduction, 50000},
        {kA, a::kTotalItemized, 50000}}},
      {"medical below the floor gives line 4 of 0",
       false,
       {{kMain, m::kAgi, 2000000}, {kA, a::kMedicalExpenses, 100000}},
       {{kA, a::kMedicalFloor, 150000}, {kA, a::kMedicalDeduction, 0}}},
      {"taxes: line 5 typed without wage statements, lines 6 and 7",
       false,
       {{kA, a::kStateLocalIncomeTaxes, 120000},
        {kA, a::kOtherIncomeTaxes, 1000},
        {kA, a::kRealEstateTaxes, 30000},
        {kA, a::kPersonalPropertyTaxes, 2000},
        {kA, a::kOtherTaxes, 500}},
       {{kA, a::kStateLocalIncomeTaxes, 120000},
        {kA, a::kTaxesSubtotal, 151000},
        {kA, a::kTotalTaxes, 153500}}},
      {"personal interest 1,234 gives line 12b 123.40",
       false,
       {{kA, a::kPersonalInterest, 123400},
        {kA, a::kMortgageInterestInstitutions, 500000},
        {kA, a::kMortgageInterestIndividuals, 10000},
        {kA, a::kPoints, 2000},
        {kA, a::kInvestmentInterest, 300}},
       {{kA, a::kPersonalInterestAllowed, 12340}, {kA, a::kTotalInterest, 524640}}},
      {"personal interest 1,234 gives line 12b 123 in whole dollars",
       true,
       {{kA, a::kPersonalInterest, 123400}},
       {{kA, a::kPersonalInterestAllowed, 12300}, {kA, a::kTotalInterest, 12300}}},
      {"contributions",
       false,
       {{kA, a::kCashContributions, 10000},
        {kA, a::kNoncashContributions, 2000},
        {kA, a::kContributionCarryover, 300}},
       {{kA, a::kTotalContributions, 12300}, {kA, a::kTotalItemized, 12300}}},
      {"job expenses 1,000 over 2% of AGI 20,000",
       false,
       {{kMain, m::kAgi, 2000000},
        {kA, a::kEmployeeExpenses, 60000},
        {kA, a::kOtherEmployeeExpenses, 10000},
        {kA, a::kOtherExpense1, 20000},
        {kA, a::kOtherExpense2, 5000},
        {kA, a::kOtherExpense3, 5000}},
       {{kA, a::kEmployeeExpensesTotal, 70000},
        {kA, a::kOtherExpensesTotal, 30000},
        {kA, a::kJobMiscTotal, 100000},
        {kA, a::kMiscAgi, 2000000},
        {kA, a::kMiscFloor, 40000},
        {kA, a::kMiscDeduction, 60000}}},
      {"job expenses totalling less than 0 clear lines 23 and 24",
       false,
       {{kMain, m::kAgi, 2000000},
        {kA, a::kEmployeeExpenses, 10000},
        {kA, a::kOtherExpense1, -20000},
        {kA, a::kMiscAgi, 123},
        {kA, a::kMiscFloor, 456}},
       {{kA, a::kJobMiscTotal, -10000},
        {kA, a::kMiscAgi, 0},
        {kA, a::kMiscFloor, 0},
        {kA, a::kMiscDeduction, 0}}},
      {"job expenses below the floor give line 24 of 0",
       false,
       {{kMain, m::kAgi, 2000000}, {kA, a::kEmployeeExpenses, 30000}},
       {{kA, a::kMiscFloor, 40000}, {kA, a::kMiscDeduction, 0}}},
      {"line 26 adds lines 4, 8, 13, 17, 18, 19, 24 and 25",
       false,
       {{kMain, m::kAgi, 1000000},
        {kA, a::kMedicalExpenses, 100000},              // line 4: 1,000 - 750 = 250
        {kA, a::kRealEstateTaxes, 20000},               // line 8: 200
        {kA, a::kMortgageInterestInstitutions, 30000},  // line 13: 300
        {kA, a::kCashContributions, 4000},              // line 17: 40
        {kA, a::kCasualtyLosses, 500},                  // line 18: 5
        {kA, a::kMovingExpenses, 600},                  // line 19: 6
        {kA, a::kEmployeeExpenses, 30000},              // line 24: 300 - 200 = 100
        {kA, a::kOtherMiscDeductions, 700}},            // line 25: 7
       {{kA, a::kTotalItemized, 25000 + 20000 + 30000 + 4000 + 500 + 600 + 10000 + 700},
        {kMain, m::kItemizedDeductions, 90800}}},
  };
  for (const Case& k : cases) {
    // A new return for each case keeps amounts from an earlier case out of the sums.
    ReturnRig r;
    r.add(kA);
    // Must be set before the compute call, since the percentages are rounded while the schedule is
    // computed: 12,340 becomes 12,300.
    r.rig.program->options().prefs[0] = k.whole_dollars ? 'Y' : 'N';
    r.put(k.inputs);
    compute_schedule_a(r.calc());
    r.expect(k.expected, k.name);
  }
}

// Each of the three summary figures gets a different value, so a mix-up of their places would
// show.
TEST(ScheduleATest, CopySummaryGetsLines24And8And12b) {
  ReturnRig r;
  r.add(kA);
  r.put({{kMain, m::kAgi, 1000000},
         {kA, a::kEmployeeExpenses, 50000},
         {kA, a::kRealEstateTaxes, 70000},
         {kA, a::kPersonalInterest, 90000}});
  compute_schedule_a(r.calc());
  const CopySummary& s = r.calc().ret().summary;
  EXPECT_EQ(s.get_long(layout::kSchAMiscDeduction), 30000);  // 500 - 2% of 10,000
  EXPECT_EQ(s.get_long(layout::kSchATotalTaxes), 70000);
  // 10% of the 90,000 typed: the summary gets the allowed part, not the full personal interest.
  EXPECT_EQ(s.get_long(layout::kSchAPersonalInterest), 9000);
}

TEST(ScheduleATest, StateTaxesComeFromWageStatementsUnderTheMainForm) {
  ReturnRig r;
  // The index is kept so that the parent of this statement can be checked below.
  const int w2 = r.add(fields::W2::kFormType);
  r.add(fields::W2::kFormType);
  r.add(fields::W2G::kFormType);
  // Stops the test if the statement hangs under another form, because the sum covers copies
  // attached to the main form and the amounts below would then mean nothing.
  ASSERT_EQ(r.rig.program->instances().table[w2].parent_type, kMain);
  CopySummary& s = r.calc().ret().summary;
  // The withheld amounts are written straight into the summary, so no wage statement has to be
  // computed. The second W-2 has its place 4 bytes after the first.
  s.set_long(layout::kW2StateLocalWithheld, 30000);
  s.set_long(layout::kW2StateLocalWithheld + 4, 12000);
  s.set_long(layout::kW2GStateWithheld, 500);
  s.set_long(layout::kW2PStateWithheld, 99900);  // no W-2P in the return: not counted
  r.add(kA);
  // A typed amount that has to give way once there are wage statements: 30,000 + 12,000 + 500 =
  // 42,500 replaces it.
  r.put({{kA, a::kStateLocalIncomeTaxes, 777}});
  compute_schedule_a(r.calc());
  r.expect({{kA, a::kStateLocalIncomeTaxes, 42500}, {kA, a::kTotalTaxes, 42500}}, "withheld");

  // A line 5 the user overrode keeps its value.
  r.put({{kA, a::kStateLocalIncomeTaxes, 777}});
  // The flag makes the second run leave the line alone, although the same 42,500 is worked out
  // again.
  r.flag(kA, a::kStateLocalIncomeTaxes);
  compute_schedule_a(r.calc());
  r.expect({{kA, a::kStateLocalIncomeTaxes, 777}}, "overridden");
}

// Flags four lines at once. On three of them just the description changes, while the first other
// expense also empties the second entry.
TEST(ScheduleATest, StatementsOnLinesNameThemselves) {
  ReturnRig r;
  r.add(kA);
  Calc& c = r.calc();
  // Gives the second entry a text and an amount, so that finding both gone proves they were
  // cleared.
  c.store_text(kA, a::kOtherExpense2Description, "Safe deposit box", 25);
  r.put({{kA, a::kOtherExpense1, 10000},
         {kA, a::kOtherExpense2, 2000},
         {kA, a::kOtherExpense3, 300}});
  for (AmountField f :
       {a::kOtherTaxes, a::kOtherEmployeeExpenses, a::kOtherExpense1, a::kOtherMiscDeductions})
    r.flag(kA, f);
  compute_schedule_a(c);
  // The text comes back at the full width asked for: 13 characters and 12 blanks.
  EXPECT_EQ(c.text(kA, a::kOtherTaxesDescription, 25), "See Statement            ");
  EXPECT_EQ(c.text(kA, a::kEmployeeExpensesDescription, 25), "See Statement            ");
  EXPECT_EQ(c.text(kA, a::kOtherExpense1Description, 25), "See Statement            ");
  EXPECT_EQ(c.text(kA, a::kOtherMiscDescription, 25), "See Statement            ");
  // The statement stands for the second entry of line 21 too.
  EXPECT_EQ(c.text(kA, a::kOtherExpense2Description, 25), std::string(25, ' '));
  EXPECT_EQ(c.amount(kA, a::kOtherExpense2), 0);
  // The emptied 2,000 is left out, and the third entry still counts: 10,000 + 0 + 300.
  EXPECT_EQ(c.amount(kA, a::kOtherExpensesTotal), 10300);
}

// The counterpart of the test above: with no amount flagged, typed descriptions and the second
// expense must survive the computation.
TEST(ScheduleATest, DescriptionsStayWithoutStatements) {
  ReturnRig r;
  r.add(kA);
  Calc& c = r.calc();
  c.store_text(kA, a::kOtherTaxesDescription, "Boat tax", 25);
  c.store_text(kA, a::kOtherExpense2Description, "Safe deposit box", 25);
  r.put({{kA, a::kOtherExpense2, 2000}});
  compute_schedule_a(c);
  // Reads just as many characters as were typed, so the padding does not enter the comparison.
  EXPECT_EQ(c.text(kA, a::kOtherTaxesDescription, 8), "Boat tax");
  EXPECT_EQ(c.text(kA, a::kOtherExpense2Description, 16), "Safe deposit box");
  EXPECT_EQ(c.amount(kA, a::kOtherExpensesTotal), 2000);
}

// Two contributions of INT32_MAX add up to 4,294,967,294, which fits in 64 bits and is then
// clamped. Medical expenses of INT32_MIN less a large floor would wrap to a positive number in 32
// bits; here they must end at 0.
TEST(ScheduleATest, HugeAmountsDoNotWrap) {
  ReturnRig r;
  r.add(kA);
  r.put({{kA, a::kCashContributions, INT32_MAX},
         {kA, a::kNoncashContributions, INT32_MAX},
         {kA, a::kMedicalExpenses, INT32_MIN},
         {kMain, m::kAgi, INT32_MAX}});
  compute_schedule_a(r.calc());
  r.expect({{kA, a::kTotalContributions, INT32_MAX},
            {kA, a::kMedicalDeduction, 0},
            {kA, a::kTotalItemized, INT32_MAX}},
           "clamped");
}

// Several cases also expect amounts on the main form. Taxable interest and dividends get there
// without an explicit store in compute_schedule_b, because the two forms share those lines;
// tax-exempt interest is copied.
TEST(ScheduleBTest, LinesByCase) {
  // The amounts sit in the first and last rows of each list and in some between, so a wrong row
  // count would show. Interest: 10,000 + 20,000 + 30,000 = 60,000, less 1,000, 2,000, 3,000 and
  // 4,000 leaves 50,000, less 5,000 leaves 45,000. Dividends: 70,000 less 5,000 is 65,000, less
  // 10,000 is 55,000. The planted 999 must be replaced by the real total.
  const Case cases[] = {
      {"interest less its subtractions",
       false,
       {{kB, b::kSellerFinancedInterest, 10000},
        {kB, b::kInterest1, 20000},
        {kB, b::kInterest6, 30000},
        {kB, b::kNomineeInterest, 1000},
        {kB, b::kAccruedInterest, 2000},
        {kB, b::kTaxExemptInterest, 3000},
        {kB, b::kOidAdjustment, 4000},
        {kB, b::kExcludableBondInterest, 5000}},
       {{kB, b::kInterestSubtotal, 60000},
        {kB, b::kInterestAfterSubtractions, 50000},
        {kB, b::kTaxableInterest, 45000},
        {kMain, m::kTaxableInterest, 45000},
        {kMain, m::kTaxExemptInterest, 3000}}},
      {"subtractions larger than the interest give line 8a of 0",
       false,
       {{kB, b::kInterest2, 10000},
        {kB, b::kNomineeInterest, 15000},
        {kB, b::kExcludableBondInterest, 100}},
       {{kB, b::kInterestAfterSubtractions, -5000},
        {kB, b::kTaxableInterest, 0},
        {kMain, m::kTaxableInterest, 0}}},
      {"bond interest larger than the interest gives line 8a of 0",
       false,
       {{kB, b::kInterest3, 10000}, {kB, b::kExcludableBondInterest, 10001}},
       {{kB, b::kTaxableInterest, 0}}},
      {"dividends less nominee and distributions",
       false,
       {{kB, b::kDividends1, 10000},
        {kB, b::kDividends5, 20000},
        {kB, b::kDividends10, 40000},
        {kB, b::kNomineeDividends, 5000},
        {kB, b::kCapitalGainDistributions, 6000},
        {kB, b::kNontaxableDistributions, 4000}},
       {{kB, b::kDividendsTotal, 70000},
        {kB, b::kDividendsAfterNominee, 65000},
        {kB, b::kDistributionsTotal, 10000},
        {kB, b::kTaxableDividends, 55000},
        {kMain, m::kDividends, 55000}}},
      {"distributions larger than the dividends give line 9 of 0",
       false,
       {{kB, b::kDividends2, 10000},
        {kB, b::kCapitalGainDistributions, 20000},
        {kB, b::kDividendsTotal, 999}},
       {{kB, b::kDividendsTotal, 10000}, {kB, b::kTaxableDividends, 0}, {kMain, m::kDividends, 0}}},
  };
  for (const Case& k : cases) {
    ReturnRig r;
    r.add(kB);
    r.put(k.inputs);
    compute_schedule_b(r.calc());
    r.expect(k.expected, k.name);
  }
}

// The return has no dividends, so taxable dividends end at 0, yet the summary must still get the
// full 12,345.
TEST(ScheduleBTest, CapitalGainDistributionsGoToTheCopySummary) {
  ReturnRig r;
  r.add(kB);
  r.put({{kB, b::kCapitalGainDistributions, 12345}});
  compute_schedule_b(r.calc());
  EXPECT_EQ(r.calc().summary().get_long(layout::kSchBCapitalGainDistributions), 12345);
}

// The flag is on the main form's line, not on Schedule B's, so the copy of 3,000 across the forms
// must leave the 111 in place.
TEST(ScheduleBTest, TaxExemptInterestKeepsAnOverriddenLine8b) {
  ReturnRig r;
  r.add(kB);
  r.put({{kB, b::kTaxExemptInterest, 3000}, {kMain, m::kTaxExemptInterest, 111}});
  r.flag(kMain, m::kTaxExemptInterest);
  compute_schedule_b(r.calc());
  EXPECT_EQ(r.calc().amount(kMain, m::kTaxExemptInterest), 111);
}

// A statement on the first payer's amount stands for the whole list.
TEST(ScheduleBTest, StatementOnTheFirstPayerClearsTheOtherRows) {
  // Describes one payer list, so that the same checks run on the interest and the dividend rows.
  struct List {
    const char* name;
    TextField first_payer;
    int rows;
    AmountField total;
  };
  const List lists[] = {{"interest", b::kInterestPayer1, 6, b::kInterestSubtotal},
                        {"dividends", b::kDividendPayer1, 10, b::kDividendsTotal}};
  for (const List& l : lists) {
    ReturnRig r;
    r.add(kB);
    Calc& c = r.calc();
    for (int row = 0; row < l.rows; ++row) {
      c.store_text(kB, l.first_payer + 2 * row, "Payer " + std::to_string(row + 1), 40);
      // Row amounts are 1,000, 2,000 and so on. Without the clearing the six interest rows would
      // add up to 21,000 and the ten dividend rows to 55,000, so a row left over shows in the
      // total.
      c.store_amount(kB, AmountField{l.first_payer.id + 2 * row + 1}, 1000 * (row + 1));
    }
    r.put({{kB, b::kSellerFinancedInterest, 50}});
    // Name id plus 1 is the first amount, the one field the list code looks at for a statement.
    r.flag(kB, l.first_payer + 1);
    compute_schedule_b(c);
    EXPECT_EQ(c.text(kB, l.first_payer, 40), "See Statement" + std::string(27, ' ')) << l.name;
    EXPECT_EQ(c.amount(kB, AmountField{l.first_payer.id + 1}), 1000)
        << l.name;  // the statement's total
    for (int row = 1; row < l.rows; ++row) {
      EXPECT_EQ(c.text(kB, l.first_payer + 2 * row, 40), std::string(40, ' ')) << l.name;
      EXPECT_EQ(c.amount(kB, AmountField{l.first_payer.id + 2 * row + 1}), 0)
          << l.name << " row " << row + 1;
    }
    // Seller-financed interest is typed in both rounds but starts only the interest total: 1,050
    // there and 1,000 for dividends.
    const int32_t seller = l.first_payer.id == b::kInterestPayer1.id ? 50 : 0;
    EXPECT_EQ(c.amount(kB, l.total), 1000 + seller) << l.name;
  }
}

// Both questions get the same answer in each round; the lowercase 'y' shows that the comparison is
// exact.
TEST(ScheduleBTest, ForeignAnswersOtherThanYesBecomeNo) {
  const struct {
    char given, stored;
  } answers[] = {{'Y', 'Y'}, {'N', 'N'}, {' ', 'N'}, {'\0', 'N'}, {'y', 'N'}};
  for (const auto& ans : answers) {
    ReturnRig r;
    r.add(kB);
    Calc& c = r.calc();
    c.store_ch(kB, b::kForeignAccount, ans.given);
    c.store_ch(kB, b::kForeignTrust, ans.given);
    compute_schedule_b(c);
    // The answer is printed as a number, because a blank or a zero byte would not be readable in
    // the message.
    EXPECT_EQ(c.ch(kB, b::kForeignAccount), ans.stored) << int{ans.given};
    EXPECT_EQ(c.ch(kB, b::kForeignTrust), ans.stored) << int{ans.given};
  }
}

// Schedules A and B on a whole return: their results reach Form 1040 through
// the lines they share with the main form record.
TEST(SchedulesAbReturnTest, ResultsReachForm1040) {
  ReturnRig r;
  Calc& c = r.calc();
  // Makes the main form current before its filing status and wages are stored.
  c.switch_to(0);
  c.store_ch(kMain, m::kFilingStatus, '1');
  r.put({{kMain, m::kOtherWages, 3000000}});  // line 7 wages 30,000
  r.add(kB);
  r.put({{kB, b::kInterest1, 150000},                 // line 2 interest 1,500
         {kB, b::kTaxExemptInterest, 20000},          // less tax-exempt 200: line 4 1,300
         {kB, b::kDividends1, 80000},                 // line 6 dividends 800
         {kB, b::kNontaxableDistributions, 10000}});  // line 9 100: line 10 700
  r.add(kA);
  r.put({{kA, a::kMedicalExpenses, 300000},               // line 1 3,000
         {kA, a::kRealEstateTaxes, 150000},               // line 6 1,500
         {kA, a::kMortgageInterestInstitutions, 500000},  // line 9a 5,000
         {kA, a::kPersonalInterest, 100000},              // line 12a 1,000
         {kA, a::kCashContributions, 50000},              // line 14 500
         {kA, a::kEmployeeExpenses, 100000}});            // line 20 1,000
  // Order matters in this run: Schedule B has to give interest and dividends before adjusted gross
  // income is added up, and Schedule A needs that income for its two floors.
  r.rig.program->driver().recalculate_all();

  // Form 1040 line 8a 1,300, line 8b 200, line 9 700.
  EXPECT_EQ(c.amount(kMain, m::kTaxableInterest), 130000);
  EXPECT_EQ(c.amount(kMain, m::kTaxExemptInterest), 20000);
  EXPECT_EQ(c.amount(kMain, m::kDividends), 70000);
  // Line 31 AGI = 30,000 + 1,300 + 700 = 32,000.
  ASSERT_EQ(c.amount(kMain, m::kAgi), 3200000);
  // Schedule A: line 3 7.5% of 32,000 = 2,400, line 4 3,000 - 2,400 = 600;
  // line 8 1,500; line 12b 100, line 13 5,000 + 100 = 5,100; line 17 500;
  // line 23 2% of 32,000 = 640, line 24 1,000 - 640 = 360;
  // line 26 600 + 1,500 + 5,100 + 500 + 360 = 8,060.
  EXPECT_EQ(c.amount(kA, a::kMedicalDeduction), 60000);
  EXPECT_EQ(c.amount(kA, a::kTotalInterest), 510000);
  EXPECT_EQ(c.amount(kA, a::kMiscDeduction), 36000);
  EXPECT_EQ(c.amount(kA, a::kTotalItemized), 806000);
  // The itemized total appears on the main form because it is the same line, not because of a copy
  // step.
  EXPECT_EQ(c.amount(kMain, m::kItemizedDeductions), 806000);
}

// Schedule B's capital gain distributions are Form 1040 line 14 only while
// the return has no Schedule D.
TEST(SchedulesAbReturnTest, CapitalGainDistributionsReachLine14WithoutScheduleD) {
  ReturnRig r;
  Calc& c = r.calc();
  r.add(kB);
  r.put({{kB, b::kDividends1, 80000},                  // line 6 dividends 800
         {kB, b::kCapitalGainDistributions, 30000}});  // line 7 300: line 10 500
  r.rig.program->driver().recalculate_all();
  EXPECT_EQ(c.amount(kMain, m::kDividends), 50000);
  EXPECT_EQ(c.amount(kMain, m::kCapitalGainDistributions), 30000);

  r.add(fields::SchD::kFormType);
  r.rig.program->driver().recalculate_all();
  EXPECT_EQ(c.amount(kMain, m::kCapitalGainDistributions), 0);
}

}  // namespace
}  // namespace orvika
