// Printer ports for tests: each port collects its bytes in memory, and its
// status and faults are set by the test.
//
// A stalled port answers every write with "would block", so a send waits on
// the clock it was given; with a FakeClock the wait costs no real time.
#pragma once

#include <array>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/printer.h"

namespace orvika {

class FakePrinterPorts : public PrinterPorts {
 public:
  static constexpr int64_t kForever = std::numeric_limits<int64_t>::max();

  struct Port {
    // Set by the test.
    uint8_t status = kPrinterReady;
    bool open_fails = false;
    // Bytes taken before every further write fails.
    std::optional<size_t> fail_after;
    // Writes would block until the clock reaches this (kForever: never).
    int64_t stalled_until_ms = 0;
    bool close_fails = false;
    // The n-th open, send or close of the port from when it is set fails;
    // 0 for none. Each call counts it down.
    int fail_open_number = 0;
    int fail_send_number = 0;
    int fail_close_number = 0;

    // What the program did. Bytes are kept from the last open.
    std::vector<uint8_t> bytes;
    bool is_open = false;
    int open_calls = 0;  // opens of a closed port, failed or not
    int opens = 0;
    int sends = 0;  // sends on a port open without fault, failed or not
    int closes = 0;
    int abandons = 0;
  };

  explicit FakePrinterPorts(Clock& clock, int wait_ms = kPrinterWaitMs)
      : clock_(clock), wait_ms_(wait_ms) {}

  Port& port(PrinterPort p) { return ports_[static_cast<size_t>(p)]; }
  std::string text(PrinterPort p) {
    const auto& b = port(p).bytes;
    return std::string(b.begin(), b.end());
  }

  uint8_t status(PrinterPort p) override;
  bool open(PrinterPort p) override;
  bool send(PrinterPort p, uint8_t byte, const Cancelled& cancelled) override;
  bool close(PrinterPort p) override;
  void abandon(PrinterPort p) override;
  std::string error(PrinterPort p) override;

 private:
  struct State {
    bool failed = false;
    bool timed_out = false;
    std::string error;
  };
  void fail(PrinterPort p, const std::string& why);

  Clock& clock_;
  int wait_ms_;
  std::array<Port, kPrinterPortCount> ports_{};
  std::array<State, kPrinterPortCount> states_{};
};

}  // namespace orvika
