#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "compute/computations.h"
#include "compute/compute_rig.h"
#include "compute/summary_layout.h"
#include "form_fields.h"

namespace orvika {
namespace {

namespace d = fields::SchD;
namespace s = fields::SalesSheet;
namespace m = fields::F1040;

constexpr int kD = d::kFormType;
constexpr int kMain = m::kFormType;
constexpr int kLongSheet = 7;
constexpr int kShortSheet = 8;
constexpr int kSchB = fields::SchB::kFormType;
constexpr int kRowStride = s::kRow2Description - s::kRow1Description;

// A new return with a Schedule D under Form 1040.
struct DRig {
  DRig() {
    EXPECT_TRUE(rig.program->start_up());
    // Copies beyond the held one live in the work file.
    EXPECT_TRUE(rig.program->work_file_check('1').is_done());
    rig.program->clear_return_storage();
    rig.program->prepare_new_return(1);
    rig.program->options().prefs[0] = 'N';
    schedule_d = rig.program->store().attach_automatically(kD);
    EXPECT_GT(schedule_d, 0);
    c().store_ch(kMain, m::kFilingStatus, '1');
  }
  Calc& c() { return rig.program->driver().calc(); }
  // Puts a transaction on a Schedule D row whose price field is given.
  void row(AmountField price_field, int32_t price, int32_t cost) {
    c().store_amount(kD, price_field, price);
    c().store_amount(kD, price_field + (d::kSt1Cost - d::kSt1Price), cost);
  }
  int32_t get(auto f) { return c().amount(kD, f); }
  void run() {
    c().switch_to(schedule_d);
    compute_schedule_d(c());
  }

