/*
 * Runs find_program_home against a scratch installation and build directory, with a map standing
 * in for the environment. Host lays out both directories and passes each lookup on. The tests then
 * check which directory was chosen, whose data files landed in it, what a second run changes, and
 * which error text a failure leaves.
 */
#include "platform/program_home.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "app/test_rig.h"

namespace orvika {
namespace {

namespace fs = std::filesystem;

// An installation (prefix/bin with prefix/share/orvika) and a build
// directory side by side in one scratch directory.
struct Host {
  Host() {
    fs::create_directories(root() / "prefix" / "bin");
    fs::create_directories(data());
    fs::create_directories(root() / "build");
    // The text of each file names the directory it was made in, such as "FORMS.S90 of build" or
    // "FORMS.S90 of orvika", so a copy shows which source it came from.
    for (const fs::path& d : {data(), root() / "build"}) {
      for (const char* f : {"FORMS.S90", "SCREENS.S90", "ZEPTA.S90", "1040.P90", "DOT1040.P90"})
        write_host_file(d / f, std::string(f) + " of " + d.filename().string());
    }
    // Lets a copy that takes too much show up. The error test also uses this file as a HOME below
    // which no directory can be made.
    write_host_file(data() / "README", "not a data file");
  }
  fs::path root() const { return dir.path(); }
  fs::path data() const { return root() / "prefix" / "share" / "orvika"; }
  std::string bin() const { return (root() / "prefix" / "bin").string(); }

  std::optional<ProgramHome> find(const std::string& exe, std::map<std::string, std::string> env,
                                  std::string* error) {
    return find_program_home(
        exe, "../share/orvika",
        [&](const char* name) -> const char* {
          // The pointer handed back points into env, which is find's own parameter and so outlives
          // the call that reads it.
          auto it = env.find(name);
          return it == env.end() ? nullptr : it->second.c_str();
        },
        error);
  }

  // As a member it is constructed before the constructor's body runs, which is why root() can be
  // used there.
  TempDir dir;
};

// The cases share one Host, so directories filled by one case are still there for the next. The
// relative XDG_DATA_HOME case ends in the same directory as the plain HOME case and finds its
// files already in place.
TEST(ProgramHomeTest, TheBuildDirectoryOrADirectoryOfTheUsersOwn) {
  Host h;
  const std::string home = (h.root() / "home").string();
  const std::string build = (h.root() / "build").string();
  struct Case {
    const char* what;
    bool installed;  // run from prefix/bin, else from the build directory
    std::map<std::string, std::string> env;
    std::string want;  // the program directory, relative to the scratch directory
    bool per_user;
  } const cases[] = {
      {"the build directory, as always", false, {{"HOME", home}}, "build", false},
      {"installed: under HOME", true, {{"HOME", home}}, "home/.local/share/orvika", true},
      {"installed: XDG_DATA_HOME",
       true,
       {{"HOME", home}, {"XDG_DATA_HOME", home + "/xdg"}},
       "home/xdg/orvika",
       true},
      {"installed: a relative XDG_DATA_HOME is passed over",
       true,
       {{"HOME", home}, {"XDG_DATA_HOME", "xdg"}},
       "home/.local/share/orvika",
       true},
      {"installed: ORVIKA_HOME first",
       true,
       {{"HOME", home}, {"XDG_DATA_HOME", home + "/xdg"}, {"ORVIKA_HOME", home + "/own"}},
       "home/own",
       true},
      {"ORVIKA_HOME over the build directory too",
       false,
       {{"ORVIKA_HOME", home + "/b"}},
       "home/b",
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string error;
    const std::optional<ProgramHome> got = h.find(c.installed ? h.bin() : build, c.env, &error);
    ASSERT_TRUE(got.has_value()) << error;
    EXPECT_EQ(fs::path(got->dir), h.root() / c.want);
    EXPECT_EQ(got->per_user, c.per_user);
    // The build directory is used where it stands, so there are no copies to check.
    if (!c.per_user) continue;
    // Set up with the data files of the program it runs, and only those.
    const std::string from = c.installed ? "orvika" : "build";
    for (const char* f : {"FORMS.S90", "SCREENS.S90", "ZEPTA.S90", "1040.P90", "DOT1040.P90"})
      EXPECT_EQ(read_host_file(fs::path(got->dir) / f), std::string(f) + " of " + from) << f;
    // Only the installation holds a README, so this check tells something in the installed cases.
    EXPECT_FALSE(fs::exists(fs::path(got->dir) / "README"));
  }
}

// The first run fills the user's directory; the test then changes both sides and runs again with
// the same environment, so the second run must work on the same directory.
TEST(ProgramHomeTest, ANewInstallationBringsItsFormsAndLeavesTheUsersFiles) {
  Host h;
  const std::map<std::string, std::string> env = {{"HOME", (h.root() / "home").string()}};
  std::string error;
  const std::optional<ProgramHome> first = h.find(h.bin(), env, &error);
  ASSERT_TRUE(first.has_value()) << error;
  const fs::path home(first->dir);
  // Sets up the three situations the second run has to tell apart: two files the installation does
  // not have, one whose source has changed, and one copy that has gone missing.
  write_host_file(home / "ZEPTA.OPT", "the user's options");
  write_host_file(home / "SMITH.R90", "a saved return");
  write_host_file(h.data() / "FORMS.S90", "FORMS.S90 of a new version");
  fs::remove(home / "1040.P90");

  ASSERT_TRUE(h.find(h.bin(), env, &error).has_value()) << error;
  EXPECT_EQ(read_host_file(home / "FORMS.S90"), "FORMS.S90 of a new version");
  EXPECT_EQ(read_host_file(home / "1040.P90"), "1040.P90 of orvika");
  EXPECT_EQ(read_host_file(home / "ZEPTA.OPT"), "the user's options");
  EXPECT_EQ(read_host_file(home / "SMITH.R90"), "a saved return");
}

// Without HOME the search ends before anything is made. A HOME that is a file counts as set, so
// that case gets as far as set_up and fails there when the directories are to be made.
TEST(ProgramHomeTest, NoDirectoryOfTheUsersOwnIsAnError) {
  Host h;
  struct Case {
    const char* what;
    std::map<std::string, std::string> env;
    std::string error;
  } const cases[] = {
      {"no HOME", {}, "no directory of your own for the program: set HOME or ORVIKA_HOME"},
      {"a HOME that is a file",
       {{"HOME", (h.root() / "prefix" / "share" / "orvika" / "README").string()}},
       "cannot make the program directory "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string error;
    EXPECT_FALSE(h.find(h.bin(), c.env, &error).has_value());
    // Only the start is compared, because the second message goes on with a scratch path and the
    // system's own wording.
    EXPECT_EQ(error.substr(0, c.error.size()), c.error);
  }
}

}  // namespace
}  // namespace orvika
