/*
 * Chooses the directory the program works in and, when that is one of the user's own, brings its
 * data files up to date. find_program_home settles where the data comes from, then which directory
 * to use, and calls set_up only when there is data to give. set_up goes through the source file by
 * file and copies what is missing or different. When it fails, the caller gets no directory, only
 * the message in *error.
 */
#include "platform/program_home.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

namespace orvika {

namespace {

namespace fs = std::filesystem;

// One file stands for the whole set. With the error code, a path that is missing or cannot be
// examined counts as no data instead of throwing.
bool has_data(const fs::path& dir) {
  std::error_code ec;
  return fs::is_regular_file(dir / "FORMS.S90", ec);
}

bool is_data_file(const fs::path& p) {
  const std::string name = p.filename().string();
  const std::string ext = p.extension().string();
  return name == "FORMS.S90" || name == "SCREENS.S90" || name == "ZEPTA.S90" ||
         name == "HELP.S90" || ext == ".P90";
}

std::string contents(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool same_file(const fs::path& a, const fs::path& b) {
  std::error_code ec;
  if (!fs::exists(b, ec)) return false;
  // Sizes go first because contents reads whole files into memory, and unequal sizes settle the
  // question without that.
  if (fs::file_size(a, ec) != fs::file_size(b, ec) || ec) return false;
  return contents(a) == contents(b);
}

// Gives home the data files of source; false after setting *error.
bool set_up(const fs::path& home, const fs::path& source, std::string* error) {
  std::error_code ec;
  fs::create_directories(home, ec);
  if (ec || !fs::is_directory(home)) {
    *error = "cannot make the program directory " + home.string() + ": " + ec.message();
    return false;
  }
  if (fs::equivalent(home, source, ec)) return true;
  for (const fs::directory_entry& e : fs::directory_iterator(source, ec)) {
    if (!e.is_regular_file() || !is_data_file(e.path())) continue;
    const fs::path to = home / e.path().filename();
    if (same_file(e.path(), to)) continue;
    fs::copy_file(e.path(), to, fs::copy_options::overwrite_existing, ec);
    if (ec) {
      *error = "cannot copy " + e.path().string() + " to " + home.string() + ": " + ec.message();
      return false;
    }
  }
  // A source that cannot be opened gives an empty iterator, so the loop body never ran and ec
  // still holds the reason.
  if (ec) {
    *error = "cannot read " + source.string() + ": " + ec.message();
    return false;
  }
  return true;
}

}  // namespace

std::optional<ProgramHome> find_program_home(const std::string& exe_dir,
                                             const std::string& installed_data,
                                             const std::function<const char*(const char*)>& getenv,
                                             std::string* error) {
  const fs::path exe(exe_dir);
  // Folds ".." by text alone: /opt/bin with ../data gives /opt/data.
  const fs::path installed = (exe / installed_data).lexically_normal();
  const fs::path source = has_data(exe) ? exe : installed;
  // A variable set to an empty string counts as not set.
  auto set = [](const char* v) { return v != nullptr && *v != 0; };

  fs::path home;
  if (const char* own = getenv("ORVIKA_HOME"); set(own)) {
    home = own;
  } else if (has_data(exe) || !has_data(installed)) {
    // The build directory; or no data anywhere, which start-up reports.
    return ProgramHome{exe_dir, false};
  } else if (const char* xdg = getenv("XDG_DATA_HOME"); set(xdg) && fs::path(xdg).is_absolute()) {
    home = fs::path(xdg) / "orvika";
  } else if (const char* user = getenv("HOME"); set(user)) {
    home = fs::path(user) / ".local" / "share" / "orvika";
  } else {
    *error = "no directory of your own for the program: set HOME or ORVIKA_HOME";
    return std::nullopt;
  }
  // With no data anywhere, a directory from ORVIKA_HOME is returned as it stands, neither made nor
  // filled.
  if (has_data(source) && !set_up(home, source, error)) return std::nullopt;
  return ProgramHome{home.string(), true};
}

}  // namespace orvika
