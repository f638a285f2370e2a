/*
 * Runs the Schedule R credit computation on a freshly opened return and compares the lines it
 * leaves behind. A shared rig starts the program and attaches one Schedule R; a test then marks
 * boxes, puts Form 1040 amounts in place and computes. Three of the tests call the schedule's
 * computation directly, so the Form 1040 amounts are used just as stored, while the last
 * recalculates the whole return and follows the credit into tax and refund. Amounts are in cents,
 * so 850000 is $8,500.00.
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

namespace r = fields::SchR;
namespace f = fields::F1040;
constexpr int kR = r::kFormType;
constexpr int k1040 = f::kFormType;

// Owner is '1' for the taxpayer and '2' for the spouse. Of the disability codes tried here only
// 'Y' makes the taxable amount count as disability income; 'N' and blank do not.
struct W2P {
  char owner;
  char disability;
  int32_t taxable;
};

// A new return with a Schedule R under Form 1040, and W-2P results put
// straight into their region of the copy summary block.
struct ScheduleRRig {
  ScheduleRRig() {
    // EXPECT rather than ASSERT, because a gtest ASSERT returns from its function and cannot be
    // used in a constructor. A test therefore goes on after a failure here.
    EXPECT_TRUE(rig.program->start_up());
    rig.program->prepare_new_return(1);
    // 'N' keeps cents in the computed lines; 'Y' rounds them to whole dollars.
    rig.program->options().prefs[0] = 'N';
    schedule_r = rig.program->store().attach_automatically(kR);
    EXPECT_GT(schedule_r, 0);
  }
  Calc& c() { return rig.program->driver().calc(); }
  void check(std::initializer_list<CharField> boxes) {
    // Walks the field ids from box 1 to box 9, which relies on them being consecutive. Clearing
    // first leaves just the listed boxes marked.
    for (int b = r::kBox1.id; b <= r::kBox9.id; ++b) c().store_ch(kR, CharField{b}, ' ');
    for (CharField b : boxes) c().store_ch(kR, b, 'X');
  }
  void w2ps(const std::vector<W2P>& copies) {
    for (size_t i = 0; i < copies.size(); ++i) {
      ASSERT_GE(rig.program->store().attach_automatically(fields::W2P::kFormType), 0);
      const int at = static_cast<int>(i);
      // The summary holds one array per value, with characters one byte apart and amounts four, so
      // the second copy's taxable amount sits at offset 4. Using the loop index as the slot
      // assumes that no W-2P was attached before.
      c().summary().set_char(layout::kW2POwner + at, copies[i].owner);
      c().summary().set_char(layout::kW2PDisability + at, copies[i].disability);
      c().summary().set_long(layout::kW2PTaxable + 4 * at, copies[i].taxable);
    }
    // Back to the Schedule R copy for the computation.
    rig.program->driver().context_switch(schedule_r);
  }
  int32_t get(auto line) { return c().amount(kR, line); }

  ComputeRig rig;
  int schedule_r = -1;
};

TEST(ScheduleRTest, CreditByBoxAndIncome) {
  struct Case {
    const char* name;
    std::initializer_list<CharField> boxes;
    int32_t agi, benefits, benefits_taxable, pensions, pensions_taxable;
    bool whole_dollars;
    int32_t line10, line12, line13c, line15, line16, line17, line19, credit;
  };
  const Case cases[] = {
      {"box 1, AGI $8,500",
       {r::kBox1},
       850000,
       0,
       0,
       0,
       0,
       false,
       500000,
       500000,
       0,
       750000,
       100000,
       50000,
       450000,
       67500},
      {"no box", {}, 850000, 0, 0, 0, 0, false, 0, 0, 0, 0, 850000, 425000, 0, 0},
      {"box 3 with nontaxable benefits",
       {r::kBox3},
       900000,
       200000,
       50000,
       100000,
       100000,
       false,
       750000,
       750000,
       150000,
       1000000,
       0,
       0,
       600000,
       90000},
      {"taxable part above the benefits",
       {r::kBox4},
       0,
       100000,
       150000,
       0,
       0,
       false,
       500000,
       500000,
       0,
       1000000,
       0,
       0,
       500000,
       75000},
      {"box 8, income too high",
       {r::kBox8},
       2000000,
       0,
       0,
       0,
       0,
       false,
       375000,
       375000,
       0,
       500000,
       1500000,
       750000,
       0,
       0},
      {"first group wins",
       {r::kBox2, r::kBox3},
       0,
       0,
       0,
       0,
       0,
       false,
       500000,
       500000,
       0,
       750000,
       0,
       0,
       500000,
       75000},
      {"odd excess, halved toward zero",
       {r::kBox1},
       850101,
       0,
       0,
       0,
       0,
       false,
       500000,
       500000,
       0,
       750000,
       100101,
       50050,
       449950,
       67493},
      {"odd excess, whole dollars",
       {r::kBox1},
       850101,
       0,
       0,
       0,
       0,
       true,
       500000,
       500000,
       0,
       750000,
       100101,
       50100,
       449900,
       67500},
  };
  for (const Case& k : cases) {
    ScheduleRRig t;
    t.rig.program->options().prefs[0] = k.whole_dollars ? 'Y' : 'N';
    t.check(k.boxes);
    t.c().store_amount(k1040, f::kAgi, k.agi);
    t.c().store_amount(k1040, f::kSocialSecurity, k.benefits);
    t.c().store_amount(k1040, f::kSocialSecurityTaxable, k.benefits_taxable);
    t.c().store_amount(k1040, f::kPensions, k.pensions);
    t.c().store_amount(k1040, f::kPensionsTaxable, k.pensions_taxable);
    compute_schedule_r(t.c());
    EXPECT_EQ(t.get(r::kInitialAmount), k.line10) << k.name;
    EXPECT_EQ(t.get(r::kDisabilityIncome), 0) << k.name;
    EXPECT_EQ(t.get(r::kBaseAmount), k.line12) << k.name;
    EXPECT_EQ(t.get(r::kNontaxableTotal), k.line13c) << k.name;
    EXPECT_EQ(t.get(r::kAgi), k.agi) << k.name;
    EXPECT_EQ(t.get(r::kThreshold), k.line15) << k.name;
    EXPECT_EQ(t.get(r::kAgiOverThreshold), k.line16) << k.name;
    EXPECT_EQ(t.get(r::kHalfExcess), k.line17) << k.name;
    EXPECT_EQ(t.get(r::kCreditBase), k.line19) << k.name;
    EXPECT_EQ(t.get(r::kCredit), k.credit) << k.name;
    // The computation also puts the credit on Form 1040 itself, so both places must agree.
    EXPECT_EQ(t.c().amount(k1040, f::kElderlyCredit), k.credit) << k.name;
  }
}

TEST(ScheduleRTest, DisabilityIncomeFromW2P) {
  struct Case {
    const char* name;
    std::initializer_list<CharField> boxes;
    std::vector<W2P> w2ps;
    char you_65, spouse_65;
    int32_t line11, line12, credit;
  };
  const Case cases[] = {
      {"box 6, taxpayer under 65",
       {r::kBox6},
       {{'1', 'Y', 300000}},
       ' ',
       ' ',
       800000,
       750000,
       112500},
      {"box 6, taxpayer 65 or older",
       {r::kBox6},
       {{'1', 'Y', 300000}},
       'X',
       ' ',
       300000,
       300000,
       45000},
      {"box 5 adds nothing", {r::kBox5}, {{'1', 'Y', 300000}}, ' ', ' ', 300000, 300000, 45000},
      {"spouse's pension, spouse under 65",
       {r::kBox6},
       {{'2', 'Y', 100000}},
       'X',
       ' ',
       600000,
       600000,
       90000},
      {"pensions that are not disability",
       {r::kBox6},
       {{'1', 'N', 300000}, {'2', ' ', 1}},
       ' ',
       ' ',
       0,
       750000,
       112500},
      {"two disability pensions",
       {r::kBox3},
       {{'1', 'Y', 200000}, {'2', 'Y', 150000}},
       ' ',
       ' ',
       350000,
       350000,
       52500},
  };
  for (const Case& k : cases) {
    ScheduleRRig t;
    // Goes before the box marks, because w2ps ends by making the Schedule R copy current again.
    t.w2ps(k.w2ps);
    t.check(k.boxes);
    t.c().store_ch(k1040, f::kYou65, k.you_65);
    t.c().store_ch(k1040, f::kSpouse65, k.spouse_65);
    t.c().store_amount(k1040, f::kAgi, 900000);  // below the $10,000 threshold
    compute_schedule_r(t.c());
    EXPECT_EQ(t.get(r::kDisabilityIncome), k.line11) << k.name;
    EXPECT_EQ(t.get(r::kBaseAmount), k.line12) << k.name;
    EXPECT_EQ(t.get(r::kCredit), k.credit) << k.name;
  }
}

TEST(ScheduleRTest, OverriddenLinesKeepTheirValues) {
  ScheduleRRig t;
  t.check({r::kBox1});
  uint8_t* flags = t.rig.program->forms().type_flags(kR);
  ASSERT_NE(flags, nullptr);
  // 0x80 in a field's flag byte marks the line as overridden, so the computation leaves its value
  // alone.
  flags[r::kDisabilityIncome.id] = 0x80;
  flags[r::kNontaxableSocialSecurity.id] = 0x80;
  t.c().store_amount(kR, r::kDisabilityIncome, 200000);
  t.c().store_amount(kR, r::kNontaxableSocialSecurity, 30000);
  t.c().store_amount(k1040, f::kSocialSecurity, 900000);
  compute_schedule_r(t.c());
  // line 12 = the smaller of $5,000 and $2,000; line 19 = $2,000 - $300
  EXPECT_EQ(t.get(r::kDisabilityIncome), 200000);
  EXPECT_EQ(t.get(r::kNontaxableSocialSecurity), 30000);
  EXPECT_EQ(t.get(r::kCreditBase), 170000);
  EXPECT_EQ(t.get(r::kCredit), 25500);
}

TEST(ScheduleRTest, CreditReachesForm1040ThroughTheWholeReturn) {
  ScheduleRRig t;
  t.check({r::kBox1});
  Calc& c = t.c();
  // The box belongs to the Schedule R copy and is marked before leaving it; the input that follows
  // is for Form 1040.
  t.rig.program->driver().context_switch(0);
  c.store_ch(k1040, f::kFilingStatus, '1');
  c.store_ch(k1040, f::kYou65, 'X');
  c.store_amount(k1040, f::kOtherWages, 900000);
  c.store_amount(k1040, f::kEstimated1, 10000);
  t.rig.program->driver().recalculate_all();
  // line 7 and AGI $9,000; Schedule R box 1: line 16 = $9,000 - $7,500 = $1,500,
  // line 17 $750, line 19 = $5,000 - $750 = $4,250, line 20 = 15% = $637.50
  EXPECT_EQ(c.amount(k1040, f::kAgi), 900000);
  EXPECT_EQ(c.amount(k1040, f::kElderlyCredit), 63750);
  // standard deduction $3,250 + $800 for 65 or older; one exemption $2,050:
  // line 37 = $9,000 - $4,050 - $2,050 = $2,900, tax $437 (midpoint $2,912.50)
  EXPECT_EQ(c.amount(k1040, f::kTaxableIncome), 290000);
  EXPECT_EQ(c.amount(k1040, f::kTax), 43700);
  // line 45 $637.50 wipes out the tax: line 46 and line 52 are 0; the $100
  // estimated payment is overpaid and refunded
  EXPECT_EQ(c.amount(k1040, f::kTotalCredits), 63750);
  // The credit exceeds the $437 tax by $200.50. Total credits still shows it in full, but the
  // excess is not paid out: the refund is just the $100 estimated payment.
  EXPECT_EQ(c.amount(k1040, f::kTotalTax), 0);
  EXPECT_EQ(c.amount(k1040, f::kRefund), 10000);
}

}  // namespace
}  // namespace orvika
