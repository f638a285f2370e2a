// Schedule SE: the self-employment tax of one person, by the short schedule
// (Section A) or the long one (Section B). Each copy works out whose it is
// and leaves its owner code and tax in the copy summary block, where
// Form 1040 adds the copies into line 47.
#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <string>

#include "compute/computations.h"
#include "compute/summary_layout.h"
#include "form_fields.h"

namespace orvika {

namespace {

namespace se = fields::SchSE;
namespace m = fields::F1040;
// The three form types these computations read: Schedule SE itself, the main form for the
// exemption answers, and the W-2 for its number of copies.
constexpr int kSE = se::kFormType;
constexpr int kMain = m::kFormType;
constexpr int kW2 = fields::W2::kFormType;

// Amounts are in cents and rates in hundredths of a percent, so 5130000 is $51,300.00 and 1530 is
// 15.30%. The maximum tax is the wage base at the full rate, 51,300 x 15.3% = $7,848.90, so a
// change to either the base or the rate must also change kMaximumTax.
constexpr int32_t kWageBase = 5130000;
constexpr int32_t kOptionalMaximum = 160000;
constexpr int32_t kMaximumTax = 784890;
constexpr int32_t kTaxRate = 1530;
constexpr int32_t kNetEarningsFactor = 9235;
constexpr int32_t kFilingThreshold = 40000;
constexpr int32_t kChurchThreshold = 10000;
constexpr int32_t kSplitRate = 1051;
constexpr int32_t kSplitRate2 = 251;

constexpr int kCopies = se::kMaxCopies;            // one per person
constexpr int kW2Copies = fields::W2::kMaxCopies;  // W-2 copies kept in the copy summary block
constexpr int kDescriptionWidth = 20;

// Adds in 64 bits and clamps only the final total, so two amounts near the 32-bit limit cannot
// wrap to a negative number.
int32_t sum(std::initializer_list<int32_t> values) {
  int64_t s = 0;
  for (int32_t v : values) s += v;
  return clamp_amount(s);
}

// Clears the lines of the schedule not in use, but an overridden line keeps
// the value the user typed, as in the other forms' clears.
void zero(Calc& c, AmountField first, AmountField last) {
  for (int f = first.id; f <= last.id; ++f) c.set_amount(kSE, AmountField{f}, 0);
}

// The owner's self-employment amounts from the Form 1040 computation: a
// blank owner code counts as the spouse.
struct Earnings {
  int32_t farm = 0;
  int32_t business = 0;  // partnership self-employment income + Schedule C profit
};

Earnings earnings_of(Calc& c, char owner) {
  const F1040Values& v = c.f1040;
  if (owner == '1') {
    return {v.farm_taxpayer, sum({v.partnership_se_taxpayer, v.schedule_c_taxpayer})};
  }
  return {v.farm_spouse, sum({v.partnership_se_spouse, v.schedule_c_spouse})};
}

// Social security wages and tips of the W-2 copies that belong to owner.
int32_t social_security_wages(Calc& c, char owner) {
  SummaryAccess s = c.summary();
  int64_t wages = 0;
  const int n = std::min(c.copies(kW2), kW2Copies);
  for (int k = 0; k < n; ++k) {
    if (s.get_char(layout::kW2Owner + k) == owner)
      wages += s.get_long(layout::kW2SocialSecurityWages + 4 * k);
  }
  return clamp_amount(wages);
}

// Tax on the earnings subject to it: the full rate below the wage base, the
// maximum tax at or above it.
int32_t tax_on(Calc& c, int32_t taxable, int32_t wage_base) {
  // A taxable amount equal to the base already takes the maximum: $51,300 gives $7,848.90 by
  // either route.
  return taxable < wage_base ? c.percent_of(taxable, kTaxRate) : c.round(kMaximumTax);
}

// Lines filled with set_amount keep a user's override, so each is read back with c.amount before
// the next step uses it. A $10,000 profit without wages gives net earnings of $9,235.00, all of it
// within the base, and a tax of $1,412.96.
void short_schedule(Calc& c, const Earnings& e, int32_t wages) {
  zero(c, se::kFarmProfit, se::kTax);
  c.set_amount(kSE, se::kShortFarmProfit, e.farm);
  c.set_amount(kSE, se::kShortBusinessProfit, e.business);
  const int32_t combined =
      sum({c.amount(kSE, se::kShortFarmProfit), c.amount(kSE, se::kShortBusinessProfit)});
  c.store_amount(kSE, se::kShortCombined, combined);
  // A loss or a zero result gives no net earnings, never a negative line.
  const int32_t net = combined > 0 ? c.percent_of(combined, kNetEarningsFactor) : 0;
  c.store_amount(kSE, se::kShortNetEarnings, net);

  c.set_amount(kSE, se::kShortSsWages, wages);
  const int32_t base = c.amount(kSE, se::kShortWageBase);
  // Wages use up the base first: $40,000 of wages leaves $11,300, and wages above $51,300 leave 0.
  // The subtraction is done in 64 bits before it is clamped.
  const int32_t left =
      clamp_amount(std::max<int64_t>(int64_t{base} - c.amount(kSE, se::kShortSsWages), 0));
  c.store_amount(kSE, se::kShortBaseLeft, left);
  const int32_t taxable = std::min(left, net);
  c.store_amount(kSE, se::kShortTaxable, taxable);
  // The $400 threshold is tested on net earnings, not on the taxable part. At $399.99 the taxable
  // line still shows $399.99 but the tax is 0.
  c.store_amount(kSE, se::kShortTax, net < kFilingThreshold ? 0 : tax_on(c, taxable, base));
}

void long_schedule(Calc& c, const Earnings& e, int32_t wages) {
  // With this box marked, the first two lines keep what the user typed instead of taking the Form
  // 1040 amounts.
  const bool exempt_with_other = c.ch(kSE, se::kExemptWithOtherEarnings) == 'X';
  if (!exempt_with_other) {
    c.set_amount(kSE, se::kFarmProfit, e.farm);
    c.set_amount(kSE, se::kBusinessProfit, e.business);
  }
  // The short lines must be emptied because the summary adds both tax lines together.
  zero(c, se::kShortFarmProfit, se::kShortTax);

  const int32_t combined =
      sum({c.amount(kSE, se::kFarmProfit), c.amount(kSE, se::kBusinessProfit)});
  c.store_amount(kSE, se::kCombined, combined);
  c.store_amount(kSE, se::kNetEarningsFactor,
                 combined > 0 ? c.percent_of(combined, kNetEarningsFactor) : 0);

  const int32_t maximum = c.amount(kSE, se::kOptionalMaximum);
  if (c.ch(kSE, se::kUseOptionalMethods) == 'Y') {
    // The typed farm amount is itself cut to the maximum and stored back, so $2,000 becomes
    // $1,600, and a second computation gives the same result.
    const int32_t farm = std::min(maximum, c.amount(kSE, se::kFarmOptional));
    c.store_amount(kSE, se::kFarmOptional, farm);
    c.store_amount(kSE, se::kOptionalLeft, clamp_amount(int64_t{maximum} - farm));
    c.store_amount(kSE, se::kNonfarmOptional,
                   std::min(maximum, c.amount(kSE, se::kNonfarmOptional)));
  } else {
    // Without a 'Y' the typed optional amounts are erased, so they cannot enter the earnings
    // below.
    zero(c, se::kFarmOptional, se::kNonfarmOptional);
  }

  c.store_amount(kSE, se::kOptionalEarnings,
                 sum({c.amount(kSE, se::kFarmOptional), c.amount(kSE, se::kNonfarmOptional)}));
  // e: the net earnings before the $400 and $100 thresholds take them away.
  int64_t e_total =
      int64_t{c.amount(kSE, se::kOptionalEarnings)} + c.amount(kSE, se::kNetEarningsFactor);
  c.store_amount(kSE, se::kNetEarnings, e_total < kFilingThreshold ? 0 : clamp_amount(e_total));

  c.set_amount(kSE, se::kSsWages, wages);
  // Tips are added to the wages before the base is reduced: $50,000 and $1,000 leave $300 of the
  // $51,300.
  const int32_t wages_and_tips =
      sum({c.amount(kSE, se::kUnreportedTips), c.amount(kSE, se::kSsWages)});
  c.store_amount(kSE, se::kSsWagesAndTips, wages_and_tips);
  const int32_t base = c.amount(kSE, se::kWageBase);
  c.store_amount(kSE, se::kBaseLeft,
                 clamp_amount(std::max<int64_t>(int64_t{base} - wages_and_tips, 0)));

  // Church income has its own $100 threshold. $100 x 92.35% = $92.35, so the line shows 0, while
  // e_total has already taken the $92.35.
  int32_t church = c.round(c.percent_of(c.amount(kSE, se::kChurchIncome), kNetEarningsFactor));
  e_total += church;
  if (church < kChurchThreshold) church = 0;
  c.store_amount(kSE, se::kChurchEarnings, church);

  const int32_t total = sum({church, c.amount(kSE, se::kNetEarnings)});
  c.store_amount(kSE, se::kTotalNetEarnings, total);
  const int32_t taxable = std::min(total, c.amount(kSE, se::kBaseLeft));
  c.store_amount(kSE, se::kTaxableEarnings, taxable);

  const int32_t further = c.amount(kSE, se::kOtherCompensation);
  int32_t tax = 0;
  // The split applies only when further compensation is present and the amounts together pass the
  // wage base. With 9,235 - 51,300 + 45,000 + 10,000 = 12,935 it does.
  if (further > 0 && e_total - base + church + wages_and_tips + further > 0) {
    // Split rates: the first on earnings up to the wage base, the second on
    // what the further compensation leaves of it.
    const int32_t first = clamp_amount(std::min<int64_t>(e_total, base));
    const int32_t second = clamp_amount(std::min<int64_t>(int64_t{base} - further, e_total));
    tax = c.round(
        clamp_amount(int64_t{c.percent_of(first, kSplitRate)} + c.percent_of(second, kSplitRate2)));
  } else {
    // No threshold test is needed here, since small net and church earnings were already set to 0
    // before they reached the taxable line.
    tax = tax_on(c, taxable, base);
  }
  c.store_amount(kSE, se::kTax, tax);
}

// Labels the copy in the instance table. The text is padded to exactly 20 characters and the
// terminator goes after them, so the buffer needs 21 bytes. An instance number outside the table
// is skipped.
void describe(Calc& c, int copy, char owner) {
  const int i = c.store().instance_of_copy(kSE, copy);
  if (i <= 0 || i >= kMaxInstances) return;
  std::string d = owner == '1' ? "Your SE" : "Spouse's SE";
  d.resize(kDescriptionWidth, ' ');
  char* out = c.ret().instances.table[i].description;
  std::memcpy(out, d.data(), kDescriptionWidth);
  out[kDescriptionWidth] = 0;
}

}  // namespace

void compute_schedule_se(Calc& c, int copy) {
  const F1040Values& v = c.f1040;
  SummaryAccess s = c.summary();
  c.store_amount(kSE, se::kWageBase, kWageBase);
  c.store_amount(kSE, se::kShortWageBase, kWageBase);
  c.store_amount(kSE, se::kOptionalMaximum, kOptionalMaximum);

  const bool exempt_taxpayer = c.ch(kMain, m::kSeExempt) == 'Y';
  const bool exempt_spouse = c.ch(kMain, m::kSpouseSeExempt) == 'Y';
  if (v.se_income_taxpayer > 0 && !v.taxpayer_has_se && !exempt_taxpayer) {
    c.store_ch(kSE, se::kOwner, '1');
  } else if (v.se_income_spouse > 0 && !v.spouse_has_se && !exempt_spouse) {
    c.store_ch(kSE, se::kOwner, '2');
  }

  const bool other_earnings = c.ch(kSE, se::kExemptWithOtherEarnings) == 'X';
  char owner = c.ch(kSE, se::kOwner);
  if (((owner == '1' && exempt_taxpayer) || (owner == '2' && exempt_spouse)) && !other_earnings) {
    zero(c, se::kShortFarmProfit, se::kShortTax);
    zero(c, se::kFarmProfit, se::kTax);
  } else {
    if (c.copies(kSE) > 1) {
      const int other = copy == 1 ? 2 : 1;
      owner = s.get_char(layout::kSchSEOwner + other - 1) == '1' ? '2' : '1';
      c.store_ch(kSE, se::kOwner, owner);
    }
    describe(c, copy, owner);
    const int32_t wages = social_security_wages(c, owner);
    const Earnings e = earnings_of(c, owner);
    if (c.ch(kSE, se::kUseLongSchedule) == 'Y') {
      long_schedule(c, e, wages);
    } else {
      short_schedule(c, e, wages);
    }
  }

  if (copy >= 1 && copy <= kCopies) {
    s.set_char(layout::kSchSEOwner + copy - 1, c.ch(kSE, se::kOwner));
    s.set_long(layout::kSchSETax + 4 * (copy - 1),
               sum({c.amount(kSE, se::kShortTax), c.amount(kSE, se::kTax)}));
  }
}

}  // namespace orvika
