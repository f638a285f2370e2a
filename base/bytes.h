// Little-endian reads and writes of the 16- and 32-bit values that the form
// data, the copy summary block and the return file hold. A null pointer
// reads as 0 and takes no write, so an unbound field is simply empty.
#pragma once

#include <cstdint>

namespace orvika {

inline int32_t load_i32(const uint8_t* p) {
  if (!p) return 0;
  const uint32_t v = static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                     static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
  return static_cast<int32_t>(v);
}

inline int16_t load_i16(const uint8_t* p) {
  if (!p) return 0;
  return static_cast<int16_t>(static_cast<uint16_t>(p[0] | p[1] << 8));
}

inline uint16_t load_u16(const uint8_t* p) { return static_cast<uint16_t>(load_i16(p)); }

inline void store_i32(uint8_t* p, int32_t v) {
  if (!p) return;
  const auto u = static_cast<uint32_t>(v);
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(u >> (8 * i));
}

inline void store_i16(uint8_t* p, int16_t v) {
  if (!p) return;
  const auto u = static_cast<uint16_t>(v);
  p[0] = static_cast<uint8_t>(u);
  p[1] = static_cast<uint8_t>(u >> 8);
}

inline void store_u16(uint8_t* p, uint16_t v) { store_i16(p, static_cast<int16_t>(v)); }

}  // namespace orvika
