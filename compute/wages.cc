#include "compute/computations.h"

namespace orvika {

// Not computed yet: filled in with the computation of these forms.
void compute_w2(Calc&, int) {}
void compute_w2p(Calc&, int) {}
void compute_w2g(Calc&, int) {}
void compute_dependents(Calc&) {}
void compute_statement(Calc&, int) {}

}  // namespace orvika
