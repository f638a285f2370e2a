#include "platform/host_dos.h"

#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <set>

#include "gtest/gtest.h"

namespace orvika {
namespace {

namespace fs = std::filesystem;

// A temporary host tree: "prog" is drive C, "floppy" drive A; drive D is
// mapped to a directory that does not exist.
class HostDosTest : public testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "host_dos_XXXXXX").string();
    ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
    root_ = tmpl;
    fs::create_directories(root_ / "prog" / "Tax");
    fs::create_directories(root_ / "floppy");
    put("prog/Tax/smith.r90", "SMITH");
    dos_ =
        std::make_unique<HostDos>((root_ / "prog").string(),
                                  std::map<char, std::string>{{'a', (root_ / "floppy").string()},
                                                              {'D', (root_ / "missing").string()}});
  }
  void TearDown() override {
    dos_.reset();
    std::error_code ec;
    for (auto& e : fs::recursive_directory_iterator(root_, ec))
      fs::permissions(e.path(), fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(root_, ec);
  }

  void put(const std::string& rel, const std::string& text) {
    std::ofstream(root_ / rel, std::ios::binary) << text;
  }
  std::string get(const std::string& rel) {
    std::ifstream in(root_ / rel, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  std::string read(const std::string& dos_path) {
    std::string out;
    return dos_read_file(*dos_, dos_path, out) ? out : "<fail>";
  }

  fs::path root_;
  std::unique_ptr<HostDos> dos_;
};

TEST_F(HostDosTest, ResolvesDosPathsCaseInsensitivelyInsideTheDrive) {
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
    ASSERT_TRUE(dos_->change_directory("C:\\"));
    if (c.cwd) {
      ASSERT_TRUE(dos_->change_directory(c.cwd));
    }
    EXPECT_EQ(read(c.path), "SMITH") << c.path;
    EXPECT_TRUE(dos_->path_exists(c.path)) << c.path;
  }
}

TEST_F(HostDosTest, RefusesMalformedPaths) {
  const std::string cases[] = {
      "",     "C:\\TAX\\\\SMITH.R90",       "C:\\TAX\\SMITH.R90\\",
      "\\\\", std::string("C:\\TAX\0X", 8), "1:\\TAX\\SMITH.R90",
  };
  for (const std::string& p : cases) {
    EXPECT_EQ(read(p), "<fail>") << p;
    EXPECT_FALSE(dos_->path_exists(p)) << p;
    EXPECT_EQ(dos_->open(p, DosOpen::kCreate), -1) << p;
  }
  EXPECT_EQ(dos_->critical_error(), kNoCriticalError);
}

TEST_F(HostDosTest, NewNamesAreUpperCaseAndStayInsideTheDrive) {
  int h = dos_->open("c:\\tax\\new.r90", DosOpen::kCreate);
  ASSERT_GE(h, 5);
  EXPECT_EQ(dos_->write(h, "ab", 2), 2);
  EXPECT_TRUE(dos_->close(h));
  EXPECT_EQ(get("prog/Tax/NEW.R90"), "ab");
  EXPECT_FALSE(fs::exists(root_ / "prog" / "TAX"));

  h = dos_->open("C:\\..\\..\\..\\escape.txt", DosOpen::kCreate);
  ASSERT_GE(h, 5);
  dos_->close(h);
  EXPECT_TRUE(fs::exists(root_ / "prog" / "ESCAPE.TXT"));
  EXPECT_FALSE(fs::exists(root_ / "ESCAPE.TXT"));

  // Missing directories are not made on the way.
  EXPECT_EQ(dos_->open("C:\\NODIR\\X.R90", DosOpen::kCreate), -1);
  EXPECT_FALSE(fs::exists(root_ / "prog" / "NODIR"));
  // A directory is not a file.
  EXPECT_EQ(dos_->open("C:\\TAX", DosOpen::kRead), -1);
  EXPECT_FALSE(dos_->remove("C:\\TAX"));
  EXPECT_TRUE(fs::is_directory(root_ / "prog" / "Tax"));
}

TEST_F(HostDosTest, EachDriveKeepsItsCurrentDirectory) {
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
  EXPECT_EQ(read("C:SMITH.R90"), "SMITH");
  EXPECT_EQ(read("SMITH.R90"), "<fail>");  // A:\ holds no such file

  int h = dos_->open("NEW.R90", DosOpen::kCreate);
  ASSERT_GE(h, 5);
  dos_->close(h);
  EXPECT_TRUE(fs::exists(root_ / "floppy" / "NEW.R90"));
}

TEST_F(HostDosTest, UnmappedOrMissingDriveIsNotReady) {
  for (char letter : {'B', 'D'}) {
    const std::string p = std::string(1, letter) + ":\\SMITH.R90";
    const std::function<bool()> calls[] = {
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
    };
    int i = 0;
    for (const auto& call : calls) {
      dos_->set_critical_error(kNoCriticalError);
      EXPECT_TRUE(call()) << letter << " call " << i;
      EXPECT_EQ(dos_->critical_error(), kCritNotReady) << letter << " call " << i;
      ++i;
    }
  }
  EXPECT_EQ(dos_->current_drive(), 3);
}

TEST_F(HostDosTest, ReadOnlyDirectoryIsWriteProtected) {
  put("floppy/OLD.R90", "old");
  fs::permissions(root_ / "floppy", fs::perms::owner_read | fs::perms::owner_exec);
  if (::access((root_ / "floppy").c_str(), W_OK) == 0)
    GTEST_SKIP() << "permission bits are not enforced for this user";
  EXPECT_EQ(dos_->open("A:\\NEW.R90", DosOpen::kCreate), -1);
  EXPECT_EQ(dos_->critical_error(), kCritWriteProtect);
  dos_->set_critical_error(kNoCriticalError);
  EXPECT_FALSE(dos_->rename("A:\\OLD.R90", "A:\\OLD.BAK"));
  EXPECT_EQ(dos_->critical_error(), kCritWriteProtect);
  dos_->set_critical_error(kNoCriticalError);
  EXPECT_FALSE(dos_->remove("A:\\OLD.R90"));
  EXPECT_EQ(dos_->critical_error(), kCritWriteProtect);
  EXPECT_EQ(read("A:\\OLD.R90"), "old");
}

TEST(DosNameTest, WildcardsMatchFixedFields) {
  struct Case {
    const char* pattern;
    const char* name;
    bool match;
  };
  const Case cases[] = {
      {"*.R90", "SMITH.R90", true},
      {"*.r90", "smith.R90", true},
      {"*.R90", "SMITH.BAK", false},
      {"*.R90", "SMITH.R9", false},
      {"SM?TH.*", "SMITH.R90", true},
      {"SM?TH.*", "SMYTHE.R90", false},
      {"*", "README", true},
      {"*", "SMITH.R90", false},
      {"*.*", "README", true},
      {"A?.R90", "A.R90", true},
      {"AB*X.R90", "ABC.R90", true},
      {"????????.???", "ABCDEFGH.IJK", true},
      {"TEMP!.S90", "temp!.s90", true},
      {"TEMP!.S90", "TEMP.S90", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(dos_wildcard_match(c.pattern, c.name), c.match) << c.pattern << " " << c.name;
}

TEST(DosNameTest, OnlyEightDotThreeNames) {
  for (const char* good : {"SMITH.R90", "a", "ABCDEFGH.IJK", "TEMP!.S90", "X.$$$", "{A}~1-_.@#%"})
    EXPECT_TRUE(is_dos_name(good)) << good;
  for (const char* bad : {"", ".R90", "ABCDEFGHI.R90", "A.R900", "A.B.C", "A.", "SP ACE.R90",
                          "A+B.R90", "A[1].R90", "caf\xc3\xa9.r90", ".hidden", "..", "a:b"})
    EXPECT_FALSE(is_dos_name(bad)) << bad;
}

TEST_F(HostDosTest, FindListsDosNamesOfMatchingFiles) {
  for (const char* n :
       {"b.r90", "A.R90", "toolongname.r90", "x.y.r90", "sp ace.r90", "d.bak", ".h.r90", "E.R90x"})
    put(std::string("prog/Tax/") + n, "12345");
  fs::create_directory(root_ / "prog" / "Tax" / "DIR.R90");
  std::tm tm{};
  tm.tm_year = 90, tm.tm_mon = 3, tm.tm_mday = 15, tm.tm_hour = 10, tm.tm_min = 30, tm.tm_sec = 20;
  tm.tm_isdst = -1;
  struct utimbuf times {};
  times.actime = times.modtime = std::mktime(&tm);
  ASSERT_EQ(::utime((root_ / "prog/Tax/b.r90").c_str(), &times), 0);

  std::vector<DosDirEntry> found = dos_->find("C:\\TAX\\*.R90");
  std::set<std::string> names;
  for (const auto& e : found) names.insert(e.name);
  EXPECT_EQ(names, (std::set<std::string>{"A.R90", "B.R90", "SMITH.R90"}));
  ASSERT_EQ(found.size(), 3u);

  // Directory order is the host's.
  std::vector<std::string> host_order;
  for (const auto& e : fs::directory_iterator(root_ / "prog" / "Tax")) {
    std::string n = e.path().filename().string();
    std::transform(n.begin(), n.end(), n.begin(), ::toupper);
    if (names.count(n)) host_order.push_back(n);
  }
  std::vector<std::string> order;
  for (const auto& e : found) order.push_back(e.name);
  EXPECT_EQ(order, host_order);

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
  EXPECT_EQ(dos_->find("C:*.R90").size(), 3u);
  EXPECT_EQ(dos_->find("C:\\*.R90").size(), 0u);
  EXPECT_EQ(dos_->find("C:\\NOPE\\*.R90").size(), 0u);
  EXPECT_EQ(dos_->critical_error(), kNoCriticalError);
}

TEST_F(HostDosTest, RenameRefusesAnExistingTarget) {
  put("prog/Tax/SMITH.$$$", "new");
  EXPECT_FALSE(dos_->rename("C:\\TAX\\SMITH.$$$", "C:\\TAX\\SMITH.R90"));
  EXPECT_EQ(get("prog/Tax/smith.r90"), "SMITH");
  EXPECT_EQ(get("prog/Tax/SMITH.$$$"), "new");

  EXPECT_TRUE(dos_->remove("C:\\TAX\\SMITH.R90"));
  EXPECT_FALSE(dos_->remove("C:\\TAX\\SMITH.R90"));
  EXPECT_TRUE(dos_->rename("C:\\TAX\\SMITH.$$$", "C:\\TAX\\SMITH.R90"));
  EXPECT_EQ(read("C:\\TAX\\SMITH.R90"), "new");
  EXPECT_FALSE(dos_->path_exists("C:\\TAX\\SMITH.$$$"));

  EXPECT_FALSE(dos_->rename("C:\\TAX\\MISSING.R90", "C:\\TAX\\OTHER.R90"));
  EXPECT_FALSE(dos_->rename("C:\\TAX\\SMITH.R90", "A:\\SMITH.R90"));  // another drive
  EXPECT_EQ(dos_->critical_error(), kNoCriticalError);
}

TEST_F(HostDosTest, CapacityAndFreeSpaceComeFromTheHost) {
  int64_t capacity = dos_->drive_capacity('c');
  int64_t free = dos_->drive_free_space('C');
  EXPECT_GT(free, 0);
  EXPECT_GE(capacity, free);
  EXPECT_GT(dos_->drive_free_space('A'), 0);
}

TEST_F(HostDosTest, HandlesReadWriteSeekAndAreRecycled) {
  int h = dos_->open("C:\\WORK.S90", DosOpen::kReadWriteCreate);
  ASSERT_EQ(h, HostDos::kFirstHandle);
  EXPECT_EQ(dos_->write(h, "hello", 5), 5);
  EXPECT_TRUE(dos_->flush(h));
  EXPECT_EQ(dos_->seek(h, 1, DosSeek::kSet), 1);
  char buf[8] = {};
  EXPECT_EQ(dos_->read(h, buf, 8), 4);
  EXPECT_EQ(std::string(buf, 4), "ello");
  EXPECT_EQ(dos_->read(h, buf, 8), 0);
  EXPECT_EQ(dos_->seek(h, -2, DosSeek::kEnd), 3);
  EXPECT_EQ(dos_->seek(h, 1, DosSeek::kCur), 4);
  EXPECT_EQ(dos_->seek(h, -10, DosSeek::kSet), -1);
  EXPECT_TRUE(dos_->close(h));
  EXPECT_FALSE(dos_->close(h));
  EXPECT_EQ(dos_->read(h, buf, 1), -1);
  EXPECT_EQ(dos_->write(h, "x", 1), -1);

  // Read-write-create keeps the contents; create truncates; read refuses writes.
  h = dos_->open("C:\\WORK.S90", DosOpen::kReadWriteCreate);
  EXPECT_EQ(dos_->seek(h, 0, DosSeek::kEnd), 5);
  dos_->close(h);
  h = dos_->open("C:\\WORK.S90", DosOpen::kRead);
  EXPECT_EQ(dos_->write(h, "x", 1), -1);
  dos_->close(h);
  EXPECT_EQ(dos_->open("C:\\NONE.S90", DosOpen::kReadWrite), -1);
  h = dos_->open("C:\\WORK.S90", DosOpen::kCreate);
  EXPECT_EQ(dos_->seek(h, 0, DosSeek::kEnd), 0);
  dos_->close(h);

  std::vector<int> handles;
  for (int i = 0; i < HostDos::kMaxHandles; ++i) {
    handles.push_back(dos_->open("C:\\WORK.S90", DosOpen::kRead));
    EXPECT_EQ(handles.back(), HostDos::kFirstHandle + i);
  }
  EXPECT_EQ(dos_->open("C:\\WORK.S90", DosOpen::kRead), -1);
  EXPECT_TRUE(dos_->close(handles[2]));
  EXPECT_EQ(dos_->open("C:\\WORK.S90", DosOpen::kRead), handles[2]);
  for (int x : handles) dos_->close(x);
}

TEST(HostDosEnvironmentTest, DrivesComeFromVariablesExceptC) {
  std::map<std::string, const char*> env = {{"ORVIKA_DRIVE_A", "/media/a"},
                                            {"ORVIKA_DRIVE_C", "/elsewhere"},
                                            {"ORVIKA_DRIVE_Z", ""},
                                            {"ORVIKA_DRIVE_D", "data"},
                                            {"ORVIKA_DRIVE_", "/x"}};
  auto drives = HostDos::drives_from_environment([&](const char* name) -> const char* {
    auto it = env.find(name);
    return it == env.end() ? nullptr : it->second;
  });
  EXPECT_EQ(drives, (std::map<char, std::string>{{'A', "/media/a"}, {'D', "data"}}));
}

}  // namespace
}  // namespace orvika
