#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "compute/computations.h"
#include "compute/compute_rig.h"
#include "compute/summary_layout.h"
#include "form_fields.h"

namespace orvika {
namespace {

namespace p = fields::Partnerships;
namespace e2 = fields::SchE2;
namespace m = fields::F1040;

constexpr int kP = p::kFormType;
constexpr int kE2 = e2::kFormType;
constexpr int kE = fields::SchE::kFormType;
constexpr int kMain = m::kFormType;
constexpr int kEntryStride = p::kE2Letter - p::kE1Letter;

// A new return with Schedule E page 2 under Form 1040.
struct PRig {
  PRig() {
    EXPECT_TRUE(rig.program->start_up());
    // Copies beyond the held one live in the work file.
    EXPECT_TRUE(rig.program->work_file_check('1').is_done());
    rig.program->clear_return_storage();
    rig.program->prepare_new_return(1);
    rig.program->options().prefs[0] = 'N';
    c().store_ch(kMain, m::kFilingStatus, '1');
    page2 = rig.program->store().attach_automatically(kE2);
    EXPECT_GT(page2, 0);
  }
  Calc& c() { return rig.program->driver().calc(); }
  // A copy of the entries under page 2, made current.
  int add_entries() {
    const int i = rig.program->store().attach_automatically(kP);
    EXPECT_GT(i, 0);
    return i;
  }
  void put(int entry, auto f, int32_t v) { c().store_amount(kP, f + entry * kEntryStride, v); }
  int32_t get(int entry, auto f) { return c().amount(kP, f + entry * kEntryStride); }
  int32_t sum_at(int offset, int copy) { return c().summary().get_long(offset + 4 * (copy - 1)); }

