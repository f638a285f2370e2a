#include "compute/driver.h"

#include <algorithm>
#include <span>

#include "base/amount_format.h"
#include "form_fields.h"

namespace orvika {

namespace {

namespace f1040 = fields::F1040;

// Driver::kMaxPasses: how many passes a recalculation may take to settle.
// Form 1040 reads a few
// of its lines before it works them out in the same pass: the IRA
// worksheet reads line 23, line 18 adds up the Schedule E copies before it
// visits them. Each such read is one pass behind, and none of them feeds
// another except the IRA deduction and the taxable social security
// benefits, which feed each other through lines 23 and 30. There a change
// comes back at most 22.5% x 50% of its size, so it has shrunk below a cent
// well within the bound from any amount a return can hold; the bound only
// stops a see-saw of rounding steps from running for ever.

}  // namespace

Driver::Driver(Forms& forms, InstanceStore& store, ReturnState& ret, Options& options)
    : forms_(forms), store_(store), ret_(ret), calc_(forms, store, ret, options) {
  calc_.set_switcher([this](int i) { context_switch(i); });
}

bool Driver::context_switch(int instance) {
  const InstanceRecord& r = ret_.instances.table[instance];
  forms_.select_form_type(r.form_type);
  return store_.make_instance_current(r.form_type, instance) == 1;
}

void Driver::compute_instance(int instance) {
  const InstanceRecord& r = ret_.instances.table[instance];
  int t = r.form_type;
  if (t <= 0 || t >= kFormTypes) return;
  int arg = 0;
  switch (fields::kComputeArg[static_cast<size_t>(t)]) {
    case 1:
      arg = r.copy;
      break;
    case 2:
      arg = instance;
      break;
    default:
      break;
  }
  CalcObserver* observer = calc_.observer();
  if (observer != nullptr) observer->run_starts(instance);
  if (computations_[t]) {
    ++runs_[t];
    computations_[t](calc_, arg);
  } else if (computations_[f1040::kFormType]) {
    ++runs_[f1040::kFormType];
    computations_[f1040::kFormType](calc_, 0);
  }
  if (observer != nullptr) observer->run_ends(instance);
}

void Driver::settle(const std::function<void()>& pass) {
  // What the forms read of each other: Form 1040's values and the copy
  // summary block, as they were before the pass.
  const std::span<const uint8_t> main = forms_.values().main_record();
  for (int n = 0; n < kMaxPasses; ++n) {
    settled_main_.assign(main.begin(), main.end());
    const auto summary = ret_.summary.bytes;
    pass();
    // A pass that read only settled values changes nothing.
    if (std::ranges::equal(main, settled_main_) && ret_.summary.bytes == summary) return;
  }
}

void Driver::recalculate_chain(int instance) {
  const int start = instance;
  Instances& in = ret_.instances;
  settle([&] {
    int i = instance;
    for (int steps = 0; steps <= kMaxInstances; ++steps) {
      if (i < 0 || i >= kMaxInstances || in.table[i].form_type == 0) break;
      // A copy that did not come into memory is not computed from another's values.
      if (context_switch(i)) compute_instance(i);
      const InstanceRecord& r = in.table[i];
      if (is_main_type(r.form_type)) break;
      i = is_main_type(r.parent_type) || r.parent_type == 0
              ? 0
              : store_.instance_of_copy(r.parent_type, r.parent_copy);
    }
  });
  if (start >= 0 && start < kMaxInstances && in.table[start].form_type != 0) {
    int t = in.table[start].form_type;
    forms_.load_screen(t);
    forms_.select_form_type(t);
    store_.make_instance_current(t, start);
  }
}

void Driver::recalculate_all() {
  const int last = ret_.instances.highest;
  settle([&] {
    for (int i = last; i >= 0; --i) {
      if (ret_.instances.table[i].form_type == 0) continue;
      if (context_switch(i)) compute_instance(i);
    }
    for (int i = 1; i <= last; ++i) {
      if (ret_.instances.table[i].form_type == 0) continue;
      if (context_switch(i)) compute_instance(i);
    }
  });
}

TaxSummary Driver::tax_summary() {
  return {calc_.amount(f1040::kFormType, f1040::kTotalTax),
          calc_.amount(f1040::kFormType, f1040::kOverpaid),
          calc_.amount(f1040::kFormType, f1040::kAmountOwed), static_cast<int32_t>(calc_.marginal)};
}

std::string tax_summary_text(const TaxSummary& summary) {
  std::string text = "TAX = " + format_amount(summary.tax, 10, 2);
  if (summary.overpaid > 0) {
    text += " OVERPD= " + format_amount(summary.overpaid, 10, 2);
  } else {
    text += " OWE = " + format_amount(summary.owed, 10, 2);
  }
  text += " BRACKET = " + format_amount(summary.bracket, 4, 1) + "%";
  return text;
}

}  // namespace orvika
