// Schedules C and F: the net profit or loss of a business (left per copy in
// the copy summary block with its owner code) and of a farm (written
// straight into Form 1040 line 19).
#include <algorithm>
#include <initializer_list>

#include "compute/computations.h"
#include "compute/summary_layout.h"
#include "form_fields.h"

namespace orvika {

namespace {

namespace sc = fields::SchC;
namespace sf = fields::SchF;
constexpr int kC = sc::kFormType;
constexpr int kF = sf::kFormType;
constexpr int kMain = fields::F1040::kFormType;

constexpr int kScheduleCCopies = sc::kMaxCopies;  // places in the copy summary block
constexpr int kDescriptionWidth = 15;
const char* const kSeeStatement = "See Statement";

// Returns the raw 64-bit sum, so that callers can join several partial sums and clamp once.
int64_t add(Calc& c, int t, std::initializer_list<AmountField> lines) {
  int64_t s = 0;
  for (AmountField f : lines) s += c.amount(t, f);
  return s;
}

int32_t sum(Calc& c, int t, std::initializer_list<AmountField> lines) {
  return clamp_amount(add(c, t, lines));
}

int32_t diff(int32_t a, int32_t b) { return clamp_amount(int64_t{a} - b); }

// Fields first..last of t, all of them.
int64_t add_range(Calc& c, int t, AmountField first, AmountField last) {
  int64_t s = 0;
  // Walks the ids one by one, so it relies on the fields between first and last being consecutive
  // amounts that belong in the total. A field inserted between them would be added too.
  for (int f = first.id; f <= last.id; ++f) s += c.amount(t, AmountField{f});
  return s;
}

// The allowable loss is kept at 0 or below; a loss typed positive turns
// negative. Returns the result of the schedule: the allowable loss when
// there is one, else the net profit or loss.
int32_t allowable_loss(Calc& c, int t, AmountField net_line, AmountField loss_line) {
  const int32_t typed = c.amount(t, loss_line);
  // A typed loss of 500 becomes -500. This comes before the computed value is set, so an
  // overridden line that keeps its typed amount has the right sign.
  if (typed > 0) c.store_amount(t, loss_line, -typed);
  // A net result of -800 gives a loss of -800 and a profit of 300 gives 0. An overridden loss
  // stays, so -500 can stand against a net of -800 and becomes the result.
  c.set_amount(t, loss_line, std::min(0, c.amount(t, net_line)));
  const int32_t loss = c.amount(t, loss_line);
  return loss == 0 ? c.amount(t, net_line) : loss;
}

// The first other expense fed by a statement: its description says so and
// the other rows of the list are emptied.
void see_statement(Calc& c, int t, TextField first_description, int rows) {
  c.store_text(t, first_description, kSeeStatement, kDescriptionWidth);
  // Row 0 keeps its amount, which is the statement's total. Descriptions and amounts alternate, so
  // a row takes 2 ids.
  for (int row = 1; row < rows; ++row) {
    c.store_text(t, first_description + 2 * row, "", kDescriptionWidth);
    c.store_amount(t, AmountField{first_description.id + 2 * row + 1}, 0);
  }
}

// Lowers the taxable part to the total but does not raise it: 900 of 700 becomes 700, while 0 of
// 700 stays 0.
void limit_taxable(Calc& c, AmountField total, AmountField taxable) {
  c.store_amount(kF, taxable, std::min(c.amount(kF, taxable), c.amount(kF, total)));
}

}  // namespace

// Works down the form, since each step reads totals stored by earlier ones. The copy number counts
// from 1 and only selects the place in the summary.
void compute_schedule_c(Calc& c, int copy) {
  c.store_amount(kC, sc::kNetReceipts,
                 diff(c.amount(kC, sc::kGrossReceipts), c.amount(kC, sc::kReturnsAllowances)));
  c.store_amount(kC, sc::kCostsTotal,
                 sum(c, kC,
                     {sc::kPurchases, sc::kCostOfLabor, sc::kMaterialsSupplies, sc::kOtherCosts,
                      sc::kBeginningInventory}));
  c.store_amount(kC, sc::kCostOfGoodsSold,
                 diff(c.amount(kC, sc::kCostsTotal), c.amount(kC, sc::kEndingInventory)));
  c.store_amount(kC, sc::kGrossProfit,
                 diff(c.amount(kC, sc::kNetReceipts), c.amount(kC, sc::kCostOfGoodsSold)));
  c.store_amount(kC, sc::kGrossIncome, sum(c, kC, {sc::kOtherIncome, sc::kGrossProfit}));

  // 20% of meals and entertainment is not deductible; the cents are cut off.
  const int32_t meals = c.amount(kC, sc::kMealsEntertainment);
  // Multiplies in 64 bits, so a large amount cannot overflow: 123,456 gives 24,691 before c.round.
  c.set_amount(kC, sc::kMealsLimit, c.round(clamp_amount(int64_t{meals} * 2 / 10)));
  c.store_amount(kC, sc::kMealsAllowed, diff(meals, c.amount(kC, sc::kMealsLimit)));

  // Must run before the total below, or the emptied rows would still be counted.
  if (c.flagged(kC, sc::kOtherExpense1)) see_statement(c, kC, sc::kOtherExpense1Description, 6);
  c.store_amount(kC, sc::kOtherExpensesTotal,
                 sum(c, kC,
                     {sc::kOtherExpense4, sc::kOtherExpense1, sc::kOtherExpense2,
                      sc::kOtherExpense3, sc::kOtherExpense5, sc::kOtherExpense6}));

  // The sum stays in 64 bits and unclamped, because the home office limit and the final total
  // below go on from it.
  int64_t expenses =
      add_range(c, kC, sc::kAdvertising, sc::kOfficeExpense) +
      add_range(c, kC, sc::kPensionPlans, sc::kTravel) +
      add(c, kC, {sc::kWages, sc::kMealsAllowed, sc::kOtherExpensesTotal, sc::kUtilities});
  c.store_amount(kC, sc::kTotalExpenses, clamp_amount(expenses));

  // The office in the home may not make a loss when the answer is yes.
  if (!c.flagged(kC, sc::kHomeOfficeAllowed)) {
    const int32_t office = c.amount(kC, sc::kHomeOfficeExpenses);
    int32_t allowed = office;
    if (c.ch(kC, sc::kHomeOffice) == 'Y') {
      const int64_t before = int64_t{c.amount(kC, sc::kGrossIncome)} - expenses;
      // With gross income of 100,000, other expenses of 80,000 and an office of 30,000, only
      // 20,000 is allowed and the net is 0. If the other expenses already exceed the income,
      // nothing is allowed.
      allowed = clamp_amount(std::max<int64_t>(std::min<int64_t>(before, office), 0));
    }
    c.store_amount(kC, sc::kHomeOfficeAllowed, allowed);
  }
  // Read back from the form, so an amount the user overrode enters the total as well.
  expenses += c.amount(kC, sc::kHomeOfficeAllowed);
  c.store_amount(kC, sc::kTotalExpenses, clamp_amount(expenses));

  c.set_amount(kC, sc::kNetProfit,
               diff(c.amount(kC, sc::kGrossIncome), c.amount(kC, sc::kTotalExpenses)));
  const int32_t result = allowable_loss(c, kC, sc::kNetProfit, sc::kAllowableLoss);

  // A copy number outside the block is still computed on its form but leaves nothing in the
  // summary, which keeps the writes below within their places.
  if (copy >= 1 && copy <= kScheduleCCopies) {
    SummaryAccess s = c.summary();
    // Results take 4 bytes per copy and owner codes 1 byte, so copy 2 is at offsets 4 and 1.
    s.set_long(layout::kSchCNetProfit + 4 * (copy - 1), result);
    s.set_char(layout::kSchCOwner + copy - 1, c.ch(kC, sc::kOwner));
  }
}

// Cash and accrual income are both worked out, then one of them becomes gross income. Expenses
// come off it, and the result goes to the main form.
void compute_schedule_f(Calc& c) {
  c.store_amount(kF, sf::kResaleProfit,
                 diff(c.amount(kF, sf::kResaleSales), c.amount(kF, sf::kResaleCost)));
  // These limits come first, because both income totals below read the taxable amounts.
  limit_taxable(c, sf::kCoopDistributions, sf::kCoopTaxable);
  limit_taxable(c, sf::kProgramPayments, sf::kProgramTaxable);
  limit_taxable(c, sf::kCccLoansForfeited, sf::kCccLoansTaxable);
  limit_taxable(c, sf::kCropInsurance, sf::kCropInsuranceTaxable);
  limit_taxable(c, sf::kAccrualCoopDistributions, sf::kAccrualCoopTaxable);
  limit_taxable(c, sf::kAccrualProgramPayments, sf::kAccrualProgramTaxable);
  limit_taxable(c, sf::kAccrualCccLoansForfeited, sf::kAccrualCccLoansTaxable);

  c.store_amount(
      kF, sf::kAccrualIncomeTotal,
      sum(c, kF,
          {sf::kAccrualProgramTaxable, sf::kAccrualSales, sf::kAccrualCccLoansElected,
           sf::kAccrualCoopTaxable, sf::kAccrualCccLoansTaxable, sf::kAccrualCropInsurance,
           sf::kAccrualMachineWork, sf::kAccrualOtherIncome}));
  c.store_amount(kF, sf::kInventoryAndPurchases,
                 sum(c, kF, {sf::kBeginningInventory, sf::kLivestockPurchased}));
  // An ending inventory above the beginning inventory and purchases gives a cost of 0, not a
  // negative cost that would raise income.
  c.store_amount(kF, sf::kCostOfLivestockSold,
                 clamp_amount(std::max<int64_t>(int64_t{c.amount(kF, sf::kInventoryAndPurchases)} -
                                                    c.amount(kF, sf::kEndingInventory),
                                                0)));
  // May be negative. The choice below tests for a value other than 0, so a negative accrual result
  // also replaces the cash income.
  const int32_t accrual =
      diff(c.amount(kF, sf::kAccrualIncomeTotal), c.amount(kF, sf::kCostOfLivestockSold));
  c.store_amount(kF, sf::kAccrualGrossIncome, accrual);

  // Any accrual income makes the accrual gross income line 11.
  c.store_amount(
      kF, sf::kGrossIncome,
      accrual != 0
          ? accrual
          : sum(c, kF,
                {sf::kCoopTaxable, sf::kResaleProfit, sf::kProgramTaxable, sf::kRaisedSales,
                 sf::kCccLoansElected, sf::kCropDeferredFrom1989, sf::kMachineWork,
                 sf::kCccLoansTaxable, sf::kOtherIncome, sf::kCropInsuranceTaxable}));

  if (c.flagged(kF, sf::kOtherExpense1)) see_statement(c, kF, sf::kOtherExpense1Description, 5);
  // The other expenses are listed one by one because description ids lie between their amounts, so
  // a range would run across them.
  c.store_amount(kF, sf::kTotalExpenses,
                 clamp_amount(add_range(c, kF, sf::kBreedingFees, sf::kVeterinary) +
                              add(c, kF,
                                  {sf::kOtherExpense1, sf::kOtherExpense2, sf::kOtherExpense3,
                                   sf::kOtherExpense4, sf::kOtherExpense5})));

  c.set_amount(kF, sf::kNetProfit,
               diff(c.amount(kF, sf::kGrossIncome), c.amount(kF, sf::kTotalExpenses)));
  // Stores the allowable loss if there is one, otherwise the net profit, so the net line must be
  // set first.
  c.store_amount(kMain, fields::F1040::kFarmIncome,
                 allowable_loss(c, kF, sf::kNetProfit, sf::kAllowableLoss));
}

}  // namespace orvika
