/*
 * Sends printer bytes for a set of ports to a file, a device or the standard input of a command,
 * as one setting per port says. open starts a run, send passes single bytes with a bounded wait,
 * and close ends the run and tells whether it succeeded. The state of a run lives in its Port: a
 * failure sticks until the next open, and the abandoned flag makes close drop the file or kill the
 * command. status can be asked at any time and probes the destination just while the port is
 * closed.
 */
#include "platform/host_printer.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "platform/sigpipe_hold.h"

namespace orvika {

namespace {

// The pause between two looks at a command that has not yet ended.
constexpr int kPollSliceMs = 20;
constexpr const char* kEndingText = "the program is ending";

std::string errno_text(int err) { return std::strerror(err); }

// Raw bytes out; on a serial line also 9600 baud 8N1 without flow control,
// as the program's printers expect.
bool set_line(int fd, bool serial) {
  // Starts from the line's present settings, so whatever is not named below stays as it was.
  termios t{};
  if (tcgetattr(fd, &t) != 0) return false;
  t.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL |
                                      IXON | IXOFF);
  t.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  t.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  if (serial) {
    t.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | CSTOPB | CRTSCTS);
    // CLOCAL makes the line ignore the modem's carrier signal, so a printer cable without it still
    // works.
    t.c_cflag |= CS8 | CLOCAL | CREAD;
    if (cfsetospeed(&t, B9600) != 0 || cfsetispeed(&t, B9600) != 0) return false;
  }
  return tcsetattr(fd, TCSANOW, &t) == 0;
}

// Whether a program named like argv[0] would be found, as execvp looks.
bool program_exists(const std::string& name) {
  // A name with a slash is used as it stands and is not looked for in PATH.
  if (name.find('/') != std::string::npos) return ::access(name.c_str(), X_OK) == 0;
  const char* path = std::getenv("PATH");
  std::string_view dirs = path != nullptr ? path : "/usr/local/bin:/usr/bin:/bin";
  while (true) {
    const size_t colon = dirs.find(':');
    std::string dir(dirs.substr(0, colon));
    // An empty entry in PATH, as in "/bin::/usr/bin", stands for the current directory.
    if (dir.empty()) dir = ".";
    const std::string full = dir + "/" + name;
    struct stat st {};
    // Directories can carry the execute bit too, so the entry also has to be a plain file.
    if (::stat(full.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(full.c_str(), X_OK) == 0)
      return true;
    if (colon == std::string_view::npos) return false;
    dirs.remove_prefix(colon + 1);
  }
}

}  // namespace

// Splits a setting into its kind and the rest. Prefixes are compared with regard to case. On
// failure error is set, and out may already hold the kind without a path or words.
bool parse_printer_destination(std::string_view setting, PrinterDestination& out,
                               std::string& error) {
  struct Prefix {
    std::string_view text;
    PrinterDestination::Kind kind;
  };
  static constexpr Prefix kPrefixes[] = {{"file:", PrinterDestination::Kind::kFile},
                                         {"device:", PrinterDestination::Kind::kDevice},
                                         {"command:", PrinterDestination::Kind::kCommand}};
  for (const Prefix& p : kPrefixes) {
    if (setting.substr(0, p.text.size()) != p.text) continue;
    std::string_view rest = setting.substr(p.text.size());
    out = PrinterDestination{};
    out.kind = p.kind;
    if (p.kind != PrinterDestination::Kind::kCommand) {
      if (rest.empty()) {
        error = std::string(p.text) + " names no path";
        return false;
      }
      out.path = std::string(rest);
      return true;
    }
    // Words end at blanks and tabs, and quotes have no meaning: "command:lp -d x" gives lp, -d and
    // x. No shell is involved, so a word cannot contain a blank.
    size_t i = 0;
    while (i < rest.size()) {
      if (rest[i] == ' ' || rest[i] == '\t') {
        ++i;
        continue;
      }
      const size_t end = rest.find_first_of(" \t", i);
      out.argv.emplace_back(rest.substr(i, end == std::string_view::npos ? end : end - i));
      i = end == std::string_view::npos ? rest.size() : end;
    }
    if (out.argv.empty()) {
      error = "command: names no program";
      return false;
    }
    return true;
  }
  error = "not file:, device: or command:";
  return false;
}

