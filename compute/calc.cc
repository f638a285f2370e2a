#include "compute/calc.h"

#include <cstring>

#include "base/amount.h"
#include "screen/painter.h"

namespace orvika {

int32_t clamp_amount(int64_t v) {
  if (v > INT32_MAX) return INT32_MAX;
  if (v < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(v);
}

int32_t Calc::amount(int t, int f) { return load_i32(at(t, f)); }

char Calc::ch(int t, int f) {
  uint8_t* p = at(t, f);
  return p ? static_cast<char>(*p) : ' ';
}

int16_t Calc::count(int t, int f) { return load_i16(at(t, f)); }

std::string Calc::text(int t, int f, int width) {
  std::string s(width, ' ');
  if (uint8_t* p = at(t, f)) {
    for (int i = 0; i < width && p[i]; ++i) s[i] = static_cast<char>(p[i]);
  }
  return s;
}

bool Calc::flagged(int t, int f) {
  uint8_t* flags = forms_.type_flags(t);
  return flags && f >= 0 && f < kMaxFields && flags[f] != 0;
}

void Calc::store_amount(int t, int f, int32_t v) { store_i32(at(t, f), v); }

void Calc::store_ch(int t, int f, char c) {
  if (uint8_t* p = at(t, f)) *p = static_cast<uint8_t>(c);
}

void Calc::store_count(int t, int f, int16_t v) { store_i16(at(t, f), v); }

void Calc::store_text(int t, int f, const std::string& s, int width) {
  uint8_t* p = at(t, f);
  if (!p) return;
  for (int i = 0; i < width; ++i)
    p[i] = static_cast<uint8_t>(i < static_cast<int>(s.size()) ? s[i] : ' ');
  p[width] = 0;
}

void Calc::set_amount(int t, int f, int32_t v) {
  if (!flagged(t, f)) store_amount(t, f, v);
}

void Calc::set_ch(int t, int f, char c) {
  if (!flagged(t, f)) store_ch(t, f, c);
}

void Calc::set_count(int t, int f, int16_t v) {
  if (!flagged(t, f)) store_count(t, f, v);
}

void Calc::set_text(int t, int f, const std::string& s, int width) {
  if (!flagged(t, f)) store_text(t, f, s, width);
}

int32_t Calc::round_to_dollars(int32_t cents, bool whole_dollars) {
  return round_to_whole_dollars(cents, whole_dollars);
}

int32_t Calc::percent_of(int32_t amount, int32_t rate) const {
  double p = static_cast<double>(amount) * static_cast<double>(rate) / 10000.0;
  p = p > 0 ? p + 0.5 : p - 0.5;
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
      int at_offset = offset + 4 * (copy - 1);
      if (at_offset + 4 <= kCopySummarySize) sum += ret_.summary.get_long(at_offset);
    }
  }
  return clamp_amount(sum);
}

}  // namespace orvika
