#include "compute/return_setup.h"

#include <cstring>

#include "compute/copy_regions.h"
#include "form_fields.h"

namespace orvika {

void clear_return_storage(Forms& forms, ReturnState& ret) {
  for (int t = 1; t < kFormTypes; ++t) {
    FormType& ft = forms.type(t);
    ft.instances = ft.first = ft.last = ft.held = 0;
  }
  namespace f = fields;
  for (int t : {f::SchC::kFormType, f::SalesSheet::kFormType, form_types::kShortTermSales,
                f::SchE::kFormType, f::SchSE::kFormType, f::W2::kFormType, f::W2P::kFormType,
                f::Partnerships::kFormType})
    blank_copy_elements(ret.summary, t, forms.type(t).max_copies);
  ret.clear_name();
  // No main form: until a new return or a load fills it there is no return
  // in memory, never a table whose copies are gone.
  ret.instances = Instances{};
}

void prepare_new_return(Forms& forms, InstanceStore& store, ReturnState& ret, int t) {
  for (int i = 1; i < kFormTypes; ++i) {
    FormType& ft = forms.type(i);
    ft.instances = ft.first = ft.last = ft.held = 0;
  }
  ret.instances.highest = 0;
  forms.forget_loaded();
  forms.type(t).instances = 0;
  forms.load_screen(t);
  store.clear_form_values(t);
  InstanceRecord& r = ret.instances.table[0];
  r = InstanceRecord{};
  r.form_type = static_cast<uint8_t>(t);
  r.copy = 1;
  std::memcpy(r.parent_label, "   ", 4);
  std::memset(r.description, ' ', 20);
  r.first_chained = r.prev_sibling = r.next_sibling = kNone;
  r.work_pos_low = r.work_pos_high = 0xffff;
}

}  // namespace orvika