// A bad setting does not stop construction. Its message is kept with the port, and usable reports
// it when the port is asked for.
HostPrinterPorts::HostPrinterPorts(const Settings& settings, Clock& clock, int wait_ms)
    : clock_(clock), wait_ms_(wait_ms) {
  for (size_t i = 0; i < ports_.size(); ++i) {
    Port& p = ports_[i];
    if (settings[i].empty()) continue;
    p.mapped = true;
    std::string why;
    if (!parse_printer_destination(settings[i], p.dest, why))
      p.setting_error = setting_name(static_cast<PrinterPort>(i)) + ": " + why;
  }
}

// A run still open here was left half way (the session ended under it).
HostPrinterPorts::~HostPrinterPorts() {
  for (size_t i = 0; i < ports_.size(); ++i) abandon(static_cast<PrinterPort>(i));
}

std::string HostPrinterPorts::setting_name(PrinterPort port) {
  return std::string("ORVIKA_") + printer_port_name(port);
}

HostPrinterPorts::Settings HostPrinterPorts::settings_from_environment(
    const std::function<const char*(const char*)>& getenv) {
  Settings settings;
  for (size_t i = 0; i < settings.size(); ++i) {
    const char* value = getenv(setting_name(static_cast<PrinterPort>(i)).c_str());
    // An unset variable leaves the setting empty, which the constructor takes as a port that is
    // not mapped.
    if (value != nullptr) settings[i] = value;
  }
  return settings;
}

// Marks the run as failed, after which send refuses further bytes until open clears the flag. The
// text reads port, destination, reason.
void HostPrinterPorts::fail(PrinterPort port, const std::string& why) {
  Port& p = at(port);
  p.failed = true;
  p.error = std::string(printer_port_name(port)) + ": " + destination_text(p) + ": " + why;
}

std::string HostPrinterPorts::destination_text(const Port& p) const {
  if (p.dest.kind != PrinterDestination::Kind::kCommand) return p.dest.path;
  std::string text;
  for (const std::string& word : p.dest.argv) text += (text.empty() ? "" : " ") + word;
  return text;
}

// Sets the error text but not the failed flag; open sets that itself.
bool HostPrinterPorts::usable(PrinterPort port) {
  Port& p = at(port);
  if (!p.mapped) {
    p.error = std::string(printer_port_name(port)) + " is not mapped (" + setting_name(port) + ")";
    return false;
  }
  if (!p.setting_error.empty()) {
    p.error = p.setting_error;
    return false;
  }
  return true;
}

