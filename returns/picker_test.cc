/*
 * Tests the directory list and the picker on real files in a host directory, with keys fed to a
 * test terminal and the screen rows read back. The Picker fixture writes bare header records with
 * chosen dates, enough for sorting and descriptions. FifteenReturns saves complete returns instead
 * and goes through the main menu, so that the commands behind the picker are seen to act on the
 * marked entry.
 */
#include "returns/picker.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "returns/commands.h"
#include "returns/return_file.h"
#include "returns/test_return_rig.h"

namespace orvika {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using namespace std::chrono;

struct Picker : ::testing::Test {
  Picker() : cmds(r.program().session()) { r.program().options().prefs[3] = 'N'; }
  // A return file with a header holding the description, dated as given.
  void make(const std::string& name, sys_seconds when, const std::string& description = "",
            const std::string& ext = ".R90") {
    // The length is given because the second byte is zero and would end the string. 0x29 is 41,
    // the size of the whole record; letter, tag and time bring the text to 16 bytes, where the
    // description begins.
    std::string h = std::string("\x29\x00", 2) + "HSHARE   09:30" + description;
    h.resize(41, ' ');
    auto p = r.rig.host_path(name + ext);
    write_host_file(p, h);
    // The date is set last, since writing the file would replace it.
    std::filesystem::last_write_time(p, file_clock::from_sys(when));
  }
  std::vector<std::string> names() {
    std::vector<std::string> v;
    for (int i = 0; i < cmds.directory().count(); ++i) v.push_back(cmds.directory().entry(i).name);
    return v;
  }
  int read(char order) {
    r.program().options().prefs[1] = order;
    // Without this the list in memory would be used again, still in its former order.
    r.ret().directory_stale = true;
    return cmds.directory().read("C:\\", ".R90");
  }
  ReturnRig r;
  ReturnCommands cmds;
};

sys_seconds at(int y, unsigned m, unsigned d, int hour) {
  return sys_days{year{y} / m / d} + hours{hour};
}

TEST_F(Picker, Orders) {
  make("B", at(1991, 3, 10, 12));
  make("A", at(1991, 3, 9, 12));
  // Only the time of day can put C and B in order.
  make("C", at(1991, 3, 10, 15));  // same day as B, later
  ASSERT_EQ(read('2'), 3);
  EXPECT_EQ(names(), (std::vector<std::string>{"A", "B", "C"}));
  EXPECT_FALSE(r.ret().directory_stale);
  read('3');
  EXPECT_EQ(names(), (std::vector<std::string>{"C", "B", "A"}));
  read('4');
  EXPECT_EQ(names(), (std::vector<std::string>{"A", "B", "C"}));
  read('1');
  // Order 1 promises no particular sequence, so only the number is checked.
  EXPECT_EQ(cmds.directory().count(), 3);
  EXPECT_TRUE(r.ret().directory_stale);  // "1" leaves the flag as it was
}

TEST_F(Picker, DateAndTimeTexts) {
  EXPECT_EQ(packed_date_text(pack_date(2001, 6, 15)), "06-15-01");
  EXPECT_EQ(packed_date_text(pack_date(1990, 12, 31)), "12-31-90");
  // The 59 seconds are stored as 29 in the low five bits and must not round the minute up.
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
  // Both files have the same date, and by name JONES comes first, on screen row 5.
  EXPECT_EQ(cmds.picker().run(".R90", 7, "Yy_ ", marks), 27);
  EXPECT_THAT(r.rig.row(5), HasSubstr("JONES"));
  EXPECT_THAT(r.rig.row(6), HasSubstr("SMITH FAMILY"));
  EXPECT_THAT(r.rig.row(6), HasSubstr("-01"));
  EXPECT_EQ(r.rig.row(7).find_first_not_of(' '), std::string::npos);  // no third entry
  // The list itself is still good and is not read again; the option is looked up each time a page
  // is shown, so the descriptions go.
  r.program().options().prefs[2] = 'N';
  // The letter lands in the first row's mark and "+" closes the picker as F2 does.
  r.rig.terminal.keys({'y', '+'});
  EXPECT_EQ(cmds.picker().run(".R90", 7, "Yy_ ", marks), 1);
  EXPECT_THAT(r.rig.row(6), HasSubstr("SMITH"));
  EXPECT_THAT(r.rig.row(6), Not(HasSubstr("FAMILY")));
  EXPECT_EQ(marks[0], 'Y');  // upper case
  EXPECT_EQ(marks[1], '_');
}

TEST_F(Picker, EveryFileListedAndNone) {
  EXPECT_EQ(read('2'), 0);
  EXPECT_THAT(r.rig.row(24), HasSubstr("No tax returns on diskette"));
  for (int i = 0; i < 30; ++i) make("R" + std::to_string(i), at(1991, 1, 1 + i, 8));
  EXPECT_EQ(read('2'), 30);
  EXPECT_THAT(r.rig.row(24), Not(HasSubstr("Max number")));
  // Names compare character by character, so R9 comes after R29.
  EXPECT_EQ(names().back(), "R9");  // sorted over the whole list
  read('3');
  EXPECT_EQ(names().front(), "R29");
  // A listing of backups reads the directory again.
  make("R0", at(1991, 1, 1, 8), "", ".BAK");
  // The other extension alone rules out the list in memory.
  EXPECT_EQ(cmds.directory().read("C:\\", ".BAK"), 1);
  // Removing the first listed file forces a new read even when not stale.
  std::filesystem::remove(r.rig.host_path("R0.BAK"));
  EXPECT_EQ(cmds.directory().read("C:\\", ".BAK"), 0);
}

// Fifteen saved returns, RET01 to RET15, each with its name as its first
// name, and a backup of each whose first name is OLD; the main menu runs on
// the keys until they run out.
struct FifteenReturns {
  // Numbers are padded to two digits so that the order by name is also the order by number: RET02
  // comes before RET10.
  FifteenReturns() {
    Program& p = r.program();
    p.options().prefs[1] = '2';  // by name
    p.options().prefs[3] = 'N';
    p.options().print_flags[9] = 'Y';  // print to the laser data file
    for (int i = 1; i <= 15; ++i) {
      const std::string name = (i < 10 ? "RET0" : "RET") + std::to_string(i);
      for (const std::string ext : {".BAK", ".R90"}) {
        // Each file starts from a new return, so nothing is carried over from the one before.
        r.new_return();
        r.forms()
            .values()
            .view(fields::F1040::kFormType)
            .set_text(fields::F1040::kFirstName, ext == ".BAK" ? "OLD" : name);
        EXPECT_TRUE(ReturnFile(p.session()).write("C:\\" + name + ext).is_done());
      }
    }
    // The commands under test must not find the last return written still in memory.
    p.clear_return_storage();
  }
  // Running out of keys is the normal end: the exception leaves the menu, and the screen stays as
  // the last key left it for the checks that follow.
  void run(std::initializer_list<int> keys) {
    r.rig.terminal.keys(keys);
    try {
      r.program().main_menu(' ');
    } catch (const KeysExhausted&) {
    }
  }
  // Looks for the text anywhere in the file's raw bytes, which tells a return from its backup by
  // the first name.
  bool holds(const std::string& file, const std::string& text) {
    return read_host_file(r.rig.host_path(file)).find(text) != std::string::npos;
  }
  std::string row(int n) const { return r.rig.row(n); }
  ReturnRig r;
};

// Load, print, delete and restore each list all fifteen, thirteen to a page.
TEST(PickerPages, EveryPickerPagesThroughThemAll) {
  // Each block starts with files and a program of its own, so a command cannot affect the next
  // check.
  for (int choice : {'2', '3', '6', '7'}) {
    SCOPED_TRACE(static_cast<char>(choice));
    {
      FifteenReturns t;
      t.run({choice, key::kEnter});
      EXPECT_THAT(t.row(5), HasSubstr("RET01"));
      // Thirteen entries fill screen rows 5 to 17, which leaves row 18 for the "more" line.
      EXPECT_THAT(t.row(17), HasSubstr("RET13"));
      EXPECT_THAT(t.row(18), HasSubstr("More on next page..."));
      EXPECT_THAT(t.row(24), Not(HasSubstr("Max number")));
      EXPECT_THAT(t.r.rig.terminal.dump(), HasSubstr("PgUp and PgDn show more returns."));
    }
    {
      FifteenReturns t;
      // The second page starts at entry 13, counted from 0, so RET14 and RET15 take rows 5 and 6
      // and the rest must be blank.
      t.run({choice, key::kEnter, key::kPgDn});
      EXPECT_THAT(t.row(5), HasSubstr("RET14"));
      EXPECT_THAT(t.row(6), HasSubstr("RET15"));
      EXPECT_EQ(t.row(7).find_first_not_of(' '), std::string::npos);
      EXPECT_EQ(t.row(18).find_first_not_of(' '), std::string::npos);
    }
    {
      FifteenReturns t;
      // Going back takes first from 13 to 0, and the "more" line returns.
      t.run({choice, key::kEnter, key::kPgDn, key::kPgUp});
      EXPECT_THAT(t.row(5), HasSubstr("RET01"));
      EXPECT_THAT(t.row(18), HasSubstr("More on next page..."));
    }
  }
}

// The second row of the second page, marked and taken by each command.
TEST(PickerPages, TheLastReturnIsTaken) {
  {
    FifteenReturns t;
    // PgDn puts RET14 on the first row and Tab moves on to RET15, whose index is 14. A mark stored
    // by screen row instead of by entry would take RET02.
    t.run({'2', key::kEnter, key::kPgDn, key::kTab, 'y', key::F(2)});
    EXPECT_EQ(std::string(t.r.ret().name, 8), "RET15   ");
    EXPECT_EQ(t.r.forms()
                  .values()
                  .view(fields::F1040::kFormType)
                  .text(fields::F1040::kFirstName)
                  .substr(0, 5),
              "RET15");
  }
  {
    FifteenReturns t;
    // The first F2 closes the picker; the second is read by the print command after it.
    t.run({'3', key::kEnter, key::kPgDn, key::kTab, 'y', key::F(2), key::F(2)});
    EXPECT_TRUE(t.holds("RET15.LDT", "RET15"));
    // The neighbour on the same page was not marked and must not be printed.
    EXPECT_FALSE(std::filesystem::exists(t.r.rig.host_path("RET14.LDT")));
  }
  {
    FifteenReturns t;
    // The keys after F2 answer the delete command once the picker has closed.
    t.run({'6', key::kEnter, key::kPgDn, key::kTab, 'd', key::F(2), 'Y', key::kEnter});
    EXPECT_FALSE(std::filesystem::exists(t.r.rig.host_path("RET15.R90")));
    EXPECT_TRUE(std::filesystem::exists(t.r.rig.host_path("RET14.R90")));
  }
  {
    FifteenReturns t;
    t.run({'7', key::kEnter, key::kPgDn, key::kTab, 'r', key::F(2)});
    // The backup's first name is OLD, so the text RET15 is gone from the file once it has been
    // restored.
    EXPECT_FALSE(t.holds("RET15.R90", "RET15"));  // the backup took its place
    EXPECT_FALSE(std::filesystem::exists(t.r.rig.host_path("RET15.BAK")));
    EXPECT_TRUE(t.holds("RET14.R90", "RET14"));
  }
}

}  // namespace
}  // namespace orvika
