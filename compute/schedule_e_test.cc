#include <gtest/gtest.h>

#include <cstdint>

#include "compute/computations.h"
#include "compute/compute_rig.h"
#include "compute/summary_layout.h"
#include "form_fields.h"

namespace orvika {
namespace {

namespace e = fields::SchE;
namespace m = fields::F1040;

constexpr int kE = e::kFormType;
constexpr int kMain = m::kFormType;

// A new return; Schedule E copies are added under Form 1040.
struct ERig {
  ERig() {
    EXPECT_TRUE(rig.program->start_up());
    // Copies beyond the held one live in the work file.
    EXPECT_TRUE(rig.program->work_file_check('1').is_done());
    rig.program->clear_return_storage();
    rig.program->prepare_new_return(1);
    rig.program->options().prefs[0] = 'N';
    c().store_ch(kMain, m::kFilingStatus, '1');
  }
  Calc& c() { return rig.program->driver().calc(); }
  int add_copy() {
    const int i = rig.program->store().attach_automatically(kE);
    EXPECT_GT(i, 0);
    return i;
  }
  void put(auto f, int32_t v) { c().store_amount(kE, f, v); }
  int32_t get(auto f) { return c().amount(kE, f); }
  int32_t sum_at(int offset, int copy) { return c().summary().get_long(offset + 4 * (copy - 1)); }

