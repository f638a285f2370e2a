#include "compute/computations.h"

namespace orvika {

// Not computed yet: filled in with the computation of these forms.
void compute_schedule_a(Calc&) {}
void compute_schedule_b(Calc&) {}

}  // namespace orvika