// While a run is open this reports its state and leaves the destination alone. A time-out sets
// failed as well, so it is tested first to be told apart from other errors.
uint8_t HostPrinterPorts::status(PrinterPort port) {
  Port& p = at(port);
  if (p.fd >= 0) {
    if (p.timed_out) return kPrinterTimeOut;
    return p.failed ? kPrinterIoError : kPrinterReady;
  }
  p.error.clear();
  if (!usable(port)) return kPrinterIoError;
  switch (p.dest.kind) {
    case PrinterDestination::Kind::kFile: {
      std::string why;
      if (host_output_ready(p.dest.path, why)) return kPrinterReady;
      fail(port, why);
      break;
    }
    case PrinterDestination::Kind::kDevice: {
      // Opening is the test: a printer that is switched off refuses it. Not
      // so a FIFO, whose reader would take the close for the end of input.
      struct stat st {};
      if (::stat(p.dest.path.c_str(), &st) == 0 && S_ISFIFO(st.st_mode)) {
        if (::access(p.dest.path.c_str(), W_OK) == 0) return kPrinterReady;
        fail(port, errno_text(errno));
        break;
      }
      const int fd = ::open(p.dest.path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
      if (fd >= 0) {
        ::close(fd);
        return kPrinterReady;
      }
      fail(port, errno_text(errno));
      break;
    }
    case PrinterDestination::Kind::kCommand:
      // argv[0] exists: the parser refuses a command without words, and usable has already turned
      // away ports with such a setting.
      if (program_exists(p.dest.argv[0])) return kPrinterReady;
      fail(port, "command not found");
      break;
  }
  // fail has set the flag, but a probe is not a run. The error text stays for the caller to read.
  p.failed = false;
  return kPrinterIoError;
}

bool HostPrinterPorts::open(PrinterPort port) {
  Port& p = at(port);
  // A port already open keeps its run and its flags, so an earlier failure is not wiped out by
  // opening again.
  if (p.fd >= 0) return true;
  p.failed = false;
  p.timed_out = false;
  p.abandoned = false;
  p.wrote = false;
  p.ended_early = false;
  p.error.clear();
  if (!usable(port)) {
    // With the flag set, a send that follows keeps the text from usable and does not replace it
    // with "is not open".
    p.failed = true;
    return false;
  }
  switch (p.dest.kind) {
    case PrinterDestination::Kind::kFile:
      if (!p.file.open(p.dest.path, O_NONBLOCK)) {
        fail(port, p.file.error());
        return false;
      }
      // A path given as file: can also lead to a terminal, which then needs the same line
      // settings. For a plain file this does nothing.
      if (!set_terminal(port, p.file.fd())) {
        p.file.abandon();
        return false;
      }
      // A copy for send to use; the descriptor still belongs to p.file, so close must not close it
      // a second time.
      p.fd = p.file.fd();
      return true;
    case PrinterDestination::Kind::kDevice:
      return open_device(port);
    case PrinterDestination::Kind::kCommand:
      return start_command(port);
  }
  return false;
}

bool HostPrinterPorts::open_device(PrinterPort port) {
  Port& p = at(port);
  const int fd = ::open(p.dest.path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    fail(port, errno_text(errno));
    return false;
  }
  if (!set_terminal(port, fd)) {
    ::close(fd);
    return false;
  }
  p.fd = fd;
  return true;
}

bool HostPrinterPorts::set_terminal(PrinterPort port, int fd) {
  // What is not a terminal passes unchanged. COM1 alone gets the serial speed and frame.
  if (::isatty(fd) != 1 || set_line(fd, port == PrinterPort::kCom1)) return true;
  fail(port, "cannot set the line: " + errno_text(errno));
  return false;
}

// Starts the command with two pipes: data becomes its standard input, and report tells the parent
// whether exec worked. Both are close-on-exec, so the command keeps just the copies that dup2
// makes on 0, 1 and 2.
bool HostPrinterPorts::start_command(PrinterPort port) {
  Port& p = at(port);
  int data[2];
  int report[2];
  if (::pipe2(data, O_CLOEXEC) != 0) {
    fail(port, errno_text(errno));
    return false;
  }
  if (::pipe2(report, O_CLOEXEC) != 0) {
    fail(port, errno_text(errno));
    ::close(data[0]);
    ::close(data[1]);
    return false;
  }
  const int null_fd = ::open("/dev/null", O_RDWR | O_CLOEXEC);
  // Everything the child needs is made before fork: after it, only calls
  // that are safe there.
  std::vector<char*> argv;
  // The pointers lead into the words of p.dest.argv, which must stay unchanged until exec. The
  // null added below ends the list for execvp.
  for (std::string& word : p.dest.argv) argv.push_back(word.data());
  argv.push_back(nullptr);

  const pid_t pid = ::fork();
  if (pid == 0) {
    // Output of the command (a spooler's request number) would land on the
    // screen.
    if (::dup2(data[0], 0) < 0 || null_fd < 0 || ::dup2(null_fd, 1) < 0 || ::dup2(null_fd, 2) < 0)
      ::_exit(127);
    // A signal mask survives exec, so signals blocked in this program would stay blocked in the
    // command.
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    ::signal(SIGPIPE, SIG_DFL);
    ::execvp(argv[0], argv.data());
    // Reached just when exec failed, since a successful one does not return.
    const int err = errno;
    ssize_t ignored = ::write(report[1], &err, sizeof err);
    (void)ignored;
    ::_exit(127);
  }
  // Saved before the closes below can change it. The parent has to close its own writing end of
  // report, or the read that follows would not see the end of the pipe.
  const int fork_errno = errno;
  ::close(data[0]);
  ::close(report[1]);
  if (null_fd >= 0) ::close(null_fd);
  if (pid < 0) {
    ::close(data[1]);
    ::close(report[0]);
    fail(port, errno_text(fork_errno));
    return false;
  }
  // The report pipe closes on a successful exec and carries errno otherwise.
  int err = 0;
  ssize_t n;
  do {
    n = ::read(report[0], &err, sizeof err);
  } while (n < 0 && errno == EINTR);
  ::close(report[0]);
  // A whole int means that exec failed; the child is then already on its way out, and waitpid
  // collects it.
  if (n == static_cast<ssize_t>(sizeof err)) {
    ::close(data[1]);
    ::waitpid(pid, nullptr, 0);
    fail(port, errno_text(err));
    return false;
  }
  ::fcntl(data[1], F_SETFL, ::fcntl(data[1], F_GETFL) | O_NONBLOCK);
  // The parent's end no longer blocks, so that send can bound its wait; the command still reads
  // its own end in the normal way.
  p.fd = data[1];
  p.child = pid;
  return true;
}

// Tries to write one byte and, while the destination is busy, waits up to the port's limit. A
// time-out or a cancel marks the run as abandoned, so close will not deliver it; a plain write
// error sets just the failed flag.
bool HostPrinterPorts::send(PrinterPort port, uint8_t byte, const Cancelled& cancelled) {
  Port& p = at(port);
  if (p.fd < 0) {
    if (!p.failed) {
      p.failed = true;
      p.error = std::string(printer_port_name(port)) + " is not open";
    }
    return false;
  }
  if (p.failed) return false;
  int write_errno = 0;
  auto attempt = [&] {
    SigpipeHold hold;
    const ssize_t n = ::write(p.fd, &byte, 1);
    if (n == 1) return PrinterWrite::kDone;
    // An interrupted write counts as busy and not as failed, so the bounded wait decides whether
    // to try again.
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
      return PrinterWrite::kWouldBlock;
    write_errno = n < 0 ? errno : EIO;
    return PrinterWrite::kFailed;
  };
  auto wait = [&](int ms) {
    pollfd pfd{p.fd, POLLOUT, 0};
    ::poll(&pfd, 1, ms);
  };
  // The end of the session first: the caller's check may read the key
  // that says so.
  bool ending = false;
  auto stop = [&] {
    // The single equals sign is meant: it records why the wait stopped, which later selects the
    // message, and returns true.
    if (session_ending()) return ending = true;
    return cancelled && cancelled();
  };
  switch (write_with_bounded_wait(clock_, wait_ms_, stop, attempt, wait)) {
    case PrinterWaitOutcome::kWritten:
      p.wrote = true;
      return true;
    case PrinterWaitOutcome::kFailed:
      // A broken pipe means that the command has stopped reading. ended_early lets close report
      // its exit status, which says more than this text.
      if (write_errno == EPIPE && p.child >= 0) {
        fail(port, "ended before the output was sent");
        p.ended_early = true;
      } else
        fail(port, errno_text(write_errno));
      return false;
    case PrinterWaitOutcome::kTimedOut:
      fail(port, printer_wait_text(wait_ms_));
      p.timed_out = true;
      p.abandoned = true;
      return false;
    case PrinterWaitOutcome::kCancelled:
      fail(port, ending ? kEndingText : "cancelled");
      p.abandoned = true;
      return false;
  }
  return false;
}

// The pipe to the command has to be closed, or the command killed, before this call, since a
// command that reads to the end of its input would not finish otherwise.
bool HostPrinterPorts::wait_for_command(PrinterPort port) {
  Port& p = at(port);
  // Cleared at once, so the same process is not waited for or killed again after its number may
  // have passed to another.
  const pid_t pid = std::exchange(p.child, -1);
  const int64_t start = clock_.monotonic_ms();
  int wstatus = 0;
  for (;;) {
    const pid_t r = ::waitpid(pid, &wstatus, WNOHANG);
    if (r == pid) break;
    if (r < 0 && errno != EINTR) {
      if (!p.failed) fail(port, errno_text(errno));
      return false;
    }
    const bool ending = session_ending();
    if (ending || clock_.monotonic_ms() - start >= wait_ms_) {
      ::kill(pid, SIGKILL);
      // SIGKILL cannot be caught, so this wait is expected to be short; it collects the child so
      // that no zombie remains.
      while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
      }
      if (!p.failed)
        fail(port, ending ? kEndingText : "did not finish: " + printer_wait_text(wait_ms_));
      return false;
    }
    clock_.sleep_ms(kPollSliceMs);
  }
  // A command that failed says more than the broken pipe it left behind.
  if (WIFEXITED(wstatus) && WEXITSTATUS(wstatus) == 0) return !p.failed;
  // Replaces an earlier error text on purpose, as a status such as 1 tells more than the failed
  // write before it.
  if (WIFEXITED(wstatus))
    fail(port, "exit status " + std::to_string(WEXITSTATUS(wstatus)));
  else
    fail(port, "ended by signal " + std::to_string(WTERMSIG(wstatus)));
  return false;
}

