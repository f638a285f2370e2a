#include "compute/computations.h"

namespace orvika {

// Not computed yet: filled in with the computation of these forms.
void compute_ira_worksheet(Calc&) {}

}  // namespace orvika
