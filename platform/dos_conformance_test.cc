// What every Dos shows a program, run against HostDos over a temporary tree
// and against MemoryDos, so the two cannot drift apart; then what only the
// host or only the memory shows.
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utime.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <memory>
#include <optional>
#include <set>

#include "gtest/gtest.h"
#include "platform/host_dos.h"
#include "platform/memory_dos.h"

namespace orvika {
namespace {

namespace fs = std::filesystem;

// The shared tests use HostDos's constants for both backends, so the numbering of handles has to
// agree.
static_assert(MemoryDos::kFirstHandle == HostDos::kFirstHandle);
static_assert(MemoryDos::kMaxHandles == HostDos::kMaxHandles);

std::string upper(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), ::toupper);
  return s;
}

// A Dos with the disks behind it, reached the way another program would
// reach them. Drive C: and an empty floppy A: exist; B: and D: are not
// ready (on the host D: is mapped to a directory that does not exist).
// Paths given here are absolute DOS paths on C: or A:.
class DosWorld {
 public:
  virtual ~DosWorld() = default;
  // False when the world could not be built. SetUp asks this before it calls dos(), because a
  // HostWorld that failed has no Dos to refer to.
  virtual bool ready() const = 0;
  virtual Dos& dos() = 0;
  // Writes a file with names in the case given, where the disk keeps case;
  // stamped `when` (local time) if given.
  virtual void put(const std::string& path, const std::string& text,
                   std::optional<DateTime> when = std::nullopt) = 0;
  // The parent has to exist already; neither world makes directories on the way here.
  virtual void make_directory(const std::string& path) = 0;
  // The bytes of the file of exactly this name (case too, where the disk
  // keeps it); "<none>" when there is none.
  virtual std::string get(const std::string& path) = 0;
  // Every name in a directory, in the disk's own order.
  virtual std::vector<std::string> names(const std::string& dir) = 0;
  // Makes A: refuse changes; false where this host cannot.
  virtual bool write_protect_floppy() = 0;
  // Takes the write permission from one file; false where this host cannot.
  virtual bool make_read_only(const std::string& path) = 0;
  // Runs body as a user whom file modes bind.
  virtual void as_ordinary_user(const std::function<void()>& body) { body(); }
};

