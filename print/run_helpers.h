// Small helpers that the print run's files share.
#pragma once

#include <cstddef>
#include <string>

#include "platform/printer.h"

namespace orvika::print_helpers {

inline bool yes(char c) { return c == 'Y'; }

// "1 page", "12 pages".
inline std::string count_of(size_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

// The port of the options' port digit: '1' LPT1, '2' LPT2, '3' COM1.
inline PrinterPort port_of(char digit) {
  return digit == '2' ? PrinterPort::kLpt2 : digit == '3' ? PrinterPort::kCom1 : PrinterPort::kLpt1;
}

}  // namespace orvika::print_helpers
