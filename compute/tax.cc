/*
 * Computes the tax in cents from one filing status's schedule. Income first selects a row. A
 * phase-out row gets its own formula and returns early. Otherwise a low income is replaced by its
 * bracket midpoint, and the row's base and rate are applied to the result.
 */
#include "compute/tax.h"

#include <array>

#include "base/amount.h"

namespace orvika {

namespace {

struct Row {
  int32_t threshold;  // cents; -1 ends the schedule
  int32_t base;       // tax at the threshold, cents
  float rate;         // above 1.0: the exemption phase-out
};

using Schedule = std::array<Row, 5>;

// The negative threshold stops the row scan inside the array, so this row must stay last.
constexpr Row kEnd{-1, 9999999, 9999.0f};
constexpr Schedule kSingle{{{0, 0, 0.15f}, {1945000, 291750, 0.28f}, {4705000, 1064550, 0.33f},
                            {9762000, 2733360, 99.0f}, kEnd}};
constexpr Schedule kJoint{{{0, 0, 0.15f}, {3245000, 486750, 0.28f}, {7840000, 1773350, 0.33f},
                           {16277000, 4557560, 99.0f}, kEnd}};
constexpr Schedule kSeparate{{{0, 0, 0.15f}, {1622500, 243375, 0.28f}, {3920000, 886675, 0.33f},
                              {12357000, 3670885, 99.0f}, kEnd}};
constexpr Schedule kHead{{{0, 0, 0.15f}, {2605000, 390750, 0.28f}, {6720000, 1542950, 0.33f},
                          {13493000, 3778040, 99.0f}, kEnd}};

constexpr float kPhaseOutRate = 0.28f;
constexpr float kPhaseOutExemptionRate = 0.05f;
constexpr int32_t kPhaseOutLimit = 57400;  // per exemption
constexpr int32_t kTaxTableLimit = 5000000;

const Schedule& schedule_for(char status) {
  switch (status) {
    case '1':
      return kSingle;
    case '2':
    case '5':
      return kJoint;
    case '3':
      return kSeparate;
    default:
      return kHead;
  }
}

// Floating product cut to whole cents toward zero.
int64_t cents_of(double v) { return static_cast<int64_t>(v); }

int32_t clamp32(int64_t v) {
  if (v > INT32_MAX) return INT32_MAX;
  if (v < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(v);
}

}  // namespace

TaxResult compute_tax(int32_t income, const TaxInputs& in) {
  const Schedule& s = schedule_for(in.filing_status);
  // Stops one past the last threshold not above income. An income equal to a threshold takes the
  // higher row.
  size_t k = 0;
  while (s[k].threshold >= 0 && s[k].threshold <= income) ++k;
  const Row& row = s[k == 0 ? 0 : k - 1];

  TaxResult r;
  // The 99.0 rate is only a marker and is never multiplied, so this branch supplies its own rates
  // and a fixed marginal of 330.
  if (row.rate > 1.0f) {
    int64_t d = static_cast<int64_t>(income) - row.threshold;
    int64_t a = cents_of(static_cast<double>(d) * static_cast<double>(kPhaseOutRate));
    int64_t b = cents_of(static_cast<double>(d) * static_cast<double>(kPhaseOutExemptionRate));
    int64_t limit = static_cast<int64_t>(in.exemptions) * kPhaseOutLimit;
    if (in.filing_status == '3' && in.spouse_box != 'X') limit += kPhaseOutLimit;
    // The cap applies to the 5% part alone; the 28% part keeps growing with income.
    if (b > limit) b = limit;
    r.tax = round_to_whole_dollars(clamp32(a + b + row.base), true);
    r.marginal = 330.0f;
    return r;
  }

  bool table = income <= kTaxTableLimit;
  int64_t x = income;
  if (table) {
    int32_t step = 0, offset = 0;
    if (income >= 300000) {
      step = 5000, offset = 2500;
    } else if (income >= 2500) {
      step = 2500, offset = 1250;
    } else if (income >= 500) {
      step = 500, offset = 250;
    }
    // Income 2,000,000 becomes 2,002,500. The row still comes from income itself: 57,500 over
    // 1,945,000 at 28% is 16,100, plus 291,750 gives 307,850, rounded to 307,900.
    x = step == 0 ? 0 : static_cast<int64_t>(income) - income % step + offset;
  }
  int64_t d = x - row.threshold;
  double t = static_cast<double>(row.base) + static_cast<double>(d) * static_cast<double>(row.rate) +
             0.5;
  // The 0.5 added above makes the cut to cents round to nearest. Table results are in whole
  // dollars whatever the user's option.
  r.tax = round_to_whole_dollars(clamp32(cents_of(t)), table || in.whole_dollars);
  r.marginal = row.rate * 1000.0f;
  return r;
}

}  // namespace orvika
