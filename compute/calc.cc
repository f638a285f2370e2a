/*
 * Does the parts of Calc that are not inline: texts, rounding, percentages and sums over copies.
 * Computations reach the return's values through views, and a replay stops before anything is
 * stored. Amounts are worked out in a wider type and limited to 32 bits at the end.
 */
#include "compute/calc.h"

#include <algorithm>
#include <string_view>

#include "base/amount.h"

namespace orvika {

int32_t clamp_amount(int64_t v) {
  if (v > INT32_MAX) return INT32_MAX;
  if (v < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(v);
}

std::string Calc::text(int t, TextField f, int width) {
  std::string s = view(t).text(f);
  s.resize(static_cast<size_t>(width), ' ');
  return s;
}

void Calc::store_text(int t, TextField f, const std::string& s, int width) {
  if (replaying_) return;
  // Cut to the width the computation gives, blank up to the line's own.
  view(t).set_text(f, std::string_view(s).substr(0, static_cast<size_t>(std::max(width, 0))));
}

void Calc::set_text(int t, TextField f, const std::string& s, int width) {
  if (!flagged(t, f)) store_text(t, f, s, width);
}

void Calc::attach_automatically(int t) {
  if (!replaying_) store_.attach_automatically(t);
}

int32_t Calc::round_to_dollars(int32_t cents, bool whole_dollars) {
  return round_to_whole_dollars(cents, whole_dollars);
}

int32_t Calc::percent_of(int32_t amount, int32_t rate) const {
  double p = static_cast<double>(amount) * static_cast<double>(rate) / 10000.0;
  // The cast drops the fraction, so half a cent is added away from zero first: 50 at rate 2700 is
  // 13.5 and becomes 14.
  p = p > 0 ? p + 0.5 : p - 0.5;
  // Limited before the cast, which is undefined for values outside int32_t.
  if (p > INT32_MAX) p = INT32_MAX;
  if (p < INT32_MIN) p = INT32_MIN;
  return round(static_cast<int32_t>(p));
}

int32_t Calc::sum_attached_copies(int t, int parent_type, int parent_copy, int offset) {
  int64_t sum = 0;
  int n = copies(t);
  for (int copy = 1; copy <= n; ++copy) {
    int i = store_.instance_of_copy(t, copy);
    if (i < 0 || i >= kMaxInstances) continue;
    const InstanceRecord& r = ret_.instances.table[i];
    if (r.parent_type == parent_type && r.parent_copy == parent_copy) {
      // Copy 3 reads offset + 8; an element reaching past the block is skipped.
      int at_offset = offset + 4 * (copy - 1);
      if (at_offset + 4 <= kCopySummarySize) sum += summary().get_long(at_offset);
    }
  }
  return clamp_amount(sum);
}

}  // namespace orvika