// Puts the drives into one new temporary tree: C: is root_/prog, A: is root_/floppy, and D: points
// to root_/missing, which is not made. B: has no entry in the map. put, get and names find their
// files through host() and the standard library, not through HostDos, so they show what is really
// on the disk.
class HostWorld : public DosWorld {
 public:
  HostWorld() {
    // mkdtemp writes the chosen name over the six X, so it needs a string it may change. When it
    // fails, dos_ stays null and ready() reports it.
    std::string tmpl = (fs::temp_directory_path() / "dos_XXXXXX").string();
    if (::mkdtemp(tmpl.data()) == nullptr) return;
    root_ = tmpl;
    fs::create_directories(root_ / "prog");
    fs::create_directories(root_ / "floppy");
    // The key 'a' is in lower case while the tests ask for A:, so the letter of a mapping has to
    // count in either case.
    dos_ =
        std::make_unique<HostDos>((root_ / "prog").string(),
                                  std::map<char, std::string>{{'a', (root_ / "floppy").string()},
                                                              {'D', (root_ / "missing").string()}});
  }
  ~HostWorld() override {
    dos_.reset();
    // An empty root_ means that no directory was made, so there is nothing to delete.
    if (root_.empty()) return;
    std::error_code ec;
    // A test may have taken the write permission from the floppy directory, and without it an
    // ordinary user could not delete the entries in it. The owner's permissions are therefore
    // added back before remove_all.
    for (auto& e : fs::recursive_directory_iterator(root_, ec))
      fs::permissions(e.path(), fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(root_, ec);
  }

  bool ready() const override { return dos_ != nullptr; }
  Dos& dos() override { return *dos_; }
  void put(const std::string& path, const std::string& text,
           std::optional<DateTime> when) override {
    const fs::path p = host(path);
    // The stream is a temporary that closes at the end of this statement. The bytes are thus
    // written before utime sets the stamp below; a later write would move the time again.
    std::ofstream(p, std::ios::binary) << text;
    if (!when) return;
    std::tm tm{};
    // tm counts years from 1900 and months from 0, so April 1990 becomes tm_year 90 and tm_mon 3.
    tm.tm_year = when->year - 1900, tm.tm_mon = when->month - 1, tm.tm_mday = when->day;
    tm.tm_hour = when->hour, tm.tm_min = when->minute, tm.tm_sec = when->second;
    // A negative value lets mktime find out whether daylight saving time held on that date; a
    // fixed 0 could shift a summer time by an hour.
    tm.tm_isdst = -1;
    struct utimbuf times {};
    times.actime = times.modtime = std::mktime(&tm);
    EXPECT_EQ(::utime(p.c_str(), &times), 0) << path;
  }
  void make_directory(const std::string& path) override { fs::create_directory(host(path)); }
  std::string get(const std::string& path) override {
    if (!fs::is_regular_file(host(path))) return "<none>";
    std::ifstream in(host(path), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  std::vector<std::string> names(const std::string& dir) override {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(host(dir)))
      out.push_back(e.path().filename().string());
    return out;
  }
  // Creating, renaming and deleting files are changes to their directory, so the directory loses
  // its write permission, not the files in it. access is asked afterwards because root passes
  // whatever the mode says; the result is then false and the caller skips its checks.
  bool write_protect_floppy() override {
    fs::permissions(root_ / "floppy", fs::perms::owner_read | fs::perms::owner_exec);
    return ::access((root_ / "floppy").c_str(), W_OK) != 0;
  }
  // Takes the permission from the file and leaves its directory writable, so the file can still be
  // renamed or replaced. As with the floppy, the result is false for a user whom the mode does not
  // stop.
  bool make_read_only(const std::string& path) override {
    fs::permissions(host(path), fs::perms::owner_read | fs::perms::group_read);
    return ::access(host(path).c_str(), W_OK) != 0;
  }

  // Root is refused nothing: the body then runs in a child process as the
  // unprivileged user nobody, to whom the tree is given first.
  void as_ordinary_user(const std::function<void()>& body) override {
    // Any user but root runs the body right here. For root it runs in a child, so what it changes
    // in memory, such as the handles of the Dos, is not seen by the parent; changes to the files
    // are.
    if (::geteuid() != 0) return body();
    constexpr uid_t kNobody = 65534;
    std::error_code ec;
    // Each entry has to change hands, since the body changes modes and writes files as their
    // owner. lchown acts on a symbolic link itself and not on what it points to.
    bool given = ::lchown(root_.c_str(), kNobody, kNobody) == 0;
    for (auto& e : fs::recursive_directory_iterator(root_, ec))
      given = given && ::lchown(e.path().c_str(), kNobody, kNobody) == 0;
    if (!given || ec) GTEST_SKIP() << "cannot give the tree to an ordinary user";
    // Text still in the buffer would be copied by the fork and printed by both processes.
    std::fflush(stdout);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      // The exit code carries the result to the parent, because failures recorded in the child's
      // memory end with it: 0 passed, 1 failed, 2 skipped, and 3 when the user could not be
      // changed and the body did not run.
      int code = 3;
      // The groups go first and the user last, because a process that has given up root may no
      // longer change its groups. The real, effective and saved ids are all set: access looks at
      // the real one, and a saved root id could be taken back.
      if (::setgroups(0, nullptr) == 0 && ::setresgid(kNobody, kNobody, kNobody) == 0 &&
          ::setresuid(kNobody, kNobody, kNobody) == 0) {
        body();
        code = testing::Test::HasFailure() ? 1 : testing::Test::IsSkipped() ? 2 : 0;
      }
      // The child has to end here. If it returned, its copy of the world would delete the tree
      // while the parent still needs it, and the remaining tests would run twice. _exit does not
      // flush the standard streams, hence the flush by hand.
      std::fflush(stdout);
      ::_exit(code);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    // A child ended by a signal has no exit code, so this is checked before the code is read.
    ASSERT_TRUE(WIFEXITED(status));
    switch (WEXITSTATUS(status)) {
      case 0:
        break;
      case 2:
        GTEST_SKIP() << "skipped as an ordinary user";
      case 3:
        GTEST_SKIP() << "cannot become an ordinary user";
      default:
        ADD_FAILURE() << "failed as an ordinary user (above)";
    }
  }

  const fs::path& root() const { return root_; }

 private:
  // Turns a full DOS path into the host path with its case kept: "C:\Tax\smith.r90" gives
  // root_/prog/Tax/smith.r90. The path needs its drive, colon and backslash, as substr(3) cuts
  // them off and throws on a shorter string. For "C:\" the rest is empty and the result is the
  // directory of the drive.
  fs::path host(const std::string& dos_path) const {
    fs::path p = root_ / (upper(dos_path.substr(0, 1)) == "A" ? "floppy" : "prog");
    std::string rest = dos_path.substr(3);
    // With "Tax\smith.r90" the first part ends at 3 and the next starts at 4. No backslash follows
    // there, so min turns npos into the length, 13; start becomes 14 and the loop ends.
    for (size_t start = 0; start < rest.size();) {
      size_t end = std::min(rest.find('\\', start), rest.size());
      p /= rest.substr(start, end - start);
      start = end + 1;
    }
    return p;
  }

  fs::path root_;
  std::unique_ptr<HostDos> dos_;
};

// A MemoryDos has its drive C: from the beginning, so A: is the one drive to add, and B: and D:
// are not ready because they are not added. The files are set up through MemoryDos's own
// accessors, which take no handles.
class MemoryWorld : public DosWorld {
 public:
  MemoryWorld() { dos_.add_drive('A', 1'457'664); }

  bool ready() const override { return true; }
  Dos& dos() override { return dos_; }
  void put(const std::string& path, const std::string& text,
           std::optional<DateTime> when) override {
    // A file takes its stamp from the clock of the Dos, so the clock is set before the file is
    // made. It stays there afterwards, and later files without a time of their own get the same
    // one.
    if (when) dos_.set_time(*when);
    EXPECT_TRUE(dos_.put_file(path, text)) << path;
  }
  void make_directory(const std::string& path) override {
    EXPECT_TRUE(dos_.make_directory(path)) << path;
  }
  std::string get(const std::string& path) override {
    return dos_.file_bytes(path).value_or("<none>");
  }
  std::vector<std::string> names(const std::string& dir) override {
    return dos_.directory_names(dir);
  }
  bool write_protect_floppy() override {
    dos_.set_read_only('A', true);
    return true;
  }
  bool make_read_only(const std::string& path) override {
    EXPECT_TRUE(dos_.set_file_read_only(path, true)) << path;
    return true;
  }

 private:
  MemoryDos dos_;
};

// Each call must fail and leave `code` behind.
void expect_each_fails_with(Dos& dos, const std::vector<std::function<bool()>>& calls, int code,
                            const std::string& label = "") {
  // Each function returns true when its call failed as it should. The code is reset before each
  // call, because one left by the call before would otherwise pass for this one's. With
  // kNoCriticalError as the expected code the same loop checks that a refusal leaves none.
  for (size_t i = 0; i < calls.size(); ++i) {
    dos.set_critical_error(kNoCriticalError);
    EXPECT_TRUE(calls[i]()) << label << "call " << i;
    EXPECT_EQ(dos.critical_error(), code) << label << "call " << i;
  }
}

// make builds a new world for each test, so that no test sees the files or handles of another.
struct Backend {
  const char* name;
  std::function<std::unique_ptr<DosWorld>()> make;
};

// googletest finds this function through the namespace of Backend and prints the name in its
// messages instead of the bytes of the struct.
void PrintTo(const Backend& b, std::ostream* os) { *os << b.name; }

// Both start with C:\TAX\SMITH.R90 holding "SMITH"; on the host the names
// are "Tax" and "smith.r90", as another program could have left them.
class DosConformanceTest : public testing::TestWithParam<Backend> {
 protected:
  void SetUp() override {
    world_ = GetParam().make();
    // A fatal failure in SetUp keeps the test body from running, so the tests can use dos_ without
    // a check of their own.
    ASSERT_TRUE(world_->ready());
    dos_ = &world_->dos();
    world_->make_directory("C:\\Tax");
    world_->put("C:\\Tax\\smith.r90", "SMITH");
  }

  // The marker is a text that none of the test files holds, so a failed read cannot be taken for
  // an empty file or for real contents.
  std::string read(const std::string& dos_path) {
    std::string out;
    return dos_read_file(*dos_, dos_path, out) ? out : "<fail>";
  }
  // The names of a directory in upper case, sorted.
  std::vector<std::string> dos_names(const std::string& dir) {
    // The two backends may list a directory in different order and case; sorted upper-case names
    // let one expected list serve both.
    std::vector<std::string> out;
    for (const std::string& n : world_->names(dir)) out.push_back(upper(n));
    std::sort(out.begin(), out.end());
    return out;
  }

  // Bodies of the tests that need file modes to hold, run as an ordinary user.
  void read_only_drive_is_write_protected();
  void read_only_file_opens_for_reading_only();

  std::unique_ptr<DosWorld> world_;
  // Points to the Dos inside world_, which owns it.
  Dos* dos_ = nullptr;
};

// Runs each TEST_P below once with each Backend. The last function gives the ending of the test
// names, in which googletest allows just letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Dos, DosConformanceTest,
    testing::Values(Backend{"Host", [] { return std::make_unique<HostWorld>(); }},
                    Backend{"Memory", [] { return std::make_unique<MemoryWorld>(); }}),
    [](const testing::TestParamInfo<Backend>& p) { return std::string(p.param.name); });

TEST_P(DosConformanceTest, ResolvesDosPathsCaseInsensitivelyInsideTheDrive) {
  struct Case {
    const char* cwd;  // directory made current on C first, or nullptr
    const char* path;
  };
  const Case cases[] = {
      {nullptr, "C:\\TAX\\SMITH.R90"},
      {nullptr, "c:/tax/Smith.R90"},
      {nullptr, "\\TAX\\SMITH.R90"},
      {nullptr, "TAX\\SMITH.R90"},
      {nullptr, "C:\\TAX\\.\\SMITH.R90"},
      {nullptr, "C:\\..\\..\\TAX\\SMITH.R90"},
      {nullptr, "C:\\TAX\\..\\TAX\\SMITH.R90"},
      {"C:\\TAX", "SMITH.R90"},
      {"C:\\TAX", "C:SMITH.R90"},
      {"C:\\TAX", "..\\TAX\\SMITH.R90"},
      {"C:\\TAX", "\\TAX\\SMITH.R90"},
  };
  for (const Case& c : cases) {
    // The current directory outlasts the case that set it, so each case starts again from the
    // root.
    ASSERT_TRUE(dos_->change_directory("C:\\"));
    if (c.cwd) {
      ASSERT_TRUE(dos_->change_directory(c.cwd));
    }
    EXPECT_EQ(read(c.path), "SMITH") << c.path;
    EXPECT_TRUE(dos_->path_exists(c.path)) << c.path;
  }
}

TEST_P(DosConformanceTest, RefusesMalformedPaths) {
  // An empty path, a doubled or trailing backslash, a zero byte and a drive that is not a letter.
  // The length 8 keeps the zero byte and the X behind it in the string; without it the string
  // would end as "C:\TAX", which is a good path.
  const std::string cases[] = {
      "",     "C:\\TAX\\\\SMITH.R90",       "C:\\TAX\\SMITH.R90\\",
      "\\\\", std::string("C:\\TAX\0X", 8), "1:\\TAX\\SMITH.R90",
  };
  for (const std::string& p : cases) {
    EXPECT_EQ(read(p), "<fail>") << p;
    EXPECT_FALSE(dos_->path_exists(p)) << p;
    EXPECT_EQ(dos_->open(p, DosOpen::kCreate), -1) << p;
  }
  // Nothing in the loop resets the code, so one check at the end covers all the cases: a malformed
  // path is a plain failure, not a critical error.
  EXPECT_EQ(dos_->critical_error(), kNoCriticalError);
}

TEST_P(DosConformanceTest, NewNamesAreUpperCaseAndStayInsideTheDrive) {
  int h = dos_->open("c:\\tax\\new.r90", DosOpen::kCreate);
  // Handles start at 5, so a lower number means that the open failed and the test cannot go on.
  ASSERT_GE(h, 5);
  EXPECT_EQ(dos_->write(h, "ab", 2), 2);
  EXPECT_TRUE(dos_->close(h));
  EXPECT_EQ(world_->get("C:\\Tax\\NEW.R90"), "ab");

  h = dos_->open("C:\\..\\..\\..\\escape.txt", DosOpen::kCreate);
  ASSERT_GE(h, 5);
  dos_->close(h);
  EXPECT_EQ(world_->get("C:\\ESCAPE.TXT"), "");

  // Missing directories are not made on the way.
  EXPECT_EQ(dos_->open("C:\\NODIR\\X.R90", DosOpen::kCreate), -1);
  // The refused open must not have left the directory behind.
  EXPECT_FALSE(dos_->path_exists("C:\\NODIR"));
  // A directory is not a file.
  EXPECT_EQ(dos_->open("C:\\TAX", DosOpen::kRead), -1);
  EXPECT_FALSE(dos_->remove("C:\\TAX"));
  EXPECT_TRUE(dos_->change_directory("C:\\TAX"));
  // One directory of that name, whatever the case it was asked for in.
  EXPECT_EQ(dos_names("C:\\"), (std::vector<std::string>{"ESCAPE.TXT", "TAX"}));
}

// current_directory counts drives from 1 and takes 0 for the current one, while select_drive
// counts from 0. So C: is 3 to the first, and select_drive(0) chooses A:, after which
// current_drive gives 1.
TEST_P(DosConformanceTest, EachDriveKeepsItsCurrentDirectory) {
  EXPECT_EQ(dos_->current_drive(), 3);
  EXPECT_EQ(dos_->current_directory(3), "C:\\");
  EXPECT_EQ(dos_->program_path(), "C:\\ORVIKA.EXE");
  EXPECT_TRUE(dos_->change_directory("c:\\tax"));
  EXPECT_EQ(dos_->current_directory(3), "C:\\TAX");
  EXPECT_FALSE(dos_->change_directory("C:\\NOPE"));
  EXPECT_FALSE(dos_->change_directory("C:\\TAX\\SMITH.R90"));
  EXPECT_EQ(dos_->current_directory(3), "C:\\TAX");

  ASSERT_TRUE(dos_->select_drive(0));
  EXPECT_EQ(dos_->current_drive(), 1);
  EXPECT_EQ(dos_->current_directory(0), "A:\\");
  EXPECT_EQ(dos_->current_directory(3), "C:\\TAX");
  // C: keeps C:\TAX while A: is current. "C:SMITH.R90" is therefore found there, and the bare name
  // is looked for in A:\.
  EXPECT_EQ(read("C:SMITH.R90"), "SMITH");
  EXPECT_EQ(read("SMITH.R90"), "<fail>");  // A:\ holds no such file

  int h = dos_->open("NEW.R90", DosOpen::kCreate);
  ASSERT_GE(h, 5);
  dos_->close(h);
  EXPECT_EQ(world_->get("A:\\NEW.R90"), "");
  // 27 is one past Z: counted from 1, and 26 is the same counted from 0. Such numbers are refused
  // without a critical error, unlike a real letter whose drive is not ready.
  EXPECT_EQ(dos_->current_directory(27), "");
  EXPECT_EQ(dos_->current_directory(-1), "");
  EXPECT_FALSE(dos_->select_drive(26));
  EXPECT_EQ(dos_->critical_error(), kNoCriticalError);
}

TEST_P(DosConformanceTest, UnmappedOrMissingDriveIsNotReady) {
  // For B the path is "B:\SMITH.R90" and its first three characters are the root, "B:\". letter -
  // 'A' is 1, the number for select_drive, and one more is the number for current_directory.
  // Adding 32 gives the lower-case letter in ASCII, so the capacity is asked with 'b'.
  for (char letter : {'B', 'D'}) {
    const std::string p = std::string(1, letter) + ":\\SMITH.R90";
    expect_each_fails_with(
        *dos_,
        {
            [&] { return dos_->open(p, DosOpen::kRead) == -1; },
            [&] { return dos_->open(p, DosOpen::kCreate) == -1; },
            [&] { return !dos_->path_exists(p); },
            [&] { return !dos_->path_exists(p.substr(0, 3)); },
            [&] { return !dos_->change_directory(p.substr(0, 3)); },
            [&] { return !dos_->select_drive(letter - 'A'); },
            [&] { return dos_->current_directory(letter - 'A' + 1).empty(); },
            [&] { return dos_->drive_free_space(letter) == -1; },
            [&] { return dos_->drive_capacity(static_cast<char>(letter + 32)) == -1; },
            [&] { return dos_->find(p.substr(0, 3) + "*.R90").empty(); },
            [&] { return !dos_->remove(p); },
            [&] { return !dos_->rename(p, p + "X"); },
            [&] { return !dos_->replace(p, p + "X"); },
        },
        kCritNotReady, std::string(1, letter) + " ");
  }
  // The refused select_drive calls left C: the current drive.
  EXPECT_EQ(dos_->current_drive(), 3);
}

TEST_P(DosConformanceTest, ReadOnlyDriveIsWriteProtected) {
  // The file is put there before the drive is protected and before the tree changes hands, so that
  // an ordinary user owns it too.
  world_->put("A:\\OLD.R90", "old");
  world_->as_ordinary_user([&] { read_only_drive_is_write_protected(); });
}

void DosConformanceTest::read_only_drive_is_write_protected() {
  // GTEST_SKIP leaves just this function; when it runs in a child process, the parent learns of
  // the skip from the exit code.
  if (!world_->write_protect_floppy())
    GTEST_SKIP() << "permission bits are not enforced for this user";
  // Each of these calls would change the directory, and each has to leave the write-protect code.
  expect_each_fails_with(*dos_,
                         {
                             [&] { return dos_->open("A:\\NEW.R90", DosOpen::kCreate) == -1; },
                             [&] { return !dos_->rename("A:\\OLD.R90", "A:\\OLD.BAK"); },
                             [&] { return !dos_->remove("A:\\OLD.R90"); },
                             [&] { return !dos_->replace("A:\\OLD.R90", "A:\\OLD.BAK"); },
                         },
                         kCritWriteProtect);
  EXPECT_EQ(read("A:\\OLD.R90"), "old");
  // Opening what is there changes nothing.
  dos_->set_critical_error(kNoCriticalError);
  // kReadWriteCreate finds the file and has nothing to create, so both modes open it although the
  // drive cannot be changed.
  for (DosOpen mode : {DosOpen::kReadWrite, DosOpen::kReadWriteCreate}) {
    int h = dos_->open("A:\\OLD.R90", mode);
    EXPECT_GE(h, 5);
    EXPECT_TRUE(dos_->close(h));
  }
  // Failures that do not reach the disk carry no code.
  EXPECT_EQ(dos_->open("A:\\NONE.R90", DosOpen::kRead), -1);
  EXPECT_FALSE(dos_->rename("A:\\NONE.R90", "A:\\X.R90"));
  EXPECT_FALSE(dos_->remove("A:\\NONE.R90"));
  EXPECT_EQ(dos_->critical_error(), kNoCriticalError);
  // Looking through the protected drive still works, and it shows OLD.R90 alone: neither NEW.R90
  // nor OLD.BAK was made.
  EXPECT_EQ(dos_->find("A:\\*.R90").size(), 1u);
}

// A file that may not be written in a directory that may: a plain refusal
// to open it for anything but reading, no critical error.
TEST_P(DosConformanceTest, ReadOnlyFileOpensForReadingOnly) {
  world_->as_ordinary_user([&] { read_only_file_opens_for_reading_only(); });
}

void DosConformanceTest::read_only_file_opens_for_reading_only() {
  // Opened while the file may still be written. The permission counts when a file is opened, so
  // this handle goes on working after it is taken away.
  const int before = dos_->open("C:\\TAX\\SMITH.R90", DosOpen::kReadWrite);
  ASSERT_GE(before, 5);
  if (!world_->make_read_only("C:\\Tax\\smith.r90"))
    GTEST_SKIP() << "permission bits are not enforced for this user";
  expect_each_fails_with(
      *dos_,
      {
          [&] { return dos_->open("C:\\TAX\\SMITH.R90", DosOpen::kReadWrite) == -1; },
          [&] { return dos_->open("C:\\TAX\\SMITH.R90", DosOpen::kReadWriteCreate) == -1; },
          [&] { return dos_->open("C:\\TAX\\SMITH.R90", DosOpen::kCreate) == -1; },
      },
      kNoCriticalError);
  EXPECT_EQ(read("C:\\TAX\\SMITH.R90"), "SMITH");  // not truncated
  // A handle opened before keeps writing.
  EXPECT_EQ(dos_->write(before, "J", 1), 1);
  EXPECT_TRUE(dos_->close(before));
  // The handle had not been read or written before, so "J" went to position 0 and SMITH became
  // JMITH.
  EXPECT_EQ(read("C:\\TAX\\SMITH.R90"), "JMITH");

  // The permission goes with the file, not with its name.
  EXPECT_TRUE(dos_->rename("C:\\TAX\\SMITH.R90", "C:\\TAX\\SMITH.BAK"));
  EXPECT_EQ(dos_->open("C:\\TAX\\SMITH.BAK", DosOpen::kReadWrite), -1);
  world_->put("C:\\Tax\\NEW.R90", "new");
  // The read-only file disappears under the replacement. SMITH.BAK is now the file that was
  // NEW.R90, which may be written, so the open below succeeds.
  EXPECT_TRUE(dos_->replace("C:\\TAX\\NEW.R90", "C:\\TAX\\SMITH.BAK"));
  const int h = dos_->open("C:\\TAX\\SMITH.BAK", DosOpen::kReadWrite);
  EXPECT_GE(h, 5);
  EXPECT_TRUE(dos_->close(h));
  EXPECT_EQ(dos_->critical_error(), kNoCriticalError);
}

// A failed open says why: not there (no file, no directory, a malformed
// path) is told from there and refused (a directory, a read-only file
// opened to write) and from a drive that failed.
TEST_P(DosConformanceTest, OpenTellsAMissingFileFromARefusedOne) {
  world_->as_ordinary_user([&] {
    ASSERT_TRUE(world_->make_read_only("C:\\Tax\\smith.r90"));
    // A missing last part is "file not found" and a missing directory on the way "path not found",
    // whatever the mode. kCreate on the read-only file is refused because truncating is writing.
    // Just the last row, a drive that is not ready, has a critical error as well.
    struct Case {
      const char* path;
      DosOpen mode;
      int error, critical;
    } cases[] = {
        {"C:\\TAX\\NONE.R90", DosOpen::kRead, kErrFileNotFound, kNoCriticalError},
        {"C:\\TAX\\NONE.R90", DosOpen::kReadWrite, kErrFileNotFound, kNoCriticalError},
        {"C:\\NODIR\\X.R90", DosOpen::kRead, kErrPathNotFound, kNoCriticalError},
        {"C:\\NODIR\\X.R90", DosOpen::kCreate, kErrPathNotFound, kNoCriticalError},
        {"C:\\TAX\\\\X.R90", DosOpen::kRead, kErrPathNotFound, kNoCriticalError},
        {"C:\\TAX", DosOpen::kRead, kErrAccessDenied, kNoCriticalError},
        {"C:\\TAX\\SMITH.R90", DosOpen::kReadWrite, kErrAccessDenied, kNoCriticalError},
        {"C:\\TAX\\SMITH.R90", DosOpen::kCreate, kErrAccessDenied, kNoCriticalError},
        {"B:\\X.R90", DosOpen::kRead, kErrCriticalFail, kCritNotReady},
    };
    for (const Case& c : cases) {
      // Without the reset a code left by one row would show up in the rows after it.
      dos_->set_critical_error(kNoCriticalError);
      EXPECT_EQ(dos_->open(c.path, c.mode), -1) << c.path;
      EXPECT_EQ(dos_->open_error(), c.error) << c.path;
      EXPECT_EQ(dos_->critical_error(), c.critical) << c.path;
      EXPECT_EQ(dos_open_missing(*dos_), c.error == kErrFileNotFound || c.error == kErrPathNotFound)
          << c.path;
    }
    // This is still the state left by the last row. kErrCriticalFail has no text of its own, so
    // the message is chosen by the critical error, kCritNotReady.
    EXPECT_EQ(dos_open_error_text(*dos_), "Drive not ready");
    const int h = dos_->open("C:\\TAX\\SMITH.R90", DosOpen::kRead);
    EXPECT_GE(h, 5);
    // An open that succeeds also clears the reason left by the failed one before it.
    EXPECT_EQ(dos_->open_error(), kErrNone);
    EXPECT_TRUE(dos_->close(h));
  });
}

TEST_P(DosConformanceTest, IsDirectoryTellsADirectoryFromAFile) {
  // This directory has a name that would suit a file, and it is asked for in another case below.
  // The cases also show that false does not mean a file is there: a missing name, a drive that is
  // not ready and a malformed path give false as well.
  world_->make_directory("C:\\Tax\\Smith.$$$");
  const std::pair<const char*, bool> cases[] = {
      {"C:\\TAX", true},
      {"c:\\tax\\smith.$$$", true},
      {"C:\\", true},
      {"C:\\TAX\\SMITH.R90", false},
      {"C:\\TAX\\NONE.R90", false},
      {"B:\\TAX", false},
      {"C:\\TAX\\\\X", false},
  };
  for (const auto& [path, directory] : cases)
    EXPECT_EQ(dos_->is_directory(path), directory) << path;
}

TEST_P(DosConformanceTest, FindListsDosNamesOfMatchingFiles) {
  for (const char* n :
       {"b.r90", "A.R90", "toolongname.r90", "x.y.r90", "sp ace.r90", "d.bak", ".h.r90", "E.R90x"})
    world_->put(std::string("C:\\Tax\\") + n, "12345");
  world_->make_directory("C:\\Tax\\DIR.R90");
  // Writes the same five bytes again, this time with a stamp, which the entry found below has to
  // give back field by field.
  world_->put("C:\\Tax\\b.r90", "12345", DateTime{1990, 4, 15, 10, 30, 20});

  std::vector<DosDirEntry> found = dos_->find("C:\\TAX\\*.R90");
  std::set<std::string> names;
  for (const auto& e : found) names.insert(e.name);
  EXPECT_EQ(names, (std::set<std::string>{"A.R90", "B.R90", "SMITH.R90"}));
  // The set hides a name that was listed twice, so the number of entries is checked as well.
  ASSERT_EQ(found.size(), 3u);

  // Directory order is the disk's.
  std::vector<std::string> disk_order;
  // The order of a host directory cannot be known beforehand. The expected order is therefore read
  // from the disk itself, keeping just the names that find should list.
  for (const std::string& n : world_->names("C:\\Tax"))
    if (names.count(upper(n))) disk_order.push_back(upper(n));
  std::vector<std::string> order;
  for (const auto& e : found) order.push_back(e.name);
  EXPECT_EQ(order, disk_order);

  auto b = std::find_if(found.begin(), found.end(), [](auto& e) { return e.name == "B.R90"; });
  EXPECT_EQ(b->size, 5u);
  EXPECT_FALSE(b->directory);
  EXPECT_EQ(b->year, 1990);
  EXPECT_EQ(b->month, 4);
  EXPECT_EQ(b->day, 15);
  EXPECT_EQ(b->hour, 10);
  EXPECT_EQ(b->minute, 30);
  EXPECT_EQ(b->second, 20);

  // Relative patterns use the current directory of the drive.
  ASSERT_TRUE(dos_->change_directory("C:\\TAX"));
  EXPECT_EQ(dos_->find("*.BAK").size(), 1u);
  // No backslash follows the colon, so the pattern is looked up in C:\TAX, the current directory;
  // with the backslash, in the next line, it is the root, which holds no such files.
  EXPECT_EQ(dos_->find("C:*.R90").size(), 3u);
  EXPECT_EQ(dos_->find("C:\\*.R90").size(), 0u);
  EXPECT_EQ(dos_->find("\\TAX\\*.R90").size(), 3u);
  EXPECT_EQ(dos_->find("C:\\NOPE\\*.R90").size(), 0u);
  EXPECT_EQ(dos_->find("C:\\TAX\\SMITH.R90\\*.*").size(), 0u);
  // A pattern needs a last part.
  EXPECT_EQ(dos_->find("C:\\TAX\\").size(), 0u);
  // "B:" has no last part and is refused as a pattern before the missing drive counts: the check
  // below finds no critical error.
  EXPECT_EQ(dos_->find("B:").size(), 0u);
  EXPECT_EQ(dos_->critical_error(), kNoCriticalError);
}

TEST_P(DosConformanceTest, RenameRefusesAnExistingTarget) {
  world_->put("C:\\Tax\\SMITH.$$$", "new");
  EXPECT_FALSE(dos_->rename("C:\\TAX\\SMITH.$$$", "C:\\TAX\\SMITH.R90"));
  // Both spellings name the same file, so to rename it is a target that exists, and a change of
  // case alone is refused too.
  EXPECT_FALSE(dos_->rename("C:\\TAX\\SMITH.R90", "C:\\TAX\\smith.r90"));
  EXPECT_EQ(world_->get("C:\\Tax\\smith.r90"), "SMITH");
  EXPECT_EQ(world_->get("C:\\Tax\\SMITH.$$$"), "new");

  // Once the target is deleted, the rename refused above goes through. A second remove finds
  // nothing and fails.
  EXPECT_TRUE(dos_->remove("C:\\TAX\\SMITH.R90"));
  EXPECT_FALSE(dos_->remove("C:\\TAX\\SMITH.R90"));
  EXPECT_TRUE(dos_->rename("C:\\TAX\\SMITH.$$$", "C:\\TAX\\SMITH.R90"));
  EXPECT_EQ(read("C:\\TAX\\SMITH.R90"), "new");
  EXPECT_FALSE(dos_->path_exists("C:\\TAX\\SMITH.$$$"));

  EXPECT_FALSE(dos_->rename("C:\\TAX\\MISSING.R90", "C:\\TAX\\OTHER.R90"));
  EXPECT_FALSE(dos_->rename("C:\\TAX\\SMITH.R90", "A:\\SMITH.R90"));  // another drive
  EXPECT_EQ(dos_->critical_error(), kNoCriticalError);
}

TEST_P(DosConformanceTest, RenameMovesFilesAndDirectoriesWithinTheDrive) {
  EXPECT_TRUE(dos_->rename("C:\\TAX\\SMITH.R90", "C:\\SMITH.R90"));
  EXPECT_EQ(read("C:\\SMITH.R90"), "SMITH");
  EXPECT_FALSE(dos_->path_exists("C:\\TAX\\SMITH.R90"));

  world_->put("C:\\Tax\\B.R90", "b");
  // A directory takes its contents along, so B.R90 is found under the new name.
  EXPECT_TRUE(dos_->rename("C:\\TAX", "C:\\OLD"));
  EXPECT_EQ(read("C:\\OLD\\B.R90"), "b");
  EXPECT_FALSE(dos_->path_exists("C:\\TAX"));

  EXPECT_FALSE(dos_->rename("C:\\OLD", "C:\\OLD\\INNER"));  // into itself
  EXPECT_FALSE(dos_->rename("C:\\", "C:\\ROOT"));
  // Three targets that cannot be: in a directory that does not exist, below a file, and a name
  // that a directory already has.
  EXPECT_FALSE(dos_->rename("C:\\SMITH.R90", "C:\\NODIR\\SMITH.R90"));
  EXPECT_FALSE(dos_->rename("C:\\SMITH.R90", "C:\\SMITH.R90\\X"));
  EXPECT_FALSE(dos_->rename("C:\\SMITH.R90", "C:\\OLD"));
  // The refused renames must not have moved anything halfway; both directories hold just what they
  // held before.
  EXPECT_EQ(dos_names("C:\\"), (std::vector<std::string>{"OLD", "SMITH.R90"}));
  EXPECT_EQ(dos_names("C:\\OLD"), (std::vector<std::string>{"B.R90"}));
  EXPECT_EQ(dos_->critical_error(), kNoCriticalError);
}

TEST_P(DosConformanceTest, ReplaceRenamesOverAName) {
  world_->put("C:\\Tax\\SMITH.$$$", "new");
  // rename would refuse here because the target exists; replace lets the new file take its name.
  EXPECT_TRUE(dos_->replace("C:\\TAX\\SMITH.$$$", "C:\\TAX\\SMITH.R90"));
  EXPECT_EQ(read("C:\\TAX\\SMITH.R90"), "new");
  EXPECT_FALSE(dos_->path_exists("C:\\TAX\\SMITH.$$$"));

  // Onto a new name in another directory, then onto itself.
  EXPECT_TRUE(dos_->replace("C:\\TAX\\SMITH.R90", "C:\\SMITH.BAK"));
  EXPECT_FALSE(dos_->path_exists("C:\\TAX\\SMITH.R90"));
  // Source and target are the same file in different case. The call has to succeed and the file
  // has to stay, not be deleted as the old target.
  EXPECT_TRUE(dos_->replace("C:\\SMITH.BAK", "c:\\smith.bak"));
  EXPECT_EQ(read("C:\\SMITH.BAK"), "new");

  EXPECT_FALSE(dos_->replace("C:\\MISSING.R90", "C:\\X.R90"));
  EXPECT_FALSE(dos_->replace("C:\\TAX", "C:\\X"));          // a directory does not move
  EXPECT_FALSE(dos_->replace("C:\\SMITH.BAK", "C:\\TAX"));  // nor is it replaced
  EXPECT_FALSE(dos_->replace("C:\\SMITH.BAK", "C:\\NODIR\\X.R90"));
  EXPECT_FALSE(dos_->replace("C:\\SMITH.BAK", "A:\\SMITH.BAK"));
  // None of the refused calls may have cost the source its contents or left a new name behind.
  EXPECT_EQ(read("C:\\SMITH.BAK"), "new");
  EXPECT_EQ(dos_names("C:\\"), (std::vector<std::string>{"SMITH.BAK", "TAX"}));
  EXPECT_EQ(dos_->critical_error(), kNoCriticalError);
}

TEST_P(DosConformanceTest, OpenFilesOutliveTheirNames) {
  int h = dos_->open("C:\\TAX\\SMITH.R90", DosOpen::kReadWrite);
  ASSERT_GE(h, 5);
  EXPECT_TRUE(dos_->remove("C:\\TAX\\SMITH.R90"));
  EXPECT_FALSE(dos_->path_exists("C:\\TAX\\SMITH.R90"));
  char buf[8] = {};
  // Eight bytes are asked for and five are there. The position is then 5, so the "!" goes behind
  // SMITH and makes the file six bytes long.
  EXPECT_EQ(dos_->read(h, buf, 8), 5);
  EXPECT_EQ(std::string(buf, 5), "SMITH");
  EXPECT_EQ(dos_->write(h, "!", 1), 1);

  // The name can be made again; it names another file.
  int g = dos_->open("C:\\TAX\\SMITH.R90", DosOpen::kCreate);
  ASSERT_GE(g, 5);
  EXPECT_EQ(dos_->write(g, "x", 1), 1);
  EXPECT_TRUE(dos_->close(g));
  // The end is at 6, not 1: the handle still belongs to the deleted file and not to the new one
  // under its old name.
  EXPECT_EQ(dos_->seek(h, 0, DosSeek::kEnd), 6);
  EXPECT_TRUE(dos_->close(h));
  EXPECT_EQ(read("C:\\TAX\\SMITH.R90"), "x");

  // A file replaced while open still reads as it was.
  h = dos_->open("C:\\TAX\\SMITH.R90", DosOpen::kRead);
  world_->put("C:\\NEW.$$$", "fresh");
  EXPECT_TRUE(dos_->replace("C:\\NEW.$$$", "C:\\TAX\\SMITH.R90"));
  // One byte, the "x", and not the five of "fresh": the handle stays with the file it opened.
  EXPECT_EQ(dos_->read(h, buf, 8), 1);
  EXPECT_EQ(buf[0], 'x');
  dos_->close(h);
  EXPECT_EQ(read("C:\\TAX\\SMITH.R90"), "fresh");
}

TEST_P(DosConformanceTest, LockIsHeldByOneHandleUntilItCloses) {
  int a = dos_->open("C:\\TAX\\SMITH.R90", DosOpen::kReadWrite);
  int b = dos_->open("C:\\TAX\\SMITH.R90", DosOpen::kRead);
  int other = dos_->open("C:\\WORK.S90", DosOpen::kCreate);
  ASSERT_GE(a, 5);
  ASSERT_GE(b, 5);
  ASSERT_GE(other, 5);
  // The lock belongs to a handle and not to the process. Asking again through the same handle
  // succeeds, while a second handle on the file is refused although this process holds both. A
  // lock on another file is not affected.
  EXPECT_TRUE(dos_->lock(a));
  EXPECT_TRUE(dos_->lock(a));
  EXPECT_FALSE(dos_->lock(b));
  EXPECT_TRUE(dos_->lock(other));
  // Closing the handle gives up its lock. The number is then no open handle and cannot lock, and b
  // gets the lock it was refused.
  EXPECT_TRUE(dos_->close(a));
  EXPECT_FALSE(dos_->lock(a));
  EXPECT_TRUE(dos_->lock(b));

  // The lock stays with the file, not with its name.
  EXPECT_TRUE(dos_->close(other));
  EXPECT_TRUE(dos_->replace("C:\\WORK.S90", "C:\\TAX\\SMITH.R90"));
  int c = dos_->open("C:\\TAX\\SMITH.R90", DosOpen::kRead);
  // b still holds its lock, but on the file that had this name before. The file now found here
  // came from WORK.S90, whose lock ended when its handle was closed.
  EXPECT_TRUE(dos_->lock(c));
  dos_->close(b);
  dos_->close(c);
  EXPECT_FALSE(dos_->lock(99));
  EXPECT_EQ(dos_->critical_error(), kNoCriticalError);
}

TEST_P(DosConformanceTest, CapacityAndFreeSpace) {
  int64_t capacity = dos_->drive_capacity('c');
  // The host answers with the numbers of a real disk, which a test cannot know, so just the
  // relations that hold for both backends are checked.
  int64_t free = dos_->drive_free_space('C');
  EXPECT_GT(free, 0);
  EXPECT_GE(capacity, free);
  EXPECT_GT(dos_->drive_free_space('A'), 0);
  EXPECT_EQ(dos_->largest_free_paragraphs(), 40960u);
  // A letter that is none counts as a drive that is not ready here, whereas a path with such a
  // drive is refused as malformed, without a code.
  EXPECT_EQ(dos_->drive_capacity('1'), -1);
  EXPECT_EQ(dos_->critical_error(), kCritNotReady);
}

TEST_P(DosConformanceTest, HandlesReadWriteSeekAndAreRecycled) {
  int h = dos_->open("C:\\WORK.S90", DosOpen::kReadWriteCreate);
  // SetUp takes no handles, so this is the first one of a new Dos and must have the lowest number.
  ASSERT_EQ(h, HostDos::kFirstHandle);
  EXPECT_EQ(dos_->write(h, "hello", 5), 5);
  EXPECT_TRUE(dos_->flush(h));
  // From position 1 of "hello" four bytes are left, and the next read gives 0 at the end. Two back
  // from the end is 3, one further is 4, and a place before the start is refused.
  EXPECT_EQ(dos_->seek(h, 1, DosSeek::kSet), 1);
  char buf[8] = {};
  EXPECT_EQ(dos_->read(h, buf, 8), 4);
  EXPECT_EQ(std::string(buf, 4), "ello");
  EXPECT_EQ(dos_->read(h, buf, 8), 0);
  EXPECT_EQ(dos_->seek(h, -2, DosSeek::kEnd), 3);
  EXPECT_EQ(dos_->seek(h, 1, DosSeek::kCur), 4);
  EXPECT_EQ(dos_->seek(h, -10, DosSeek::kSet), -1);
  EXPECT_TRUE(dos_->close(h));
  // After the close the number stands for nothing, so a second close and each use of it fail.
  EXPECT_FALSE(dos_->close(h));
  EXPECT_EQ(dos_->read(h, buf, 1), -1);
  EXPECT_EQ(dos_->write(h, "x", 1), -1);
  EXPECT_FALSE(dos_->flush(h));

  // Read-write-create keeps the contents; create truncates; read refuses writes.
  h = dos_->open("C:\\WORK.S90", DosOpen::kReadWriteCreate);
  EXPECT_EQ(dos_->seek(h, 0, DosSeek::kEnd), 5);
  dos_->close(h);
  h = dos_->open("C:\\WORK.S90", DosOpen::kRead);
  EXPECT_EQ(dos_->write(h, "x", 1), -1);
  // Writing no bytes succeeds even through a handle that may not write.
  EXPECT_EQ(dos_->write(h, "x", 0), 0);
  dos_->close(h);
  // kReadWrite opens what is there and does not create a missing file.
  EXPECT_EQ(dos_->open("C:\\NONE.S90", DosOpen::kReadWrite), -1);
  h = dos_->open("C:\\WORK.S90", DosOpen::kCreate);
  EXPECT_EQ(dos_->seek(h, 0, DosSeek::kEnd), 0);
  dos_->close(h);

  std::vector<int> handles;
  // Each open takes the lowest free number, so the handles count up without gaps until kMaxHandles
  // are open and the next open fails. When the third is closed, its number is the one given out
  // again.
  for (int i = 0; i < HostDos::kMaxHandles; ++i) {
    handles.push_back(dos_->open("C:\\WORK.S90", DosOpen::kRead));
    EXPECT_EQ(handles.back(), HostDos::kFirstHandle + i);
  }
  EXPECT_EQ(dos_->open("C:\\WORK.S90", DosOpen::kRead), -1);
  EXPECT_TRUE(dos_->close(handles[2]));
  EXPECT_EQ(dos_->open("C:\\WORK.S90", DosOpen::kRead), handles[2]);
  // The number given out again is already in the list, so this loop closes it too.
  for (int x : handles) dos_->close(x);
  EXPECT_EQ(dos_->critical_error(), kNoCriticalError);
}

TEST_P(DosConformanceTest, WritesPastTheEndLeaveZerosAndBadArgumentsFail) {
  int h = dos_->open("C:\\TAX\\SMITH.R90", DosOpen::kReadWrite);
  ASSERT_GE(h, 5);
  EXPECT_EQ(dos_->seek(h, 8, DosSeek::kSet), 8);
  char buf[4] = {};
  // SMITH fills positions 0 to 4, so there is nothing to read at 8. The "!" written there makes
  // the file nine bytes long, with zeros at 5, 6 and 7.
  EXPECT_EQ(dos_->read(h, buf, 4), 0);
  EXPECT_EQ(dos_->write(h, "!", 1), 1);
  // The position is 9, and adding the largest 64-bit number would overflow. The seek fails and
  // leaves the position at 9, as the next line shows.
  EXPECT_EQ(dos_->seek(h, std::numeric_limits<int64_t>::max(), DosSeek::kCur), -1);
  EXPECT_EQ(dos_->seek(h, 0, DosSeek::kCur), 9);

  // With a count of 0 a null buffer is accepted, as nothing is stored in it. A negative count is
  // refused, and so is a null buffer with a count of 1.
  EXPECT_EQ(dos_->read(h, nullptr, 0), 0);
  EXPECT_EQ(dos_->read(h, buf, -1), -1);
  EXPECT_EQ(dos_->read(h, nullptr, 1), -1);
  EXPECT_EQ(dos_->write(h, buf, -1), -1);
  EXPECT_EQ(dos_->write(h, nullptr, 1), -1);
  // The first three lie below the lowest handle, the last is one past the highest.
  for (int bad : {-1, 0, 4, HostDos::kFirstHandle + HostDos::kMaxHandles}) {
    EXPECT_EQ(dos_->read(bad, buf, 1), -1) << bad;
    EXPECT_EQ(dos_->seek(bad, 0, DosSeek::kSet), -1) << bad;
    EXPECT_FALSE(dos_->close(bad)) << bad;
  }
  EXPECT_TRUE(dos_->close(h));
  // The length 9 is given because the string would otherwise end at the first zero.
  EXPECT_EQ(read("C:\\TAX\\SMITH.R90"), std::string("SMITH\0\0\0!", 9));
  std::vector<DosDirEntry> found = dos_->find("C:\\TAX\\SMITH.R90");
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].size, 9u);
  EXPECT_EQ(dos_->critical_error(), kNoCriticalError);
}

