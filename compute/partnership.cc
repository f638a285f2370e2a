/*
 * Reduces the four entries of each partnership copy to column sums and self-employment earnings in
 * the copy summary block, then builds Schedule E page 2 from those sums and passes its total to
 * Form 1040. compute_partnership fills one copy's array elements; compute_schedule_e2 reads the
 * arrays and not the entries, so the copies have to be computed first. Amounts are in cents, added
 * in 64 bits and clamped when stored.
 */
#include <algorithm>
#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>

#include "compute/computations.h"
#include "compute/summary_layout.h"
#include "form_fields.h"

namespace orvika {

namespace {

namespace p = fields::Partnerships;
namespace e2 = fields::SchE2;
namespace m = fields::F1040;

constexpr int kP = p::kFormType;
constexpr int kE2 = e2::kFormType;
constexpr int kMain = m::kFormType;
constexpr int kScheduleE = fields::SchE::kFormType;

constexpr int kEntries = 4;  // per copy
constexpr int kEntryStride = p::kE2Letter - p::kE1Letter;
static_assert(p::kE4NonpassiveIncome == p::kE1NonpassiveIncome + 3 * kEntryStride);
constexpr int kNameWidth = 11;
constexpr int kCopies = p::kMaxCopies;                      // of the entries' arrays
constexpr int kScheduleECopies = fields::SchE::kMaxCopies;  // of Schedule E page 1's net amounts
constexpr int32_t kWholeShare = 10000;                      // 100.00%

// Columns (g) to (k), in the order of their arrays and of line 28.
constexpr std::array<int, 5> kColumnArrays = {
    layout::kPartnershipPassiveLoss, layout::kPartnershipPassiveIncome,
    layout::kPartnershipNonpassiveLoss, layout::kPartnershipSection179,
    layout::kPartnershipNonpassiveIncome};
// The loops pair this array with kColumnArrays and kLine28 by index alone; moving a column in one
// of the three without the others puts amounts under the wrong heading.
constexpr std::array<AmountField, 5> kColumnFields = {p::kE1PassiveLoss, p::kE1PassiveIncome,
                                                      p::kE1NonpassiveLoss, p::kE1Section179,
                                                      p::kE1NonpassiveIncome};
constexpr std::array<AmountField, 5> kLine28 = {e2::kPassiveLoss, e2::kPassiveIncome,
                                                e2::kNonpassiveLoss, e2::kSection179,
                                                e2::kNonpassiveIncome};

// The estate and trust rows of Schedule E page 2.
struct TrustRow {
  // prior_loss only has its sign put right; the other four go into the Part III totals.
  AmountField prior_loss, passive_loss, passive_income, loss, income;
};
constexpr std::array<TrustRow, 3> kTrusts = {{
    {e2::kTrust1PriorLoss, e2::kTrust1PassiveLoss, e2::kTrust1PassiveIncome, e2::kTrust1Loss,
     e2::kTrust1Income},
    {e2::kTrust2PriorLoss, e2::kTrust2PassiveLoss, e2::kTrust2PassiveIncome, e2::kTrust2Loss,
     e2::kTrust2Income},
    {e2::kTrust3PriorLoss, e2::kTrust3PassiveLoss, e2::kTrust3PassiveIncome, e2::kTrust3Loss,
     e2::kTrust3Income},
}};

// A line kept positive: a negative amount typed there changes sign.
void make_positive(Calc& c, int t, AmountField f) {
  const int32_t v = c.amount(t, f);
  // Widened before the sign change, since the lowest int32_t has no positive counterpart.
  if (v < 0) c.store_amount(t, f, clamp_amount(-int64_t{v}));
}

int32_t sum_of(Calc& c, int t, std::initializer_list<AmountField> fs) {
  int64_t sum = 0;
  for (AmountField f : fs) sum += c.amount(t, f);
  return clamp_amount(sum);
}

int32_t difference(Calc& c, int t, AmountField a, AmountField b) {
  return clamp_amount(int64_t{c.amount(t, a)} - c.amount(t, b));
}

}  // namespace

// Reads and writes the copy that is current, while `copy`, counted from 1, just picks the letters
// and the array element; the caller must keep the two in step.
void compute_partnership(Calc& c, int copy) {
  const bool joint = c.ch(kMain, m::kFilingStatus) == '2';
  int16_t in_use = 0;
  std::array<int64_t, 5> columns{};
  int64_t se_taxpayer = 0;
  int64_t se_spouse = 0;

  for (int k = 0; k < kEntries; ++k) {
    const int at = k * kEntryStride;
    const std::string name = c.text(kP, p::kE1Name + at, kNameWidth);
    // A blank name is eleven spaces, so fewer than eleven means one was typed. An entry with
    // nothing but passive income is not counted here, yet its amounts still reach the column sums.
    if (std::count(name.begin(), name.end(), ' ') < kNameWidth ||
        c.amount(kP, p::kE1PriorLoss + at) != 0 || c.amount(kP, p::kE1InvestmentInterest + at) != 0)
      ++in_use;

    // Letters run on from copy to copy: the third entry of copy 2 gets 'A' + 4 + 2, which is 'G'.
    c.set_ch(kP, p::kE1Letter + at, static_cast<char>('A' + 4 * (copy - 1) + k));

    // Only a joint return shares with the spouse, and never more than all.
    if (!joint) c.set_amount(kP, p::kE1SpouseShare + at, 0);
    c.set_amount(kP, p::kE1SpouseShare + at,
                 std::min(c.amount(kP, p::kE1SpouseShare + at), kWholeShare));
    // The taxpayer gets the remainder: 4000 typed for the spouse leaves 6000, and 12000, cut to
    // 10000, leaves 0.
    c.set_amount(kP, p::kE1YourShare + at,
                 clamp_amount(int64_t{kWholeShare} - c.amount(kP, p::kE1SpouseShare + at)));

    // Signs are turned before any sum is taken, because losses are subtracted later: 1000000 of
    // income with a loss typed as -100000 gives 900000, not 1100000. The income columns are left
    // out and may stay negative.
    for (AmountField f : std::initializer_list<AmountField>{
             p::kE1Contributions, p::kE1InvestmentInterest, p::kE1PriorLoss, p::kE1PassiveLoss,
             p::kE1NonpassiveLoss, p::kE1Section179})
      make_positive(c, kP, f + at);

    for (size_t n = 0; n < kColumnFields.size(); ++n)
      columns[n] += c.amount(kP, kColumnFields[n] + at);

    if (c.ch(kP, p::kE1SelfEmployment + at) == 'Y') {
      // Income 1000000 less 100000 and 50000 is 850000, which at 60/40 adds 510000 and 340000. A
      // net loss stays negative and lowers the sum of the other entries.
      const int32_t earnings = clamp_amount(int64_t{c.amount(kP, p::kE1NonpassiveIncome + at)} -
                                            c.amount(kP, p::kE1NonpassiveLoss + at) -
                                            c.amount(kP, p::kE1Section179 + at));
      se_taxpayer += c.percent_of(earnings, c.amount(kP, p::kE1YourShare + at));
      se_spouse += c.percent_of(earnings, c.amount(kP, p::kE1SpouseShare + at));
    }
  }

  // The entry fields are done by now; a copy with no element of its own skips the summary, as its
  // offsets would fall outside the arrays.
  if (copy < 1 || copy > kCopies) return;
  SummaryAccess s = c.summary();
  // Counts take two bytes and sums four, so copy 3 is at offset 4 in the first array and 8 in the
  // others.
  const int element = copy - 1;
  // Kept even when no entry is in use, so that emptied entries stop counting.
  s.set_short(layout::kPartnershipEntries + 2 * element, in_use);
  s.set_long(layout::kPartnershipTaxpayerSe + 4 * element, clamp_amount(se_taxpayer));
  s.set_long(layout::kPartnershipSpouseSe + 4 * element, clamp_amount(se_spouse));
  for (size_t n = 0; n < kColumnArrays.size(); ++n)
    s.set_long(kColumnArrays[n] + 4 * element, clamp_amount(columns[n]));
}

void compute_schedule_e2(Calc& c) {
  SummaryAccess s = c.summary();

  // Part II: every partnership and S corporation entry.
  const int entries = std::min(c.copies(kP), kCopies);
  for (size_t n = 0; n < kLine28.size(); ++n) {
    int64_t total = 0;
    for (int i = 0; i < entries; ++i) total += s.get_long(kColumnArrays[n] + 4 * i);
    c.set_amount(kE2, kLine28[n], clamp_amount(total));
  }
  c.set_amount(kE2, e2::kLine29Income, sum_of(c, kE2, {e2::kPassiveIncome, e2::kNonpassiveIncome}));
  c.set_amount(kE2, e2::kLine30Losses,
               sum_of(c, kE2, {e2::kNonpassiveLoss, e2::kSection179, e2::kPassiveLoss}));
  c.set_amount(kE2, e2::kLine31Total, difference(c, kE2, e2::kLine29Income, e2::kLine30Losses));

  // Part III: estates and trusts.
  int64_t passive_loss = 0, passive_income = 0, loss = 0, income = 0;
  for (const TrustRow& r : kTrusts) {
    for (AmountField f : std::initializer_list<AmountField>{r.prior_loss, r.passive_loss, r.loss})
      make_positive(c, kE2, f);
    passive_loss += c.amount(kE2, r.passive_loss);
    passive_income += c.amount(kE2, r.passive_income);
    loss += c.amount(kE2, r.loss);
    income += c.amount(kE2, r.income);
  }
  c.set_amount(kE2, e2::kTrustsPassiveLoss, clamp_amount(passive_loss));
  c.set_amount(kE2, e2::kTrustsPassiveIncome, clamp_amount(passive_income));
  c.set_amount(kE2, e2::kTrustsLoss, clamp_amount(loss));
  c.set_amount(kE2, e2::kTrustsIncome, clamp_amount(income));
  c.set_amount(kE2, e2::kLine34Income,
               sum_of(c, kE2, {e2::kTrustsIncome, e2::kTrustsPassiveIncome}));
  c.set_amount(kE2, e2::kLine35Losses, sum_of(c, kE2, {e2::kTrustsPassiveLoss, e2::kTrustsLoss}));
  c.set_amount(kE2, e2::kLine36Total, difference(c, kE2, e2::kLine34Income, e2::kLine35Losses));

  // Parts IV and V.
  c.set_amount(kE2, e2::kLine38Remic, sum_of(c, kE2, {e2::kRemicTaxableIncome, e2::kRemicIncome}));
  c.set_amount(
      kE2, e2::kLine40Total,
      sum_of(c, kE2, {e2::kLine38Remic, e2::kLine31Total, e2::kLine36Total, e2::kFarmRental}));

  // Form 1040 line 18 takes page 1 on its own line; only the screen's total
  // adds it in.
  c.store_amount(kMain, m::kPartnerships, c.amount(kE2, e2::kLine40Total));
  int64_t total = c.amount(kE2, e2::kLine40Total);
  const int properties = std::min(c.copies(kScheduleE), kScheduleECopies);
  for (int i = 0; i < properties; ++i) total += s.get_long(layout::kSchENetAmount + 4 * i);
  c.set_amount(kE2, e2::kLine40Total, clamp_amount(total));
}

}  // namespace orvika
