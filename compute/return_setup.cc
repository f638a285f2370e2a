#include "compute/return_setup.h"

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

void prepare_new_return(Forms&, InstanceStore& store, ReturnState&, int t) {
  store.start_new_return(t);
}

}  // namespace orvika
