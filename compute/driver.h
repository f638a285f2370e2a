// The recalculation driver: which computation runs for an instance, the
// chain from an edited form up to the main form, the whole return in two
// passes (each repeated until the return settles), and the tax summary of
// the status row as a value.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "compute/calc.h"

namespace orvika {

// A form computation; arg is the copy number, the instance index (statement
// form) or 0, by form type.
using Computation = std::function<void(Calc&, int arg)>;

// What the status row sums up of a return: Form 1040's total tax, the
// overpayment or else the amount owed (cents), and the top bracket.
struct TaxSummary {
  int32_t tax = 0;
  int32_t overpaid = 0;
  int32_t owed = 0;
  int32_t bracket = 0;  // tenths of a percent
  bool operator==(const TaxSummary&) const = default;
};

// The summary as the status row shows it: "TAX = ... OWE = ... BRACKET = ...%".
std::string tax_summary_text(const TaxSummary& summary);

class Driver {
 public:
  // The most passes a recalculation makes (why it is enough: driver.cc).
  static constexpr int kMaxPasses = 12;

  Driver(Forms& forms, InstanceStore& store, ReturnState& ret, Options& options);

  // Types without a computation of their own run the main form's.
  void set_computation(int t, Computation fn) { computations_[t] = std::move(fn); }

  // Both repeat their passes until Form 1040 and the copy summary block
  // stop changing, so that what is shown, saved and printed agrees.
  void recalculate_chain(int instance);
  void recalculate_all();
  TaxSummary tax_summary();

  void compute_instance(int instance);
  // Selects the instance's type and makes the instance its current copy;
  // false when the copy could not be brought into memory (message 19).
  bool context_switch(int instance);

  Calc& calc() { return calc_; }
  // How many times each form type's computation ran (for tests).
  const std::array<int, kFormTypes>& runs() const { return runs_; }

 private:
  // Runs pass until a run of it changes neither Form 1040 nor the copy
  // summary block, a bounded number of times.
  void settle(const std::function<void()>& pass);

  Forms& forms_;
  InstanceStore& store_;
  ReturnState& ret_;
  Calc calc_;
  std::array<Computation, kFormTypes> computations_{};
  std::array<int, kFormTypes> runs_{};
  // Form 1040's values before a pass, kept between passes.
  std::vector<uint8_t> settled_main_;
};

}  // namespace orvika
