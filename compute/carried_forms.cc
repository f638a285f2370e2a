// Forms worked out on paper whose results are typed into a few lines: the
// lines of the current copy are carried to their slots of the copy summary
// block, where Form 1040 and Schedule D read them.
#include "compute/computations.h"
#include "compute/summary_layout.h"
#include "form_fields.h"

namespace orvika {

namespace {

namespace f8814 = fields::F8814;
namespace f4797 = fields::F4797;

constexpr int kF8814Copies = f8814::kMaxCopies;

// The copy number of the instance the driver made current for type t, or 0.
int held_copy(Calc& c, int t) {
  const int held = c.forms().type(t).held;
  if (held <= 0 || held >= kMaxInstances) return 0;
  const InstanceRecord& r = c.ret().instances.table[held];
  return r.form_type == t ? r.copy : 0;
}

}  // namespace

void carry_f8814(Calc& c) {
  const int copy = held_copy(c, f8814::kFormType);
  if (copy < 1 || copy > kF8814Copies) return;
  SummaryAccess s = c.summary();
  s.set_long(layout::kF8814Income + 4 * (copy - 1),
             c.amount(f8814::kFormType, f8814::kLine22Amount));
  s.set_long(layout::kF8814Tax + 4 * (copy - 1), c.amount(f8814::kFormType, f8814::kTax));
}

void carry_f4797(Calc& c) {
  if (held_copy(c, f4797::kFormType) != 1) return;
  c.summary().set_long(layout::kF4797ScheduleDGain,
                       c.amount(f4797::kFormType, f4797::kScheduleDGain));
}

}  // namespace orvika