// What only the host shows.

TEST(HostDosTreeTest, NothingIsMadeOutsideTheDriveDirectory) {
  HostWorld world;
  ASSERT_TRUE(world.ready());
  int h = world.dos().open("C:\\..\\..\\..\\escape.txt", DosOpen::kCreate);
  ASSERT_GE(h, 5);
  world.dos().close(h);
  EXPECT_TRUE(fs::exists(world.root() / "prog" / "ESCAPE.TXT"));
  EXPECT_FALSE(fs::exists(world.root() / "ESCAPE.TXT"));
}

// The program's own temporary and backup names, asked as it spells them
// (upper case), are their exact host names: a file another program left
// under such a name in another case is not theirs. Every other name, and
// those names asked in another case, are still matched without regard to
// case, directories on the way too.
TEST(HostDosTreeTest, OwnFileNamesAreTheirExactHostNames) {
  HostWorld world;
  ASSERT_TRUE(world.ready());
  Dos& dos = world.dos();
  // The default for the third argument of put is declared in DosWorld alone, and default arguments
  // follow the declared type. Called on a HostWorld, put would need all three.
  DosWorld& disk = world;
  disk.make_directory("C:\\Tax");
  disk.put("C:\\Tax\\smith.bak", "theirs");
  disk.put("C:\\Tax\\Smith.$$$", "theirs");
  disk.put("C:\\Tax\\jones.r90", "JONES");
  disk.put("C:\\Tax\\JONES.BAK", "old");
  // The flag says whether the path has to find a file. SMITH.BAK in capitals asks for just that
  // host name, and smith.bak on the disk is not it; Smith.Bak is not all capitals and so matches
  // in any case. The case of the drive and the directory does not matter: c:\tax\SMITH.$$$ is not
  // found either.
  const std::pair<const char*, bool> cases[] = {
      {"C:\\TAX\\SMITH.BAK", false}, {"C:\\TAX\\SMITH.$$$", false}, {"C:\\tax\\smith.bak", true},
      {"C:\\TAX\\Smith.Bak", true},  {"c:\\tax\\SMITH.$$$", false}, {"c:\\tax\\smith.$$$", true},
      {"C:\\TAX\\JONES.R90", true},  {"C:\\TAX\\JONES.BAK", true},  {"C:\\TAX\\JONES.$$$", false},
  };
  for (const auto& [path, there] : cases) {
    EXPECT_EQ(dos.path_exists(path), there) << path;
    const int h = dos.open(path, DosOpen::kRead);
    EXPECT_EQ(h >= 0, there) << path;
    if (h >= 0) dos.close(h);
    // To the caller a file of another case has to look like one that does not exist, not like one
    // that was refused.
    if (!there) {
      EXPECT_TRUE(dos_open_missing(dos)) << path;
    }
  }
  EXPECT_FALSE(dos.remove("C:\\TAX\\SMITH.$$$"));
  // Makes a second file beside smith.bak instead of truncating it, which needs a host file system
  // that keeps names of different case apart.
  ASSERT_TRUE(dos_write_file(dos, "C:\\TAX\\SMITH.BAK", "ours"));
  EXPECT_EQ(world.get("C:\\Tax\\SMITH.BAK"), "ours");
  EXPECT_EQ(world.get("C:\\Tax\\smith.bak"), "theirs");
  EXPECT_EQ(world.get("C:\\Tax\\Smith.$$$"), "theirs");
  std::string read;
  ASSERT_TRUE(dos_read_file(dos, "C:\\TAX\\JONES.BAK", read));
  EXPECT_EQ(read, "old");
}

