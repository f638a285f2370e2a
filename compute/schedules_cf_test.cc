/*
 * Checks the Schedule C and Schedule F calculations against amounts worked by hand in cents. A
 * test types lines into a form on a started program, runs the calculation and reads back what it
 * stored. Schedule C leaves its net result and owner in the copy summary, while Schedule F puts
 * its result straight on Form 1040. Typed amounts, answers and type flags have to be in place
 * before the calculation runs, because it works from them and overwrites its result lines. The
 * last test follows Schedule C through a full recalculation into Form 1040 and Schedule SE.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "compute/computations.h"
#include "compute/compute_rig.h"
#include "compute/summary_layout.h"
#include "form_fields.h"

namespace orvika {
namespace {

namespace sc = fields::SchC;
namespace sf = fields::SchF;
namespace se = fields::SchSE;
namespace m = fields::F1040;
constexpr int kC = sc::kFormType;
constexpr int kF = sf::kFormType;
constexpr int kSE = se::kFormType;
constexpr int kMain = m::kFormType;

using Lines = std::vector<std::pair<AmountField, int32_t>>;

// A new return on a started program with one copy of form t added and made
// current; lines are typed into it by hand.
struct FormRig {
  // The body runs after the members are built, so the program exists by the time it is started.
  // The return has to be prepared before a form can be attached to it, which is why the instance
  // is filled in last and not in the initializer list.
  explicit FormRig(int form) : t(form) {
    EXPECT_TRUE(rig.program->start_up());
    rig.program->prepare_new_return(1);
    // 'N' keeps cents; the expense cases switch to 'Y' for whole dollars. Expected values
    // elsewhere in these tests depend on this setting.
    rig.program->options().prefs[0] = 'N';
    instance = add(t);
  }
  Calc& c() { return rig.program->driver().calc(); }
  CopySummary& s() { return rig.program->return_state().summary; }
  // The added copy becomes the current one, so put and get work on the newest copy after a second
  // call.
  int add(int form) { return rig.program->store().attach_automatically(form); }
  // Stores the pairs in order into the current copy of form t. Fields left out keep what they
  // held, so a second put on the same rig adds to the earlier state.
  void put(const Lines& lines) {
    for (auto [f, v] : lines) c().store_amount(t, f, v);
  }
  int32_t get(auto f) { return c().amount(t, f); }
  std::string text(auto f, int width) { return c().text(t, f, width); }
  // Overwrites the whole flag byte of one field. In these tests 0x80 marks a line as overridden, 5
  // or 7 on the first other expense marks it as fed by a statement, and 0 removes either mark.
  void flag(auto f, uint8_t value) { rig.program->forms().type_flags(t)[AnyField(f).id] = value; }

  int t;
  int instance;
  ComputeRig rig;
};

TEST(ScheduleCTest, IncomeAndCostOfGoodsSold) {
  FormRig r(kC);
  r.put({{sc::kGrossReceipts, 1000000},
         {sc::kReturnsAllowances, 50000},
         {sc::kBeginningInventory, 100000},
         {sc::kPurchases, 300000},
         {sc::kCostOfLabor, 50000},
         {sc::kMaterialsSupplies, 20000},
         {sc::kOtherCosts, 10000},
         {sc::kEndingInventory, 80000},
         {sc::kOtherIncome, 10000}});
  compute_schedule_c(r.c(), 1);
  EXPECT_EQ(r.get(sc::kNetReceipts), 950000);      // line 3: 10,000 - 500
  EXPECT_EQ(r.get(sc::kCostsTotal), 480000);       // line 36: 1,000 + 3,000 + 500 + 200 + 100
  EXPECT_EQ(r.get(sc::kCostOfGoodsSold), 400000);  // line 38: 4,800 - 800
  EXPECT_EQ(r.get(sc::kGrossProfit), 550000);      // line 5: 9,500 - 4,000
  EXPECT_EQ(r.get(sc::kGrossIncome), 560000);      // line 7: 5,500 + 100
  // No expenses were typed, so net profit equals gross income.
  EXPECT_EQ(r.get(sc::kNetProfit), 560000);
}

TEST(ScheduleCTest, Expenses) {
  struct Case {
    const char* name;
    Lines typed;
    char home_office;
    bool whole_dollars;
    // Expected amounts in cents. meals_limit is the part of meals that is not deductible; result
    // is the net amount left in the copy summary for other forms.
    int32_t meals_limit, home_allowed, total_expenses, net, allowable_loss, result;
  };
  // Meals of 12,345 lose 2,469, so 9,876 is deducted and 100,000 leaves 90,124. The office limit
  // applies only with the answer 'Y': 150,000 - 50,000 leaves room for 100,000 of the 300,000
  // typed, and without the 'Y' all 300,000 counts and makes a loss. In the last case the listed
  // lines are mostly distinct powers of two, so a line dropped or counted twice shows up in the
  // total, which should be 4,070,018.
  const Case cases[] = {
      // 20% of $123.45 = $24.69, cut off; $25 with whole dollars
      {"meals",
       {{sc::kGrossReceipts, 100000}, {sc::kMealsEntertainment, 12345}},
       ' ',
       false,
       2469,
       0,
       9876,
       90124,
       0,
       90124},
      {"meals, whole dollars",
       {{sc::kGrossReceipts, 100000}, {sc::kMealsEntertainment, 12345}},
       ' ',
       true,
       2500,
       0,
       9845,
       90155,
       0,
       90155},
      // income before the office 1,000: allowed 1,000
      {"office limited",
       {{sc::kGrossReceipts, 150000}, {sc::kAdvertising, 50000}, {sc::kHomeOfficeExpenses, 300000}},
       'Y',
       false,
       0,
       100000,
       150000,
       0,
       0,
       0},
      // income before the office -500: allowed 0
      {"office with a loss",
       {{sc::kGrossReceipts, 0}, {sc::kAdvertising, 50000}, {sc::kHomeOfficeExpenses, 300000}},
       'Y',
       false,
       0,
       0,
       50000,
       -50000,
       -50000,
       -50000},
      {"office without the answer",
       {{sc::kGrossReceipts, 150000}, {sc::kAdvertising, 50000}, {sc::kHomeOfficeExpenses, 300000}},
       'N',
       false,
       0,
       300000,
       350000,
       -200000,
       -200000,
       -200000},
      // every expense line counts once; 39, 48 and 49 only through 40 and 50
      {"all expense lines",
       {{sc::kGrossReceipts, 10000000},
        {sc::kAdvertising, 1},
        {sc::kBadDebts, 2},
        {sc::kCarTruck, 4},
        {sc::kCommissions, 8},
        {sc::kDepletion, 16},
        {sc::kDepreciation, 32},
        {sc::kEmployeeBenefits, 64},
        {sc::kInsurance, 128},
        {sc::kInterest, 256},
        {sc::kLegalProfessional, 512},
        {sc::kOfficeExpense, 1024},
        {sc::kHomeOfficeExpenses, 2048},
        {sc::kPensionPlans, 4096},
        {sc::kRentEquipment, 8192},
        {sc::kRentOther, 16384},
        {sc::kRepairs, 32768},
        {sc::kSupplies, 65536},
        {sc::kTaxesLicenses, 131072},
        {sc::kTravel, 262144},
        {sc::kMealsEntertainment, 500000},
        {sc::kUtilities, 1048576},
        {sc::kWages, 2097152},
        {sc::kOtherExpense1, 1},
        {sc::kOtherExpense6, 2}},
       ' ',
       false,
       100000,
       2048,
       // 2^0..2^11 + 2^12..2^18 (= 524287) + 400,000 + 2^20 + 2^21 + 3
       524287 + 400000 + 1048576 + 2097152 + 3,
       10000000 - (524287 + 400000 + 1048576 + 2097152 + 3),
       0,
       10000000 - (524287 + 400000 + 1048576 + 2097152 + 3)},
  };
  for (const Case& k : cases) {
    // A new rig for each case keeps typed lines and stored results from leaking into the next one.
    FormRig r(kC);
    // Replaces the setting made by the rig's constructor, and must come before the calculation,
    // where the rounding happens.
    r.rig.program->options().prefs[0] = k.whole_dollars ? 'Y' : 'N';
    r.put(k.typed);
    r.c().store_ch(kC, sc::kOwner, '1');
    r.c().store_ch(kC, sc::kHomeOffice, k.home_office);
    compute_schedule_c(r.c(), 1);
    EXPECT_EQ(r.get(sc::kMealsLimit), k.meals_limit) << k.name;
    // The deductible meals are derived from the typed line and the limit, so this relation holds
    // for the cases without meals too, as 0 - 0.
    EXPECT_EQ(r.get(sc::kMealsAllowed), r.get(sc::kMealsEntertainment) - k.meals_limit) << k.name;
    EXPECT_EQ(r.get(sc::kHomeOfficeAllowed), k.home_allowed) << k.name;
    EXPECT_EQ(r.get(sc::kTotalExpenses), k.total_expenses) << k.name;
    EXPECT_EQ(r.get(sc::kNetProfit), k.net) << k.name;
    // The allowable loss is 0 when the form shows a profit or breaks even, and equals the negative
    // net otherwise.
    EXPECT_EQ(r.get(sc::kAllowableLoss), k.allowable_loss) << k.name;
    EXPECT_EQ(r.s().get_long(layout::kSchCNetProfit), k.result) << k.name;
    EXPECT_EQ(r.s().get_char(layout::kSchCOwner), '1') << k.name;
  }
}

TEST(ScheduleCTest, AllowableLoss) {
  // Advertising is fixed at 500,000, so receipts alone decide between loss and profit: 0 gives
  // -500,000 and 800,000 gives 300,000.
  struct Case {
    const char* name;
    int32_t receipts, typed_loss;
    bool overridden;
    int32_t allowable_loss, result;
  };
  // An overridden loss is stored as a negative amount whichever sign was typed: 200,000 becomes
  // -200,000 and -300,000 stays. Without the override the typed line is replaced by the computed
  // one.
  const Case cases[] = {
      {"loss of $5,000 with $2,000 allowed, typed positive", 0, 200000, true, -200000, -200000},
      {"override typed negative", 0, -300000, true, -300000, -300000},
      {"loss not overridden", 0, 0, false, -500000, -500000},
      {"a profit leaves the allowable loss at 0", 800000, 0, false, 0, 300000},
  };
  for (const Case& k : cases) {
    FormRig r(kC);
    r.put({{sc::kGrossReceipts, k.receipts},
           {sc::kAdvertising, 500000},
           {sc::kAllowableLoss, k.typed_loss}});
    if (k.overridden) r.flag(sc::kAllowableLoss, 0x80);
    r.c().store_ch(kC, sc::kOwner, '2');
    // The second pass starts from the line the first pass rewrote. An override already turned into
    // -200,000 must stay there and not flip back to positive.
    for (int pass = 0; pass < 2; ++pass) compute_schedule_c(r.c(), 1);
    // An override of the allowable loss does not change net profit, which stays at the full loss.
    EXPECT_EQ(r.get(sc::kNetProfit), k.receipts - 500000) << k.name;
    EXPECT_EQ(r.get(sc::kAllowableLoss), k.allowable_loss) << k.name;
    // With a loss the summary gets the allowable loss, not the net profit line, so -200,000 is
    // passed on although the form shows -500,000.
    EXPECT_EQ(r.s().get_long(layout::kSchCNetProfit), k.result) << k.name;
    EXPECT_EQ(r.s().get_char(layout::kSchCOwner), '2') << k.name;
  }
}

// Covers two ways a line escapes the normal calculation: a statement that takes over the other
// expense rows, and overrides that keep typed results.
TEST(ScheduleCTest, StatementForOtherExpensesAndOverrides) {
  FormRig r(kC);
  r.c().store_text(kC, sc::kOtherExpense1Description, "Dues", 15);
  r.c().store_text(kC, sc::kOtherExpense2Description, "Postage", 15);
  r.put({{sc::kGrossReceipts, 1000000},
         {sc::kOtherExpense1, 120000},
         {sc::kOtherExpense2, 5000},
         {sc::kOtherExpense6, 7000},
         {sc::kMealsEntertainment, 10000},
         {sc::kMealsLimit, 1000},
         {sc::kNetProfit, 42}});
  r.flag(sc::kOtherExpense1, 5);  // a statement feeds the first other expense
  r.flag(sc::kMealsLimit, 0x80);
  r.flag(sc::kNetProfit, 0x80);
  compute_schedule_c(r.c(), 1);
  EXPECT_EQ(r.text(sc::kOtherExpense1Description, 15), "See Statement  ");
  // The later rows are blanked and zeroed, so their amounts are not added on top of the
  // statement's total. Text reads back padded to the requested width.
  EXPECT_EQ(r.text(sc::kOtherExpense2Description, 15), std::string(15, ' '));
  EXPECT_EQ(r.get(sc::kOtherExpense2), 0);
  EXPECT_EQ(r.get(sc::kOtherExpense6), 0);
  EXPECT_EQ(r.get(sc::kOtherExpensesTotal), 120000);
  // The typed limit stands instead of 20% of 10,000, which would be 2,000. Lines after it use the
  // override, so 9,000 of the meals is allowed.
  EXPECT_EQ(r.get(sc::kMealsLimit), 1000);
  EXPECT_EQ(r.get(sc::kMealsAllowed), 9000);
  // 120,000 from the statement row plus 9,000 of meals.
  EXPECT_EQ(r.get(sc::kTotalExpenses), 129000);
  // The calculated net would be 1,000,000 - 129,000 = 871,000; the override keeps 42, and the
  // summary below receives that same 42.
  EXPECT_EQ(r.get(sc::kNetProfit), 42);
  EXPECT_EQ(r.s().get_long(layout::kSchCNetProfit), 42);

  // Without the statement the rows add up as typed.
  r.flag(sc::kOtherExpense1, 0);
  // These two rows have to be typed again because the previous calculation cleared them. The first
  // row still holds 120,000, so the total is 120,000 + 5,000 + 7,000.
  r.put({{sc::kOtherExpense2, 5000}, {sc::kOtherExpense6, 7000}});
  compute_schedule_c(r.c(), 1);
  EXPECT_EQ(r.get(sc::kOtherExpensesTotal), 132000);
}

// The copy number passed to the calculation picks the place in the summary, while the amounts come
// from the current copy. The two have to agree, or one copy's result would land in another's
// place.
TEST(ScheduleCTest, CopiesFillTheirOwnPlaces) {
  FormRig r(kC);
  r.add(kC);  // copy 2 is current
  r.put({{sc::kGrossReceipts, 250000}});
  r.c().store_ch(kC, sc::kOwner, '2');
  compute_schedule_c(r.c(), 2);
  EXPECT_EQ(r.s().get_long(layout::kSchCNetProfit), 0);
  // Copy 2 of an array of 4-byte longs sits 4 bytes after copy 1; the owner characters are one
  // byte apart.
  EXPECT_EQ(r.s().get_long(layout::kSchCNetProfit + 4), 250000);
  EXPECT_EQ(r.s().get_char(layout::kSchCOwner + 1), '2');
}

// Sums and differences beyond the 32-bit range must stop at its ends. Wrapping round would turn a
// huge profit into a loss.
TEST(ScheduleCTest, ExtremeAmountsStayInRange) {
  FormRig r(kC);
  r.put({{sc::kGrossReceipts, INT32_MAX},
         {sc::kReturnsAllowances, INT32_MIN},
         {sc::kOtherIncome, INT32_MAX},
         {sc::kAdvertising, INT32_MIN},
         {sc::kBadDebts, INT32_MIN},
         {sc::kMealsEntertainment, INT32_MIN},
         {sc::kAllowableLoss, INT32_MAX}});
  compute_schedule_c(r.c(), 1);
  // INT32_MAX less a negative INT32_MIN exceeds the range and is held at INT32_MAX. Adding other
  // income afterwards keeps it there.
  EXPECT_EQ(r.get(sc::kNetReceipts), INT32_MAX);
  EXPECT_EQ(r.get(sc::kGrossIncome), INT32_MAX);
  // Several expenses at INT32_MIN add up to the lower end, and subtracting that total pushes net
  // profit to the upper end.
  EXPECT_EQ(r.get(sc::kTotalExpenses), INT32_MIN);
  EXPECT_EQ(r.get(sc::kNetProfit), INT32_MAX);
  // The typed loss is not overridden, so the profit resets it to 0.
  EXPECT_EQ(r.get(sc::kAllowableLoss), 0);
}

TEST(ScheduleFTest, CashAndAccrualIncome) {
  // The accrual columns are 0 when only cash lines are typed; gross is the amount that reaches net
  // profit and Form 1040.
  struct Case {
    const char* name;
    Lines typed;
    int32_t accrual_total, livestock_sold, accrual_gross, gross;
  };
  // Some taxable amounts are deliberately larger than the payment they belong to, to show the
  // limit: 150,000 against 100,000 counts as 100,000. The program payment's 20,000 is below its
  // 30,000 and stays.
  const Lines cash = {{sf::kResaleSales, 100000},
                      {sf::kResaleCost, 40000},
                      {sf::kRaisedSales, 200000},
                      {sf::kCoopDistributions, 100000},
                      {sf::kCoopTaxable, 150000},
                      {sf::kProgramPayments, 30000},
                      {sf::kProgramTaxable, 20000},
                      {sf::kCccLoansElected, 1000},
                      {sf::kCccLoansForfeited, 5000},
                      {sf::kCccLoansTaxable, 9000},
                      {sf::kCropInsurance, 7000},
                      {sf::kCropInsuranceTaxable, 8000},
                      {sf::kCropDeferredFrom1989, 100},
                      {sf::kMachineWork, 10},
                      {sf::kOtherIncome, 1}};
  // 600 + 2,000 + 1,000 (limited) + 200 + 10 + 50 (limited) + 70 (limited) + 1.00 + .10 + .01
  const int32_t cash_gross = 60000 + 200000 + 100000 + 20000 + 1000 + 5000 + 7000 + 100 + 10 + 1;
  // Keeps the cash lines alongside the accrual ones, so the case fails if both sets are added
  // together.
  Lines with_accrual = cash;
  for (auto line : Lines{{sf::kAccrualSales, 500000},
                         {sf::kAccrualCoopDistributions, 10000},
                         {sf::kAccrualCoopTaxable, 20000},
                         {sf::kAccrualProgramPayments, 3000},
                         {sf::kAccrualProgramTaxable, 2000},
                         {sf::kAccrualCccLoansElected, 100},
                         {sf::kAccrualCccLoansForfeited, 50},
                         {sf::kAccrualCccLoansTaxable, 70},
                         {sf::kAccrualCropInsurance, 4},
                         {sf::kAccrualMachineWork, 2},
                         {sf::kAccrualOtherIncome, 1},
                         {sf::kBeginningInventory, 100000},
                         {sf::kLivestockPurchased, 50000},
                         {sf::kEndingInventory, 120000}})
    with_accrual.push_back(line);
  // 5,000 + 100 (limited) + 20 + 1 + .50 (limited) + .04 + .02 + .01
  const int32_t accrual_total = 500000 + 10000 + 2000 + 100 + 50 + 4 + 2 + 1;
  // 100,000 - 250,000 would be negative, so the cost of livestock sold is held at 0. Accrual gross
  // income is then 0 and the cash sales of 200,000 remain the gross income.
  Lines inventory_only = {{sf::kRaisedSales, 200000},
                          {sf::kBeginningInventory, 100000},
                          {sf::kEndingInventory, 250000}};
  // 10,000 of accrual sales less 50,000 of inventory gives -40,000, which replaces the 200,000 of
  // raised sales.
  Lines accrual_loss = {
      {sf::kRaisedSales, 200000}, {sf::kAccrualSales, 10000}, {sf::kBeginningInventory, 50000}};
  // In these cases a nonzero accrual gross income, negative included, takes the place of the cash
  // total, and a zero one leaves the cash total standing.
  const Case cases[] = {
      {"cash method", cash, 0, 0, 0, cash_gross},
      // 100 - 500 sold: an accrual loss still replaces the cash lines
      {"accrual loss", accrual_loss, 10000, 50000, -40000, -40000},
      // livestock sold 1,000 + 500 - 1,200 = 300
      {"accrual income ignores the cash lines", with_accrual, accrual_total, 30000,
       accrual_total - 30000, accrual_total - 30000},
      // ending inventory above the beginning: cost of livestock sold 0
      {"ending inventory above the purchases", inventory_only, 0, 0, 0, 200000},
  };
  for (const Case& k : cases) {
    FormRig r(kF);
    r.put(k.typed);
    compute_schedule_f(r.c());
    EXPECT_EQ(r.get(sf::kResaleProfit), r.get(sf::kResaleSales) - r.get(sf::kResaleCost)) << k.name;
    // Only the cases built on the full cash list type co-op distributions, so the limits are
    // checked just for them.
    if (r.get(sf::kCoopDistributions)) {
      // a taxable amount of $1,500 typed against $1,000 distributed becomes $1,000
      EXPECT_EQ(r.get(sf::kCoopTaxable), 100000) << k.name;
      EXPECT_EQ(r.get(sf::kProgramTaxable), 20000) << k.name;
      EXPECT_EQ(r.get(sf::kCccLoansTaxable), 5000) << k.name;
      EXPECT_EQ(r.get(sf::kCropInsuranceTaxable), 7000) << k.name;
    }
    EXPECT_EQ(r.get(sf::kAccrualIncomeTotal), k.accrual_total) << k.name;
    EXPECT_EQ(r.get(sf::kCostOfLivestockSold), k.livestock_sold) << k.name;
    EXPECT_EQ(r.get(sf::kAccrualGrossIncome), k.accrual_gross) << k.name;
    EXPECT_EQ(r.get(sf::kGrossIncome), k.gross) << k.name;
    // No expenses are typed, so gross income carries through to net profit and on to Form 1040
    // unchanged.
    EXPECT_EQ(r.get(sf::kNetProfit), k.gross) << k.name;
    EXPECT_EQ(r.c().amount(kMain, m::kFarmIncome), k.gross) << k.name;
  }
}

TEST(ScheduleFTest, ExpensesAndLoss) {
  // line19 is the amount expected on Form 1040, which follows the allowable loss and not the net
  // profit line.
  struct Case {
    const char* name;
    int32_t typed_loss;
    bool overridden, statement;
    int32_t total_expenses, allowable_loss, line19;
  };
  // Expense lines 12 to 33 each $100; other expenses $10 and $20.
  const int32_t listed = 24 * 10000;
  const Case cases[] = {
      {"loss", 0, false, false, listed + 3000, -(listed + 3000 - 50000), -(listed + 3000 - 50000)},
      {"loss overridden, typed positive", 100000, true, false, listed + 3000, -100000, -100000},
      {"statement for other expenses", 0, false, true, listed + 1000, -(listed + 1000 - 50000),
       -(listed + 1000 - 50000)},
  };
  for (const Case& k : cases) {
    FormRig r(kF);
    r.put({{sf::kRaisedSales, 50000},
           {sf::kOtherExpense1, 1000},
           {sf::kOtherExpense5, 2000},
           {sf::kAllowableLoss, k.typed_loss}});
    // Walks the field ids from the first expense to the last, so it relies on them being
    // consecutive. A field inserted between them would be filled as well and upset the expected
    // count of 24.
    for (int f = sf::kBreedingFees.id; f <= sf::kVeterinary.id; ++f)
      r.c().store_amount(kF, AmountField{f}, 10000);
    r.c().store_text(kF, sf::kOtherExpense5Description, "Tools", 20);
    if (k.overridden) r.flag(sf::kAllowableLoss, 0x80);
    // The flag value differs from the 5 used for Schedule C, yet has the same effect on the first
    // row.
    if (k.statement) r.flag(sf::kOtherExpense1, 7);
    compute_schedule_f(r.c());
    EXPECT_EQ(r.get(sf::kTotalExpenses), k.total_expenses) << k.name;
    // Net profit shows the whole loss even where the allowable loss is overridden to 100,000.
    EXPECT_EQ(r.get(sf::kNetProfit), 50000 - k.total_expenses) << k.name;
    EXPECT_EQ(r.get(sf::kAllowableLoss), k.allowable_loss) << k.name;
    EXPECT_EQ(r.c().amount(kMain, m::kFarmIncome), k.line19) << k.name;
    // No description was typed in the first row, so without a statement it stays blank.
    EXPECT_EQ(r.text(sf::kOtherExpense1Description, 15),
              k.statement ? "See Statement  " : std::string(15, ' '))
        << k.name;
    // With a statement the fifth row loses its description as well as its 2,000.
    EXPECT_EQ(r.text(sf::kOtherExpense5Description, 5), k.statement ? "     " : "Tools") << k.name;
  }
}

// A joint return with the spouse's business: Schedule C feeds Form 1040
// line 12 and the spouse's self-employment income, which brings in a
// Schedule SE of the spouse's.
TEST(ScheduleCTest, WholeReturnWithSelfEmploymentTax) {
  FormRig r(kC);
  Calc& c = r.c();
  c.store_ch(kMain, m::kFilingStatus, '2');
  c.store_ch(kC, sc::kOwner, '2');
  r.put({{sc::kGrossReceipts, 5500000},  // line 1 $55,000
         {sc::kCostOfLabor, 500000},     // line 33 $5,000: cost of goods sold
         {sc::kAdvertising, 800000},     // line 8 $8,000
         {sc::kMealsEntertainment, 100000}});
  // Runs the whole return instead of one schedule, since the amounts have to pass from the summary
  // to Form 1040 and Schedule SE.
  r.rig.program->driver().recalculate_all();

  // line 3 55,000; line 5 55,000 - 5,000 = 50,000; line 24c 20% of 1,000 = 200;
  // line 28 8,000 + 800 = 8,800; line 29 50,000 - 8,800 = 41,200
  EXPECT_EQ(r.s().get_long(layout::kSchCNetProfit), 4120000);
  EXPECT_EQ(r.s().get_char(layout::kSchCOwner), '2');
  EXPECT_EQ(c.amount(kMain, m::kBusinessIncome), 4120000);  // Form 1040 line 12

  // Stops the test here if the schedule was not added, because the lookups below need its first
  // copy.
  ASSERT_EQ(c.copies(kSE), 1);
  // Schedule SE line 4: 41,200 x 92.35% = 38,048.20; line 5: x 15.3% = 5,821.3746 -> 5,821.37
  EXPECT_EQ(r.s().get_char(layout::kSchSEOwner), '2');
  EXPECT_EQ(r.s().get_long(layout::kSchSETax), 582137);
  EXPECT_EQ(c.amount(kMain, m::kSeTax), 582137);      // Form 1040 line 47
  // Half of 582,137 is 291,068.5 cents, and the half cent is rounded up.
  EXPECT_EQ(c.amount(kMain, m::kHalfSeTax), 291069);  // line 25: half, 2,910.685 -> 2,910.69

  const int se_instance = r.rig.program->store().instance_of_copy(kSE, 1);
  EXPECT_EQ(std::string(r.rig.program->instances().table[se_instance].description),
            "Spouse's SE         ");
  // Amounts are read from the current copy of a form, so the spouse's schedule is made current
  // before its lines are checked.
  c.switch_to(se_instance);
  EXPECT_EQ(c.ch(kSE, se::kOwner), '2');
  EXPECT_EQ(c.amount(kSE, se::kShortBusinessProfit), 4120000);
  EXPECT_EQ(c.amount(kSE, se::kShortNetEarnings), 3804820);
  EXPECT_EQ(c.amount(kSE, se::kShortTax), 582137);

  // The taxpayer has no business: a second full recalculation adds no copy.
  r.rig.program->driver().recalculate_all();
  // The copy added by the first run must be found and reused. Adding another would leave a
  // duplicate schedule on the return.
  EXPECT_EQ(c.copies(kSE), 1);
  EXPECT_EQ(c.amount(kMain, m::kSeTax), 582137);
}

}  // namespace
}  // namespace orvika
