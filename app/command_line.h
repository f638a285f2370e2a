// The commands of a saved return that never start the screen:
//
//   show FILE.R90 [--json]   every form instance and every line that holds
//                            something, as the screen shows it
//   recalc FILE.R90          the whole return recalculated and saved back,
//                            the previous version kept as NAME.BAK
//   print FILE.R90 --pdf OUT | --text OUT | --ldt OUT [--mode 1|2]
//                            the print run with the options file's settings,
//                            OUT written whole or left as it was; never a
//                            return (a name NAME.R90, or FILE itself)
//
// They run the same program as the screen does (its start-up, return file
// reader, computations, save and print run) on a terminal that nobody
// sees, each run with a work file of its own: runs at once and the
// screen's program share a directory. FILE is a host path; its directory
// becomes a drive of its own, so the file's name must be one DOS can hold.
// Errors go to err as one line "orvika: ..."; the exit code is 0 on
// success, 1 when the command failed, 2 for a command line that is not
// understood.
#pragma once

#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace orvika {

// True when args[1] names one of the commands.
bool is_command(const std::vector<std::string>& args);

// Why the first argument is not taken, or "" when it is: a main menu choice
// typed at start (one digit or Q), a command, or none at all. A misspelled
// command never starts the screen.
std::string first_argument_refusal(const std::vector<std::string>& args);

struct CommandHost {
  std::string program_dir;             // drive C:, with the data files
  std::map<char, std::string> drives;  // further drives, as for the screen
};

int run_command(const std::vector<std::string>& args, const CommandHost& host, std::ostream& out,
                std::ostream& err);

// The usage lines of the commands, for --help.
std::string command_usage();

}  // namespace orvika