// What only the memory shows.

class MemoryDosTest : public testing::Test {
 protected:
  std::string read(const std::string& dos_path) {
    std::string out;
    return dos_read_file(dos_, dos_path, out) ? out : "<fail>";
  }
  // Leaves the file open with the position behind the text. The caller owns the handle and has to
  // close it.
  int create(const std::string& path, const std::string& text) {
    int h = dos_.open(path, DosOpen::kCreate);
    EXPECT_GE(h, 5) << path;
    EXPECT_EQ(dos_.write(h, text.data(), static_cast<int32_t>(text.size())),
              static_cast<int32_t>(text.size()))
        << path;
    return h;
  }

  MemoryDos dos_;
};

TEST_F(MemoryDosTest, DrivesAreAddedOnce) {
  EXPECT_EQ(dos_.drive_capacity('C'), MemoryDos::kDefaultCapacity);
  // C: exists from the beginning and '1' is not a letter, so both are refused. 'a' adds A:, and a
  // second try with 'A' fails and leaves the first capacity as it was.
  EXPECT_FALSE(dos_.add_drive('C', 100));
  EXPECT_FALSE(dos_.add_drive('1', 100));
  EXPECT_TRUE(dos_.add_drive('a', 1'457'664));
  EXPECT_FALSE(dos_.add_drive('A', 100));
  EXPECT_EQ(dos_.drive_capacity('A'), 1'457'664);
  EXPECT_EQ(dos_.drive_free_space('a'), 1'457'664);
  EXPECT_TRUE(dos_.select_drive(0));
  EXPECT_EQ(dos_.current_directory(0), "A:\\");
  // The number given to the constructor is the capacity of C:.
  EXPECT_EQ(MemoryDos(5000).drive_capacity('C'), 5000);

  EXPECT_EQ(dos_.largest_free_paragraphs(), 40960u);
  dos_.set_largest_free_paragraphs(100);
  EXPECT_EQ(dos_.largest_free_paragraphs(), 100u);
  EXPECT_EQ(dos_.critical_error(), kNoCriticalError);
}

