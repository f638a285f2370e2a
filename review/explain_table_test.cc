// The table test of the explanation: on one return where each source holds
// a value, every total line names exactly the lines the 1990 form computes
// it from.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "compute/compute_rig.h"
#include "form_fields.h"
#include "review/explain.h"

namespace orvika {
namespace {

namespace f = fields::F1040;
// Both rigs store under this type, and the schedules test compares a row's type with it to tell
// Form 1040 lines from schedule lines.
constexpr int k1040 = f::kFormType;

// A single filer with income on many lines, adjustments, typed credits,
// further taxes and payments, so that no floor at zero hides a source.
struct TableRig {
  // The inputs go in before a single recalculation. The typed income adds up to 65,650.00 against
  // 1,650.00 of typed adjustments, which leaves the later lines well away from zero. An amount
  // changed here must keep such a margin, because explain sees a source only if one of its three
  // trial changes moves the total.
  TableRig() {
    EXPECT_TRUE(rig.program->start_up());
    rig.program->prepare_new_return(1);
    Calc& c = d().calc();
    c.store_ch(k1040, f::kFilingStatus, '1');
    // The digits after the last separator are cents, so 60'000'00 is 6,000,000 cents or 60,000.00.
    // Fields left out, such as farm_income, are still expected as sources, since a replay changes
    // the value a run read even when that value was zero.
    for (const auto& [field, cents] : std::initializer_list<std::pair<AmountField, int32_t>>{
             {f::kOtherWages, 60'000'00},     {f::kTaxableInterest, 1'200'00},
             {f::kDividends, 800'00},         {f::kStateTaxRefunds, 300'00},
             {f::kAlimonyReceived, 2'000'00}, {f::kOtherGains, 400'00},
             {f::kUnemployment, 700'00},      {f::kOtherIncomeEntered, 250'00},
             {f::kIraDeduction, 1'000'00},    {f::kEarlyWithdrawalPenalty, 50'00},
             {f::kAlimonyPaid, 600'00},       {f::kAdditionalTaxes, 150'00},
             {f::kForeignTaxCredit, 120'00},  {f::kOtherCredits, 80'00},
             {f::kMinimumTax, 90'00},         {f::kRecaptureTaxes, 60'00},
             {f::kTipIncomeTax, 40'00},       {f::kIraTax, 30'00},
             {f::kTaxWithheld, 9'000'00},     {f::kEstimated1, 500'00},
             {f::kExtensionPayment, 200'00},  {f::kFuelTaxCredit, 20'00},
         })
      c.store_amount(k1040, field, cents);
    // explain takes the line's amount before it runs a recalculation of its own, so the totals
    // have to be settled here for the nonzero check to see them.
    d().recalculate_all();
  }
  Driver& d() { return rig.program->driver(); }
  // As a member it is built before the constructor body runs. The driver that d() hands out
  // belongs to its program, so the reference must not outlive the rig.
  ComputeRig rig;
};

// Line 32 has no field: line 35 takes line 31 for it. Line 31 is not in
// the table: the computation works it out from the income lines rather
// than from line 23.
TEST(ExplainTableTest, EachTotalLineNamesTheLinesTheFormComputesItFrom) {
  // One rig serves all the rows: explain puts the return back before it hands over its result, so
  // no row depends on the ones before it.
  TableRig r;
  struct Row {
    const char* number;
    AmountField line;
    // Has to be written in sorted order, because the test sorts only the names it finds. A name
    // comes before a longer one that begins with it, as capital_gain does before
    // capital_gain_distributions.
    std::vector<std::string> from;
  } const rows[] = {
      // Lines 7 to 22; the taxable dependent care benefits, part of line 7
      // on the printed form, are added to line 23 on their own.
      {"23",
       f::kTotalIncome,
       {"alimony_received", "business_income", "capital_gain", "capital_gain_distributions",
        "dependent_care_benefits", "dividends", "farm_income", "ira_taxable", "line_18",
        "other_gains", "other_income", "pensions_taxable", "social_security_taxable",
        "state_tax_refunds", "taxable_interest", "unemployment", "wages"}},
      {"30",
       f::kTotalAdjustments,
       {"alimony_paid", "early_withdrawal_penalty", "half_se_tax", "health_insurance_deduction",
        "ira_deduction", "keogh", "other_adjustment", "spouse_ira_deduction", "spouse_keogh"}},
      {"35", f::kLine35, {"agi", "deductions"}},
      {"37", f::kTaxableIncome, {"exemption_amount", "line_35"}},
      {"38", f::kTax, {"form_8814_tax", "special_tax", "table_tax"}},
      {"40", f::kLine40, {"additional_taxes", "tax"}},
      {"45",
       f::kTotalCredits,
       {"child_care_credit", "elderly_credit", "foreign_tax_credit", "further_credits",
        "other_credits"}},
      {"46", f::kLine46, {"line_40", "total_credits"}},
      {"52",
       f::kTotalTax,
       {"advance_eic", "ira_tax", "line_46", "minimum_tax", "recapture_taxes", "se_tax",
        "tip_income_tax"}},
      {"60",
       f::kTotalPayments,
       {"eic", "estimated_payments", "excess_ss_tax", "extension_payment", "fuel_tax_credit",
        "ric_credit", "tax_withheld"}},
      {"64", f::kAmountOwed, {"estimated_tax_penalty", "total_payments", "total_tax"}},
  };
  for (const Row& row : rows) {
    // The rows share the same checks, so a failure would not tell which line it concerns without
    // the printed number.
    SCOPED_TRACE(row.number);
    const Explanation e = explain(r.d(), {k1040, 0, row.line.id});
    // explain changes a total to kDelivered only if copies deliver every source that holds an
    // amount. One typed source with an amount is enough to keep it kCalculated.
    EXPECT_EQ(e.how, Explanation::How::kCalculated);
    EXPECT_EQ(e.line.number, row.number);
    EXPECT_NE(e.line.amount, 0);
    std::vector<std::string> names;
    for (const NamedLine& n : e.from) names.push_back(n.name);
    // explain lists sources in the order the computation first read them. Sorting keeps the test
    // independent of that order.
    std::sort(names.begin(), names.end());
    // The whole lists are compared, so a source too many fails just as a missing one does.
    EXPECT_EQ(names, row.from);
  }
}

// Schedules' totals, and the Form 1040 lines the schedules feed.
struct SchedulesRig {
  SchedulesRig() {
    EXPECT_TRUE(rig.program->start_up());
    rig.program->prepare_new_return(1);
    rig.program->options().prefs[0] = 'N';
    Calc& c = d().calc();
    c.store_ch(k1040, f::kFilingStatus, '1');
    c.store_amount(k1040, f::kOtherWages, 30'000'00);
    put(fields::SchA::kFormType, {{fields::SchA::kRealEstateTaxes, 9'000'00},
                                  {fields::SchA::kMortgageInterestInstitutions, 6'000'00},
                                  {fields::SchA::kCashContributions, 1'500'00},
                                  {fields::SchA::kMedicalExpenses, 4'000'00},
                                  {fields::SchA::kMovingExpenses, 700'00},
                                  {fields::SchA::kCasualtyLosses, 300'00}});
    put(fields::SchB::kFormType, {{fields::SchB::kInterest1, 1'100'00},
                                  {fields::SchB::kInterest2, 200'00},
                                  {fields::SchB::kDividends1, 900'00},
                                  {fields::SchB::kDividends2, 100'00}});
    // The net profit is 20,000.00 less 3,000.00, or 17,000.00. It must not be zero, because a
    // copy's line without an amount is never named as delivering a Form 1040 line.
    put(fields::SchC::kFormType, {{fields::SchC::kGrossReceipts, 20'000'00},
                                  {fields::SchC::kAdvertising, 1'000'00},
                                  {fields::SchC::kSupplies, 2'000'00}});
    // Stored apart because put takes amounts only, and after put because that call attaches the
    // schedule.
    d().calc().store_ch(fields::SchC::kFormType, fields::SchC::kOwner, '1');
    // A short-term gain of 1,000.00 and a long-term gain of 4,000.00, so both parts of the net
    // hold an amount.
    put(fields::SchD::kFormType, {{fields::SchD::kSt1Price, 3'000'00},
                                  {fields::SchD::kSt1Cost, 2'000'00},
                                  {fields::SchD::kLt1Price, 9'000'00},
                                  {fields::SchD::kLt1Cost, 5'000'00}});
    put(fields::SchE::kFormType, {{fields::SchE::kARents, 12'000'00},
                                  {fields::SchE::kARepairs, 2'000'00},
                                  {fields::SchE::kATaxes, 1'000'00}});
    d().recalculate_all();
  }
  // Attaches the form first, then fills its lines. Each call asks for an attachment, so all the
  // amounts of one schedule belong in one call.
  void put(int t, std::initializer_list<std::pair<AmountField, int32_t>> lines) {
    rig.program->store().attach_automatically(t);
    for (const auto& [field, cents] : lines) d().calc().store_amount(t, field, cents);
  }
  Driver& d() { return rig.program->driver(); }
  LineRef line(int t, AnyField field) {
    return {t, rig.program->store().instance_of_copy(t, 1), field.id};
  }
  ComputeRig rig;
};

// Schedule SE's tax is worked out from lines 1 and 2 and the wages, not
// from its line 4: the computation keeps its running amounts to itself.
// Schedule B's line 2 adds the seller-financed interest to the payers'.
TEST(ExplainTableTest, TheSchedulesTotalsAndTheForm1040LinesTheyFeed) {
  // The rig puts no Schedule SE itself, so the rows that name it rely on a copy being there after
  // the recalculation.
  SchedulesRig r;
  namespace a = fields::SchA;
  namespace b = fields::SchB;
  namespace c = fields::SchC;
  namespace sd = fields::SchD;
  namespace e = fields::SchE;
  namespace se = fields::SchSE;
  struct Row {
    int type;
    AnyField line;
    const char* number;
    // The copy is 0 for a form that can have only one, hence Schedule A#0 but Schedule C#1. The
    // order is that of text, which puts dividends_10 before dividends_2.
    std::vector<std::string> from;  // form#copy:name
  } const rows[] = {
      {a::kFormType,
       a::kTotalItemized,
       "26",
       {"Schedule A#0:casualty_losses", "Schedule A#0:medical_deduction",
        "Schedule A#0:misc_deduction", "Schedule A#0:moving_expenses",
        "Schedule A#0:other_misc_deductions", "Schedule A#0:total_contributions",
        "Schedule A#0:total_interest", "Schedule A#0:total_taxes"}},
      {b::kFormType,
       b::kInterestSubtotal,
       "2",
       {"Schedule B#0:interest_1", "Schedule B#0:interest_2", "Schedule B#0:interest_3",
        "Schedule B#0:interest_4", "Schedule B#0:interest_5", "Schedule B#0:interest_6",
        "Schedule B#0:seller_financed_interest"}},
      {b::kFormType,
       b::kDividendsTotal,
       "6",
       {"Schedule B#0:dividends_1", "Schedule B#0:dividends_10", "Schedule B#0:dividends_2",
        "Schedule B#0:dividends_3", "Schedule B#0:dividends_4", "Schedule B#0:dividends_5",
        "Schedule B#0:dividends_6", "Schedule B#0:dividends_7", "Schedule B#0:dividends_8",
        "Schedule B#0:dividends_9"}},
      {c::kFormType,
       c::kNetProfit,
       "29",
       {"Schedule C#1:gross_income", "Schedule C#1:total_expenses"}},
      {sd::kFormType,
       sd::kNetCapital,
       "20",
       {"Schedule D#0:net_long_term", "Schedule D#0:net_short_term"}},
      {e::kFormType,
       e::kNetIncome,
       "26",
       {"Schedule E#1:total_income", "Schedule E#1:total_losses"}},
      {se::kFormType,
       se::kShortTax,
       "5",
       {"Schedule SE#1:short_business_profit", "Schedule SE#1:short_farm_profit",
        "Schedule SE#1:short_ss_wages"}},
      // Through the copy summary block, or read from the schedule itself.
      {k1040, f::kBusinessIncome, "12", {"Schedule C#1:net_profit"}},
      {k1040, f::kCapitalGain, "13", {"Schedule D#0:net_capital"}},
      {k1040, f::kLine18, "18", {"Schedule E#1:net_income"}},
      {k1040, f::kSeTax, "47", {"Schedule SE#1:short_tax", "Schedule SE#1:tax"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.number);
    // Form 1040 is instance 0. A schedule's index is looked up by its copy number, so the rows
    // don't depend on the order in which the rig attaches forms. An index that is not valid gives
    // kEmpty, which fails the check on how.
    const int instance =
        row.type == k1040 ? 0 : r.rig.program->store().instance_of_copy(row.type, 1);
    const Explanation x = explain(r.d(), {row.type, instance, row.line.id});
    EXPECT_TRUE(x.how == Explanation::How::kCalculated || x.how == Explanation::How::kDelivered);
    EXPECT_EQ(x.line.number, row.number);
    EXPECT_NE(x.line.amount, 0);
    std::vector<std::string> names;
    for (const NamedLine& n : x.from)
      names.push_back(n.form + "#" + std::to_string(n.copy) + ":" + n.name);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, row.from);
  }
}

}  // namespace
}  // namespace orvika
