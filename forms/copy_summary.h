// The copy summary block: per-copy results and return-wide totals that the
// form computations fill and the forms above them read, saved with the
// return as one piece. Offsets are bytes from the start of the block;
// amounts are little-endian signed 32-bit cents.
#pragma once

#include <array>
#include <cstdint>

#include "base/bytes.h"

namespace orvika {

inline constexpr int kCopySummarySize = 4586;

struct CopySummary {
  std::array<uint8_t, kCopySummarySize> bytes{};

  int32_t get_long(int offset) const { return load_i32(bytes.data() + offset); }
  void set_long(int offset, int32_t v) { store_i32(bytes.data() + offset, v); }
  int16_t get_short(int offset) const { return load_i16(bytes.data() + offset); }
  void set_short(int offset, int16_t v) { store_i16(bytes.data() + offset, v); }
  char get_char(int offset) const { return static_cast<char>(bytes[offset]); }
  void set_char(int offset, char c) { bytes[offset] = static_cast<uint8_t>(c); }
};

}  // namespace orvika