TEST_F(MemoryDosTest, TheDiskFillsUpForReal) {
  ASSERT_TRUE(dos_.add_drive('A', 100));
  const std::string bytes(100, 'z');
  int h = dos_.open("A:\\TEMP!.S90", DosOpen::kCreate);
  ASSERT_GE(h, 5);
  EXPECT_EQ(dos_.write(h, bytes.data(), 60), 60);
  // 60 of the 100 bytes are used, so 40 of the next 60 fit, and then none. A full disk shows as a
  // short count and not as a critical error.
  EXPECT_EQ(dos_.write(h, bytes.data(), 60), 40);
  EXPECT_EQ(dos_.write(h, bytes.data(), 1), 0);
  EXPECT_EQ(dos_.critical_error(), kNoCriticalError);
  EXPECT_EQ(dos_.drive_free_space('A'), 0);
  EXPECT_EQ(dos_.drive_free_space('C'), MemoryDos::kDefaultCapacity);
  // Writing over what is there takes no room.
  EXPECT_EQ(dos_.seek(h, 0, DosSeek::kSet), 0);
  EXPECT_EQ(dos_.write(h, "abc", 3), 3);

  // A deleted file holds its bytes until its last handle closes.
  int g = dos_.open("A:\\OTHER.DAT", DosOpen::kCreate);
  EXPECT_EQ(dos_.write(g, "x", 1), 0);
  EXPECT_TRUE(dos_.remove("A:\\TEMP!.S90"));
  EXPECT_EQ(dos_.drive_free_space('A'), 0);
  // The deleted file had no name left but still filled the drive; closing its handle gives back
  // the 100 bytes.
  EXPECT_TRUE(dos_.close(h));
  EXPECT_EQ(dos_.drive_free_space('A'), 100);

  // A gap left before the written bytes counts.
  EXPECT_EQ(dos_.seek(g, 150, DosSeek::kSet), 150);
  // The file of g is empty. One byte at 150 would need 151 bytes on a drive of 100, so nothing is
  // written. From 98 the gap takes 98 bytes, which leaves room for two of the three letters.
  EXPECT_EQ(dos_.write(g, "x", 1), 0);
  EXPECT_EQ(dos_.seek(g, 98, DosSeek::kSet), 98);
  EXPECT_EQ(dos_.write(g, "xyz", 3), 2);
  EXPECT_EQ(dos_.drive_free_space('A'), 0);
  EXPECT_TRUE(dos_.close(g));

  // Truncating, replacing and deleting give room back.
  h = dos_.open("A:\\OTHER.DAT", DosOpen::kCreate);
  EXPECT_EQ(dos_.drive_free_space('A'), 100);
  EXPECT_EQ(dos_.write(h, bytes.data(), 30), 30);
  dos_.close(h);
  dos_.close(create("A:\\NEW.DAT", "12345"));
  // The files hold 30 and 5 bytes, which leaves 65. Replacing drops the 30 and leaves 95, and
  // deleting the last file gives back the other 5.
  EXPECT_EQ(dos_.drive_free_space('A'), 65);
  EXPECT_TRUE(dos_.replace("A:\\NEW.DAT", "A:\\OTHER.DAT"));
  EXPECT_EQ(dos_.drive_free_space('A'), 95);
  EXPECT_TRUE(dos_.remove("A:\\OTHER.DAT"));
  EXPECT_EQ(dos_.drive_free_space('A'), 100);
  EXPECT_EQ(dos_.critical_error(), kNoCriticalError);
}

