/*
 * Works out the credit from a formula in $25 brackets of earned income, then lowers it to the
 * phase-out amount of the adjusted gross income where that is smaller.
 */
#include "compute/eic.h"

#include "base/amount.h"

namespace orvika {

namespace {

constexpr int32_t kIncomeLimit = 2026400;
constexpr int32_t kRisingEnd = 679900;
constexpr int32_t kPhaseOutStart = 1075000;
constexpr int32_t kLastBracket = 2025000;
constexpr int32_t kLastBracketCredit = 100;

// $950 less a tenth of the excess over the phase-out start, in $25 steps.
int32_t phase_out(int32_t income) {
  int32_t d = (income - kPhaseOutStart) / 100;
  d -= d % 25;
  return (950 - d / 10) * 100;
}

}  // namespace

int32_t earned_income_credit(const EicInputs& in) {
  const int32_t e = in.earned;
  if (in.filing_status == '1' || in.filing_status == '3' || e <= 0 || e > kIncomeLimit ||
      in.agi > kIncomeLimit || (in.children == 0 && in.answer != 'Y'))
    return 0;
  int32_t credit;
  if (e > kRisingEnd && e < kPhaseOutStart) {
    credit = kEicMaximum;
  } else if (e > kLastBracket) {
    // The phase-out formula has come down to 0 by this income, so the last bracket has a fixed
    // credit.
    credit = kLastBracketCredit;
  } else if (e < 680000) {
    int32_t d = e / 100;
    d -= d % 25;
    // $5,000 is bracket 200: 200 * 350 + 150 = 70150 cents, rounded to $702.
    credit = d / 25 * 350 + 150;
  } else {
    credit = phase_out(e);
  }
  if (in.agi >= kPhaseOutStart) {
    int32_t limit = phase_out(in.agi);
    if (limit < credit) credit = limit;
  }
  return round_to_whole_dollars(credit, true);
}

}  // namespace orvika
