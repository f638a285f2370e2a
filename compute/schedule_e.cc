#include "compute/computations.h"

namespace orvika {

// Not computed yet: filled in with the computation of these forms.
void compute_schedule_e(Calc&, int) {}

}  // namespace orvika
