// The real terminal on a pseudo-terminal, in a child process of its own: the
// end signals end the session, and once its end is read a second signal
// cannot end the program before it exits with the status it chose.
#include "platform/curses_terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <string>

#include "gtest/gtest.h"

namespace orvika {
namespace {

// Codes of the child's own; curses may end a program with 1 on a signal.
constexpr int kNoTerminal = 40;
constexpr int kEnded = 42;
constexpr int kGoesOn = 43;

// Runs body in a child whose standard input and output are a new 80x25
// pseudo-terminal, its controlling terminal; the child's wait status, or -1
// when it did not end within a few seconds (then it is killed).
int run_on_terminal(const std::function<int()>& body) {
  const int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) return -1;
  const std::string slave = ::ptsname(master);
  winsize size{};
  size.ws_row = 25;
  size.ws_col = 80;
  ::ioctl(master, TIOCSWINSZ, &size);
  const pid_t pid = ::fork();
  if (pid == 0) {
    const rlimit no_core{0, 0};
    ::setrlimit(RLIMIT_CORE, &no_core);
    ::setsid();
    const int fd = ::open(slave.c_str(), O_RDWR);
    if (fd < 0 || ::dup2(fd, STDIN_FILENO) < 0 || ::dup2(fd, STDOUT_FILENO) < 0) ::_exit(99);
    ::setenv("TERM", "xterm", 1);
    ::_exit(body());
  }
  int status = -1;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  for (;;) {
    // What the terminal draws is read and dropped, so that it never waits.
    pollfd pfd{master, POLLIN, 0};
    if (::poll(&pfd, 1, 20) > 0) {
      char buf[4096];
      if (::read(master, buf, sizeof buf) < 0) pfd.revents = 0;
    }
    if (::waitpid(pid, &status, WNOHANG) == pid) break;
    if (std::chrono::steady_clock::now() > deadline) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, nullptr, 0);
      status = -1;
      break;
    }
  }
  ::close(master);
  return status;
}

std::string how_it_ended(int status) {
  if (status == -1) return "not ended";
  if (WIFSIGNALED(status)) return std::string("signal ") + ::strsignal(WTERMSIG(status));
  return "exit " + std::to_string(WEXITSTATUS(status));
}

// The signal comes while the session runs, and again after its end was read.
TEST(CursesTerminalTest, EndSignalsEndTheSessionAndASecondOneCannotKill) {
  struct Case {
    int sig;
    bool ignored_at_start;
    int exit_code;
  };
  const Case cases[] = {
      {SIGTERM, false, kEnded}, {SIGHUP, false, kEnded}, {SIGINT, false, kEnded},
      {SIGQUIT, false, kEnded}, {SIGHUP, true, kGoesOn}, {SIGINT, true, kGoesOn},
      {SIGQUIT, true, kGoesOn},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(::strsignal(c.sig)) + (c.ignored_at_start ? ", ignored" : ""));
    const int status = run_on_terminal([&c] {
      if (c.ignored_at_start) ::signal(c.sig, SIG_IGN);
      CursesTerminal terminal;
      std::string error;
      if (!terminal.start(&error)) return kNoTerminal;
      ::raise(c.sig);
      const bool pending = terminal.end_pending();
      const int k = terminal.read_key(c.ignored_at_start ? 100 : 5000);
      ::raise(c.sig);
      terminal.stop();
      if (pending != (k == key::kHangUp)) return kNoTerminal + 1;
      return k == key::kHangUp ? kEnded : kGoesOn;
    });
    EXPECT_EQ(how_it_ended(status), "exit " + std::to_string(c.exit_code));
  }
}

}  // namespace
}  // namespace orvika