  ComputeRig rig;
  int page2 = -1;
};

TEST(PartnershipTest, SharesAndSelfEmploymentIncome) {
  struct Case {
    const char* name;
    char status;
    int32_t spouse_typed;
    char se;
    int32_t income, loss, section_179;  // columns (k), (i), (j)
    int32_t your_share, spouse_share, se_taxpayer, se_spouse;
  };
  const Case cases[] = {
      // Nonpassive income 10,000 less 1,000 and 500, shared 60/40.
      {"joint 60/40", '2', 4000, 'Y', 1000000, 100000, 50000, 6000, 4000, 510000, 340000},
      // Not a joint return: all of it is the taxpayer's.
      {"single, spouse share typed", '1', 4000, 'Y', 1000000, 100000, 50000, 10000, 0, 850000, 0},
      {"separate, spouse share typed", '3', 5000, 'Y', 1000000, 0, 0, 10000, 0, 1000000, 0},
      // More than all goes to the spouse as all.
      {"joint, spouse 120%", '2', 12000, 'Y', 1000000, 0, 0, 0, 10000, 0, 1000000},
      // A loss typed negative is made positive and still counts as a loss.
      {"negative loss typed", '1', 0, 'Y', 1000000, -100000, 0, 10000, 0, 900000, 0},
      {"not subject to SE tax", '1', 0, 'N', 1000000, 0, 0, 10000, 0, 0, 0},
      {"net loss", '2', 5000, 'Y', 100000, 300000, 0, 5000, 5000, -100000, -100000},
  };
  for (const Case& k : cases) {
    PRig t;
    t.c().store_ch(kMain, m::kFilingStatus, k.status);
    t.add_entries();
    t.c().store_text(kP, p::kE1Name, "ACME PARTNERS", 11);
    t.put(0, p::kE1SpouseShare, k.spouse_typed);
    t.c().store_ch(kP, p::kE1SelfEmployment, k.se);
    t.put(0, p::kE1NonpassiveIncome, k.income);
    t.put(0, p::kE1NonpassiveLoss, k.loss);
    t.put(0, p::kE1Section179, k.section_179);
    compute_partnership(t.c(), 1);
    EXPECT_EQ(t.get(0, p::kE1YourShare), k.your_share) << k.name;
    EXPECT_EQ(t.get(0, p::kE1SpouseShare), k.spouse_share) << k.name;
    EXPECT_EQ(t.sum_at(layout::kPartnershipTaxpayerSe, 1), k.se_taxpayer) << k.name;
    EXPECT_EQ(t.sum_at(layout::kPartnershipSpouseSe, 1), k.se_spouse) << k.name;
    const int32_t loss = k.loss < 0 ? -k.loss : k.loss;
    EXPECT_EQ(t.get(0, p::kE1NonpassiveLoss), loss) << k.name;
    EXPECT_EQ(t.sum_at(layout::kPartnershipNonpassiveLoss, 1), loss) << k.name;
  }
}

TEST(PartnershipTest, LettersColumnTotalsAndEntriesInUse) {
  PRig t;
  Calc& c = t.c();
  t.add_entries();
  compute_partnership(c, 1);
  EXPECT_EQ(c.summary().get_short(layout::kPartnershipEntries), 0);
  t.add_entries();
  // Entry 0 by its name, entry 2 by a prior-year loss alone.
  c.store_text(kP, p::kE1Name, "X", 11);
  t.put(2, p::kE1PriorLoss, -1000);
  t.put(0, p::kE1PassiveLoss, -20000);
  t.put(1, p::kE1PassiveIncome, 30000);
  t.put(2, p::kE1Section179, 5000);
  t.put(3, p::kE1NonpassiveIncome, 70000);
  t.put(3, p::kE1PassiveIncome, -4000);  // income may be negative
  compute_partnership(c, 2);
  // Copy 2 holds entries E to H.
  for (int k = 0; k < 4; ++k) EXPECT_EQ(c.ch(kP, p::kE1Letter + k * kEntryStride), 'E' + k);
  EXPECT_EQ(t.get(2, p::kE1PriorLoss), 1000);
  EXPECT_EQ(c.summary().get_short(layout::kPartnershipEntries + 2), 2);
  EXPECT_EQ(t.sum_at(layout::kPartnershipPassiveLoss, 2), 20000);
  EXPECT_EQ(t.sum_at(layout::kPartnershipPassiveIncome, 2), 26000);
  EXPECT_EQ(t.sum_at(layout::kPartnershipSection179, 2), 5000);
  EXPECT_EQ(t.sum_at(layout::kPartnershipNonpassiveIncome, 2), 70000);
  EXPECT_EQ(t.sum_at(layout::kPartnershipPassiveIncome, 1), 0);
}

TEST(PartnershipTest, PageTwoTotalsTrustsRemicAndFarmRental) {
  PRig t;
  Calc& c = t.c();
  CopySummary& s = c.ret().summary;
  // Two copies of entries, their column totals as computed.
  t.add_entries();
  t.add_entries();
  struct Column {
    int offset;
    int32_t copy1, copy2;
  };
  const Column columns[] = {{layout::kPartnershipPassiveLoss, 10000, 20000},
                            {layout::kPartnershipPassiveIncome, 50000, 60000},
                            {layout::kPartnershipNonpassiveLoss, 1000, 2000},
                            {layout::kPartnershipSection179, 300, 400},
                            {layout::kPartnershipNonpassiveIncome, 100000, 200000}};
  for (const Column& col : columns) {
    s.set_long(col.offset, col.copy1);
    s.set_long(col.offset + 4, col.copy2);
  }
  c.switch_to(t.page2);
  // Trust rows 1 and 3; a negative loss is turned around.
  c.store_amount(kE2, e2::kTrust1PassiveLoss, -5000);
  c.store_amount(kE2, e2::kTrust1PassiveIncome, 8000);
  c.store_amount(kE2, e2::kTrust3Loss, 2000);
  c.store_amount(kE2, e2::kTrust3Income, 9000);
  c.store_amount(kE2, e2::kTrust2PriorLoss, -700);
  c.store_amount(kE2, e2::kRemicExcessInclusion, 99999);  // not added in
  c.store_amount(kE2, e2::kRemicTaxableIncome, 1500);
  c.store_amount(kE2, e2::kRemicIncome, 2500);
  c.store_amount(kE2, e2::kFarmRental, -3000);
  // A Schedule E page 1 net amount, for the screen's total only.
  ASSERT_GT(t.rig.program->store().attach_automatically(kE), 0);
  s.set_long(layout::kSchENetAmount, 400000);
  compute_schedule_e2(c);

  // Line 28: (g) 300, (h) 1,100, (i) 30, (j) 7, (k) 3,000.
  EXPECT_EQ(c.amount(kE2, e2::kPassiveLoss), 30000);
  EXPECT_EQ(c.amount(kE2, e2::kPassiveIncome), 110000);
  EXPECT_EQ(c.amount(kE2, e2::kNonpassiveLoss), 3000);
  EXPECT_EQ(c.amount(kE2, e2::kSection179), 700);
  EXPECT_EQ(c.amount(kE2, e2::kNonpassiveIncome), 300000);
  EXPECT_EQ(c.amount(kE2, e2::kLine29Income), 410000);  // (h) + (k)
  EXPECT_EQ(c.amount(kE2, e2::kLine30Losses), 33700);   // (g) + (i) + (j)
  EXPECT_EQ(c.amount(kE2, e2::kLine31Total), 376300);
  // Line 33 and lines 34 to 36: 80 + 90 income, 50 + 20 losses.
  EXPECT_EQ(c.amount(kE2, e2::kTrust1PassiveLoss), 5000);
  EXPECT_EQ(c.amount(kE2, e2::kTrust2PriorLoss), 700);
  EXPECT_EQ(c.amount(kE2, e2::kTrustsPassiveLoss), 5000);
  EXPECT_EQ(c.amount(kE2, e2::kTrustsPassiveIncome), 8000);
  EXPECT_EQ(c.amount(kE2, e2::kTrustsLoss), 2000);
  EXPECT_EQ(c.amount(kE2, e2::kTrustsIncome), 9000);
  EXPECT_EQ(c.amount(kE2, e2::kLine34Income), 17000);
  EXPECT_EQ(c.amount(kE2, e2::kLine35Losses), 7000);
  EXPECT_EQ(c.amount(kE2, e2::kLine36Total), 10000);
  EXPECT_EQ(c.amount(kE2, e2::kLine38Remic), 4000);
  // Line 40: 3,763 + 100 + 40 - 30 = 3,873 on Form 1040; the screen adds
  // page 1's 4,000.
  EXPECT_EQ(c.amount(kMain, m::kPartnerships), 387300);
  EXPECT_EQ(c.amount(kE2, e2::kLine40Total), 787300);
}

// Entries, page 2 and Form 1040 through a full recalculation.
TEST(PartnershipTest, WholeReturnFeedsLine18AndSelfEmploymentIncome) {
  PRig t;
  Calc& c = t.c();
  c.store_ch(kMain, m::kFilingStatus, '2');
  t.add_entries();
  // Entry A: nonpassive income 10,000, loss 1,000, section 179 500, subject
  // to SE tax, spouse's share 40%.
  c.store_text(kP, p::kE1Name, "ACME", 11);
  c.store_ch(kP, p::kE1SelfEmployment, 'Y');
  t.put(0, p::kE1SpouseShare, 4000);
  t.put(0, p::kE1NonpassiveIncome, 1000000);
  t.put(0, p::kE1NonpassiveLoss, 100000);
  t.put(0, p::kE1Section179, 50000);
  // Entry B: passive income 2,000.
  c.store_text(kP, p::kE1Name + kEntryStride, "BETA", 11);
  t.put(1, p::kE1PassiveIncome, 200000);
  t.rig.program->driver().recalculate_all();

  // Copy 1: taxpayer 8,500 x 60% = 5,100, spouse 8,500 x 40% = 3,400.
  EXPECT_EQ(t.sum_at(layout::kPartnershipTaxpayerSe, 1), 510000);
  EXPECT_EQ(t.sum_at(layout::kPartnershipSpouseSe, 1), 340000);
  // Page 2 line 31: (h) 2,000 + (k) 10,000 - (i) 1,000 - (j) 500 = 10,500;
  // Form 1040 line 18 = 10,500 with no rentals.
  c.switch_to(t.page2);
  EXPECT_EQ(c.amount(kE2, e2::kLine31Total), 1050000);
  EXPECT_EQ(c.amount(kMain, m::kPartnerships), 1050000);
  EXPECT_EQ(c.amount(kMain, m::kLine18), 1050000);
  // Earned income: the self-employment shares, 5,100 and 3,400.
  EXPECT_EQ(c.amount(kMain, m::kEarnedIncome), 510000);
  EXPECT_EQ(c.amount(kMain, m::kSpouseEarnedIncome), 340000);
}

}  // namespace
}  // namespace orvika
