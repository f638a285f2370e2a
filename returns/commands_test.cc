#include "returns/commands.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "returns/test_return_rig.h"

namespace orvika {
namespace {

using ::testing::HasSubstr;

namespace f1040 = fields::F1040;

struct Commands : ::testing::Test {
  Commands() : cmds(r.program().session()) {
    r.new_return();
    first_name("FIRST");
    r.add(fields::W2::kFormType, 0, f1040::kTaxpayerWages);
    name("SMITH");
    cmds.set_save_directory("C:\\");
  }
  void first_name(const std::string& n) { r.at(0).set_text(f1040::kFirstName, n); }
  void name(const std::string& n) {
    std::memset(r.ret().name, ' ', 8);
    std::memcpy(r.ret().name, n.data(), n.size());
  }
  std::string file(const std::string& n) {
    auto p = r.rig.host_path(n);
    return std::filesystem::exists(p) ? read_host_file(p) : "";
  }
  // Saves with the keys of the existing-file question.
  int save(std::initializer_list<int> keys) {
    r.rig.terminal.keys(keys);
    return cmds.save_procedure();
  }
  ReturnRig r;
  ReturnCommands cmds;
};

TEST_F(Commands, ExistingFileQuestion) {
  ASSERT_EQ(save({}), 1);  // new: no question
  const std::string v1 = file("SMITH.R90");
  first_name("SECOND");
  ASSERT_EQ(save({'1', key::kEnter}), 1);
  const std::string v2 = file("SMITH.R90");
  EXPECT_NE(v2, v1);
  EXPECT_EQ(file("SMITH.BAK"), v1);  // 1: the previous version is the backup

  first_name("THIRD");
  ASSERT_EQ(save({'2', key::kEnter}), 1);
  const std::string v3 = file("SMITH.R90");
  EXPECT_NE(v3, v2);
  EXPECT_EQ(file("SMITH.BAK"), v1);  // 2: the backup is not touched

  first_name("FOURTH");
  EXPECT_EQ(save({'9', key::kEnter, key::kBackspace, '3', key::kEnter}), 0);  // 3: nothing
  EXPECT_EQ(file("SMITH.R90"), v3);
  EXPECT_EQ(save({key::kEsc}), 0);  // Esc on a blank field: nothing
  EXPECT_EQ(file("SMITH.R90"), v3);

  ASSERT_EQ(save({'2', key::kEsc}), 1);  // "2" then Esc still saves
  EXPECT_NE(file("SMITH.R90"), v3);
  EXPECT_EQ(file("SMITH.BAK"), v1);
  EXPECT_FALSE(std::filesystem::exists(r.rig.host_path("SMITH.$$$")));
  EXPECT_EQ(r.rig.terminal.keys_left(), 0u);
}

TEST_F(Commands, FailedSavesKeepThePreviousReturn) {
  ASSERT_EQ(save({}), 1);
  ASSERT_EQ(save({'1', key::kEnter}), 1);  // a backup exists too
  const std::string r90 = file("SMITH.R90"), bak = file("SMITH.BAK");
  first_name("CHANGED");
  auto unchanged = [&](const std::string& why) {
    EXPECT_EQ(file("SMITH.R90"), r90) << why;
    EXPECT_EQ(file("SMITH.BAK"), bak) << why;
    EXPECT_FALSE(std::filesystem::exists(r.rig.host_path("SMITH.$$$"))) << why;
  };
  for (int64_t room = 0; room < static_cast<int64_t>(r90.size()); room += room < 200 ? 1 : 331) {
    for (int answer : {'1', '2'}) {
      r.rig.dos->set_disk_full_after(room);
      EXPECT_EQ(save({answer, key::kEnter}), 0) << room;
      r.rig.dos->set_disk_full_after(-1);
      EXPECT_THAT(r.rig.row(24), HasSubstr("Diskette error (probably full)")) << room;
      unchanged("full after " + std::to_string(room));
    }
  }
  r.rig.dos->set_write_protected('C', true);
  EXPECT_EQ(save({'2', key::kEnter}), 0);
  EXPECT_THAT(r.rig.row(24), HasSubstr("Disk drive error"));
  r.rig.dos->set_write_protected('C', false);
  unchanged("write-protected");

  r.rig.dos->set_not_ready('C', true);
  EXPECT_EQ(save({}), 0);  // no question: the probe fails
  EXPECT_THAT(r.rig.row(24), HasSubstr("Disk drive error"));
  r.rig.dos->set_not_ready('C', false);
  unchanged("not ready");

  ReturnFile reader(r.program().session());
  EXPECT_EQ(reader.read("C:\\SMITH.R90"), 1);
  EXPECT_EQ(r.at(0).text(f1040::kFirstName).substr(0, 5), "FIRST");
}

TEST_F(Commands, ReturnNamesStayInTheDirectory) {
  for (const char* bad : {"..\\X", "A:B", "A/B", "*", "A?", "A.B", "CON", "lpt1", "Clock$", "NUL",
                          "\x01"
                          "A",
                          "", "        "}) {
    EXPECT_FALSE(valid_return_name(bad)) << bad;
    name(bad);
    EXPECT_EQ(save({}), 0) << bad;
    EXPECT_THAT(r.rig.row(24), HasSubstr("Invalid filename")) << bad;
  }
  for (const char* good : {"SMITH", "a_b-1", "SM ITH", "COM5", "CONS"})
    EXPECT_TRUE(valid_return_name(good)) << good;
  int files = 0;
  for (auto& e : std::filesystem::directory_iterator(r.rig.dir.path()))
    files += e.path().extension() == ".R90" || e.path().extension() == ".$$$";
  EXPECT_EQ(files, 0);
}

TEST_F(Commands, SaveScreenCompletesTheDirectory) {
  std::filesystem::create_directory(r.rig.host_path("TAX"));
  name("");
  // Directory "c" becomes C:\ ; then the name and Go.
  r.rig.terminal.keys({key::kCtrlEnd});
  r.rig.terminal.type("c");
  r.rig.terminal.keys({key::kTab});
  r.rig.terminal.type("JONES");
  r.rig.terminal.keys({key::kTab});
  r.rig.terminal.type("A DESCRIPTION");
  r.rig.terminal.keys({key::F(2)});
  r.ret().directory_stale = false;
  EXPECT_EQ(cmds.save_command(), 1);
  EXPECT_TRUE(std::filesystem::exists(r.rig.host_path("JONES.R90")));
  EXPECT_TRUE(r.ret().directory_stale);                          // the name changed
  EXPECT_EQ(r.program().ui().keybar.label_of(2), label::kSave);  // the editor's bar again
  // Into another directory, Esc leaves without saving.
  r.rig.terminal.keys({key::kEsc});
  EXPECT_EQ(cmds.save_command(), 0);
  r.rig.terminal.keys({key::kCtrlEnd});
  r.rig.terminal.type("C:\\TAX");
  r.rig.terminal.keys({'+'});
  EXPECT_EQ(cmds.save_command(), 1);
  EXPECT_TRUE(std::filesystem::exists(r.rig.host_path("TAX/JONES.R90")));
}

TEST_F(Commands, DeleteAsksOnceRestoreDoesNot) {
  for (const char* n : {"A1", "B1", "C1"}) {
    name(n);
    ASSERT_EQ(save({}), 1);
  }
  r.program().options().prefs[1] = '2';  // by name
  r.program().options().prefs[3] = 'N';  // no auto-advance
  // Mark A1 and C1; answer no: nothing goes.
  r.rig.terminal.keys({'d', key::kDown, key::kDown, 'd', key::F(2), key::F(10)});
  EXPECT_EQ(cmds.delete_command(), 1);
  EXPECT_TRUE(std::filesystem::exists(r.rig.host_path("A1.R90")));
  EXPECT_TRUE(std::filesystem::exists(r.rig.host_path("C1.R90")));
  r.rig.terminal.keys({'d', key::kDown, key::kDown, 'd', key::F(2), key::F(9)});
  EXPECT_EQ(cmds.delete_command(), 1);
  EXPECT_FALSE(std::filesystem::exists(r.rig.host_path("A1.R90")));
  EXPECT_TRUE(std::filesystem::exists(r.rig.host_path("B1.R90")));
  EXPECT_FALSE(std::filesystem::exists(r.rig.host_path("C1.R90")));
  EXPECT_EQ(r.rig.terminal.keys_left(), 0u);

  name("B1");
  const std::string old = file("B1.R90");
  first_name("NEWER");
  ASSERT_EQ(save({'1', key::kEnter}), 1);
  ASSERT_NE(file("B1.R90"), old);
  r.rig.terminal.keys({'r', '+'});
  EXPECT_EQ(cmds.restore_command(), 1);
  EXPECT_EQ(file("B1.R90"), old);
  EXPECT_FALSE(std::filesystem::exists(r.rig.host_path("B1.BAK")));
  EXPECT_EQ(r.rig.terminal.keys_left(), 0u);
}

TEST_F(Commands, LoadTakesTheFirstMarkedReturn) {
  for (const char* n : {"A1", "B1"}) {
    name(n);
    first_name(n);
    ASSERT_EQ(save({}), 1);
  }
  r.program().options().prefs[1] = '2';
  r.rig.terminal.keys({key::kEsc});
  EXPECT_EQ(cmds.load_command(), 27);
  r.rig.terminal.keys({key::F(2)});  // nothing marked
  EXPECT_EQ(cmds.load_command(), 27);
  r.rig.terminal.keys({key::kDown, 'y', key::F(2)});
  EXPECT_EQ(cmds.load_command(), 1);
  EXPECT_EQ(std::string(r.ret().name), "B1      ");
  EXPECT_EQ(r.at(0).text(f1040::kFirstName).substr(0, 2), "B1");
  EXPECT_EQ(r.ret().instances.highest, 1);
}

}  // namespace
}  // namespace orvika
