/*
 * In-memory printer ports whose faults a test plans through the Port struct. A successful open
 * starts an empty byte buffer, send appends to it through the bounded wait, and close reports
 * whether the whole job went well. The first fault after an open sticks in State: later sends are
 * refused and close returns false, until an open of the closed port resets it.
 */
#include "platform/fake_printer.h"

namespace orvika {

namespace {

// True on the call that brings a planned fault's count from 1 to 0.
bool counts_down(int& number) { return number > 0 && --number == 0; }

}  // namespace

uint8_t FakePrinterPorts::status(PrinterPort p) {
  // The time-out bit shows only while the port is open; the error text outlasts close and abandon.
  const bool timed_out = port(p).is_open && states_[static_cast<size_t>(p)].timed_out;
  return static_cast<uint8_t>(port(p).status | (timed_out ? kPrinterTimeOut : 0));
}

void FakePrinterPorts::fail(PrinterPort p, const std::string& why) {
  State& s = states_[static_cast<size_t>(p)];
  s.failed = true;
  s.error = std::string(printer_port_name(p)) + ": " + why;
}

bool FakePrinterPorts::open(PrinterPort p) {
  Port& pt = port(p);
  if (pt.is_open) return true;
  // Reset before the checks, so a refused open leaves its own error, not the last job's.
  states_[static_cast<size_t>(p)] = State{};
  ++pt.open_calls;
  if (pt.open_fails || counts_down(pt.fail_open_number) ||
      (pt.status & kPrinterNotReadyBits) != 0) {
    fail(p, "not ready");
    return false;
  }
  pt.bytes.clear();
  pt.is_open = true;
  ++pt.opens;
  return true;
}

bool FakePrinterPorts::send(PrinterPort p, uint8_t byte, const Cancelled& cancelled) {
  Port& pt = port(p);
  State& s = states_[static_cast<size_t>(p)];
  if (!pt.is_open) {
    // After a refused open this keeps "not ready" as the error.
    if (!s.failed) fail(p, "not open");
    return false;
  }
  if (s.failed) return false;
  ++pt.sends;
  if (counts_down(pt.fail_send_number)) {
    fail(p, "write error");
    return false;
  }
  auto attempt = [&] {
    if (clock_.monotonic_ms() < pt.stalled_until_ms) return PrinterWrite::kWouldBlock;
    // With fail_after 2, sizes 0 and 1 pass and the third byte fails.
    if (pt.fail_after && pt.bytes.size() >= *pt.fail_after) return PrinterWrite::kFailed;
    pt.bytes.push_back(byte);
    return PrinterWrite::kDone;
  };
  auto wait = [&](int ms) { clock_.sleep_ms(ms); };
  switch (write_with_bounded_wait(clock_, wait_ms_, cancelled, attempt, wait)) {
    case PrinterWaitOutcome::kWritten:
      return true;
    case PrinterWaitOutcome::kFailed:
      fail(p, "write error");
      return false;
    case PrinterWaitOutcome::kTimedOut:
      fail(p, printer_wait_text(wait_ms_));
      s.timed_out = true;
      return false;
    case PrinterWaitOutcome::kCancelled:
      fail(p, "cancelled");
      return false;
  }
  return false;
}

bool FakePrinterPorts::close(PrinterPort p) {
  Port& pt = port(p);
  State& s = states_[static_cast<size_t>(p)];
  if (!pt.is_open) return true;
  pt.is_open = false;
  ++pt.closes;
  // The count drops even after a send fault, but that earlier error text is kept.
  if ((counts_down(pt.fail_close_number) || pt.close_fails) && !s.failed) fail(p, "closing failed");
  return !s.failed;
}

void FakePrinterPorts::abandon(PrinterPort p) {
  Port& pt = port(p);
  if (!pt.is_open) return;
  pt.is_open = false;
  ++pt.abandons;
}

std::string FakePrinterPorts::error(PrinterPort p) { return states_[static_cast<size_t>(p)].error; }

}  // namespace orvika
