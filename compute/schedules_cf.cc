#include "compute/computations.h"

namespace orvika {

// Not computed yet: filled in with the computation of these forms.
void compute_schedule_c(Calc&, int) {}
void compute_schedule_f(Calc&) {}

}  // namespace orvika
