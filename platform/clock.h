// Wall clock for the date and time texts, and a monotonic clock for the
// message pause (a time-of-day loop would never end across midnight).
#pragma once

#include <cstdint>

namespace orvika {

struct DateTime {
  int year = 1990;  // four digits
  int month = 1;    // 1..12
  int day = 1;      // 1..31
  int hour = 0;
  int minute = 0;
  int second = 0;
};

class Clock {
 public:
  virtual ~Clock() = default;
  virtual DateTime now() = 0;
  virtual int64_t monotonic_ms() = 0;
  virtual void sleep_ms(int ms) = 0;
};

}  // namespace orvika
