// The host's clock: local date and time, and a steady millisecond count.
#pragma once

#include "platform/clock.h"

namespace orvika {

class SystemClock : public Clock {
 public:
  DateTime now() override;
  int64_t monotonic_ms() override;
  void sleep_ms(int ms) override;
};

}  // namespace orvika
