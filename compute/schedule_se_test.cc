/*
 * Checks the self-employment tax of the short and long schedules, the choice of whose schedule a
 * copy is, and what each copy leaves in the copy summary block. Tests add W-2s and Schedule SE
 * copies to a new return, write by hand the earnings that the Form 1040 computation would supply,
 * then make a copy current and compute it. Results are read back from the schedule's lines, the
 * summary block and the instance description. Amounts are in cents. With two copies the order of
 * computing matters, since each one takes its owner from what the other left in the summary block.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "compute/computations.h"
#include "compute/compute_rig.h"
#include "compute/summary_layout.h"
#include "form_fields.h"

namespace orvika {
namespace {

namespace se = fields::SchSE;
namespace m = fields::F1040;
constexpr int kSE = se::kFormType;
constexpr int kMain = m::kFormType;

// A new return on a started program with W-2s and Schedule SE copies added;
// the Form 1040 values the schedule reads are put in place by hand.
struct SeRig {
  // No Schedule SE is attached here: tests add their own, as the number of copies changes how the
  // owner is chosen.
  SeRig() {
    EXPECT_TRUE(rig.program->start_up());
    rig.program->prepare_new_return(1);
    rig.program->options().prefs[0] = 'N';
  }
  Calc& c() { return rig.program->driver().calc(); }
  CopySummary& s() { return rig.program->return_state().summary; }
  // The computation reads earnings, SE income and the has-SE flags from here, not from the lines
  // of Form 1040.
  F1040Values& v() { return c().f1040; }
  int add(int t) { return rig.program->store().attach_automatically(t); }
  void add_w2(char owner, int32_t ss_wages) {
    // Counted before the new W-2 is added, so k is the zero-based slot of that copy. Counting
    // afterwards would write one slot too far, and the wages would be credited to the wrong copy.
    const int k = c().copies(fields::W2::kFormType);
    add(fields::W2::kFormType);
    s().set_char(layout::kW2Owner + k, owner);
    s().set_long(layout::kW2SocialSecurityWages + 4 * k, ss_wages);
  }
  // Stores directly, even into an overridden line; the computation fills such lines with
  // set_amount, which respects the override.
  void put(auto f, int32_t value) { c().store_amount(kSE, f, value); }
  void put_ch(auto f, char ch) { c().store_ch(kSE, f, ch); }
  int32_t get(auto f) { return c().amount(kSE, f); }
  void override_line(auto f, int32_t value) {
    // The flags are indexed by field id and belong to the form type, not to one copy, so the
    // override holds for every Schedule SE copy in the return.
    rig.program->forms().type_flags(kSE)[AnyField(f).id] = 0x80;
    put(f, value);
  }
  // Makes copy `copy` current and computes it.
  void run(int copy) {
    // The computation reads and writes the lines of the current copy, but uses the number passed
    // to it for the summary slot and the description. Both must mean the same copy, hence the
    // switch first.
    c().switch_to(rig.program->store().instance_of_copy(kSE, copy));
    compute_schedule_se(c(), copy);
  }
  // Copies are numbered from 1 and slots from 0, with four bytes per amount: the tax of copy 2 is
  // at offset 4.
  int32_t summary_tax(int copy) { return s().get_long(layout::kSchSETax + 4 * (copy - 1)); }
  char summary_owner(int copy) { return s().get_char(layout::kSchSEOwner + copy - 1); }
  // The text is padded with blanks to 20 characters and then ended with a zero byte, so the
  // expected strings carry their trailing blanks.
  std::string description(int copy) {
    const int i = rig.program->store().instance_of_copy(kSE, copy);
    return rig.program->instances().table[i].description;
  }

  ComputeRig rig;
};

TEST(ScheduleSeTest, ShortSchedule) {
  struct Case {
    const char* name;
    int32_t schedule_c, farm, ss_wages;
    bool whole_dollars;
    int32_t line4, base_left, taxable, tax;
  };
  // Below $400 of net earnings only the tax is dropped: at $399.99 the taxable line still shows
  // $399.99. With $40,000 of wages, 15.3% of the remaining $11,300 is $1,728.90. Wages above the
  // base leave zero rather than a negative amount, and a loss gives zero net earnings.
  const Case cases[] = {
      // $10,000 x 92.35% = $9,235.00; x 15.3% = 1,412.955 -> $1,412.96
      {"Schedule C $10,000", 1000000, 0, 0, false, 923500, 5130000, 923500, 141296},
      {"farm and business combined", 400000, 600000, 0, false, 923500, 5130000, 923500, 141296},
      {"whole dollars", 1000000, 0, 0, true, 923500, 5130000, 923500, 141300},
      // $64,970.22 x 92.35% = $60,000.00: above the wage base, the maximum tax
      {"net earnings $60,000", 6497022, 0, 0, false, 6000000, 5130000, 5130000, 784890},
      // $32,485.11 x 92.35% = $30,000.00; base left 51,300 - 40,000 = 11,300
      {"$30,000 with $40,000 wages", 3248511, 0, 4000000, false, 3000000, 1130000, 1130000, 172890},
      {"wages above the base", 1000000, 0, 6000000, false, 923500, 0, 0, 0},
      // $433.12 x 92.35% = $399.99: below $400, no tax
      {"net earnings $399.99", 43312, 0, 0, false, 39999, 5130000, 39999, 0},
      // $433.13 x 92.35% = $400.00: taxed, 15.3% = $61.20
      {"net earnings $400.00", 43313, 0, 0, false, 40000, 5130000, 40000, 6120},
      {"a loss", -500000, 0, 0, false, 0, 5130000, 0, 0},
  };
  for (const Case& k : cases) {
    SeRig t;
    // Without taxpayer wages the spouse's W-2 lands in the first slot, otherwise in the second, so
    // the owner filter is tried at both positions.
    if (k.ss_wages) t.add_w2('1', k.ss_wages);
    t.add_w2('2', 900000);  // the spouse's wages never count for the taxpayer
    t.add(kSE);
    t.rig.program->options().prefs[0] = k.whole_dollars ? 'Y' : 'N';
    t.v().schedule_c_taxpayer = k.schedule_c;
    t.v().farm_taxpayer = k.farm;
    // The owner is chosen by this total, not by the two parts. It is positive in all cases but the
    // loss, where no owner is assigned.
    t.v().se_income_taxpayer = k.schedule_c + k.farm;
    t.put_ch(se::kOwner, '1');    // a loss leaves the owner as typed
    t.put(se::kFarmProfit, 123);  // long schedule lines are cleared
    t.run(1);
    EXPECT_EQ(t.c().ch(kSE, se::kOwner), '1') << k.name;
    EXPECT_EQ(t.get(se::kShortFarmProfit), k.farm) << k.name;
    EXPECT_EQ(t.get(se::kShortBusinessProfit), k.schedule_c) << k.name;
    EXPECT_EQ(t.get(se::kShortNetEarnings), k.line4) << k.name;
    EXPECT_EQ(t.get(se::kShortWageBase), 5130000) << k.name;
    EXPECT_EQ(t.get(se::kShortSsWages), k.ss_wages) << k.name;
    EXPECT_EQ(t.get(se::kShortBaseLeft), k.base_left) << k.name;
    EXPECT_EQ(t.get(se::kShortTaxable), k.taxable) << k.name;
    EXPECT_EQ(t.get(se::kShortTax), k.tax) << k.name;
    EXPECT_EQ(t.get(se::kFarmProfit), 0) << k.name;
    EXPECT_EQ(t.summary_owner(1), '1') << k.name;
    EXPECT_EQ(t.summary_tax(1), k.tax) << k.name;
    EXPECT_EQ(t.description(1), "Your SE             ") << k.name;
  }
}

TEST(ScheduleSeTest, LongSchedule) {
  struct Case {
    const char* name;
    // Further compensation above zero is what makes the split rates possible; whether they apply
    // depends on the earnings and wages as well.
    int32_t business, church, ss_wages, tips, further;
    char optional;
    int32_t farm_optional, nonfarm_optional;
    // Results: lines 4a, 4b, 4c, 5b, 6, 9, 10, 11 and the optional lines 13-15.
    int32_t l4a, l4b, l4c, l5b, l6, l9, l10, tax, l13, l14, l15;
  };
  const Case cases[] = {
      {"Schedule C $10,000",
       1000000,
       0,
       0,
       0,
       0,
       ' ',
       0,
       0,  //
       923500,
       0,
       923500,
       0,
       923500,
       5130000,
       923500,
       141296,
       0,
       0,
       0},
      // line 5b $92.35 is below $100 and shows 0
      {"church income $100",
       1000000,
       10000,
       0,
       0,
       0,
       ' ',
       0,
       0,  //
       923500,
       0,
       923500,
       0,
       923500,
       5130000,
       923500,
       141296,
       0,
       0,
       0},
      // $20,000 x 92.35% = $18,470.00; x 15.3% = $2,825.91
      {"church income only",
       0,
       2000000,
       0,
       0,
       0,
       ' ',
       0,
       0,  //
       0,
       0,
       0,
       1847000,
       1847000,
       5130000,
       1847000,
       282591,
       0,
       0,
       0},
      // 8c = 50,000 + 1,000 tips; line 9 = 300.00; 15.3% = $45.90
      {"unreported tips",
       1000000,
       0,
       5000000,
       100000,
       0,
       ' ',
       0,
       0,  //
       923500,
       0,
       923500,
       0,
       923500,
       30000,
       30000,
       4590,
       0,
       0,
       0},
      // farm 2,000 -> 1,600 (line 12); line 14 = 0; nonfarm 1,000 kept; 4b = 2,600
      {"optional methods",
       0,
       0,
       0,
       0,
       0,
       'Y',
       200000,
       100000,  //
       0,
       260000,
       260000,
       0,
       260000,
       5130000,
       260000,
       39780,
       160000,
       0,
       100000},
      {"optional amounts ignored without the answer",
       0,
       0,
       0,
       0,
       0,
       'N',
       50000,
       50000,  //
       0,
       0,
       0,
       0,
       0,
       5130000,
       0,
       0,
       0,
       0,
       0},
      // 4c of $300 is below $400 and shows 0
      {"small earnings",
       32485,
       0,
       0,
       0,
       0,
       ' ',
       0,
       0,  //
       30000,
       0,
       0,
       0,
       0,
       5130000,
       0,
       0,
       0,
       0,
       0},
      // e 9,235 - 51,300 + 45,000 + 10,000 > 0: split rates,
      // 9,235 x 10.51% = 970.60 and min(51,300 - 10,000, 9,235) x 2.51% = 231.80
      {"split rates", 1000000, 0,      4500000, 0,      1000000, ' ',    0,      0,  //
       923500,        0,       923500, 0,       923500, 630000,  630000, 120240, 0, 0, 0},
      // e 9,235 - 51,300 + 10,000 < 0: the ordinary rate on line 10
      {"further compensation below the base",
       1000000,
       0,
       0,
       0,
       1000000,
       ' ',
       0,
       0,  //
       923500,
       0,
       923500,
       0,
       923500,
       5130000,
       923500,
       141296,
       0,
       0,
       0},
  };
  for (const Case& k : cases) {
    SeRig t;
    if (k.ss_wages) t.add_w2('1', k.ss_wages);
    t.add(kSE);
    t.v().schedule_c_taxpayer = k.business;
    // At least 1 cent, so the copy is assigned to the taxpayer even where there is no business
    // income. With zero the owner would stay blank and the spouse's amounts and wages would be
    // used.
    t.v().se_income_taxpayer = std::max(k.business, 1);
    t.put_ch(se::kUseLongSchedule, 'Y');
    // The summary adds the short and the long tax together, so a leftover here would also show up
    // in the copy's total.
    t.put(se::kShortTax, 999);  // short schedule lines are cleared
    t.put(se::kChurchIncome, k.church);
    t.put(se::kUnreportedTips, k.tips);
    t.put(se::kOtherCompensation, k.further);
    t.put_ch(se::kUseOptionalMethods, k.optional);
    // The optional lines are input and result at once: the computation reads the typed amount,
    // caps it at $1,600 and stores it back, or clears it unless the answer is 'Y'.
    t.put(se::kFarmOptional, k.farm_optional);
    t.put(se::kNonfarmOptional, k.nonfarm_optional);
    t.run(1);
    EXPECT_EQ(t.get(se::kShortTax), 0) << k.name;
    EXPECT_EQ(t.get(se::kBusinessProfit), k.business) << k.name;
    EXPECT_EQ(t.get(se::kNetEarningsFactor), k.l4a) << k.name;
    EXPECT_EQ(t.get(se::kOptionalEarnings), k.l4b) << k.name;
    EXPECT_EQ(t.get(se::kNetEarnings), k.l4c) << k.name;
    EXPECT_EQ(t.get(se::kChurchEarnings), k.l5b) << k.name;
    EXPECT_EQ(t.get(se::kTotalNetEarnings), k.l6) << k.name;
    EXPECT_EQ(t.get(se::kWageBase), 5130000) << k.name;
    EXPECT_EQ(t.get(se::kSsWagesAndTips), k.ss_wages + k.tips) << k.name;
    EXPECT_EQ(t.get(se::kBaseLeft), k.l9) << k.name;
    EXPECT_EQ(t.get(se::kTaxableEarnings), k.l10) << k.name;
    EXPECT_EQ(t.get(se::kTax), k.tax) << k.name;
    EXPECT_EQ(t.get(se::kOptionalMaximum), 160000) << k.name;
    EXPECT_EQ(t.get(se::kFarmOptional), k.l13) << k.name;
    EXPECT_EQ(t.get(se::kOptionalLeft), k.l14) << k.name;
    EXPECT_EQ(t.get(se::kNonfarmOptional), k.l15) << k.name;
    EXPECT_EQ(t.summary_tax(1), k.tax) << k.name;
  }
}

TEST(ScheduleSeTest, Form4361Exemption) {
  struct Case {
    const char* name;
    char owner, taxpayer_exempt, spouse_exempt, other_earnings;
    int32_t line2, tax;
  };
  const Case cases[] = {
      {"taxpayer exempt", '1', 'Y', ' ', ' ', 0, 0},
      {"spouse exempt", '2', ' ', 'Y', ' ', 0, 0},
      // computed from the line the user typed: $10,000 -> $1,412.96
      {"taxpayer exempt with other earnings", '1', 'Y', ' ', 'X', 1000000, 141296},
      // $50,000 x 92.35% = $46,175.00; x 15.3% = $7,064.775 -> $7,064.78
      {"the other person exempt", '1', ' ', 'Y', ' ', 5000000, 706478},
  };
  for (const Case& k : cases) {
    SeRig t;
    t.add(kSE);
    (k.owner == '1' ? t.v().schedule_c_taxpayer : t.v().schedule_c_spouse) = 5000000;
    (k.owner == '1' ? t.v().se_income_taxpayer : t.v().se_income_spouse) = 5000000;
    t.c().store_ch(kMain, m::kSeExempt, k.taxpayer_exempt);
    t.c().store_ch(kMain, m::kSpouseSeExempt, k.spouse_exempt);
    // Typed by hand because an exempt person's income does not assign the owner, and the exemption
    // is looked up by the owner on the copy.
    t.put_ch(se::kOwner, k.owner);
    t.put_ch(se::kUseLongSchedule, 'Y');
    t.put_ch(se::kExemptWithOtherEarnings, k.other_earnings);
    t.put(se::kBusinessProfit, 1000000);
    // Only for the cleared cases: in the others the church income and further compensation would
    // enter the tax.
    if (k.tax == 0) {
      // every line is cleared, typed ones too
      for (AmountField f : {se::kShortTax, se::kChurchIncome, se::kOtherCompensation})
        t.put(f, 999);
    }
    t.s().set_long(layout::kSchSETax, 777);
    t.run(1);
    EXPECT_EQ(t.c().ch(kSE, se::kOwner), k.owner) << k.name;
    EXPECT_EQ(t.get(se::kBusinessProfit), k.line2) << k.name;
    EXPECT_EQ(t.get(se::kTax), k.tax) << k.name;
    EXPECT_EQ(t.summary_tax(1), k.tax) << k.name;
    EXPECT_EQ(t.summary_owner(1), k.owner) << k.name;
    if (k.tax == 0) {
      // Covers the short and long lines in one walk over the ids. The skipped field holds a
      // character, not an amount.
      for (int f = se::kShortFarmProfit.id; f <= se::kTax.id; ++f) {
        if (f == se::kExemptWithOtherEarnings.id) continue;
        EXPECT_EQ(t.get(AmountField{f}), 0) << k.name << " line " << f;
      }
    }
  }
}

TEST(ScheduleSeTest, OwnersOfTwoCopies) {
  SeRig t;
  t.add_w2('1', 2000000);
  t.add_w2('2', 5000000);
  t.add(kSE);
  t.add(kSE);
  // The taxpayer has only business income and the spouse only farm income, with different wages,
  // so amounts taken from the wrong person show up in the lines.
  t.v().schedule_c_taxpayer = 1000000;
  t.v().se_income_taxpayer = 1000000;
  t.v().farm_spouse = 2000000;
  t.v().se_income_spouse = 2000000;
  // Neither copy's owner is known yet: the taxpayer-has-SE flag is still no
  // for both, and the second copy becomes the spouse's because the first
  // one's "1" is already in the copy summary block.
  t.run(1);
  EXPECT_EQ(t.c().ch(kSE, se::kOwner), '1');
  EXPECT_EQ(t.get(se::kShortSsWages), 2000000);
  EXPECT_EQ(t.get(se::kShortTax), 141296);
  // This copy is first given '1' again, as the taxpayer still has income and no has-SE flag. With
  // two copies the other's slot then decides, and the '1' found there turns this one into '2'.
  t.run(2);
  EXPECT_EQ(t.c().ch(kSE, se::kOwner), '2');
  EXPECT_EQ(t.get(se::kShortFarmProfit), 2000000);
  EXPECT_EQ(t.get(se::kShortBusinessProfit), 0);
  EXPECT_EQ(t.get(se::kShortSsWages), 5000000);
  // $20,000 x 92.35% = 18,470; base left 51,300 - 50,000 = 1,300; 15.3% = $198.90
  EXPECT_EQ(t.get(se::kShortTaxable), 130000);
  EXPECT_EQ(t.get(se::kShortTax), 19890);
  EXPECT_EQ(t.summary_owner(1), '1');
  EXPECT_EQ(t.summary_owner(2), '2');
  EXPECT_EQ(t.summary_tax(1), 141296);
  EXPECT_EQ(t.summary_tax(2), 19890);
  EXPECT_EQ(t.description(1), "Your SE             ");
  EXPECT_EQ(t.description(2), "Spouse's SE         ");

  // Computed again, each copy keeps its owner.
  t.v().taxpayer_has_se = t.v().spouse_has_se = true;
  // With both flags set, income no longer assigns an owner. Copy 1 finds '2' in the other slot and
  // takes '1'; copy 2 then finds '1' and takes '2', so the result is stable.
  t.run(1);
  EXPECT_EQ(t.c().ch(kSE, se::kOwner), '1');
  t.run(2);
  EXPECT_EQ(t.c().ch(kSE, se::kOwner), '2');
}

TEST(ScheduleSeTest, OneCopyOwners) {
  struct Case {
    const char* name;
    int32_t taxpayer, spouse;
    bool taxpayer_has_se;
    char typed, owner;
    int32_t line2;
  };
  const Case cases[] = {
      {"spouse only", 0, 1000000, false, ' ', '2', 1000000},
      {"taxpayer already has one", 1000000, 600000, true, ' ', '2', 600000},
      {"typed owner kept without income", 0, 0, false, '1', '1', 300000},
      // a blank owner computes with the spouse's amounts
      {"blank owner", 0, 0, false, ' ', ' ', -100000},
  };
  for (const Case& k : cases) {
    SeRig t;
    t.add(kSE);
    t.v().schedule_c_taxpayer = k.taxpayer ? k.taxpayer : 300000;
    t.v().se_income_taxpayer = k.taxpayer;
    t.v().schedule_c_spouse = k.spouse ? k.spouse : -100000;
    t.v().se_income_spouse = k.spouse;
    t.v().taxpayer_has_se = k.taxpayer_has_se;
    t.put_ch(se::kOwner, k.typed);
    t.run(1);
    EXPECT_EQ(t.c().ch(kSE, se::kOwner), k.owner) << k.name;
    EXPECT_EQ(t.get(se::kShortBusinessProfit), k.line2) << k.name;
    EXPECT_EQ(t.summary_owner(1), k.owner) << k.name;
    // A blank owner is described as the spouse, in line with the amounts used, yet the blank
    // itself goes unchanged into the summary block.
    EXPECT_EQ(t.description(1), k.owner == '1' ? "Your SE             " : "Spouse's SE         ")
        << k.name;
  }
}

TEST(ScheduleSeTest, OverriddenLinesKeepTheirValues) {
  SeRig t;
  t.add_w2('1', 1000000);
  t.add(kSE);
  t.v().schedule_c_taxpayer = 5000000;
  t.v().se_income_taxpayer = 5000000;
  t.override_line(se::kShortBusinessProfit, 1000000);
  // Zero counts as an overriding value too: the $10,000 from the W-2 must not replace it.
  t.override_line(se::kShortSsWages, 0);
  // The second pass starts from the lines the first one stored, so it would reveal an override
  // that holds only once.
  for (int pass = 0; pass < 2; ++pass) t.run(1);
  EXPECT_EQ(t.get(se::kShortBusinessProfit), 1000000);
  EXPECT_EQ(t.get(se::kShortSsWages), 0);
  EXPECT_EQ(t.get(se::kShortTax), 141296);
}

TEST(ScheduleSeTest, ExtremeAmountsStayInRange) {
  SeRig t;
  // Two such copies overflow 32 bits. Their wages are added in 64 bits and clamped before they
  // reach the schedule, and adding the tips below must clamp once more.
  t.add_w2('1', INT32_MAX);
  t.add_w2('1', INT32_MAX);
  t.add(kSE);
  t.v().farm_taxpayer = INT32_MAX;
  t.v().schedule_c_taxpayer = INT32_MAX;
  t.v().se_income_taxpayer = INT32_MAX;
  t.put_ch(se::kUseLongSchedule, 'Y');
  t.put(se::kUnreportedTips, INT32_MAX);
  t.put(se::kChurchIncome, INT32_MAX);
  t.put(se::kOtherCompensation, INT32_MAX);
  t.run(1);
  EXPECT_EQ(t.get(se::kCombined), INT32_MAX);
  EXPECT_EQ(t.get(se::kSsWagesAndTips), INT32_MAX);
  EXPECT_EQ(t.get(se::kBaseLeft), 0);
  EXPECT_EQ(t.get(se::kTaxableEarnings), 0);
}

}  // namespace
}  // namespace orvika
