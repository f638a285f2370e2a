// Display forms of numbers, as the screen shows them and the print starts
// from: right-aligned, no thousands
// separators, a value of 0 shown as blanks. A number longer than the width
// is not cut.
#pragma once

#include <cstdint>
#include <string>

namespace orvika {

// v with `decimals` implied decimal places: 123456, w 10, d 2 -> "   1234.56";
// 7 -> "       .07".
std::string format_amount(int32_t v, int width, int decimals);
// v / 100 (towards zero) and a point: 12345 -> "123.", 50 -> "0.".
std::string format_whole_amount(int32_t v, int width);
std::string format_integer(int16_t v, int width);

}  // namespace orvika
