/*
 * Tests the recalculation driver on instance tables filled by hand, with small lambdas in place of
 * the form computations. DriverRig starts a program and enters Form 1040 as instance 0; a test
 * adds further instances, sets computations that record their calls or change a line, and
 * recalculates. The run counts expected rest on the settling rule: a pass that changes nothing is
 * the last one. The later tests check percentages, sums over copies and the status row text.
 */
#include "compute/driver.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "compute/compute_rig.h"
#include "compute/summary_layout.h"

namespace orvika {
namespace {

// A started program whose instance table the test fills by hand.
struct DriverRig {
  DriverRig() {
    EXPECT_TRUE(rig.program->start_up());
    add(0, 1, 0, 0);
  }
  // Instance i of type t under (parent type, parent copy).
  void add(int i, int t, int parent_type, int parent_copy) {
    InstanceRecord& r = rig.program->instances().table[i];
    r = InstanceRecord{};
    r.form_type = static_cast<uint8_t>(t);
    FormType& ft = rig.program->forms().type(t);
    // Copy numbers follow the order of the calls: a type's first add makes copy 1, the next copy
    // 2. Form 1040 is copy 1 and leaves its type's instance count alone.
    r.copy = static_cast<uint8_t>(t == 1 ? 1 : ++ft.instances);
    if (r.copy == 1 && t != 1) ft.first = static_cast<uint8_t>(i);
    // Links the type's previous last instance to this one; the new last one points to itself. A
    // last of 0 means no earlier instance, since index 0 is Form 1040's.
    if (ft.last != 0 && t != 1)
      rig.program->instances().table[ft.last].next_same = static_cast<uint8_t>(i);
    ft.last = static_cast<uint8_t>(i);
    r.next_same = static_cast<uint8_t>(i);
    r.parent_type = static_cast<uint8_t>(parent_type);
    r.parent_copy = static_cast<uint8_t>(parent_copy);
    r.work_pos_low = r.work_pos_high = 0xffff;
    rig.program->instances().highest = std::max(rig.program->instances().highest, i);
  }
  Driver& driver() { return rig.program->driver(); }

