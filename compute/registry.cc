#include "compute/computations.h"
#include "compute/driver.h"

namespace orvika {

void register_computations(Driver& d) {
  d.set_computation(1, [](Calc& c, int) {
    compute_f1040_income(c);
    compute_f1040_tax(c);
  });
  d.set_computation(2, [](Calc& c, int) { compute_schedule_a(c); });
  d.set_computation(3, [](Calc& c, int) { compute_schedule_b(c); });
  d.set_computation(5, [](Calc& c, int copy) { compute_schedule_c(c, copy); });
  d.set_computation(6, [](Calc& c, int) { compute_schedule_d(c); });
  d.set_computation(7, [](Calc& c, int copy) { compute_sales_sheet(c, 7, copy); });
  d.set_computation(8, [](Calc& c, int copy) { compute_sales_sheet(c, 8, copy); });
  d.set_computation(9, [](Calc& c, int copy) { compute_schedule_e(c, copy); });
  d.set_computation(10, [](Calc& c, int) { compute_schedule_e2(c); });
  d.set_computation(11, [](Calc& c, int) { compute_schedule_f(c); });
  d.set_computation(13, [](Calc& c, int) { compute_schedule_r(c); });
  d.set_computation(14, [](Calc& c, int copy) { compute_schedule_se(c, copy); });
  // Types without a computation of their own run Form 1040's; these two
  // first carry their typed results to the copy summary block.
  d.set_computation(26, [](Calc& c, int) {
    carry_f4797(c);
    compute_f1040_income(c);
    compute_f1040_tax(c);
  });
  d.set_computation(35, [](Calc& c, int) {
    carry_f8814(c);
    compute_f1040_income(c);
    compute_f1040_tax(c);
  });
  d.set_computation(41, [](Calc& c, int instance) { compute_statement(c, instance); });
  d.set_computation(42, [](Calc& c, int) { compute_dependents(c); });
  d.set_computation(43, [](Calc& c, int copy) { compute_w2(c, copy); });
  d.set_computation(44, [](Calc& c, int copy) { compute_w2p(c, copy); });
  d.set_computation(45, [](Calc& c, int copy) { compute_w2g(c, copy); });
  d.set_computation(46, [](Calc& c, int copy) { compute_partnership(c, copy); });
  d.set_computation(47, [](Calc& c, int) { compute_ira_worksheet(c); });
}

}  // namespace orvika
