// The printer ports: two parallel printers (LPT1, LPT2) and the first serial
// port (COM1), each written one byte at a time.
//
// A print run calls status() before it starts (the readiness check tests the
// not-ready bits below), open() once, send() for every byte and close() at
// the end, or abandon() when it did not end whole. close() is where a late failure shows: a spooler
// command that ends with an error fails the print there. After any failure error() holds a short
// text naming the port and its destination, for the message the run shows.
//
// A send never waits for ever: a destination that accepts nothing for the
// port's wait limit fails the send, and the caller's `cancelled` callback is
// asked between short waits so that a key can end the wait early.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/clock.h"

namespace orvika {

enum class PrinterPort { kLpt1, kLpt2, kCom1 };
inline constexpr int kPrinterPortCount = 3;

// "LPT1", "LPT2", "COM1".
const char* printer_port_name(PrinterPort port);

// Status bits as the BIOS printer service returns them.
inline constexpr uint8_t kPrinterTimeOut = 0x01;
inline constexpr uint8_t kPrinterIoError = 0x08;
inline constexpr uint8_t kPrinterSelected = 0x10;
inline constexpr uint8_t kPrinterOutOfPaper = 0x20;
inline constexpr uint8_t kPrinterAcknowledge = 0x40;
inline constexpr uint8_t kPrinterNotBusy = 0x80;
// Any of these set: the printer is not ready.
inline constexpr uint8_t kPrinterNotReadyBits =
    kPrinterTimeOut | kPrinterIoError | kPrinterOutOfPaper | kPrinterAcknowledge;
// What an idle, ready printer reports.
inline constexpr uint8_t kPrinterReady = kPrinterNotBusy | kPrinterSelected;

// How long a send waits for a destination that accepts nothing.
inline constexpr int kPrinterWaitMs = 10000;

class PrinterPorts {
 public:
  // True when the wait for a slow destination should end now.
  using Cancelled = std::function<bool()>;

  virtual ~PrinterPorts() = default;

  // The status byte: kPrinterIoError when the destination is unmapped or
  // cannot be opened, kPrinterTimeOut once a send on the open port has
  // waited out its limit.
  virtual uint8_t status(PrinterPort port) = 0;
  // Starts a run on the port (COM1 on a serial line: 9600 baud, 8 data
  // bits, no parity, 1 stop bit). True when the port is already open.
  virtual bool open(PrinterPort port) = 0;
  // False when the byte was not taken: the port is not open, a write
  // failed, the wait limit passed or `cancelled` said so. Once a send has
  // failed, the rest of the run fails too.
  virtual bool send(PrinterPort port, uint8_t byte, const Cancelled& cancelled) = 0;
  // Ends the run: flushes, and waits for a spooler command to finish. False
  // when anything in the run failed. True for a port that is not open.
  virtual bool close(PrinterPort port) = 0;
  // Ends a run that did not finish (cancelled, failed, a form it could not
  // print): nothing of it may count as printed. A file keeps what it held
  // before the run, a command is stopped so that no partial job prints.
  virtual void abandon(PrinterPort port) = 0;
  // Why the last call on the port failed; empty after a run without fault.
  virtual std::string error(PrinterPort port) = 0;
  // After a run that failed: bytes of it may have reached the paper (a
  // device takes each byte as it comes). False where a failed run leaves
  // nothing of itself, as a file or a command does.
  virtual bool partly_printed(PrinterPort) { return false; }
};

// One write step of a byte to a destination.
enum class PrinterWrite { kDone, kWouldBlock, kFailed };
enum class PrinterWaitOutcome { kWritten, kFailed, kTimedOut, kCancelled };

// Repeats `attempt` while it would block, with `wait(ms)` between tries in
// short slices, until it is done or fails, `cancelled` says so, or `clock`
// has moved `wait_ms` since the first try.
// REQUIRES: `wait` lets `clock` move (a real wait on a real clock, or a
// sleep on a fake one).
PrinterWaitOutcome write_with_bounded_wait(Clock& clock, int wait_ms,
                                           const PrinterPorts::Cancelled& cancelled,
                                           const std::function<PrinterWrite()>& attempt,
                                           const std::function<void(int)>& wait);

// "no progress for 10 seconds": the text of a send that waited out its limit.
std::string printer_wait_text(int wait_ms);

}  // namespace orvika
