// Where drive C:, the program's own directory, lies on the host.
//
// Run from its build directory, where the data files (FORMS.S90,
// SCREENS.S90, ZEPTA.S90 and the print layouts NAME.P90) stand beside it,
// the program's directory is that directory. An installed program finds
// its data files in a directory of its installation and cannot write
// there, so its directory is one of the user's own: ORVIKA_HOME when set,
// else $XDG_DATA_HOME/orvika (an absolute XDG_DATA_HOME only), else
// ~/.local/share/orvika. ORVIKA_HOME also overrides the build directory.
//
// A directory of the user's own is made when missing and given the data
// files: each one that is missing there or differs from the program's is
// copied, so that a new installation brings its forms along. What the
// program writes there (ZEPTA.OPT, the returns, the work file) is left alone.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace orvika {

struct ProgramHome {
  std::string dir;        // drive C:
  bool per_user = false;  // a directory of the user's own, set up from data
};

// exe_dir: the directory of the running program; installed_data: where an
// installation keeps the data files, relative to exe_dir. Empty after
// setting *error when the user's directory cannot be found or set up.
std::optional<ProgramHome> find_program_home(const std::string& exe_dir,
                                             const std::string& installed_data,
                                             const std::function<const char*(const char*)>& getenv,
                                             std::string* error);

}  // namespace orvika