TEST_F(MemoryDosTest, ReadOnlyDriveRefusesEveryChange) {
  ASSERT_TRUE(dos_.add_drive('A', 1'457'664));
  ASSERT_TRUE(dos_.put_file("A:\\OLD.R90", "old"));
  ASSERT_TRUE(dos_.make_directory("A:\\SUB"));
  int before = dos_.open("A:\\OLD.R90", DosOpen::kReadWrite);
  ASSERT_GE(before, 5);
  dos_.set_read_only('a', true);
  // Existing files still open; writing through them fails.
  int after = dos_.open("A:\\OLD.R90", DosOpen::kReadWrite);
  ASSERT_GE(after, 5);
  // Here write gives -1 and not a short count, so a protected drive can be told from a full one.
  // The handle opened before the protection is refused like the one opened after it.
  expect_each_fails_with(
      dos_,
      {
          [&] { return dos_.open("A:\\OLD.R90", DosOpen::kCreate) == -1; },
          [&] { return dos_.open("A:\\NEW.R90", DosOpen::kReadWriteCreate) == -1; },
          [&] { return dos_.write(before, "x", 1) == -1; },
          [&] { return dos_.write(after, "x", 1) == -1; },
          [&] { return !dos_.replace("A:\\OLD.R90", "A:\\OLD.BAK"); },
          [&] { return !dos_.make_directory("A:\\DIR"); },
          [&] { return !dos_.remove_directory("A:\\SUB"); },
      },
      kCritWriteProtect);
  dos_.set_critical_error(kNoCriticalError);
  EXPECT_EQ(read("A:\\OLD.R90"), "old");
  // A missing file that is not to be created needs no change to the disk, so its failure carries
  // no code.
  EXPECT_EQ(dos_.open("A:\\NONE.R90", DosOpen::kReadWrite), -1);
  EXPECT_EQ(dos_.critical_error(), kNoCriticalError);
  // The test's own hand is not stopped.
  EXPECT_TRUE(dos_.put_file("A:\\OLD.R90", "set"));
  EXPECT_EQ(read("A:\\OLD.R90"), "set");

  // Both handles stayed open while the drive was protected, and they write again as soon as it no
  // longer is.
  dos_.set_read_only('A', false);
  EXPECT_EQ(dos_.write(after, "x", 1), 1);
  EXPECT_TRUE(dos_.close(after));
  EXPECT_EQ(dos_.write(before, "x", 1), 1);
  EXPECT_TRUE(dos_.close(before));
  EXPECT_TRUE(dos_.rename("A:\\OLD.R90", "A:\\OLD.BAK"));
}

