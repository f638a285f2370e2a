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
constexpr int k1040 = f::kFormType;

// A single filer with income on many lines, adjustments, typed credits,
// further taxes and payments, so that no floor at zero hides a source.
struct TableRig {
  TableRig() {
    EXPECT_TRUE(rig.program->start_up());
    rig.program->prepare_new_return(1);
    Calc& c = d().calc();
    c.store_ch(k1040, f::kFilingStatus, '1');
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
    d().recalculate_all();
  }
  Driver& d() { return rig.program->driver(); }
  ComputeRig rig;
};

// Line 32 has no field: line 35 takes line 31 for it. Lines 31 and 35 are
// not in the table: the computation works them out from the income lines
// and from both deductions rather than from lines 23 and 34.
TEST(ExplainTableTest, EachTotalLineNamesTheLinesTheFormComputesItFrom) {
  TableRig r;
  struct Row {
    const char* number;
    AmountField line;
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
    SCOPED_TRACE(row.number);
    const Explanation e = explain(r.d(), {k1040, 0, row.line.id});
    EXPECT_EQ(e.how, Explanation::How::kCalculated);
    EXPECT_EQ(e.line.number, row.number);
    EXPECT_NE(e.line.amount, 0);
    std::vector<std::string> names;
    for (const NamedLine& n : e.from) names.push_back(n.name);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, row.from);
  }
}

}  // namespace
}  // namespace orvika
