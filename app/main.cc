// Program entry: options that never start the screen, then the run on the
// real terminal, file services and clock.
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/program.h"
#include "platform/curses_terminal.h"
#include "platform/host_dos.h"
#include "platform/host_printer.h"
#include "platform/program_home.h"
#include "platform/system_clock.h"

namespace {

constexpr const char* kUsageLines =
    "Usage: orvika [CHOICE]\n"
    "       orvika COMMAND FILE.R90 [OPTIONS]\n";

constexpr const char* kUsage =
    "Prepares a 1990 individual income tax return on an 80x24 or larger terminal.\n"
    "\n"
    "  CHOICE      a main menu choice typed at start, one digit (1 = new return,\n"
    "              2 = load, ...) or Q (quit)\n"
    "  --help      show this text and exit\n"
    "  --version   show the version and exit\n"
    "\n"
    "Commands on a saved return, without the screen (FILE is a host path; errors\n"
    "go to standard error, the exit code is 0 on success):\n";

constexpr const char* kUsageEnd =
    "\n"
    "Drive C: is the program's own directory: ORVIKA_HOME when set, else the\n"
    "build directory, or for an installed program $XDG_DATA_HOME/orvika, by\n"
    "default ~/.local/share/orvika. Further drives are host directories named by\n"
    "environment variables ORVIKA_DRIVE_A ... ORVIKA_DRIVE_Z.\n";

void usage(FILE* to) {
  std::fputs(kUsageLines, to);
  std::fputs(kUsage, to);
  std::fputs(orvika::command_usage().c_str(), to);
  std::fputs(kUsageEnd, to);
}

// Follows the /proc/self/exe link, so the result is the directory of the running binary wherever
// it was started from; if the link cannot be read, the current directory stands in.
std::string program_directory() {
  std::error_code ec;
  auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return std::filesystem::current_path().string();
  return exe.parent_path().string();
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv, argv + argc);
  if (args.size() > 1 && !args[1].empty() && args[1][0] == '-') {
    if (args[1] == "--help" || args[1] == "-h") {
      usage(stdout);
      return 0;
    }
    if (args[1] == "--version") {
      std::printf("orvika %s (tax year 1990)\n", ORVIKA_VERSION);
      return 0;
    }
    std::fprintf(stderr, "orvika: unknown option '%s'\n", args[1].c_str());
    usage(stderr);
    return 2;
  }
  // Before the data files and the terminal are looked for: a command line
  // that is not understood is refused the same everywhere.
  const std::string refused = orvika::first_argument_refusal(args);
  if (!refused.empty()) {
    // Short enough to stay in view with the reason above it.
    std::fprintf(stderr, "orvika: %s\n", refused.c_str());
    std::fputs(kUsageLines, stderr);
    std::fputs("Try 'orvika --help' for more.\n", stderr);
    return 2;
  }
  const auto getenv = [](const char* name) { return std::getenv(name); };
  std::string error;
  const std::optional<orvika::ProgramHome> home =
      orvika::find_program_home(program_directory(), ORVIKA_DATA_FROM_BIN, getenv, &error);
  if (!home) {
    std::fprintf(stderr, "orvika: %s\n", error.c_str());
    return 8;
  }
  const auto drives = orvika::HostDos::drives_from_environment(getenv);
  if (orvika::is_command(args))
    return orvika::run_command(args, {home->dir, drives}, std::cout, std::cerr);

  std::setlocale(LC_ALL, "");
  orvika::HostDos dos(home->dir, drives);
  orvika::SystemClock clock;
  // Before the printers, which ask it whether the session is ending until
  // they are gone.
  orvika::CursesTerminal terminal;
  orvika::HostPrinterPorts printers(orvika::HostPrinterPorts::settings_from_environment(getenv),
                                    clock);
  if (!terminal.start(&error)) {
    std::fprintf(stderr, "orvika: %s\n", error.c_str());
    return 8;
  }
  // A print waiting on its destination ends with the session.
  printers.set_session_ending([&terminal] { return terminal.end_pending(); });
  int code;
  std::string fatal;
  {
    orvika::Program program({terminal, dos, clock, &printers});
    code = program.run(args);
    fatal = program.fatal_message();
  }
  terminal.stop();
  // The terminal leaves the last screen (the exit screen) standing.
  if (!fatal.empty()) std::fprintf(stderr, "orvika: %s\n", fatal.c_str());
  return code;
}
