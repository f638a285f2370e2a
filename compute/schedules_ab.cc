/*
 * Computes the lines of Schedule A and Schedule B from typed amounts held in cents. Each schedule
 * runs from top to bottom: a subtotal is stored in the form and then read back for the next step,
 * so a value the user overrode carries through to the lines below it. Adjusted gross income is
 * read from the main form and must be settled before Schedule A runs. A flagged amount is fed by a
 * statement, which rewrites descriptions and may clear sibling rows before totals are taken.
 * Selected results also go into the copy summary for other computations.
 */
#include <algorithm>
#include <cstdint>
#include <initializer_list>

#include "compute/computations.h"
#include "compute/summary_layout.h"
#include "form_fields.h"

namespace orvika {

namespace {

namespace a = fields::SchA;
namespace b = fields::SchB;
namespace m = fields::F1040;

constexpr int kA = a::kFormType;
constexpr int kB = b::kFormType;
constexpr int kMain = m::kFormType;

constexpr char kSeeStatement[] = "See Statement";

// Adds in 64 bits and clamps once at the end, so the order of the fields cannot change the result
// through an intermediate overflow.
int32_t sum_of(Calc& c, int t, std::initializer_list<AmountField> fs) {
  int64_t s = 0;
  for (AmountField f : fs) s += c.amount(t, f);
  return clamp_amount(s);
}

// Takes a 64-bit value so that callers can pass a raw difference; a negative one becomes 0 before
// the clamp to 32 bits.
int32_t at_least_zero(int64_t v) { return clamp_amount(std::max<int64_t>(v, 0)); }

// A statement on a list's first amount stands for the whole list: its name
// says so and the other rows are cleared. Then the rows are added to total.
int32_t list_total(Calc& c, int t, TextField first_name, int rows, int32_t total) {
  // Names and amounts alternate in the field ids: the amount of a row is its name's id plus 1, and
  // the next row starts 2 ids on.
  const AmountField first_amount{first_name.id + 1};

  if (c.flagged(t, first_amount)) {
    c.store_text(t, first_name, kSeeStatement, 40);
    // Starts at row 1 because the first amount holds the statement's total. The clearing must come
    // before the sum below, or the old rows would be counted on top of that total.
    for (int r = 1; r < rows; ++r) {
      c.store_text(t, first_name + 2 * r, "", 40);
      c.store_amount(t, first_amount + 2 * r, 0);
    }
  }
  int64_t s = total;
  for (int r = 0; r < rows; ++r) s += c.amount(t, first_amount + 2 * r);
  return clamp_amount(s);
}

// A blank, a zero byte and a lowercase 'y' all become 'N'.
char yes_or_no(char c) { return c == 'Y' ? 'Y' : 'N'; }

}  // namespace

void compute_schedule_a(Calc& c) {
  const int32_t agi = c.amount(kMain, m::kAgi);

  // Medical expenses above 7.5% of adjusted gross income.
  const int32_t medical = c.amount(kA, a::kMedicalExpenses);
  // Without medical expenses the income line shows 0, which makes the floor below 0 as well.
  c.set_amount(kA, a::kMedicalAgi, medical == 0 ? 0 : agi);
  // The rate is in hundredths of a percent: 750 is 7.5%, so 2,000,000 gives 150,000. The income is
  // read back from the form, not taken from agi, so the floor matches the line shown above it.
  c.set_amount(kA, a::kMedicalFloor, c.percent_of(c.amount(kA, a::kMedicalAgi), 750));
  c.set_amount(kA, a::kMedicalDeduction,
               at_least_zero(int64_t{medical} - c.amount(kA, a::kMedicalFloor)));

  // State and local income tax withheld on the wage statements under the
  // main form; without any statement the typed amount stays.
  const bool has_w2 = c.copies(fields::W2::kFormType) > 0;
  // The summary can still hold a figure for a form type the return does not contain, so a type is
  // added only when it has at least one copy.
  const bool has_w2p = c.copies(fields::W2P::kFormType) > 0;
  const bool has_w2g = c.copies(fields::W2G::kFormType) > 0;
  int64_t withheld = 0;
  if (has_w2)
    withheld +=
        c.sum_attached_copies(fields::W2::kFormType, kMain, 1, layout::kW2StateLocalWithheld);
  if (has_w2p)
    withheld += c.sum_attached_copies(fields::W2P::kFormType, kMain, 1, layout::kW2PStateWithheld);
  if (has_w2g)
    withheld += c.sum_attached_copies(fields::W2G::kFormType, kMain, 1, layout::kW2GStateWithheld);
  if (has_w2 || has_w2p || has_w2g)
    c.set_amount(kA, a::kStateLocalIncomeTaxes, clamp_amount(withheld));

  if (c.flagged(kA, a::kOtherTaxes)) c.store_text(kA, a::kOtherTaxesDescription, kSeeStatement, 25);
  // Must follow the withholding step, which may have just replaced the first of these amounts.
  c.set_amount(
      kA, a::kTaxesSubtotal,
      sum_of(c, kA, {a::kStateLocalIncomeTaxes, a::kOtherIncomeTaxes, a::kRealEstateTaxes}));
  c.set_amount(kA, a::kTotalTaxes,
               sum_of(c, kA, {a::kTaxesSubtotal, a::kPersonalPropertyTaxes, a::kOtherTaxes}));

  // Interest: only 10% of personal interest counts.
  c.set_amount(kA, a::kPersonalInterestAllowed,
               c.percent_of(c.amount(kA, a::kPersonalInterest), 1000));
  c.set_amount(kA, a::kTotalInterest,
               sum_of(c, kA,
                      {a::kPersonalInterestAllowed, a::kMortgageInterestIndividuals, a::kPoints,
                       a::kInvestmentInterest, a::kMortgageInterestInstitutions}));

  c.set_amount(
      kA, a::kTotalContributions,
      sum_of(c, kA, {a::kCashContributions, a::kNoncashContributions, a::kContributionCarryover}));

  // Job and most other miscellaneous expenses above 2% of adjusted gross
  // income.
  if (c.flagged(kA, a::kOtherEmployeeExpenses))
    c.store_text(kA, a::kEmployeeExpensesDescription, kSeeStatement, 20);
  c.set_amount(kA, a::kEmployeeExpensesTotal,
               sum_of(c, kA, {a::kEmployeeExpenses, a::kOtherEmployeeExpenses}));
  // A statement here covers the first two entries, so the second is emptied before the total is
  // taken. The third stays: 10,000 and 300 still add up to 10,300.
  if (c.flagged(kA, a::kOtherExpense1)) {
    c.store_text(kA, a::kOtherExpense1Description, kSeeStatement, 25);
    c.store_text(kA, a::kOtherExpense2Description, "", 25);
    c.store_amount(kA, a::kOtherExpense2, 0);
  }
  c.set_amount(kA, a::kOtherExpensesTotal,
               sum_of(c, kA, {a::kOtherExpense2, a::kOtherExpense3, a::kOtherExpense1}));
  c.set_amount(kA, a::kJobMiscTotal,
               sum_of(c, kA, {a::kEmployeeExpensesTotal, a::kOtherExpensesTotal}));
  // A total of 0 or less clears both the income line and the floor, so figures left from an
  // earlier run do not remain on the form.
  if (c.amount(kA, a::kJobMiscTotal) > 0) {
    c.set_amount(kA, a::kMiscAgi, agi);
    c.set_amount(kA, a::kMiscFloor, c.percent_of(c.amount(kA, a::kMiscAgi), 200));
  } else {
    c.set_amount(kA, a::kMiscFloor, 0);
    c.set_amount(kA, a::kMiscAgi, 0);
  }
  // With expenses of 100,000 and a floor of 40,000 the deduction is 60,000; a floor above the
  // expenses gives 0.
  c.set_amount(
      kA, a::kMiscDeduction,
      at_least_zero(int64_t{c.amount(kA, a::kJobMiscTotal)} - c.amount(kA, a::kMiscFloor)));

  if (c.flagged(kA, a::kOtherMiscDeductions))
    c.store_text(kA, a::kOtherMiscDescription, kSeeStatement, 25);

  // Line 26 is the main form's itemized deductions line itself.
  c.set_amount(
      kA, a::kTotalItemized,
      sum_of(c, kA,
             {a::kMedicalDeduction, a::kTotalContributions, a::kTotalInterest, a::kTotalTaxes,
              a::kMiscDeduction, a::kCasualtyLosses, a::kOtherMiscDeductions, a::kMovingExpenses}));

  SummaryAccess s = c.summary();
  // These three are read back from the form after the schedule is complete, so the summary gets
  // the values that stand there, overrides included.
  s.set_long(layout::kSchAMiscDeduction, c.amount(kA, a::kMiscDeduction));
  s.set_long(layout::kSchATotalTaxes, c.amount(kA, a::kTotalTaxes));
  s.set_long(layout::kSchAPersonalInterest, c.amount(kA, a::kPersonalInterestAllowed));
}

void compute_schedule_b(Calc& c) {
  // Interest.
  c.set_amount(kB, b::kInterestSubtotal,
               list_total(c, kB, b::kInterestPayer1, 6, c.amount(kB, b::kSellerFinancedInterest)));
  // This line may go negative and is only clamped to range: 10,000 less 15,000 stays at -5,000.
  // The first operand is widened so the whole expression is worked out in 64 bits.
  c.set_amount(kB, b::kInterestAfterSubtractions,
               clamp_amount(int64_t{c.amount(kB, b::kInterestSubtotal)} -
                            c.amount(kB, b::kAccruedInterest) - c.amount(kB, b::kNomineeInterest) -
                            (int64_t{c.amount(kB, b::kTaxExemptInterest)} +
                             c.amount(kB, b::kOidAdjustment))));
  // The floor at 0 is applied here, after the bond interest is taken off.
  c.set_amount(kB, b::kTaxableInterest,
               at_least_zero(int64_t{c.amount(kB, b::kInterestAfterSubtractions)} -
                             c.amount(kB, b::kExcludableBondInterest)));
  c.set_amount(kMain, m::kTaxExemptInterest, c.amount(kB, b::kTaxExemptInterest));

  c.store_ch(kB, b::kForeignAccount, yes_or_no(c.ch(kB, b::kForeignAccount)));
  c.store_ch(kB, b::kForeignTrust, yes_or_no(c.ch(kB, b::kForeignTrust)));

  // Dividends.
  c.set_amount(kB, b::kDividendsTotal, list_total(c, kB, b::kDividendPayer1, 10, 0));
  // Like its interest counterpart, this line has no floor at 0.
  c.set_amount(
      kB, b::kDividendsAfterNominee,
      clamp_amount(int64_t{c.amount(kB, b::kDividendsTotal)} - c.amount(kB, b::kNomineeDividends)));
  c.set_amount(kB, b::kDistributionsTotal,
               sum_of(c, kB, {b::kNontaxableDistributions, b::kCapitalGainDistributions}));
  // Dividends of 65,000 less distributions of 10,000 leave 55,000; distributions above the
  // dividends leave 0.
  c.set_amount(kB, b::kTaxableDividends,
               at_least_zero(int64_t{c.amount(kB, b::kDividendsAfterNominee)} -
                             c.amount(kB, b::kDistributionsTotal)));

  c.summary().set_long(layout::kSchBCapitalGainDistributions,
                       c.amount(kB, b::kCapitalGainDistributions));
}

}  // namespace orvika
