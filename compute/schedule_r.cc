// Schedule R: the credit for the elderly or the disabled, written into Form
// 1040 line 42 (the credit line is bound to the main form record).
#include <algorithm>
#include <array>

#include "compute/computations.h"
#include "compute/summary_layout.h"
#include "form_fields.h"

namespace orvika {

namespace {

namespace r = fields::SchR;
namespace f = fields::F1040;
constexpr int kR = r::kFormType;
constexpr int k1040 = f::kFormType;

constexpr int32_t kDisabilityExtra = 500000;
constexpr int32_t kCreditRate = 1500;               // 15%
constexpr int kW2PSlots = fields::W2P::kMaxCopies;  // copies with a slot in the summary block

// Amounts are in hundredths, so 500000 is 5,000.
struct BoxGroup {
  std::array<int, 3> boxes;  // -1 for none
  int32_t initial_amount;    // line 10
  int32_t threshold;         // line 15
};

// The first group with a checked box decides.
const BoxGroup kGroups[] = {
    {{r::kBox1.id, r::kBox2.id, -1}, 500000, 750000},
    {{r::kBox3.id, r::kBox5.id, r::kBox6.id}, 750000, 1000000},
    {{r::kBox4.id, r::kBox7.id, -1}, 500000, 1000000},
    {{r::kBox8.id, r::kBox9.id, -1}, 375000, 500000},
};

int32_t at_least_zero(int32_t v) { return v < 0 ? 0 : v; }

// Subtracts in 64 bits, so that extreme operands are clamped instead of overflowing.
int32_t difference(int32_t a, int32_t b) {
  return clamp_amount(static_cast<int64_t>(a) - static_cast<int64_t>(b));
}

bool blank(char ch) { return ch == ' ' || ch == '\0'; }

}  // namespace

// Picks the initial amount and threshold from the checked box, limits the first by disability
// income, then takes off nontaxable benefits and half the income above the threshold; the credit
// is a percentage of what remains. Each step reads fields stored by the one before, so the order
// matters, and the Form 1040 amounts used must already be current.
void compute_schedule_r(Calc& c) {
  c.store_amount(kR, r::kThreshold, 0);
  c.store_amount(kR, r::kInitialAmount, 0);
  // With no box checked both amounts stay 0, and so does the base amount.
  for (const BoxGroup& g : kGroups) {
    if (std::none_of(g.boxes.begin(), g.boxes.end(),
                     [&](int b) { return b >= 0 && c.ch(kR, CharField{b}) == 'X'; }))
      continue;
    c.store_amount(kR, r::kInitialAmount, g.initial_amount);
    c.store_amount(kR, r::kThreshold, g.threshold);
    break;
  }

  // Disability income from the W-2P copies that are disability pensions; a
  // person under 65 with one raises the amount when box 6 is checked.
  int64_t disability = 0;
  // Assigned in the loop rather than added, so two qualifying pensions still raise the income by
  // 5,000 once.
  int32_t extra = 0;
  // Copies past the last slot have no entry in the summary block and are left out.
  const int n = std::min(c.copies(fields::W2P::kFormType), kW2PSlots);
  for (int i = 0; i < n; ++i) {
    if (c.summary().get_char(layout::kW2PDisability + i) != 'Y') continue;
    disability += c.summary().get_long(layout::kW2PTaxable + 4 * i);
    const char owner = c.summary().get_char(layout::kW2POwner + i);
    if ((owner == '1' && blank(c.ch(k1040, f::kYou65))) ||
        (owner == '2' && blank(c.ch(k1040, f::kSpouse65))))
      extra = kDisabilityExtra;
  }
  if (c.ch(kR, r::kBox6) == 'X') disability += extra;
  c.set_amount(kR, r::kDisabilityIncome, clamp_amount(disability));

  const int32_t initial = c.amount(kR, r::kInitialAmount);
  const int32_t income = c.amount(kR, r::kDisabilityIncome);
  // Zero disability income means no limit, not a base of zero. With box 6 checked, a pension of
  // 2,000 plus the extra 5,000 limits the initial 7,500 to 7,000.
  c.store_amount(kR, r::kBaseAmount, income > 0 ? std::min(initial, income) : initial);

  // A taxable part larger than the whole counts as 0, so it can't lower the reductions.
  c.set_amount(kR, r::kNontaxableSocialSecurity,
               at_least_zero(difference(c.amount(k1040, f::kSocialSecurity),
                                        c.amount(k1040, f::kSocialSecurityTaxable))));
  c.set_amount(kR, r::kNontaxablePensions,
               at_least_zero(difference(c.amount(k1040, f::kPensions),
                                        c.amount(k1040, f::kPensionsTaxable))));
  c.store_amount(kR, r::kNontaxableTotal,
                 clamp_amount(static_cast<int64_t>(c.amount(kR, r::kNontaxablePensions)) +
                              c.amount(kR, r::kNontaxableSocialSecurity)));

  const int32_t agi = c.amount(k1040, f::kAgi);
  c.store_amount(kR, r::kAgi, agi);
  const int32_t threshold = c.amount(kR, r::kThreshold);
  // An income below the threshold gives 0 rather than a negative excess, which would otherwise
  // increase the credit.
  const int32_t over = threshold > agi ? 0 : difference(agi, threshold);
  c.store_amount(kR, r::kAgiOverThreshold, over);
  c.store_amount(kR, r::kHalfExcess, c.round(over / 2));

  c.store_amount(kR, r::kReductions,
                 clamp_amount(static_cast<int64_t>(c.amount(kR, r::kHalfExcess)) +
                              c.amount(kR, r::kNontaxableTotal)));
  const int32_t base = c.amount(kR, r::kBaseAmount);
  const int32_t reductions = c.amount(kR, r::kReductions);
  // For a base of 5,000, a threshold of 7,500, an income of 9,500 and no nontaxable benefits, the
  // reductions are 1,000, leaving 4,000 and a credit of 600.
  c.store_amount(kR, r::kCreditBase, reductions > base ? 0 : difference(base, reductions));

  c.store_amount(kR, r::kCredit, c.percent_of(c.amount(kR, r::kCreditBase), kCreditRate));
}

}  // namespace orvika
