// Emptying the return in memory and starting a new one: what a new return,
// a load and the computation tests begin from.
#pragma once

#include "forms/forms.h"
#include "forms/instance_store.h"
#include "forms/return_state.h"

namespace orvika {

// No copies of any form and no return in memory (an empty instance table);
// the per-copy results of the copy summary block blank (the return-wide
// totals are refilled by the computation); no name.
void clear_return_storage(Forms& forms, ReturnState& ret);

// Instance 0 becomes main form t with blank values, the only instance (the
// store's new return).
void prepare_new_return(Forms& forms, InstanceStore& store, ReturnState& ret, int t);

}  // namespace orvika