TEST_F(MemoryDosTest, FilesCarryTheTimeSetWhenMadeOrWritten) {
  using Stamp = std::array<int, 6>;
  // A path without wildcards is a pattern that matches one file. When it does not, the result is
  // six zeros, which is none of the times expected below.
  auto stamp = [&](const std::string& path) {
    std::vector<DosDirEntry> found = dos_.find(path);
    if (found.size() != 1) return Stamp{};
    const DosDirEntry& e = found[0];
    return Stamp{e.year, e.month, e.day, e.hour, e.minute, e.second};
  };
  dos_.set_time({1991, 2, 3, 4, 5, 6});
  int h = create("C:\\A.R90", "a");
  EXPECT_EQ(stamp("C:\\A.R90"), (Stamp{1991, 2, 3, 4, 5, 6}));

  dos_.set_time({1991, 3, 1, 0, 0, 0});
  EXPECT_TRUE(dos_.rename("C:\\A.R90", "C:\\B.R90"));
  EXPECT_EQ(stamp("C:\\B.R90"), (Stamp{1991, 2, 3, 4, 5, 6}));  // renames keep the time
  // The handle follows its file through the rename, so this write gives B.R90 the new time.
  EXPECT_EQ(dos_.write(h, "b", 1), 1);
  EXPECT_EQ(stamp("C:\\B.R90"), (Stamp{1991, 3, 1, 0, 0, 0}));
  dos_.close(h);

  dos_.set_time({1991, 4, 1, 12, 0, 0});
  h = dos_.open("C:\\B.R90", DosOpen::kCreate);  // truncating
  dos_.close(h);
  EXPECT_EQ(stamp("C:\\B.R90"), (Stamp{1991, 4, 1, 12, 0, 0}));

  // Times outside what DOS can hold.
  struct Case {
    DateTime set;
    Stamp shown;
  };
  // A time before 1980 becomes the first moment of that year, and one after 2107 becomes 23:59:58
  // on the last day. Times in between are kept to the second, so 23:59:59 on that same day stays
  // as it is.
  const Case cases[] = {
      {{1979, 12, 31, 23, 59, 59}, {1980, 1, 1, 0, 0, 0}},
      {{1980, 1, 1, 0, 0, 1}, {1980, 1, 1, 0, 0, 1}},
      {{2107, 12, 31, 23, 59, 59}, {2107, 12, 31, 23, 59, 59}},
      {{2108, 1, 1, 0, 0, 0}, {2107, 12, 31, 23, 59, 58}},
  };
  for (const Case& c : cases) {
    dos_.set_time(c.set);
    ASSERT_TRUE(dos_.put_file("C:\\B.R90", "b"));
    EXPECT_EQ(stamp("C:\\B.R90"), c.shown) << c.set.year;
  }
}

