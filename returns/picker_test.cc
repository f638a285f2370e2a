/*
 * Checks the directory listing and the picker together: make puts dated return files in the rig's
 * host folder, keys are queued before the picker runs, and the results are read from the listing,
 * the marks and the screen rows.
 */
#include "returns/picker.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "returns/commands.h"
#include "returns/test_return_rig.h"

namespace orvika {
namespace {

using ::testing::HasSubstr;
using namespace std::chrono;

struct Picker : ::testing::Test {
  Picker() : cmds(r.program().session()) { r.program().options().prefs[3] = 'N'; }
  // A return file with a header holding the description, dated as given.
  void make(const std::string& name, sys_seconds when, const std::string& description = "",
            const std::string& ext = ".R90") {
    // The explicit length 2 keeps the zero byte in the string: 0x29, 0x00 is 41, low byte first.
    // The fixed part takes 2 + 14 = 16 bytes, which leaves 25 for the description, and resize pads
    // or cuts to that.
    std::string h = std::string("\x29\x00", 2) + "HSHARE   09:30" + description;
    h.resize(41, ' ');
    auto p = r.rig.host_path(name + ext);
    write_host_file(p, h);
    // Set after the writing, which would otherwise leave the current time on the file.
    std::filesystem::last_write_time(p, file_clock::from_sys(when));
  }
  std::vector<std::string> names() {
    std::vector<std::string> v;
    for (int i = 0; i < cmds.directory().count(); ++i) v.push_back(cmds.directory().entry(i).name);
    return v;
  }
  int read(char order) {
    r.program().options().prefs[1] = order;
    // Without the flag a list already read could be kept in its former order.
    r.ret().directory_stale = true;
    return cmds.directory().read("C:\\", ".R90");
  }
  ReturnRig r;
  ReturnCommands cmds;
};

sys_seconds at(int y, unsigned m, unsigned d, int hour) {
  return sys_days{year{y} / m / d} + hours{hour};
}

// Order "2" goes by name, "3" puts the newest first and "4" the oldest. B and C share a day, so
// the time of day has to separate them.
TEST_F(Picker, Orders) {
  make("B", at(1991, 3, 10, 12));
  make("A", at(1991, 3, 9, 12));
  make("C", at(1991, 3, 10, 15));  // same day as B, later
  ASSERT_EQ(read('2'), 3);
  EXPECT_EQ(names(), (std::vector<std::string>{"A", "B", "C"}));
  EXPECT_FALSE(r.ret().directory_stale);
  read('3');
  EXPECT_EQ(names(), (std::vector<std::string>{"C", "B", "A"}));
  read('4');
  EXPECT_EQ(names(), (std::vector<std::string>{"A", "B", "C"}));
  read('1');
  EXPECT_EQ(cmds.directory().count(), 3);
  EXPECT_TRUE(r.ret().directory_stale);  // "1" leaves the flag as it was
}

TEST_F(Picker, DateAndTimeTexts) {
  EXPECT_EQ(packed_date_text(pack_date(2001, 6, 15)), "06-15-01");
  EXPECT_EQ(packed_date_text(pack_date(1990, 12, 31)), "12-31-90");
  EXPECT_EQ(packed_time_text(pack_time(9, 5, 59)), "09:05");
  EXPECT_EQ(packed_time_text(pack_time(23, 59, 0)), "23:59");
}

TEST_F(Picker, ListAndDescriptions) {
  make("SMITH", at(2001, 6, 15, 12), "SMITH FAMILY");
  make("JONES", at(2001, 6, 15, 12), "JONES");
  r.program().options().prefs[1] = '2';
  r.program().options().prefs[2] = 'Y';
  r.rig.terminal.keys({key::kEsc});
  Marks marks{};
  EXPECT_EQ(cmds.picker().run(".R90", 7, "Yy_ ", marks), 27);
  EXPECT_THAT(r.rig.row(5), HasSubstr("JONES"));
  EXPECT_THAT(r.rig.row(6), HasSubstr("SMITH FAMILY"));
  EXPECT_THAT(r.rig.row(6), HasSubstr("-01"));
  EXPECT_EQ(r.rig.row(7).find_first_not_of(' '), std::string::npos);  // no third entry
  r.program().options().prefs[2] = 'N';
  // The "y" goes into the first mark field, that of JONES; "+" is not among the allowed letters
  // but an exit key, and leaving by it turns the mark into "Y".
  r.rig.terminal.keys({'y', '+'});
  EXPECT_EQ(cmds.picker().run(".R90", 7, "Yy_ ", marks), 1);
  EXPECT_THAT(r.rig.row(6), HasSubstr("SMITH"));
  EXPECT_THAT(r.rig.row(6), ::testing::Not(HasSubstr("FAMILY")));
  EXPECT_EQ(marks[0], 'Y');  // upper case
  EXPECT_EQ(marks[1], '_');
}

TEST_F(Picker, MoreThanTenAndNone) {
  EXPECT_EQ(read('2'), 0);
  EXPECT_THAT(r.rig.row(24), HasSubstr("No tax returns on diskette"));
  for (int i = 0; i < 12; ++i) make("R" + std::to_string(i), at(1991, 1, 1 + i, 8));
  EXPECT_EQ(read('2'), 10);
  EXPECT_THAT(r.rig.row(24), HasSubstr("Max number of returns listed"));
  // A listing of backups reads the directory again.
  make("R0", at(1991, 1, 1, 8), "", ".BAK");
  EXPECT_EQ(cmds.directory().read("C:\\", ".BAK"), 1);
  // Removing the first listed file forces a new read even when not stale.
  std::filesystem::remove(r.rig.host_path("R0.BAK"));
  EXPECT_EQ(cmds.directory().read("C:\\", ".BAK"), 0);
}

}  // namespace
}  // namespace orvika
