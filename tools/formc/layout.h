// Binding tables: where each field of a bound form keeps its value. Explicit
// bindings ("bind OFFSET" in the form's own area, "bind main:OFFSET" in the
// main form record) are placed first; every other field then takes the first
// gap of its value size in the own area, in field order.
#pragma once

#include <cstdint>
#include <vector>

#include "base/data_limits.h"
#include "tools/formc/source.h"

namespace orvika::formc {

inline constexpr int kMainRecord = limits::kMainRecord;

struct Slot {
  bool main_record = false;
  uint16_t offset = 0;
};

struct Layout {
  bool bound = false;  // the screen has a data area and so a binding table
  std::vector<Slot> table;
};

bool lay_out(const ScreenSrc& s, Layout* out, Diagnostics* errors);

}  // namespace orvika::formc