TEST_F(MemoryDosTest, DirectoriesAreMadeAndRemoved) {
  EXPECT_TRUE(dos_.make_directory("c:\\returns"));
  EXPECT_EQ(dos_.directory_names("C:\\"), (std::vector<std::string>{"RETURNS"}));
  // Refused in turn: a name already in use, a missing parent, the root itself and a name of 256
  // letters.
  EXPECT_FALSE(dos_.make_directory("C:\\RETURNS"));
  EXPECT_FALSE(dos_.make_directory("C:\\NO\\SUB"));
  EXPECT_FALSE(dos_.make_directory("C:\\"));
  EXPECT_FALSE(dos_.make_directory(std::string(256, 'A')));
  ASSERT_TRUE(dos_.put_file("C:\\RETURNS\\SMITH.R90", "s"));
  EXPECT_FALSE(dos_.make_directory("C:\\RETURNS\\SMITH.R90"));
  EXPECT_FALSE(dos_.make_directory("C:\\RETURNS\\SMITH.R90\\SUB"));
  EXPECT_TRUE(dos_.make_directory("C:\\RETURNS\\OLD.R90"));
  EXPECT_EQ(dos_.find("C:\\RETURNS\\*.R90").size(), 1u);  // directories are not listed

  EXPECT_FALSE(dos_.remove_directory("C:\\RETURNS"));  // not empty
  EXPECT_FALSE(dos_.remove_directory("C:\\RETURNS\\SMITH.R90"));
  EXPECT_FALSE(dos_.remove_directory("C:\\"));
  EXPECT_FALSE(dos_.remove_directory("C:\\NONE"));
  ASSERT_TRUE(dos_.change_directory("C:\\RETURNS\\OLD.R90"));
  EXPECT_FALSE(dos_.remove_directory("C:\\RETURNS\\OLD.R90"));  // the current one
  // Going up to C:\RETURNS frees OLD.R90, and the names without a path below are then looked up in
  // RETURNS.
  ASSERT_TRUE(dos_.change_directory(".."));
  EXPECT_TRUE(dos_.remove_directory("OLD.R90"));
  EXPECT_TRUE(dos_.remove("SMITH.R90"));
  EXPECT_FALSE(dos_.remove_directory("C:\\RETURNS"));  // now the current one
  ASSERT_TRUE(dos_.change_directory("\\"));
  EXPECT_TRUE(dos_.remove_directory("C:\\RETURNS"));
  EXPECT_FALSE(dos_.path_exists("C:\\RETURNS"));
  // The refusals so far left no code; the drive that is not ready, next, is the case that does.
  EXPECT_EQ(dos_.critical_error(), kNoCriticalError);

  EXPECT_FALSE(dos_.make_directory("B:\\X"));
  EXPECT_EQ(dos_.critical_error(), kCritNotReady);
  dos_.set_critical_error(kNoCriticalError);
  EXPECT_FALSE(dos_.remove_directory("B:\\X"));
  EXPECT_EQ(dos_.critical_error(), kCritNotReady);
}

TEST_F(MemoryDosTest, ReadOnlyFilesAreSetByName) {
  ASSERT_TRUE(dos_.put_file("C:\\TAX\\SMITH.R90", "old"));
  EXPECT_FALSE(dos_.set_file_read_only("C:\\TAX\\NONE.R90", true));
  EXPECT_FALSE(dos_.set_file_read_only("C:\\TAX", true));
  EXPECT_FALSE(dos_.set_file_read_only("B:\\SMITH.R90", true));
  ASSERT_TRUE(dos_.change_directory("C:\\TAX"));
  ASSERT_TRUE(dos_.set_file_read_only("smith.r90", true));
  EXPECT_EQ(dos_.open("C:\\TAX\\SMITH.R90", DosOpen::kReadWrite), -1);
  // The test's own hand is not stopped, and the file stays read-only.
  EXPECT_TRUE(dos_.put_file("C:\\TAX\\SMITH.R90", "set"));
  EXPECT_EQ(dos_.open("C:\\TAX\\SMITH.R90", DosOpen::kReadWrite), -1);
  // On a read-only drive truncating is the disk's refusal first.
  dos_.set_read_only('C', true);
  // The drive and the file both refuse this. The code shows that the drive answered, since a
  // read-only file alone leaves none.
  EXPECT_EQ(dos_.open("C:\\TAX\\SMITH.R90", DosOpen::kCreate), -1);
  EXPECT_EQ(dos_.critical_error(), kCritWriteProtect);
  dos_.set_critical_error(kNoCriticalError);
  dos_.set_read_only('C', false);

  ASSERT_TRUE(dos_.set_file_read_only("C:\\TAX\\SMITH.R90", false));
  const int h = dos_.open("C:\\TAX\\SMITH.R90", DosOpen::kReadWrite);
  EXPECT_GE(h, 5);
  EXPECT_TRUE(dos_.close(h));
  // The text is the one set by put_file, so none of the refused opens truncated the file.
  EXPECT_EQ(read("C:\\TAX\\SMITH.R90"), "set");
  EXPECT_EQ(dos_.critical_error(), kNoCriticalError);
}

TEST_F(MemoryDosTest, CountsOpenHandles) {
  EXPECT_EQ(dos_.open_handles(), 0);
  const int a = create("C:\\A.R90", "a");
  const int b = dos_.open("C:\\A.R90", DosOpen::kRead);
  EXPECT_EQ(dos_.open_handles(), 2);
  // An open that fails takes no handle, and closing a handle twice is counted once.
  EXPECT_EQ(dos_.open("C:\\NONE.R90", DosOpen::kRead), -1);
  EXPECT_EQ(dos_.open_handles(), 2);
  EXPECT_TRUE(dos_.close(a));
  EXPECT_FALSE(dos_.close(a));
  EXPECT_EQ(dos_.open_handles(), 1);
  EXPECT_TRUE(dos_.remove("C:\\A.R90"));  // an open file that lost its name
  EXPECT_EQ(dos_.open_handles(), 1);
  EXPECT_TRUE(dos_.close(b));
  EXPECT_EQ(dos_.open_handles(), 0);
}

TEST_F(MemoryDosTest, TestAccessorsLeaveTheCriticalErrorAlone) {
  EXPECT_TRUE(dos_.put_file("c:\\tax\\w2\\smith.r90", "one"));  // directories made on the way
  EXPECT_TRUE(dos_.put_file("C:\\TAX\\W2\\SMITH.R90", "two"));
  EXPECT_EQ(dos_.file_bytes("C:\\Tax\\W2\\smith.R90"), "two");
  EXPECT_EQ(read("C:\\TAX\\W2\\SMITH.R90"), "two");
  ASSERT_TRUE(dos_.change_directory("C:\\TAX"));
  EXPECT_EQ(dos_.file_bytes("W2\\SMITH.R90"), "two");

  // A directory, a path below a file, a drive that is not ready, an empty path, a trailing
  // backslash, the root and a name that is too long. The calls of Dos would leave a code for B:;
  // these accessors must not, and nothing resets it before the check below.
  const std::string refused[] = {
      "C:\\TAX\\W2", "C:\\TAX\\W2\\SMITH.R90\\X",   "B:\\X.R90", "", "C:\\TAX\\W2\\",
      "C:\\",        "C:\\" + std::string(256, 'A')};
  for (const std::string& p : refused) {
    EXPECT_FALSE(dos_.put_file(p, "x")) << p;
    EXPECT_EQ(dos_.file_bytes(p), std::nullopt) << p;
  }
  EXPECT_TRUE(dos_.directory_names("B:\\").empty());
  EXPECT_TRUE(dos_.directory_names("C:\\TAX\\W2\\SMITH.R90").empty());
  EXPECT_EQ(dos_.critical_error(), kNoCriticalError);
  EXPECT_EQ(dos_.directory_names("C:\\TAX"), (std::vector<std::string>{"W2"}));
}

TEST_F(MemoryDosTest, DirectoryOrderIsTheOrderEntriesWereMade) {
  // Each file holds its own path as text, so that its contents still tell where it came from after
  // it is renamed or replaced.
  for (const char* n : {"C:\\C.R90", "C:\\A.R90", "C:\\B.R90", "C:\\D.R90"})
    ASSERT_TRUE(dos_.put_file(n, n));
  // The order is C, A, B, D at first and C, E, B, D after the rename. The replace puts D's file in
  // the place of C, which leaves C, E, B. B is then deleted and made again behind E.
  EXPECT_TRUE(dos_.rename("C:\\A.R90", "C:\\E.R90"));   // keeps its place
  EXPECT_TRUE(dos_.replace("C:\\D.R90", "C:\\C.R90"));  // takes the place of C
  EXPECT_TRUE(dos_.remove("C:\\B.R90"));
  dos_.close(create("C:\\B.R90", "b"));  // a new entry goes last
  EXPECT_EQ(dos_.directory_names("C:\\"), (std::vector<std::string>{"C.R90", "E.R90", "B.R90"}));
  std::vector<std::string> found;
  for (const DosDirEntry& e : dos_.find("C:\\*.*")) found.push_back(e.name);
  EXPECT_EQ(found, dos_.directory_names("C:\\"));
  // The name is C.R90, but the contents are those of the file that was D.R90.
  EXPECT_EQ(read("C:\\C.R90"), "C:\\D.R90");
}

}  // namespace
}  // namespace orvika
