/*
 * Checks that a line of a computed return can be explained (how its value came about and which
 * lines fed it) and found from a typed reference. Each test builds its own ExplainRig, whose
 * constructor starts the program, enters a filing status and two amounts and recalculates, so
 * explain() has a computed return to work on. One test compares the return's bytes before and
 * after, since explaining must leave it unchanged.
 */
#include "review/explain.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "compute/compute_rig.h"
#include "form_fields.h"

namespace orvika {
namespace {

namespace f = fields::F1040;
constexpr int k1040 = f::kFormType;

struct ExplainRig {
  ExplainRig() {
    EXPECT_TRUE(rig.program->start_up());
    rig.program->prepare_new_return(1);
    Calc& c = d().calc();
    c.store_ch(k1040, f::kFilingStatus, '1');
    // Amounts are in cents: 50,000.00 here and 1,200.00 on the next line.
    c.store_amount(k1040, f::kOtherWages, 5000000);
    c.store_amount(k1040, f::kTaxableInterest, 120000);
    d().recalculate_all();
  }
  Driver& d() { return rig.program->driver(); }
  LineRef line(auto field) { return {k1040, 0, AnyField(field).id}; }
  // Sorted, so that a test does not depend on the order in which explain() lists the sources.
  std::vector<std::string> sources(auto field) {
    std::vector<std::string> names;
    for (const NamedLine& n : explain(d(), line(field)).from) names.push_back(n.name);
    std::sort(names.begin(), names.end());
    return names;
  }
  ComputeRig rig;
};

TEST(ExplainTest, ACalculatedLineNamesItsDirectSourcesOnly) {
  ExplainRig r;
  const Explanation e = explain(r.d(), r.line(f::kTaxableInterest));
  EXPECT_EQ(e.how, Explanation::How::kTyped);
  EXPECT_EQ(e.line.amount, 120000);
  EXPECT_EQ(e.line.form, "Form 1040");

  const Explanation taxable = explain(r.d(), r.line(f::kTaxableIncome));
  EXPECT_EQ(taxable.how, Explanation::How::kCalculated);
  EXPECT_EQ(taxable.line.number, "37");
  EXPECT_EQ(taxable.line.label, "Taxable income: line 35 less line 36");
  EXPECT_EQ(taxable.rule, "Taxable income: line 35 minus line 36, not less than zero.");
  EXPECT_EQ(r.sources(f::kTaxableIncome),
            (std::vector<std::string>{"exemption_amount", "line_35"}));
}

TEST(ExplainTest, TheReturnIsTheSameAfterAnExplanation) {
  ExplainRig r;
  Forms& forms = r.rig.program->forms();
  const auto main = forms.values().main_record();
  const std::vector<uint8_t> before(main.begin(), main.end());
  // Runs after the copy was taken, so this second recalculation must also reproduce the main
  // record byte for byte.
  r.d().recalculate_all();
  const auto summary = r.rig.program->return_state().summary.bytes;
  for (auto field : {f::kTaxableIncome, f::kLine35, f::kAgi, f::kTotalIncome}) {
    explain(r.d(), r.line(field));
    EXPECT_EQ(r.rig.program->return_state().instances.highest, 0) << field.id;  // no copy added
  }
  const auto after = forms.values().main_record();
  EXPECT_TRUE(std::equal(before.begin(), before.end(), after.begin(), after.end()));
  const auto& now = r.rig.program->return_state().summary.bytes;
  for (size_t k = 0; k < now.size(); ++k) EXPECT_EQ(now[k], summary[k]) << "summary byte " << k;
}

TEST(ExplainTest, LinesByPrintedNumberOrName) {
  ExplainRig r;
  std::string error;
  const auto by_number = parse_line(r.d(), "1040:37", error);
  ASSERT_TRUE(by_number) << error;
  EXPECT_EQ(by_number->field, AnyField(f::kTaxableIncome).id);
  const auto by_name = parse_line(r.d(), "1040:taxable_income", error);
  ASSERT_TRUE(by_name) << error;
  EXPECT_EQ(*by_name, *by_number);
  // In turn: no colon, no line after it, an unknown line, an unknown form, a W-2 the rig never
  // adds, and an instance that is not a number.
  for (const char* bad : {"1040", "1040:", "1040:999", "XYZ:1", "W-2#2:1", "1040#x:3"})
    EXPECT_FALSE(parse_line(r.d(), bad, error)) << bad;
}

}  // namespace
}  // namespace orvika
