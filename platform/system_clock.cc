/*
 * Answers from the C library's local time, the steady clock and a thread sleep.
 */
#include "platform/system_clock.h"

#include <chrono>
#include <ctime>
#include <thread>

namespace orvika {

DateTime SystemClock::now() {
  const std::time_t t = std::time(nullptr);
  std::tm tm{};
  if (localtime_r(&t, &tm) == nullptr) return DateTime{};
  // tm counts years from 1900 and months from 0, so 90 and 3 mean April 1990.
  return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

int64_t SystemClock::monotonic_ms() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void SystemClock::sleep_ms(int ms) {
  if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

}  // namespace orvika
