/*
 * Fills the driver's table that pairs a form type with the computation to run for it. Each entry
 * is a small lambda that fits a compute function to one common signature, Calc and an integer.
 * Some entries pass the integer on as a copy number, the Statement entry takes it as an instance,
 * and the others ignore it.
 */
#include "compute/computations.h"
#include "compute/driver.h"
#include "form_fields.h"

namespace orvika {

void register_computations(Driver& d) {
  namespace f = fields;
  // Income goes before tax here and in the two other entries that run the Form 1040 pair; keep
  // that order.
  d.set_computation(f::F1040::kFormType, [](Calc& c, int) {
    compute_f1040_income(c);
    compute_f1040_tax(c);
  });
  d.set_computation(f::SchA::kFormType, [](Calc& c, int) { compute_schedule_a(c); });
  d.set_computation(f::SchB::kFormType, [](Calc& c, int) { compute_schedule_b(c); });
  d.set_computation(f::SchC::kFormType, [](Calc& c, int copy) { compute_schedule_c(c, copy); });
  d.set_computation(f::SchD::kFormType, [](Calc& c, int) { compute_schedule_d(c); });
  // The sheet type is captured by value because the loop variable is gone by the time the driver
  // calls the lambda.
  for (int sheet : {f::SalesSheet::kFormType, form_types::kShortTermSales}) {
    d.set_computation(sheet, [sheet](Calc& c, int copy) { compute_sales_sheet(c, sheet, copy); });
  }
  d.set_computation(f::SchE::kFormType, [](Calc& c, int copy) { compute_schedule_e(c, copy); });
  d.set_computation(f::SchE2::kFormType, [](Calc& c, int) { compute_schedule_e2(c); });
  d.set_computation(f::SchF::kFormType, [](Calc& c, int) { compute_schedule_f(c); });
  d.set_computation(f::SchR::kFormType, [](Calc& c, int) { compute_schedule_r(c); });
  d.set_computation(f::SchSE::kFormType, [](Calc& c, int copy) { compute_schedule_se(c, copy); });
  // Types without a computation of their own run Form 1040's; these two
  // first carry their typed results to the copy summary block.
  d.set_computation(f::F4797::kFormType, [](Calc& c, int) {
    // The carry comes first so that the Form 1040 pass after it finds the amounts of this run in
    // the summary block.
    carry_f4797(c);
    compute_f1040_income(c);
    compute_f1040_tax(c);
  });
  d.set_computation(f::F8814::kFormType, [](Calc& c, int) {
    carry_f8814(c);
    compute_f1040_income(c);
    compute_f1040_tax(c);
  });
  d.set_computation(f::Statement::kFormType,
                    [](Calc& c, int instance) { compute_statement(c, instance); });
  d.set_computation(f::Dependents::kFormType, [](Calc& c, int) { compute_dependents(c); });
  d.set_computation(f::W2::kFormType, [](Calc& c, int copy) { compute_w2(c, copy); });
  d.set_computation(f::W2P::kFormType, [](Calc& c, int copy) { compute_w2p(c, copy); });
  d.set_computation(f::W2G::kFormType, [](Calc& c, int copy) { compute_w2g(c, copy); });
  d.set_computation(f::Partnerships::kFormType,
                    [](Calc& c, int copy) { compute_partnership(c, copy); });
  d.set_computation(f::IraWorksheet::kFormType, [](Calc& c, int) { compute_ira_worksheet(c); });
}

}  // namespace orvika
