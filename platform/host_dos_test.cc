// The host's own parts: DOS names and the drive map. How HostDos behaves as
// a Dos is in dos_conformance_test.cc, shared with MemoryDos.
#include "platform/host_dos.h"

#include <map>
#include <string>

#include "gtest/gtest.h"

namespace orvika {
namespace {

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
  // Several of these sit just past a limit: a base of nine, an extension of four, a second dot, a
  // dot with nothing behind it. The \xc3\xa9 pair is a letter outside ASCII.
  for (const char* bad : {"", ".R90", "ABCDEFGHI.R90", "A.R900", "A.B.C", "A.", "SP ACE.R90",
                          "A+B.R90", "A[1].R90", "caf\xc3\xa9.r90", ".hidden", "..", "a:b"})
    EXPECT_FALSE(is_dos_name(bad)) << bad;
}

TEST(HostDosEnvironmentTest, DrivesComeFromVariablesExceptC) {
  std::map<std::string, const char*> env = {{"ORVIKA_DRIVE_A", "/media/a"},
                                            {"ORVIKA_DRIVE_C", "/elsewhere"},
                                            {"ORVIKA_DRIVE_Z", ""},
                                            {"ORVIKA_DRIVE_D", "data"},
                                            {"ORVIKA_DRIVE_", "/x"}};
  // Gives nullptr for an unset variable, as the C getenv does. C is set here yet must not appear,
  // and the empty Z is dropped like an unset letter.
  auto drives = HostDos::drives_from_environment([&](const char* name) -> const char* {
    auto it = env.find(name);
    return it == env.end() ? nullptr : it->second;
  });
  EXPECT_EQ(drives, (std::map<char, std::string>{{'A', "/media/a"}, {'D', "data"}}));
}

}  // namespace
}  // namespace orvika
