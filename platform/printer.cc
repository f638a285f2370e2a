/*
 * Names the ports, words the timeout message, and retries one write step until it succeeds, fails,
 * is cancelled or runs out of time.
 */
#include "platform/printer.h"

#include <algorithm>

namespace orvika {

namespace {

// Short enough that Esc is noticed at once, long enough not to spin.
constexpr int kWaitSliceMs = 50;

}  // namespace

const char* printer_port_name(PrinterPort port) {
  switch (port) {
    case PrinterPort::kLpt1:
      return "LPT1";
    case PrinterPort::kLpt2:
      return "LPT2";
    case PrinterPort::kCom1:
      return "COM1";
  }
  return "?";
}

PrinterWaitOutcome write_with_bounded_wait(Clock& clock, int wait_ms,
                                           const PrinterPorts::Cancelled& cancelled,
                                           const std::function<PrinterWrite()>& attempt,
                                           const std::function<void(int)>& wait) {
  const int64_t start = clock.monotonic_ms();
  for (;;) {
    switch (attempt()) {
      case PrinterWrite::kDone:
        return PrinterWaitOutcome::kWritten;
      case PrinterWrite::kFailed:
        return PrinterWaitOutcome::kFailed;
      case PrinterWrite::kWouldBlock:
        break;
    }
    // Asked after the attempt, so even a wait_ms of 0 gets one try, and before the clock, so a
    // cancel wins over a timeout in the same round.
    if (cancelled && cancelled()) return PrinterWaitOutcome::kCancelled;
    const int64_t elapsed = clock.monotonic_ms() - start;
    if (elapsed >= wait_ms) return PrinterWaitOutcome::kTimedOut;
    // The last slice is cut to the time left: with wait_ms 120 and 100 ms gone it waits 20, not
    // 50.
    wait(static_cast<int>(std::min<int64_t>(kWaitSliceMs, wait_ms - elapsed)));
  }
}

// 10000 gives "10 seconds" and 1000 "1 second", while 1500 stays in milliseconds rather than being
// rounded.
std::string printer_wait_text(int wait_ms) {
  if (wait_ms % 1000 != 0) return "no progress for " + std::to_string(wait_ms) + " ms";
  const int seconds = wait_ms / 1000;
  return "no progress for " + std::to_string(seconds) + (seconds == 1 ? " second" : " seconds");
}

}  // namespace orvika
