// Printer ports on a POSIX host, each mapped to a destination by a setting
// (ORVIKA_LPT1, ORVIKA_LPT2, ORVIKA_COM1 in the environment):
//
//   file:PATH          a plain file, written under a temporary name beside
//                      it that takes its place when the run ends whole; a
//                      failed or abandoned run leaves the previous file
//   device:PATH        a device such as /dev/usb/lp0 or /dev/ttyS0; a
//                      terminal line is made raw, and on COM1 set to 9600
//                      baud, 8 data bits, no parity, 1 stop bit
//   command:CMD ARGS   the bytes go to the standard input of CMD, started
//                      with the blank-separated words as its arguments (no
//                      shell), its output thrown away; it must exit with
//                      status 0 for the run to succeed, and is killed when
//                      the run is cancelled or times out
//
// An unmapped port, or one whose setting cannot be read, is not ready.
// Every write is non-blocking; a destination that takes no byte for the
// wait limit fails the send. When the session is to end, a send's wait and
// the wait for a command to finish stop at once and abandon the run, as
// does the end of the ports with a run still open. SIGPIPE from a command that has ended is held
// back during the write, so the write fails instead of ending the program.
#pragma once

#include <sys/types.h>

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/clock.h"
#include "platform/host_output.h"
#include "platform/printer.h"

namespace orvika {

struct PrinterDestination {
  enum class Kind { kFile, kDevice, kCommand };
  Kind kind = Kind::kFile;
  std::string path;               // file and device
  std::vector<std::string> argv;  // command
};

// Reads one setting. On failure `error` says what is wrong with it.
bool parse_printer_destination(std::string_view setting, PrinterDestination& out,
                               std::string& error);

class HostPrinterPorts : public PrinterPorts {
 public:
  // One setting per port, in PrinterPort order; an empty one is unmapped.
  using Settings = std::array<std::string, kPrinterPortCount>;

  // REQUIRES: `clock` moves with real time (sends wait with poll()).
  HostPrinterPorts(const Settings& settings, Clock& clock, int wait_ms = kPrinterWaitMs);
  ~HostPrinterPorts() override;
  HostPrinterPorts(const HostPrinterPorts&) = delete;
  HostPrinterPorts& operator=(const HostPrinterPorts&) = delete;

  // ORVIKA_LPT1, ORVIKA_LPT2, ORVIKA_COM1.
  static Settings settings_from_environment(const std::function<const char*(const char*)>& getenv);
  // "ORVIKA_LPT1" and so on.
  static std::string setting_name(PrinterPort port);

  // True when the session is to end; asked between short waits. It must not
  // take the end from anyone who reads it later (the keyboard).
  using SessionEnding = std::function<bool()>;
  void set_session_ending(SessionEnding ending) { ending_ = std::move(ending); }

  uint8_t status(PrinterPort port) override;
  bool open(PrinterPort port) override;
  bool send(PrinterPort port, uint8_t byte, const Cancelled& cancelled) override;
  bool close(PrinterPort port) override;
  void abandon(PrinterPort port) override;
  std::string error(PrinterPort port) override;
  bool partly_printed(PrinterPort port) override;

 private:
  struct Port {
    bool mapped = false;
    std::string setting_error;
    PrinterDestination dest;
    int fd = -1;
    HostOutput file;  // a file destination's output while open
    pid_t child = -1;
    bool failed = false;
    bool timed_out = false;
    bool abandoned = false;    // timed out or cancelled
    bool wrote = false;        // the run has written a byte
    bool ended_early = false;  // the command closed its input before the end
    std::string error;
  };

  Port& at(PrinterPort port) { return ports_[static_cast<size_t>(port)]; }
  // False, with the reason, when the port cannot be used at all.
  bool usable(PrinterPort port);
  void fail(PrinterPort port, const std::string& why);
  std::string destination_text(const Port& p) const;
  // Opens a device as it is: never created nor truncated.
  bool open_device(PrinterPort port);
  // A terminal line made raw (and set up on COM1); false after a failure.
  bool set_terminal(PrinterPort port, int fd);
  bool start_command(PrinterPort port);
  bool wait_for_command(PrinterPort port);
  bool session_ending() const { return ending_ && ending_(); }

  Clock& clock_;
  int wait_ms_;
  SessionEnding ending_;
  std::array<Port, kPrinterPortCount> ports_{};
};

}  // namespace orvika