  ComputeRig rig;
};

TEST(ScheduleETest, OnePropertyLines19To23AndTheCopysSums) {
  struct Case {
    const char* name;
    int32_t rents, royalties, repairs, other, depreciation;
    int32_t line19, line21, line22, line23, income, losses;
  };
  const Case cases[] = {
      // Rents 6,000 less expenses 8,000: a deductible loss of 2,000.
      {"rental loss", 600000, 0, 500000, 100000, 200000, 600000, 800000, -200000, 200000, 0,
       200000},
      // A royalty loss is not deductible on line 23; it still counts as a loss.
      {"royalty loss", 0, 100000, 300000, 0, 0, 300000, 300000, -200000, 0, 0, 200000},
      {"rental income", 1000000, 0, 200000, 50000, 100000, 250000, 350000, 650000, 0, 650000, 0},
      {"royalty income", 0, 300000, 0, 0, 0, 0, 0, 300000, 0, 300000, 0},
      {"break even", 100000, 0, 100000, 0, 0, 100000, 100000, 0, 0, 0, 0},
  };
  for (const Case& k : cases) {
    ERig t;
    t.add_copy();
    t.put(e::kARents, k.rents);
    t.put(e::kARoyalties, k.royalties);
    t.put(e::kARepairs, k.repairs);
    t.put(e::kAOther1, k.other);
    t.put(e::kADepreciation, k.depreciation);
    compute_schedule_e(t.c(), 1);
    EXPECT_EQ(t.get(e::kALine19), k.line19) << k.name;
    EXPECT_EQ(t.get(e::kATotalExpenses), k.line21) << k.name;
    EXPECT_EQ(t.get(e::kAIncome), k.line22) << k.name;
    EXPECT_EQ(t.get(e::kADeductibleLoss), k.line23) << k.name;
    EXPECT_EQ(t.sum_at(layout::kSchEIncome, 1), k.income) << k.name;
    EXPECT_EQ(t.sum_at(layout::kSchELosses, 1), k.losses) << k.name;
    EXPECT_EQ(t.sum_at(layout::kSchERents, 1), k.rents) << k.name;
    EXPECT_EQ(t.sum_at(layout::kSchELine19, 1), k.line19) << k.name;
    // The only copy is the last: its totals are the return's.
    EXPECT_EQ(t.get(e::kTotalIncome), k.income) << k.name;
    EXPECT_EQ(t.get(e::kTotalLosses), k.losses) << k.name;
    EXPECT_EQ(t.get(e::kNetIncome), k.income - k.losses) << k.name;
    EXPECT_EQ(t.sum_at(layout::kSchENetAmount, 1), k.income - k.losses) << k.name;
  }
}

TEST(ScheduleETest, ColumnsAddUpAndExpenseOnlyPropertyCountsFromTheSecondRun) {
  ERig t;
  t.add_copy();
  // A: rents with mortgage interest; B: royalties; C: only an expense.
  t.put(e::kARents, 500000);
  t.put(e::kAMortgageInterest, 100000);
  t.put(e::kBRoyalties, 200000);
  t.put(e::kBMortgageInterest, 30000);
  t.put(e::kCTaxes, 40000);
  t.put(e::kCOther4, 10000);
  compute_schedule_e(t.c(), 1);
  const CopySummary& s = t.c().ret().summary;
  EXPECT_EQ(s.get_short(layout::kSchEProperties), 2);
  compute_schedule_e(t.c(), 1);
  EXPECT_EQ(s.get_short(layout::kSchEProperties), 3);
  EXPECT_EQ(t.get(e::kTotalRents), 500000);
  EXPECT_EQ(t.get(e::kTotalRoyalties), 200000);
  EXPECT_EQ(t.get(e::kTotalMortgageInterest), 130000);
  EXPECT_EQ(t.get(e::kTotalLine19), 180000);  // 1,000 + 300 + 400 + 100
  // Income: A 4,000 + B 1,700; losses: C's 500 on line 23.
  EXPECT_EQ(t.get(e::kCDeductibleLoss), 50000);
  EXPECT_EQ(t.get(e::kTotalIncome), 570000);
  EXPECT_EQ(t.get(e::kTotalLosses), 50000);
  EXPECT_EQ(t.get(e::kNetIncome), 520000);
}

TEST(ScheduleETest, OverriddenDeductibleLossIsKeptAndTurnedPositive) {
  ERig t;
  t.add_copy();
  t.put(e::kARents, 600000);
  t.put(e::kARepairs, 800000);
  t.rig.program->forms().type_flags(kE)[e::kADeductibleLoss.id] = 0x80;
  t.put(e::kADeductibleLoss, -50000);
  compute_schedule_e(t.c(), 1);
  EXPECT_EQ(t.get(e::kAIncome), -200000);
  EXPECT_EQ(t.get(e::kADeductibleLoss), 50000);
  EXPECT_EQ(t.get(e::kTotalLosses), 50000);
}

// Two copies through a full recalculation of the return.
TEST(ScheduleETest, WholeReturnOnlyTheLastCopyCarriesTheTotals) {
  ERig t;
  Calc& c = t.c();
  const int first = t.add_copy();
  // Copy 1, property A: rents 6,000, expenses 8,000: loss 2,000.
  t.put(e::kARents, 600000);
  t.put(e::kAInsurance, 800000);
  const int second = t.add_copy();
  // Copy 2, property B: rents 10,000, expenses 3,000: income 7,000.
  t.put(e::kBRents, 1000000);
  t.put(e::kBUtilities, 300000);
  // Form 1040 reads the copies' net amounts before it recomputes them, so
  // line 18 settles at the next chain recalculation (the editor's redraw).
  t.rig.program->driver().recalculate_all();
  t.rig.program->driver().recalculate_chain(second);

  c.switch_to(first);
  EXPECT_EQ(t.get(e::kADeductibleLoss), 200000);
  for (AmountField f : {e::kTotalRents, e::kTotalIncome, e::kTotalLosses, e::kNetIncome})
    EXPECT_EQ(t.get(f), 0) << f.id;
  EXPECT_EQ(t.sum_at(layout::kSchENetAmount, 1), 0);

  c.switch_to(second);
  // Totals: rents 6,000 + 10,000; income 7,000; losses 2,000; net 5,000.
  EXPECT_EQ(t.get(e::kTotalRents), 1600000);
  EXPECT_EQ(t.get(e::kTotalLine19), 1100000);
  EXPECT_EQ(t.get(e::kTotalIncome), 700000);
  EXPECT_EQ(t.get(e::kTotalLosses), 200000);
  EXPECT_EQ(t.get(e::kNetIncome), 500000);
  EXPECT_EQ(t.sum_at(layout::kSchENetAmount, 2), 500000);
  // Form 1040 line 18 takes the last copy's net amount.
  EXPECT_EQ(c.amount(kMain, m::kRentsRoyalties), 500000);
  EXPECT_EQ(c.amount(kMain, m::kLine18), 500000);
}

}  // namespace
}  // namespace orvika