  ComputeRig rig;
  int schedule_d = -1;
};

TEST(ScheduleDTest, RowsSplitPriceAndCostIntoLossOrGain) {
  struct Case {
    int32_t price, cost, loss, gain;
  };
  const Case cases[] = {
      {100000, 100000, 0, 0},  // price equal to cost
      {100000, 150000, 50000, 0}, {150000, 100000, 0, 50000},
      {0, 2500, 2500, 0},         {INT32_MAX, INT32_MIN, 0, INT32_MAX},  // held in range
  };
  for (const Case& k : cases) {
    DRig t;
    const int sheet = t.rig.program->store().attach_automatically(kShortSheet);
    ASSERT_GT(sheet, 0);
    // The same transaction on Schedule D line 3 and on a sheet's last row.
    t.row(d::kSt11Price, k.price, k.cost);
    t.c().store_amount(kShortSheet, s::kRow15Price, k.price);
    t.c().store_amount(kShortSheet, s::kRow15Cost, k.cost);
    compute_sales_sheet(t.c(), kShortSheet, 1);
    EXPECT_EQ(t.c().amount(kShortSheet, s::kRow15Loss), k.loss) << k.price << " " << k.cost;
    EXPECT_EQ(t.c().amount(kShortSheet, s::kRow15Gain), k.gain) << k.price << " " << k.cost;
    t.run();
    EXPECT_EQ(t.get(d::kSt11Loss), k.loss) << k.price << " " << k.cost;
    EXPECT_EQ(t.get(d::kSt11Gain), k.gain) << k.price << " " << k.cost;
  }
}

TEST(ScheduleDTest, SalesSheetsTotalEachCopyAndScheduleDAddsThemAll) {
  DRig t;
  Calc& c = t.c();
  InstanceStore& store = t.rig.program->store();
  const int short1 = store.attach_automatically(kShortSheet);
  c.store_amount(kShortSheet, s::kRow1Price, 500000);  // gain 1,000
  c.store_amount(kShortSheet, s::kRow1Cost, 400000);
  c.store_amount(kShortSheet, s::kRow1Price + 3 * kRowStride, 100000);  // loss 500
  c.store_amount(kShortSheet, s::kRow1Cost + 3 * kRowStride, 150000);
  t.rig.program->driver().compute_instance(short1);
  const int short2 = store.attach_automatically(kShortSheet);
  c.store_amount(kShortSheet, s::kRow15Price, 20000);  // loss 300
  c.store_amount(kShortSheet, s::kRow15Cost, 50000);
  t.rig.program->driver().compute_instance(short2);
  const int long1 = store.attach_automatically(kLongSheet);
  c.store_amount(kLongSheet, s::kRow1Price, 900000);  // gain 2,000
  c.store_amount(kLongSheet, s::kRow1Cost, 700000);
  t.rig.program->driver().compute_instance(long1);

  const CopySummary& sum = c.ret().summary;
  // Copy 1 of the short-term sheet: price 5,000 + 1,000, cost 4,000 + 1,500.
  EXPECT_EQ(sum.get_long(layout::kShortSheetPrice), 600000);
  EXPECT_EQ(sum.get_long(layout::kShortSheetCost), 550000);
  EXPECT_EQ(sum.get_long(layout::kShortSheetLosses), 50000);
  EXPECT_EQ(sum.get_long(layout::kShortSheetGains), 100000);
  EXPECT_EQ(sum.get_long(layout::kShortSheetPrice + 4), 20000);
  EXPECT_EQ(sum.get_long(layout::kShortSheetLosses + 4), 30000);
  EXPECT_EQ(sum.get_long(layout::kLongSheetGains), 200000);
  EXPECT_EQ(sum.get_long(layout::kShortSheetGains + 4), 0);

  // Row 1 of line 2a: price 1,000, cost 1,200 (loss 200).
  t.row(d::kSt1Price, 100000, 120000);
  // Line 3 row: price 700, cost 400 (gain 300); its price is not on line 2c.
  t.row(d::kSt9Price, 70000, 40000);
  // Line 10a row: price 3,000, cost 2,000.
  t.row(d::kLt1Price, 300000, 200000);
  t.run();
  // Line 2b: prices 6,000 + 200, losses 500 + 300, gains 1,000.
  EXPECT_EQ(t.get(d::kStSheetsPrice), 620000);
  EXPECT_EQ(t.get(d::kStSheetsLoss), 80000);
  EXPECT_EQ(t.get(d::kStSheetsGain), 100000);
  EXPECT_EQ(t.get(d::kStTotalPrice), 720000);  // 1,000 + 6,200
  EXPECT_EQ(t.get(d::kStTotalLoss), 100000);   // 800 + 200
  EXPECT_EQ(t.get(d::kStTotalGain), 130000);   // 1,000 + 300
  EXPECT_EQ(t.get(d::kNetShortTerm), 30000);
  EXPECT_EQ(t.get(d::kLtSheetsPrice), 900000);
  EXPECT_EQ(t.get(d::kLtTotalPrice), 1200000);
  EXPECT_EQ(t.get(d::kLtTotalGain), 300000);  // 2,000 + 1,000
  EXPECT_EQ(t.get(d::kNetLongTerm), 300000);
  EXPECT_EQ(t.get(d::kTotalSales1099b), 1920000);
  EXPECT_EQ(t.get(d::kNetCapital), 330000);
  EXPECT_EQ(c.amount(kMain, m::kCapitalGain), 330000);
}

// Net short-term and long-term amounts, the loss limit and the carryover
// worksheet. Taxable income comes from Form 1040 lines 35 to 37.
TEST(ScheduleDTest, LossLimitAndCarryover) {
  struct Case {
    const char* name;
    char status;
    int32_t short_net, long_net;          // typed as a line 3 / line 11 row
    int32_t line35, exemptions, taxable;  // Form 1040 fields 140, 141, 142
    int32_t line13, allowable;
    int32_t ws_taxable, ws_smaller;   // worksheet lines 22 and 26
    int32_t short_carry, long_carry;  // lines 31 and 38
  };
  const Case cases[] = {
      // Net loss 5,000: 3,000 allowed; line 25 = 17,950 + 3,000 + 2,050 = 23,000,
      // line 26 = 3,000; line 31 = 5,000 - (0 + 3,000) = 2,000.
      {"loss of 5,000", '1', -500000, 0, 2000000, 205000, 1795000, -300000, 300000, 1795000, 300000,
       200000, 0},
      // Married filing separately: 1,500 allowed, 3,500 carried.
      {"loss of 5,000, separate", '3', -500000, 0, 2000000, 205000, 1795000, -150000, 150000,
       1795000, 150000, 350000, 0},
      // Loss of 2,000 allowed in full: no worksheet.
      {"loss of 2,000", '1', -200000, 0, 2000000, 205000, 1795000, -200000, 200000, 0, 0, 0, 0},
      // Taxable income 0: worksheet. Line 22 = -3,000 - 2,050 = -5,050; line 25 =
      // -5,050 + 2,000 + 2,050 < 0, so 0; line 26 = 0; line 31 = 2,000 - 0.
      {"loss of 2,000, no taxable income", '1', -200000, 0, -300000, 205000, 0, -200000, 200000,
       -505000, 0, 200000, 0},
      // Short-term loss 4,000, long-term gain 500: net loss 3,500 limited to 3,000;
      // line 31 = 4,000 - (500 + 3,000) = 500.
      {"short loss, long gain", '1', -400000, 50000, 2000000, 205000, 1795000, -300000, 300000,
       1795000, 300000, 50000, 0},
      // Long-term loss 6,000, short-term gain 1,000: line 36 = 3,000 - 0, line 37 =
      // 1,000 + 3,000, line 38 = 6,000 - 4,000 = 2,000.
      {"long loss, short gain", '1', 100000, -600000, 2000000, 205000, 1795000, -300000, 300000,
       1795000, 300000, 0, 200000},
      // Both losses: short 2,000 uses the 3,000 first (line 31 = 0); long 3,000
      // less (3,000 - 2,000) leaves 2,000.
      {"both losses", '1', -200000, -300000, 2000000, 205000, 1795000, -300000, 300000, 1795000,
       300000, 0, 200000},
      {"net gain", '1', 150000, 250000, 2000000, 205000, 1795000, 400000, 0, 0, 0, 0, 0},
  };
  for (const Case& k : cases) {
    DRig t;
    Calc& c = t.c();
    c.store_ch(kMain, m::kFilingStatus, k.status);
    c.store_amount(kMain, m::kLine35, k.line35);
    c.store_amount(kMain, m::kExemptionAmount, k.exemptions);
    c.store_amount(kMain, m::kTaxableIncome, k.taxable);
    // A net amount n as one transaction: price n and cost 0, or cost -n.
    t.row(d::kSt9Price, k.short_net > 0 ? k.short_net : 0, k.short_net < 0 ? -k.short_net : 0);
    t.row(d::kLt9Price, k.long_net > 0 ? k.long_net : 0, k.long_net < 0 ? -k.long_net : 0);
    t.run();
    EXPECT_EQ(t.get(d::kNetShortTerm), k.short_net) << k.name;
    EXPECT_EQ(t.get(d::kNetLongTerm), k.long_net) << k.name;
    EXPECT_EQ(c.amount(kMain, m::kCapitalGain), k.line13) << k.name;
    EXPECT_EQ(t.get(d::kAllowableLoss), k.allowable) << k.name;
    EXPECT_EQ(t.get(d::kCwTaxableIncome), k.ws_taxable) << k.name;
    EXPECT_EQ(t.get(d::kCwSmaller), k.ws_smaller) << k.name;
    EXPECT_EQ(t.get(d::kStCarryover1991), k.short_carry) << k.name;
    EXPECT_EQ(t.get(d::kLtCarryover1991), k.long_carry) << k.name;
  }
}

TEST(ScheduleDTest, WorksheetIsClearedWhenTheLossIsAllowedAgain) {
  DRig t;
  Calc& c = t.c();
  c.store_amount(kMain, m::kLine35, 2000000);
  c.store_amount(kMain, m::kExemptionAmount, 205000);
  c.store_amount(kMain, m::kTaxableIncome, 1795000);
  t.row(d::kSt9Price, 0, 500000);
  t.run();
  ASSERT_EQ(t.get(d::kStCarryover1991), 200000);
  t.row(d::kSt9Price, 0, 100000);
  t.run();
  for (AmountField f :
       {d::kCwTaxableIncome, d::kCwAllowedLoss, d::kCwExemptions, d::kCwCombined, d::kCwSmaller,
        d::kCwStLoss, d::kCwStLine26, d::kCwStSum, d::kStCarryover1991})
    EXPECT_EQ(t.get(f), 0) << f.id;
  EXPECT_EQ(c.amount(kMain, m::kCapitalGain), -100000);
}

TEST(ScheduleDTest, LinesKeptPositiveTurnNegativeAmountsAround) {
  struct Case {
    AmountField line;
    int32_t typed;
    int32_t net_short, net_long;
  };
  const Case cases[] = {
      {d::kStPartnershipLoss, -100000, -100000, 0},  // stays a loss
      {d::kStCarryoverLoss, -100000, -100000, 0},
      {d::kStInstallmentGain, -100000, 100000, 0},  // stays a gain
      {d::kStPartnershipGain, 100000, 100000, 0},   // not kept positive
      {d::kStPartnershipGain, -100000, -100000, 0},
      {d::kLtPartnershipLoss, -100000, 0, -100000},
      {d::kLtCarryoverLoss, -100000, 0, -100000},
      {d::kLtInstallmentGain, -100000, 0, 100000},
      {d::kForm4797Gain, -100000, 0, 100000},
  };
  for (const Case& k : cases) {
    DRig t;
    t.c().store_amount(kD, k.line, k.typed);
    t.run();
    EXPECT_EQ(t.get(d::kNetShortTerm), k.net_short) << k.line.id;
    EXPECT_EQ(t.get(d::kNetLongTerm), k.net_long) << k.line.id;
  }
}

TEST(ScheduleDTest, DistributionsComeFromScheduleBOnlyWhenThereIsOne) {
  {
    DRig t;
    t.c().store_amount(kD, d::kCapitalGainDistributions, 40000);
    t.c().summary().set_long(layout::kSchBCapitalGainDistributions, 90000);
    t.run();  // no Schedule B: the typed amount stays
    EXPECT_EQ(t.get(d::kCapitalGainDistributions), 40000);
    EXPECT_EQ(t.get(d::kNetLongTerm), 40000);
  }
  {
    DRig t;
    ASSERT_GT(t.rig.program->store().attach_automatically(kSchB), 0);
    t.c().store_amount(kD, d::kCapitalGainDistributions, 40000);
    t.c().summary().set_long(layout::kSchBCapitalGainDistributions, 90000);
    t.run();
    EXPECT_EQ(t.get(d::kCapitalGainDistributions), 90000);
    EXPECT_EQ(t.get(d::kNetLongTerm), 90000);
  }
  {
    // An overridden line keeps what was typed.
    DRig t;
    ASSERT_GT(t.rig.program->store().attach_automatically(kSchB), 0);
    t.rig.program->forms().type_flags(kD)[d::kCapitalGainDistributions.id] = 0x80;
    t.c().store_amount(kD, d::kCapitalGainDistributions, 40000);
    t.c().summary().set_long(layout::kSchBCapitalGainDistributions, 90000);
    t.run();
    EXPECT_EQ(t.get(d::kCapitalGainDistributions), 40000);
  }
}

TEST(ScheduleDTest, BarteringTotals) {
  DRig t;
  Calc& c = t.c();
  c.store_amount(kD, d::kBarterF1040, 100);
  c.store_amount(kD, d::kBarterSchC, 200);
  c.store_amount(kD, d::kBarterSchD, 400);
  c.store_amount(kD, d::kBarterSchE, 800);
  c.store_amount(kD, d::kBarterSchF, 1600);
  c.store_amount(kD, d::kBarterOther1, 3200);
  c.store_amount(kD, d::kBarterOther2, 6400);
  c.store_amount(kD, d::kBarterOther3, 12800);
  t.run();
  EXPECT_EQ(t.get(d::kBarterOtherTotal), 22400);
  EXPECT_EQ(t.get(d::kBarterTotal), 25500);
}

// The whole return: wages and a capital loss beyond the limit, through both
// passes of a full recalculation.
TEST(ScheduleDTest, WholeReturnLimitsTheLossAndCarriesTheRest) {
  DRig t;
  Calc& c = t.c();
  ComputeWorld& p = *t.rig.program;
  c.switch_to(0);
  c.store_amount(kMain, m::kOtherWages, 3000000);  // line 7 wages 30,000
  // Long-term sales sheet: one sale of 2,000 with a basis of 10,000.
  const int sheet = p.store().attach_automatically(kLongSheet);
  ASSERT_GT(sheet, 0);
  c.store_amount(kLongSheet, s::kRow1Price, 200000);
  c.store_amount(kLongSheet, s::kRow1Cost, 1000000);
  // Short-term row on Schedule D: 1,500 sold for 500.
  c.switch_to(t.schedule_d);
  t.row(d::kSt1Price, 50000, 150000);
  p.driver().recalculate_all();
  c.switch_to(t.schedule_d);
  // Line 9: -1,000; line 19: -8,000 (the sheet's loss); line 20: -9,000.
  EXPECT_EQ(t.get(d::kLtSheetsLoss), 800000);
  EXPECT_EQ(t.get(d::kNetShortTerm), -100000);
  EXPECT_EQ(t.get(d::kNetLongTerm), -800000);
  EXPECT_EQ(t.get(d::kNetCapital), -900000);
  // Line 21 and Form 1040 line 13: the loss limited to 3,000.
  EXPECT_EQ(t.get(d::kAllowableLoss), 300000);
  EXPECT_EQ(c.amount(kMain, m::kCapitalGain), -300000);
  // Line 14 is 0 with a Schedule D.
  EXPECT_EQ(c.amount(kMain, m::kCapitalGainDistributions), 0);
  // Adjusted gross income 30,000 - 3,000 = 27,000.
  EXPECT_EQ(c.amount(kMain, m::kAgi), 2700000);
  // Worksheet line 22: Form 1040 line 35 (27,000 - standard deduction 3,250 =
  // 23,750) less line 36 (one exemption, 2,050) = 21,700. Line 24 = 2,050;
  // line 25 = 21,700 + 3,000 + 2,050 = 26,750; line 26 = the smaller, 3,000.
  EXPECT_EQ(c.amount(kMain, m::kTaxableIncome), 2170000);
  EXPECT_EQ(t.get(d::kCwTaxableIncome), 2170000);
  EXPECT_EQ(t.get(d::kCwAllowedLoss), 300000);
  EXPECT_EQ(t.get(d::kCwExemptions), 205000);
  EXPECT_EQ(t.get(d::kCwCombined), 2675000);
  EXPECT_EQ(t.get(d::kCwSmaller), 300000);
  // Short-term: line 27 = 1,000, line 30 = 0 + 3,000, carryover 0.
  EXPECT_EQ(t.get(d::kStCarryover1991), 0);
  // Long-term: line 32 = 8,000; line 36 = 3,000 - 1,000 = 2,000; line 37 = 0 +
  // 2,000; carryover 8,000 - 2,000 = 6,000.
  EXPECT_EQ(t.get(d::kCwLtRemaining), 200000);
  EXPECT_EQ(t.get(d::kLtCarryover1991), 600000);
}

}  // namespace
}  // namespace orvika