// Ends the run and returns true just for a complete one; a port that is not open gives true as
// well. Errors found here go into the port's error text.
bool HostPrinterPorts::close(PrinterPort port) {
  Port& p = at(port);
  if (p.fd < 0) return true;
  if (p.file.is_open()) {
    // Only a whole run takes the place of the previous file.
    p.fd = -1;
    if (p.failed || p.abandoned) {
      p.file.abandon();
      return false;
    }
    if (p.file.commit()) return true;
    fail(port, p.file.error());
    return false;
  }
  // A run given up half way must not reach the spooler as a job.
  // A command that ended by itself is not stopped: how it ended says why.
  const bool abandoned = p.child >= 0 && p.abandoned;
  // Killed before the pipe is closed: the command would take the close for the normal end of input
  // and could accept the part as a whole job.
  if (abandoned && !p.ended_early) ::kill(p.child, SIGKILL);
  const int fd = std::exchange(p.fd, -1);
  if (::close(fd) != 0 && errno != EINTR && !p.failed) fail(port, errno_text(errno));
  if (abandoned) {
    // wait_for_command would put "ended by signal 9" in place of the reason for giving up, so the
    // earlier text is restored, unless the command ended by itself.
    const std::string why = p.error;
    wait_for_command(port);
    if (!p.ended_early) p.error = why;
    return false;
  }
  if (p.child >= 0 && !wait_for_command(port)) return false;
  return !p.failed;
}

// Goes through close with the flag set, which drops a file's temporary or kills a command. On a
// port that is not open it does nothing.
void HostPrinterPorts::abandon(PrinterPort port) {
  Port& p = at(port);
  if (p.fd < 0) return;
  p.abandoned = true;
  close(port);
}

std::string HostPrinterPorts::error(PrinterPort port) { return at(port).error; }

// Bytes taken by a device cannot be called back, unlike those in a temporary file. The answer
// still holds after close, as wrote is cleared by the next open.
bool HostPrinterPorts::partly_printed(PrinterPort port) {
  const Port& p = at(port);
  return p.dest.kind == PrinterDestination::Kind::kDevice && p.wrote;
}

}  // namespace orvika