  ComputeRig rig;
};

TEST(DriverTest, OnlyTheMainFormIsComputedOnceInAFullRecalculation) {
  DriverRig d;
  int main_runs = 0;
  d.driver().set_computation(1, [&](Calc&, int) { ++main_runs; });
  d.driver().recalculate_all();
  // The backward loop takes instance 0 and the forward loop starts at 1, so a pass runs it once.
  EXPECT_EQ(main_runs, 1);
}

TEST(DriverTest, TypesWithoutAComputationRunTheMainForms) {
  DriverRig d;
  d.add(1, 18, 1, 1);  // Form 2441 under Form 1040
  std::vector<int> args;
  d.driver().set_computation(1, [&](Calc&, int arg) { args.push_back(arg); });
  d.driver().recalculate_all();
  EXPECT_EQ(args.size(), 3u);  // 2441 and 1040 backwards, 2441 forwards
}

TEST(DriverTest, ChainRunsFromTheFormUpToTheMainForm) {
  DriverRig d;
  d.add(1, 43, 1, 1);   // W-2 copy 1
  d.add(2, 43, 1, 1);   // W-2 copy 2
  d.add(3, 41, 43, 2);  // a statement under W-2 copy 2
  std::vector<std::pair<int, int>> order;
  for (int t : {1, 41, 43})
    d.driver().set_computation(t, [&order, t](Calc&, int arg) { order.emplace_back(t, arg); });
  d.driver().recalculate_chain(3);
  // The argument differs by type: the statement gets its instance index 3, the W-2 its copy number
  // 2, and Form 1040 gets 0. W-2 copy 1 is not on the path.
  std::vector<std::pair<int, int>> expected = {{41, 3}, {43, 2}, {1, 0}};
  EXPECT_EQ(order, expected);
}

// Passes repeat while Form 1040 or the copy summary block changes, and stop
// at the bound when they never settle.
TEST(DriverTest, RecalculationRepeatsUntilTheReturnSettles) {
  constexpr int kForever = 1000;
  const struct {
    int changing_runs;  // runs of the main form that still change a line
    int runs;
  } cases[] = {{0, 1}, {1, 2}, {3, 4}, {kForever, Driver::kMaxPasses}};
  for (const auto& k : cases) {
    for (bool whole : {false, true}) {
      DriverRig d;
      int runs = 0;
      d.driver().set_computation(1, [&](Calc& c, int) {
        // The amount stored is the count already raised, so each changing run writes a new value
        // and calls for another pass.
        if (runs++ < k.changing_runs) c.store_amount(1, fields::F1040::kWages, runs);
      });
      if (whole) {
        d.driver().recalculate_all();
      } else {
        d.driver().recalculate_chain(0);
      }
      EXPECT_EQ(runs, k.runs) << k.changing_runs << (whole ? " all" : " chain");
    }
  }
}

TEST(DriverTest, PercentOfAndRounding) {
  DriverRig d;
  Calc& c = d.driver().calc();
  struct Case {
    int32_t amount, rate, result_cents, result_dollars;
  };
  // Rates are in hundredths of a percent. The last row reaches the top of the range, where whole
  // dollars turn 2147483647 cents into 2147483600.
  const Case cases[] = {
      {100000, 750, 7500, 7500},  // 7.5% of $1,000
      {12345, 200, 247, 200},     // 2% of $123.45 = 246.9 -> 247
      {-12345, 200, -247, -200},  // halves away from zero on both sides
      {101, 5000, 51, 100},       // 50.5 -> 51
      {-101, 5000, -51, -100},   {0, 750, 0, 0}, {INT32_MAX, 10000, INT32_MAX, INT32_MAX - 47},
  };
  for (const Case& k : cases) {
    c.options().prefs[0] = 'N';
    EXPECT_EQ(c.percent_of(k.amount, k.rate), k.result_cents) << k.amount << " " << k.rate;
    c.options().prefs[0] = 'Y';
    EXPECT_EQ(c.percent_of(k.amount, k.rate), k.result_dollars) << k.amount << " " << k.rate;
  }
}

TEST(DriverTest, SumAttachedCopiesCountsOnlyTheParentsCopies) {
  DriverRig d;
  d.add(1, 43, 1, 1);
  d.add(2, 43, 41, 1);  // under something else
  d.add(3, 43, 1, 1);
  CopySummary& s = d.rig.program->return_state().summary;
  s.set_long(layout::kW2Wages, 1000);
  s.set_long(layout::kW2Wages + 4, 2000);
  s.set_long(layout::kW2Wages + 8, 4000);
  // Copies 1 and 3 hang under Form 1040, 1000 + 4000; the 2000 of copy 2 is passed over.
  EXPECT_EQ(d.driver().calc().sum_attached_copies(43, 1, 1, layout::kW2Wages), 5000);
}

TEST(DriverTest, TaxSummaryShowsTaxAndOweOrOverpaid) {
  DriverRig d;
  Calc& c = d.driver().calc();
  c.store_amount(1, AmountField{176}, 123456);
  c.store_amount(1, AmountField{193}, 0);
  c.store_amount(1, AmountField{196}, 0);
  c.marginal = 280.0f;
  EXPECT_EQ(d.driver().tax_summary(), (TaxSummary{123456, 0, 0, 280}));
  EXPECT_EQ(tax_summary_text(d.driver().tax_summary()),
            "TAX =    1234.56 OWE =            BRACKET = 28.0%");
  c.store_amount(1, AmountField{193}, 5000);
  EXPECT_EQ(tax_summary_text(d.driver().tax_summary()),
            "TAX =    1234.56 OVERPD=      50.00 BRACKET = 28.0%");
}

}  // namespace
}  // namespace orvika
