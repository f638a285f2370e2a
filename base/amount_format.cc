#include "base/amount_format.h"

#include <algorithm>
#include <cstdint>
#include <string>

namespace orvika {

namespace {

// Magnitudes in 64 bits: the smallest 32-bit value has no 32-bit negation.
int64_t magnitude(int64_t v) { return v < 0 ? -v : v; }

// The text is built from its last character towards its first, then padded
// and turned round, so the sign lands directly before the first digit.
std::string finish(std::string reversed, bool negative, int width) {
  if (negative) reversed += '-';
  if (static_cast<int>(reversed.size()) < width) {
    reversed.append(static_cast<size_t>(width) - reversed.size(), ' ');
  }
  std::reverse(reversed.begin(), reversed.end());
  return reversed;
}

void append_digits_reversed(std::string& out, int64_t m) {
  do {
    out += static_cast<char>('0' + m % 10);
    m /= 10;
  } while (m != 0);
}

std::string blanks(int width) { return std::string(static_cast<size_t>(std::max(width, 0)), ' '); }

}  // namespace

std::string format_amount(int32_t v, int width, int decimals) {
  if (v == 0) return blanks(width);
  int64_t m = magnitude(v);
  std::string out;
  int digits = 0;
  // Below one whole unit the missing decimals are zeros and no zero stands
  // before the point: 7 with 2 decimals is ".07".
  while (m != 0 || (decimals > 0 && digits < decimals)) {
    out += static_cast<char>('0' + m % 10);
    m /= 10;
    ++digits;
    if (digits == decimals) out += '.';
  }
  return finish(std::move(out), v < 0, width);
}

std::string format_whole_amount(int32_t v, int width) {
  if (v == 0) return blanks(width);
  std::string out = ".";
  append_digits_reversed(out, magnitude(v) / 100);
  return finish(std::move(out), v < 0, width);
}

std::string format_integer(int16_t v, int width) {
  if (v == 0) return blanks(width);
  std::string out;
  append_digits_reversed(out, magnitude(v));
  return finish(std::move(out), v < 0, width);
}

}  // namespace orvika
