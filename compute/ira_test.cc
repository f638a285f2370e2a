/*
 * Checks the IRA worksheet line by line, then its summary figures, an overridden line,
 * whole-dollar rounding and the route through Form 1040. Most tests attach the worksheet to a new
 * return, store input lines in cents, call compute_ira_worksheet directly and read the lines back.
 * Called that way it takes Form 1040 lines as they are, so inputs such as total income are stored
 * by hand; the last test recalculates the whole return and lets Form 1040 supply them.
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

namespace w = fields::IraWorksheet;
namespace m = fields::F1040;

constexpr int kW = w::kFormType;
constexpr int kMain = m::kFormType;

// One form line with an amount in cents, used both as an input to store and as a value to expect.
struct Line {
  int t;
  AmountField f;
  int32_t v;
};

// The self-employment incomes stand apart from the inputs because the computation takes them from
// c.f1040 and not from a form line. A blank spouse_has_comp appears where the return is not joint,
// since the answer is not read then. The expected lines are only those the case is about; other
// lines go unchecked.
struct Case {
  const char* name;
  char status, covered, spouse_has_comp;
  int32_t se_taxpayer, se_spouse;
  std::vector<Line> inputs;
  std::vector<Line> expected;
};

// A new return with the worksheet attached where the program attaches it,
// on Form 1040 lines 24a and 24b, and current.
struct IraRig {
  // Uses EXPECT because gtest's fatal assertions cannot stand in a constructor. A failure here is
  // recorded and the test body still runs, so later failures may merely follow from this one.
  IraRig() {
    EXPECT_TRUE(rig.program->start_up());
    rig.program->prepare_new_return(1);
    // 'N' keeps cents. With 'Y' the phase-out share would be rounded to whole dollars before it is
    // raised to a $10 step, which changes some limits.
    rig.program->options().prefs[0] = 'N';
    // The attachment leaves the worksheet's instance in the flags of the two Form 1040 lines, so
    // the checks of those lines also show that set_main_amount lets this flag through.
    const int i = rig.program->store().attach_automatically(kW);
    EXPECT_GT(i, 0);
    calc().switch_to(i);
  }
  Calc& calc() { return rig.program->driver().calc(); }
  // Stores what the case names and resets nothing else: on a second call with the same rig, lines
  // left out keep what the first call and the computation left in them.
  void setup(const Case& k) {
    Calc& c = calc();
    c.store_ch(kMain, m::kFilingStatus, k.status);
    c.store_ch(kW, w::kCovered, k.covered);
    c.store_ch(kW, w::kSpouseHasComp, k.spouse_has_comp);
    // Set directly, because compute_ira_worksheet reads these two from here and does not work them
    // out itself.
    c.f1040.se_income_taxpayer = k.se_taxpayer;
    c.f1040.se_income_spouse = k.se_spouse;
    for (const Line& l : k.inputs) c.store_amount(l.t, l.f, l.v);
  }
  ComputeRig rig;
};

TEST(IraWorksheetTest, LinesByCase) {
  // Case names and row comments speak of dollars, the lines hold cents. For the joint case at
  // 42,345 the room is 50,000 - 42,345 = 7,655 and 20% of it 1,531, stored as 153100 and raised to
  // 154000. Some inputs are there to be ignored or wiped, such as a total income of 90,000 without
  // coverage, or the spouse's contributions of 777 when the spouse has no compensation. The cases
  // at 34,990 and at exactly 10,000 pin the 200 floor and the 0 that the floor must leave alone.
  const Case cases[] = {
      {"not covered: the smaller of compensation and contributions, at most 2,000",
       '1',
       'N',
       ' ',
       0,
       0,
       {{kMain, m::kTaxpayerWages, 300000},
        {kW, w::kYourContrib, 250000},
        {kMain, m::kTotalIncome, 9000000}},
       {{kW, w::kPhaseoutEnd, 0},
        {kW, w::kPhaseoutLimit, 0},
        {kW, w::kYourComp, 300000},
        {kW, w::kYourContrib, 200000},
        {kW, w::kYourDeduction, 200000},
        {kW, w::kYourNondeduct, 0},
        {kMain, m::kIraDeduction, 200000},
        {kMain, m::kSpouseIraDeduction, 0}}},
      {"not covered: compensation 1,500 limits contributions of 2,000",
       '1',
       'N',
       ' ',
       0,
       0,
       {{kMain, m::kTaxpayerWages, 150000}, {kW, w::kYourContrib, 200000}},
       {{kW, w::kYourDeduction, 150000},
        {kW, w::kYourNondeduct, 50000},
        {kMain, m::kIraDeduction, 150000}}},
      {"covered, single, modified AGI 30,000: limit 1,000",
       '1',
       'Y',
       ' ',
       0,
       0,
       {{kMain, m::kTotalIncome, 3000000},
        {kMain, m::kTaxpayerWages, 3000000},
        {kW, w::kYourContrib, 200000}},
       {{kW, w::kPhaseoutEnd, 3500000},
        {kW, w::kTotalIncome, 3000000},
        {kW, w::kModifiedAgi, 3000000},
        {kW, w::kPhaseoutRoom, 500000},
        {kW, w::kPhaseoutLimit, 100000},
        {kW, w::kYourDeduction, 100000},
        {kW, w::kYourNondeduct, 100000},
        {kMain, m::kIraDeduction, 100000}}},
      {"covered, single, modified AGI 34,990: 2 rounds to the 200 floor",
       '1',
       'Y',
       ' ',
       0,
       0,
       {{kMain, m::kTotalIncome, 3499000},
        {kMain, m::kTaxpayerWages, 3499000},
        {kW, w::kYourContrib, 200000}},
       {{kW, w::kPhaseoutRoom, 1000},
        {kW, w::kPhaseoutLimit, 20000},
        {kW, w::kYourDeduction, 20000}}},
      {"covered, joint, modified AGI 42,345: 1,531 raised to 1,540",
       '2',
       'Y',
       'Y',
       0,
       0,
       // line 2 total income 43,345 less line 3 alimony paid 1,000
       {{kMain, m::kTotalIncome, 4334500},
        {kMain, m::kAlimonyPaid, 100000},
        {kMain, m::kTaxpayerWages, 4334500},
        {kW, w::kYourContrib, 200000}},
       {{kW, w::kPhaseoutEnd, 5000000},
        {kW, w::kOtherAdjust, 100000},
        {kW, w::kModifiedAgi, 4234500},
        {kW, w::kPhaseoutRoom, 765500},
        {kW, w::kPhaseoutLimit, 154000},
        {kW, w::kYourDeduction, 154000}}},
      {"covered, modified AGI above the range: no deduction",
       '1',
       'Y',
       ' ',
       0,
       0,
       {{kMain, m::kTotalIncome, 4000000},
        {kMain, m::kTaxpayerWages, 4000000},
        {kW, w::kYourContrib, 200000}},
       {{kW, w::kPhaseoutRoom, 0},
        {kW, w::kPhaseoutLimit, 0},
        {kW, w::kYourDeduction, 0},
        {kW, w::kYourNondeduct, 200000},
        {kMain, m::kIraDeduction, 0}}},
      {"covered, modified AGI exactly at the end of the range: no deduction",
       '3',
       'Y',
       ' ',
       0,
       0,
       {{kMain, m::kTotalIncome, 1000000},
        {kMain, m::kTaxpayerWages, 1000000},
        {kW, w::kYourContrib, 200000}},
       {{kW, w::kPhaseoutEnd, 1000000}, {kW, w::kPhaseoutRoom, 0}, {kW, w::kYourDeduction, 0}}},
      {"covered, below the range: the full 2,000",
       '5',
       'Y',
       ' ',
       0,
       0,
       {{kMain, m::kTotalIncome, 2000000},
        {kMain, m::kTaxpayerWages, 2000000},
        {kW, w::kYourContrib, 200000}},
       {{kW, w::kPhaseoutEnd, 5000000},
        {kW, w::kPhaseoutRoom, 3000000},
        {kW, w::kPhaseoutLimit, 200000},
        {kW, w::kYourDeduction, 200000}}},
      {"covered: adjustments other than the IRA lower modified AGI, not below 0",
       '4',
       'Y',
       ' ',
       0,
       0,
       {{kMain, m::kTotalIncome, 50000},
        {kMain, m::kHalfSeTax, 10000},
        {kMain, m::kKeoghTotal, 20000},
        {kMain, m::kEarlyWithdrawalPenalty, 30000},
        {kMain, m::kHealthInsuranceDeduction, 40000},
        {kMain, m::kAlimonyPaid, 50000}},
       {{kW, w::kPhaseoutEnd, 3500000},
        {kW, w::kOtherAdjust, 150000},
        {kW, w::kModifiedAgi, 0},
        {kW, w::kPhaseoutRoom, 3500000}}},
      {"compensation: positive self-employment income plus wages less Keogh",
       '1',
       'N',
       ' ',
       500000,
       0,
       {{kMain, m::kTaxpayerWages, 100000},
        {kMain, m::kKeogh, 450000},
        {kW, w::kYourContrib, 200000}},
       {{kW, w::kYourComp, 150000}, {kW, w::kYourDeduction, 150000}}},
      {"compensation: a self-employment loss does not count",
       '1',
       'N',
       ' ',
       -500000,
       0,
       {{kMain, m::kTaxpayerWages, 100000}, {kW, w::kYourContrib, 200000}},
       {{kW, w::kYourComp, 100000}, {kW, w::kYourDeduction, 100000}}},
      {"compensation: Keogh above earnings leaves 0",
       '1',
       'N',
       ' ',
       0,
       0,
       {{kMain, m::kTaxpayerWages, 100000},
        {kMain, m::kKeogh, 200000},
        {kW, w::kYourContrib, 200000}},
       {{kW, w::kYourComp, 0}, {kW, w::kYourDeduction, 0}, {kW, w::kYourNondeduct, 200000}}},
      {"joint, spouse without compensation: room left for the spousal IRA 250",
       '2',
       'N',
       'N',
       0,
       0,
       {{kMain, m::kTaxpayerWages, 3000000},
        {kW, w::kYourContrib, 200000},
        {kW, w::kSpousalContrib, 200000},
        {kW, w::kSpouseContrib, 77700}},
       {{kW, w::kSpouseContrib, 0},
        {kW, w::kCompLimited, 225000},
        {kW, w::kContribTotal, 200000},
        {kW, w::kSpousalRoom, 25000},
        {kW, w::kSpousalContrib, 25000},
        {kW, w::kSpousalLimit, 225000},
        {kW, w::kYourDedAgain, 200000},
        {kW, w::kSpousalLeft, 25000},
        {kW, w::kSpousalAllowed, 25000},
        {kW, w::kSpousalDeduct, 25000},
        {kW, w::kSpousalNonded, 0},
        {kMain, m::kIraDeduction, 200000},
        {kMain, m::kSpouseIraDeduction, 25000}}},
      {"joint, spouse without compensation, small contributions of your own",
       '2',
       'N',
       'N',
       0,
       0,
       {{kMain, m::kTaxpayerWages, 3000000},
        {kW, w::kYourContrib, 50000},
        {kW, w::kSpousalContrib, 250000}},
       // room 2,250 - 500 = 1,750; the spousal contribution is at most that
       {{kW, w::kSpousalRoom, 175000},
        {kW, w::kSpousalContrib, 175000},
        {kW, w::kSpousalLeft, 175000},
        {kW, w::kSpousalDeduct, 175000},
        {kMain, m::kSpouseIraDeduction, 175000}}},
      {"joint, covered, spouse without compensation: 22.5% of the room",
       '2',
       'Y',
       'N',
       0,
       0,
       // modified AGI 45,000: room 5,000; yours 20% = 1,000; spousal 22.5% =
       // 1,125 raised to 1,130, less your 1,000 leaves 130
       {{kMain, m::kTotalIncome, 4500000},
        {kMain, m::kTaxpayerWages, 3000000},
        {kW, w::kYourContrib, 200000},
        {kW, w::kSpousalContrib, 200000}},
       {{kW, w::kPhaseoutLimit, 100000},
        {kW, w::kYourDeduction, 100000},
        {kW, w::kYourNondeduct, 100000},
        {kW, w::kContribTotal, 200000},
        {kW, w::kSpousalRoom, 25000},
        {kW, w::kSpousalContrib, 25000},
        {kW, w::kSpousalLimit, 113000},
        {kW, w::kSpousalLeft, 13000},
        {kW, w::kSpousalAllowed, 13000},
        {kW, w::kSpousalDeduct, 13000},
        {kW, w::kSpousalNonded, 12000},
        {kMain, m::kSpouseIraDeduction, 13000}}},
      {"joint, spouse with compensation: each person's own limit",
       '2',
       'N',
       'Y',
       0,
       300000,
       {{kMain, m::kTaxpayerWages, 100000},
        {kMain, m::kSpouseWages, 100000},
        {kMain, m::kSpouseKeogh, 50000},
        {kW, w::kYourContrib, 200000},
        {kW, w::kSpouseContrib, 250000},
        {kW, w::kSpousalContrib, 50000}},
       // spouse's compensation 3,000 + 1,000 - 500 = 3,500
       {{kW, w::kSpouseComp, 350000},
        {kW, w::kSpouseContrib, 200000},
        {kW, w::kSpouseDeduct, 200000},
        {kW, w::kSpouseNonded, 0},
        {kW, w::kSpousalContrib, 0},
        {kW, w::kYourDeduction, 100000},
        {kMain, m::kIraDeduction, 100000},
        {kMain, m::kSpouseIraDeduction, 200000}}},
      {"joint, covered, spouse with compensation: the phase-out limit for both",
       '2',
       'Y',
       'Y',
       0,
       0,
       {{kMain, m::kTotalIncome, 4500000},
        {kMain, m::kTaxpayerWages, 2500000},
        {kMain, m::kSpouseWages, 2000000},
        {kW, w::kYourContrib, 200000},
        {kW, w::kSpouseContrib, 150000}},
       {{kW, w::kPhaseoutLimit, 100000},
        {kW, w::kYourDeduction, 100000},
        {kW, w::kSpouseDeduct, 100000},
        {kW, w::kSpouseNonded, 50000},
        {kMain, m::kSpouseIraDeduction, 100000}}},
      {"not joint: the spouse's lines are cleared",
       '3',
       'N',
       'Y',
       0,
       0,
       {{kMain, m::kTaxpayerWages, 100000},
        {kMain, m::kSpouseWages, 900000},
        {kW, w::kSpouseContrib, 200000},
        {kW, w::kSpousalContrib, 100000}},
       {{kW, w::kSpouseComp, 0},
        {kW, w::kSpouseContrib, 0},
        {kW, w::kSpouseDeduct, 0},
        {kW, w::kSpousalContrib, 0},
        {kW, w::kSpousalDeduct, 0},
        {kMain, m::kSpouseIraDeduction, 0}}},
  };
  for (const Case& k : cases) {
    // Each case gets a new rig because the computation writes its caps and clears back into the
    // input lines, which would alter the case after it.
    IraRig r;
    r.setup(k);
    compute_ira_worksheet(r.calc());
    // EXPECT lets the loop go on, so one run reports every wrong line; the case name and field id
    // in the message tell them apart.
    for (const Line& l : k.expected)
      EXPECT_EQ(r.calc().amount(l.t, l.f), l.v)
          << k.name << ": form " << l.t << " field " << l.f.id;
  }
}

// The summary gets your nondeductible part and one sum for the spouse that either branch may feed.
// The same rig is computed twice, first with a spouse without compensation and then with one who
// has it, so both sources are seen to reach the same entry.
TEST(IraWorksheetTest, NondeductibleContributionsGoToTheCopySummary) {
  IraRig r;
  // Joint, covered, spouse without compensation: yours 1,000 and spousal
  // 120 nondeductible (the 22.5% case above).
  r.setup({"",
           '2',
           'Y',
           'N',
           0,
           0,
           {{kMain, m::kTotalIncome, 4500000},
            {kMain, m::kTaxpayerWages, 3000000},
            {kW, w::kYourContrib, 200000},
            {kW, w::kSpousalContrib, 200000}},
           {}});
  compute_ira_worksheet(r.calc());
  EXPECT_EQ(r.calc().summary().get_long(layout::kIraNondeductible), 100000);
  // The spousal entry of 2,000 is cut to the 250 left of 2,250. The limit of 1,130 less your 1,000
  // allows 130 of it, which leaves 120.
  EXPECT_EQ(r.calc().summary().get_long(layout::kIraSpouseNondeductible), 12000);

  // A spouse with compensation: the spouse's own nondeductible part.
  r.setup({"",
           '2',
           'N',
           'Y',
           0,
           0,
           {{kMain, m::kSpouseWages, 100000}, {kW, w::kSpouseContrib, 200000}},
           {}});
  // Your wages and contributions and the cut spousal contribution are still there from the first
  // run. This run has to clear the spousal lines: if the earlier 120 stayed, the sum below would
  // be 1,120.
  compute_ira_worksheet(r.calc());
  // The spouse's wages of 1,000 limit the deduction, so 1,000 of the 2,000 contributed is left
  // over.
  EXPECT_EQ(r.calc().summary().get_long(layout::kIraSpouseNondeductible), 100000);
}

// An override on one worksheet line has to hold and to carry on into the lines figured from it.
// Without it the deduction would be 2,000, the smaller of 3,000 and 2,000.
TEST(IraWorksheetTest, OverriddenDeductionKeepsItsValue) {
  IraRig r;
  r.setup({"",
           '1',
           'N',
           ' ',
           0,
           0,
           {{kMain, m::kTaxpayerWages, 300000},
            {kW, w::kYourContrib, 200000},
            {kW, w::kYourDeduction, 150000}},
           {}});
  // Bit 0x80 marks the line as overridden, so the computation's set_amount leaves 150000 in place.
  // Only the worksheet line is marked; the Form 1040 line keeps its attachment flag and still
  // accepts the result.
  r.rig.program->forms().type_flags(kW)[w::kYourDeduction.id] = 0x80;
  compute_ira_worksheet(r.calc());
  Calc& c = r.calc();
  EXPECT_EQ(c.amount(kW, w::kYourDeduction), 150000);
  // 2,000 - 1,500. The computation reads the kept deduction back from its line; going by its own
  // result of 2,000 would give 0 here.
  EXPECT_EQ(c.amount(kW, w::kYourNondeduct), 50000);
  EXPECT_EQ(c.amount(kMain, m::kIraDeduction), 150000);
}

// The order of the two roundings shows only where the share lies less than half a dollar above a
// $10 step. If the whole-dollar rounding came after the step, both options would give 1,010.
TEST(IraWorksheetTest, WholeDollarOptionRoundsThePhaseOutShareBeforeTheStep) {
  // Covered, single, modified AGI 29,998: room 5,002, 20% = 1,000.40. In
  // cents it is raised to 1,010; in whole dollars it is 1,000 and stays.
  const struct {
    char whole_dollars;
    int32_t limit;
  } options[] = {{'N', 101000}, {'Y', 100000}};
  for (const auto& o : options) {
    IraRig r;
    // Replaces the 'N' set by the constructor before any amount is stored.
    r.rig.program->options().prefs[0] = o.whole_dollars;
    r.setup({"",
             '1',
             'Y',
             ' ',
             0,
             0,
             {{kMain, m::kTotalIncome, 2999800},
              {kMain, m::kTaxpayerWages, 2999800},
              {kW, w::kYourContrib, 200000}},
             {}});
    compute_ira_worksheet(r.calc());
    EXPECT_EQ(r.calc().amount(kW, w::kPhaseoutLimit), o.limit) << o.whole_dollars;
  }
}

// Through the whole return: Form 1040 runs the worksheet in place of the
// plain $2,000 caps on lines 24a and 24b.
TEST(IraWorksheetReturnTest, Form1040TakesTheWorksheetDeductions) {
  // No total income is stored here, unlike in the covered cases above: Form 1040 has to add it up
  // from the wages.
  IraRig r;
  Calc& c = r.calc();
  c.store_ch(kMain, m::kFilingStatus, '1');
  c.store_ch(kW, w::kCovered, 'Y');
  c.store_amount(kMain, m::kTaxpayerWages, 3000000);  // your wages 30,000
  c.store_amount(kW, w::kYourContrib, 200000);
  // line 23 total income 30,000; worksheet line 5 35,000 - 30,000 = 5,000,
  // line 6 20% = 1,000; your compensation 30,000, contributions 2,000:
  // line 24a 1,000 (not the 2,000 contributed).
  r.rig.program->driver().recalculate_all();
  EXPECT_EQ(c.amount(kMain, m::kTotalIncome), 3000000);
  // Depends on the repeated passes. While total income still reads 0, the room is the full 35,000
  // and the deduction 2,000; only a pass that sees the 30,000 gives 5,000 and 1,000.
  EXPECT_EQ(c.amount(kW, w::kPhaseoutRoom), 500000);
  EXPECT_EQ(c.amount(kMain, m::kIraDeduction), 100000);
  // Form 1040 runs the worksheet before it adds up line 23; the
  // recalculation goes on until that has settled: line 31 is 30,000 - 1,000.
  EXPECT_EQ(c.amount(kMain, m::kAgi), 2900000);
}

}  // namespace
}  // namespace orvika
