/*
 * Computes one copy of Schedule E and keeps per-copy sums from which the return's totals are
 * built. Each of the three property columns gets its expenses, income and deductible loss from its
 * own lines, and the column results are added in 64 bits and clamped into the copy summary block.
 * The last copy then adds up the sums held in that block and fills the total lines. Earlier copies
 * must therefore be computed before the last one, or it totals stale sums.
 */
#include <algorithm>
#include <array>
#include <cstdint>

#include "compute/computations.h"
#include "compute/summary_layout.h"
#include "form_fields.h"

namespace orvika {

namespace {

namespace e = fields::SchE;

constexpr int kE = e::kFormType;
// The per-copy arrays hold this many copies.
constexpr int kCopies = e::kMaxCopies;

// The lines of one property column.
struct Property {
  AmountField rents, royalties;
  AmountField first_expense, last_expense;  // lines 5 to 17
  AmountField mortgage_interest;            // line 11
  AmountField first_other, last_other;      // line 18's four amounts
  AmountField line_19, depreciation, total_expenses, income, deductible_loss;
};

constexpr std::array<Property, 3> kProperties = {{
    {e::kARents, e::kARoyalties, e::kAAdvertising, e::kAWages, e::kAMortgageInterest, e::kAOther1,
     e::kAOther4, e::kALine19, e::kADepreciation, e::kATotalExpenses, e::kAIncome,
     e::kADeductibleLoss},
    {e::kBRents, e::kBRoyalties, e::kBAdvertising, e::kBWages, e::kBMortgageInterest, e::kBOther1,
     e::kBOther4, e::kBLine19, e::kBDepreciation, e::kBTotalExpenses, e::kBIncome,
     e::kBDeductibleLoss},
    {e::kCRents, e::kCRoyalties, e::kCAdvertising, e::kCWages, e::kCMortgageInterest, e::kCOther1,
     e::kCOther4, e::kCLine19, e::kCDepreciation, e::kCTotalExpenses, e::kCIncome,
     e::kCDeductibleLoss},
}};
// sum_range adds each id from first to last, so the lines of a range must stay consecutive with
// nothing else in between.
static_assert(e::kAWages - e::kAAdvertising == 12);  // thirteen expense lines
static_assert(e::kAOther4 - e::kAOther1 == 3);

// The copy's sums, in the order of their arrays in the copy summary block.
enum Sum { kRents, kRoyalties, kMortgage, kLine19, kDepreciation, kIncome, kLosses, kSums };
constexpr std::array<int, kSums> kSumArrays = {
    layout::kSchERents,  layout::kSchERoyalties,    layout::kSchEMortgageInterest,
    layout::kSchELine19, layout::kSchEDepreciation, layout::kSchEIncome,
    layout::kSchELosses};
// Indexed by Sum, like kSumArrays, so a new sum needs an entry at the same position in both.
constexpr std::array<AmountField, kSums> kTotalLines = {
    e::kTotalRents,  e::kTotalRoyalties,    e::kTotalMortgageInterest,
    e::kTotalLine19, e::kTotalDepreciation, e::kTotalIncome,
    e::kTotalLosses};

int32_t sum_range(Calc& c, AmountField first, AmountField last) {
  int64_t sum = 0;
  for (int f = first.id; f <= last.id; ++f) sum += c.amount(kE, AmountField{f});

  return clamp_amount(sum);
}

}  // namespace

void compute_schedule_e(Calc& c, int copy) {
  int16_t in_use = 0;
  std::array<int64_t, kSums> sums{};

  for (const Property& p : kProperties) {
    const int32_t rents = c.amount(kE, p.rents);
    const int32_t royalties = c.amount(kE, p.royalties);
    // Line 21 as it stood before this computation.
    if (rents > 0 || royalties > 0 || c.amount(kE, p.total_expenses) > 0) ++in_use;

    c.set_amount(kE, p.line_19,
                 clamp_amount(int64_t{sum_range(c, p.first_expense, p.last_expense)} +
                              sum_range(c, p.first_other, p.last_other)));
    c.set_amount(kE, p.total_expenses,
                 clamp_amount(int64_t{c.amount(kE, p.depreciation)} + c.amount(kE, p.line_19)));
    c.set_amount(kE, p.income,
                 clamp_amount(int64_t{royalties} - c.amount(kE, p.total_expenses) + rents));
    const int32_t income = c.amount(kE, p.income);

    // Only a rental loss is deductible here; a royalty loss is not.
    if (!c.flagged(kE, p.deductible_loss)) {
      // Rents of 6,000 less expenses of 8,000 give an income of -2,000, stored here as a loss of
      // 2,000.
      c.store_amount(kE, p.deductible_loss,
                     income < 0 && royalties == 0 ? clamp_amount(-int64_t{income}) : 0);
    } else if (c.amount(kE, p.deductible_loss) < 0) {
      // A flagged line keeps its entry, but -500 becomes 500 because the sums below add it as a
      // positive loss.
      c.store_amount(kE, p.deductible_loss,
                     clamp_amount(-int64_t{c.amount(kE, p.deductible_loss)}));
    }

    sums[kRents] += rents;
    sums[kRoyalties] += royalties;
    sums[kMortgage] += c.amount(kE, p.mortgage_interest);
    sums[kLine19] += c.amount(kE, p.line_19);
    sums[kDepreciation] += c.amount(kE, p.depreciation);
    if (income > 0) sums[kIncome] += income;
    if (royalties == 0)
      sums[kLosses] += c.amount(kE, p.deductible_loss);
    else if (income < 0)
      sums[kLosses] -= income;
  }

  SummaryAccess summary = c.summary();
  // A copy number outside this range has no slot: its lines are computed, but nothing is written
  // to the block.
  const bool has_element = copy >= 1 && copy <= kCopies;
  if (has_element) {
    summary.set_short(layout::kSchEProperties + 2 * (copy - 1), in_use);
    for (int k = 0; k < kSums; ++k)
      summary.set_long(kSumArrays[k] + 4 * (copy - 1), clamp_amount(sums[k]));
  }

  // The totals lines of the return are filled on the last copy only.
  std::array<int64_t, kSums> totals{};
  if (copy == c.copies(kE)) {
    const int n = std::min(c.copies(kE), kCopies);
    for (int k = 0; k < kSums; ++k)
      for (int i = 0; i < n; ++i) totals[k] += summary.get_long(kSumArrays[k] + 4 * i);
  }
  // On a copy that is not the last these are zeros, which clears totals computed when it was the
  // last.
  for (int k = 0; k < kSums; ++k) c.set_amount(kE, kTotalLines[k], clamp_amount(totals[k]));

  c.set_amount(
      kE, e::kNetIncome,
      clamp_amount(int64_t{c.amount(kE, e::kTotalIncome)} - c.amount(kE, e::kTotalLosses)));
  if (has_element)
    summary.set_long(layout::kSchENetAmount + 4 * (copy - 1), c.amount(kE, e::kNetIncome));
}

}  // namespace orvika
