// What a form computation works on: the values and line flags of every form
// type's current copy, the main form record, the copy summary block and the
// shared rounding rules. A computation stores a calculated line only while
// its flag byte is 0 ("unless flagged"); lines that are always calculated use
// the store_ calls.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "base/options.h"
#include "compute/f1040_constants.h"
#include "forms/copy_summary.h"
#include "forms/forms.h"
#include "forms/instance_store.h"
#include "forms/return_state.h"

namespace orvika {

// Watches a recalculation from inside Calc, where every computation reads
// and stores its values: for finding which lines a line was calculated
// from. Null in a normal run. Amounts, counts and one-character lines are
// passed as 32-bit values.
class CalcObserver {
 public:
  virtual ~CalcObserver() = default;
  // The driver starts and ends the computation run of an instance.
  virtual void run_starts(int instance) = 0;
  virtual void run_ends(int instance) = 0;
  // A read of field f of instance i (of type t); the value returned is what
  // the computation sees.
  virtual int32_t read(int t, int i, int f, bool amount, int32_t value) = 0;
  virtual void stored(int t, int i, int f, int32_t value) = 0;
  // A long of the copy summary block, read or filled at a byte offset: how
  // the copies' results reach the forms above them.
  virtual int32_t summary_read(int /*offset*/, int32_t value) { return value; }
  virtual void summary_stored(int /*offset*/, int32_t /*value*/) {}
};

// The copy summary block as a computation reads and fills it: its longs pass
// the observer, like the lines' values do.
class SummaryAccess {
 public:
  SummaryAccess(CopySummary& summary, CalcObserver* observer)
      : summary_(summary), observer_(observer) {}
  int32_t get_long(int offset) const {
    const int32_t v = summary_.get_long(offset);
    return observer_ == nullptr ? v : observer_->summary_read(offset, v);
  }
  void set_long(int offset, int32_t v) {
    summary_.set_long(offset, v);
    if (observer_ != nullptr) observer_->summary_stored(offset, v);
  }
  int16_t get_short(int offset) const { return summary_.get_short(offset); }
  void set_short(int offset, int16_t v) { summary_.set_short(offset, v); }
  char get_char(int offset) const { return summary_.get_char(offset); }
  void set_char(int offset, char c) { summary_.set_char(offset, c); }

 private:
  CopySummary& summary_;
  CalcObserver* observer_;
};

class Calc {
 public:
  Calc(Forms& forms, InstanceStore& store, ReturnState& ret, Options& options)
      : forms_(forms), store_(store), ret_(ret), options_(options) {}

  // Field f of form type t, in t's current copy, through the view of its
  // values; f's generated name picks the accessor of its kind. Texts are cut to the width given
  // and blank-padded to the line's own width.
  int32_t amount(int t, AmountField f);
  char ch(int t, CharField f);
  int16_t count(int t, CountField f);
  std::string text(int t, TextField f, int width);  // blank-padded to width
  bool flagged(int t, AnyField f);

  // Unless flagged.
  void set_amount(int t, AmountField f, int32_t v);
  void set_ch(int t, CharField f, char c);
  void set_count(int t, CountField f, int16_t v);
  void set_text(int t, TextField f, const std::string& s, int width);
  // Always calculated.
  void store_amount(int t, AmountField f, int32_t v);
  void store_ch(int t, CharField f, char c);
  void store_count(int t, CountField f, int16_t v);
  void store_text(int t, TextField f, const std::string& s, int width);

  // amount x rate / 10000 (rate in hundredths of a percent), halves away
  // from zero, then the whole-dollar rounding.
  int32_t percent_of(int32_t amount, int32_t rate) const;
  int32_t round(int32_t cents) const { return round_to_dollars(cents, options_.whole_dollars()); }
  static int32_t round_to_dollars(int32_t cents, bool whole_dollars);

  // Adds element (copy - 1) of the array of longs at offset for every copy
  // of t that hangs under the instance of (parent_type, parent_copy).
  int32_t sum_attached_copies(int t, int parent_type, int parent_copy, int offset);

  int copies(int t) const { return forms_.type(t).instances; }
  SummaryAccess summary() { return {ret_.summary, observer_}; }
  ReturnState& ret() { return ret_; }
  Options& options() { return options_; }
  Forms& forms() { return forms_; }
  InstanceStore& store() { return store_; }

  // Makes an instance the current copy of its type (the driver's context
  // switch), for computations that visit other copies.
  void switch_to(int instance) {
    if (switcher_) switcher_(instance);
  }
  void set_switcher(std::function<void(int)> fn) { switcher_ = std::move(fn); }

  // A replaying observer sees every store, but no store reaches the return
  // and no copy is attached: a replay reruns a computation to see what it
  // would store, and must leave the return as it was.
  void set_observer(CalcObserver* observer, bool replaying = false) {
    observer_ = observer;
    replaying_ = observer != nullptr && replaying;
  }
  CalcObserver* observer() const { return observer_; }
  bool replaying() const { return replaying_; }

  // Attaches a copy of t as the computation asks (none while replaying).
  void attach_automatically(int t);

  float marginal = 0.0f;  // marginal bracket value of the last tax computed
  // Worked out by the first half of the Form 1040 computation.
  F1040Values f1040;

 private:
  FormView view(int t) { return forms_.values().view(t); }
  int held(int t) const { return forms_.type(t).held; }

  Forms& forms_;
  InstanceStore& store_;
  ReturnState& ret_;
  Options& options_;
  std::function<void(int)> switcher_;
  CalcObserver* observer_ = nullptr;
  bool replaying_ = false;
};

// The reads and stores are inline: every computation makes many.
inline int32_t Calc::amount(int t, AmountField f) {
  const int32_t v = view(t).amount(f);
  return observer_ == nullptr ? v : observer_->read(t, held(t), f.id, true, v);
}

inline char Calc::ch(int t, CharField f) {
  const char v = view(t).ch(f);
  return observer_ == nullptr ? v : static_cast<char>(observer_->read(t, held(t), f.id, false, v));
}

inline int16_t Calc::count(int t, CountField f) {
  const int16_t v = view(t).count(f);
  return observer_ == nullptr ? v
                              : static_cast<int16_t>(observer_->read(t, held(t), f.id, true, v));
}

inline bool Calc::flagged(int t, AnyField f) { return view(t).flagged(f); }

inline void Calc::store_amount(int t, AmountField f, int32_t v) {
  if (!replaying_) view(t).set_amount(f, v);
  if (observer_ != nullptr) observer_->stored(t, held(t), f.id, v);
}

inline void Calc::store_ch(int t, CharField f, char c) {
  if (!replaying_) view(t).set_ch(f, c);
  if (observer_ != nullptr) observer_->stored(t, held(t), f.id, c);
}

inline void Calc::store_count(int t, CountField f, int16_t v) {
  if (!replaying_) view(t).set_count(f, v);
  if (observer_ != nullptr) observer_->stored(t, held(t), f.id, v);
}

inline void Calc::set_amount(int t, AmountField f, int32_t v) {
  if (!flagged(t, f)) store_amount(t, f, v);
}

inline void Calc::set_ch(int t, CharField f, char c) {
  if (!flagged(t, f)) store_ch(t, f, c);
}

inline void Calc::set_count(int t, CountField f, int16_t v) {
  if (!flagged(t, f)) store_count(t, f, v);
}

// Clamps a 64-bit intermediate into the 32-bit amount range.
int32_t clamp_amount(int64_t v);

}  // namespace orvika
