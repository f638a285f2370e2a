// The form computations, one source each, and their registration with the
// driver. Each works on the current copy of its form (the driver has made
// it current) and on the main form record.
#pragma once

#include "compute/calc.h"
#include "form_fields.h"

namespace orvika {

class Driver;

// Whether the copies of form type t deliver Form 1040 line f (the catalogue's
// `delivers` lines); for the lines Form 1040 takes from those copies alone.
constexpr bool delivers(int t, AmountField f) {
  if (t < 0 || t >= static_cast<int>(fields::kDelivers1040.size())) return false;
  for (AmountField d : fields::kDelivers1040[static_cast<size_t>(t)])
    if (d.id == f.id) return true;
  return false;
}

// Form 1040, in two halves: income to adjusted gross income, then
// deductions, tax, credits, payments and the refund or amount owed.
void compute_f1040_income(Calc& c);
void compute_f1040_tax(Calc& c);

void compute_schedule_a(Calc& c);
void compute_schedule_b(Calc& c);
void compute_ira_worksheet(Calc& c);
void compute_schedule_se(Calc& c, int copy);
void compute_schedule_c(Calc& c, int copy);
void compute_schedule_f(Calc& c);
void compute_schedule_d(Calc& c);
void compute_sales_sheet(Calc& c, int form_type, int copy);
void compute_schedule_e(Calc& c, int copy);
void compute_schedule_e2(Calc& c);
void compute_partnership(Calc& c, int copy);
void compute_schedule_r(Calc& c);
void compute_w2(Calc& c, int copy);
void compute_w2p(Calc& c, int copy);
void compute_w2g(Calc& c, int copy);
void compute_dependents(Calc& c);
void compute_statement(Calc& c, int instance);
// Forms 8814 and 4797: carry the current copy's typed results to the copy
// summary block (Form 1040 runs after them).
void carry_f8814(Calc& c);
void carry_f4797(Calc& c);

// Registers every computation above by form type.
void register_computations(Driver& driver);

}  // namespace orvika
