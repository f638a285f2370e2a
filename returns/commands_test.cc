#include "returns/commands.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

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
  Outcome save(std::initializer_list<int> keys) {
    r.rig.terminal.keys(keys);
    return cmds.save_procedure();
  }
  ReturnRig r;
  ReturnCommands cmds;
};

TEST_F(Commands, ExistingFileQuestion) {
  ASSERT_TRUE(save({}).is_done());  // new: no question
  const std::string v1 = file("SMITH.R90");
  first_name("SECOND");
  ASSERT_TRUE(save({'1', key::kEnter}).is_done());
  const std::string v2 = file("SMITH.R90");
  EXPECT_NE(v2, v1);
  EXPECT_EQ(file("SMITH.BAK"), v1);  // 1: the previous version is the backup

  first_name("THIRD");
  ASSERT_TRUE(save({'2', key::kEnter}).is_done());
  const std::string v3 = file("SMITH.R90");
  EXPECT_NE(v3, v2);
  EXPECT_EQ(file("SMITH.BAK"), v1);  // 2: the backup is not touched

  first_name("FOURTH");
  EXPECT_TRUE(
      save({'9', key::kEnter, key::kBackspace, '3', key::kEnter}).is_cancelled());  // 3: nothing
  EXPECT_EQ(file("SMITH.R90"), v3);
  EXPECT_TRUE(save({key::kEsc}).is_cancelled());  // Esc on a blank field: nothing
  EXPECT_EQ(file("SMITH.R90"), v3);

  ASSERT_TRUE(save({'2', key::kEsc}).is_done());  // "2" then Esc still saves
  EXPECT_NE(file("SMITH.R90"), v3);
  EXPECT_EQ(file("SMITH.BAK"), v1);
  EXPECT_FALSE(std::filesystem::exists(r.rig.host_path("SMITH.$$$")));
  EXPECT_EQ(r.rig.terminal.keys_left(), 0u);
}

TEST_F(Commands, FailedSavesKeepThePreviousReturn) {
  ASSERT_TRUE(save({}).is_done());
  ASSERT_TRUE(save({'1', key::kEnter}).is_done());  // a backup exists too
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
      EXPECT_TRUE(save({answer, key::kEnter}).is_failed()) << room;
      r.rig.dos->set_disk_full_after(-1);
      EXPECT_THAT(r.rig.row(24), HasSubstr("Diskette error (probably full)")) << room;
      unchanged("full after " + std::to_string(room));
    }
  }
  r.rig.dos->set_write_protected('C', true);
  EXPECT_TRUE(save({'2', key::kEnter}).is_failed());
  EXPECT_THAT(r.rig.row(24), HasSubstr("Disk drive error"));
  r.rig.dos->set_write_protected('C', false);
  unchanged("write-protected");

  r.rig.dos->set_not_ready('C', true);
  EXPECT_TRUE(save({}).is_failed());  // no question: the probe fails
  EXPECT_THAT(r.rig.row(24), HasSubstr("Disk drive error"));
  r.rig.dos->set_not_ready('C', false);
  unchanged("not ready");

  ReturnFile reader(r.program().session());
  EXPECT_TRUE(reader.read("C:\\SMITH.R90").is_done());
  EXPECT_EQ(r.at(0).text(f1040::kFirstName).substr(0, 5), "FIRST");
}

// Answer 1 with each write and each rename of the save failing in turn:
// SMITH.R90 always holds a whole return (the old one until the save
// succeeds), and no temporary file stays.
TEST_F(Commands, EveryFailureOfABackedUpSaveLeavesAWholeReturn) {
  ASSERT_TRUE(save({}).is_done());
  const std::string old = file("SMITH.R90");
  first_name("NEWER");
  FaultyDos& dos = *r.rig.dos;
  const int writes = dos.writes_seen(), renames = dos.renames_seen();
  ASSERT_TRUE(save({'1', key::kEnter}).is_done());
  const std::string newer = file("SMITH.R90");
  ASSERT_NE(newer, old);
  ASSERT_EQ(file("SMITH.BAK"), old);
  const int save_writes = dos.writes_seen() - writes, save_renames = dos.renames_seen() - renames;
  ASSERT_GE(save_writes, 2);  // the new version and the backup copy
  ASSERT_GE(save_renames, 1);

  struct Fault {
    std::string what;
    std::function<void()> arm;
  };
  std::vector<Fault> faults;
  for (int n = 1; n <= save_writes; ++n)
    faults.push_back({"write " + std::to_string(n), [&dos, n] { dos.fail_write_number(n); }});
  for (int n = 1; n <= save_renames; ++n) {
    faults.push_back({"rename " + std::to_string(n), [&dos, n] { dos.fail_rename_number(n); }});
    // The disk goes at that rename: nothing can be put back afterwards.
    faults.push_back(
        {"renames from " + std::to_string(n), [&dos, n] { dos.fail_rename_number(n, true); }});
  }
  for (const Fault& f : faults) {
    write_host_file(r.rig.host_path("SMITH.R90"), old);
    std::filesystem::remove(r.rig.host_path("SMITH.BAK"));
    f.arm();
    EXPECT_TRUE(save({'1', key::kEnter}).is_failed()) << f.what;
    dos.fail_write_number(0);
    dos.fail_rename_number(0);
    EXPECT_EQ(file("SMITH.R90"), old) << f.what;
    const std::string bak = file("SMITH.BAK");
    EXPECT_TRUE(bak.empty() || bak == old) << f.what;
    EXPECT_FALSE(std::filesystem::exists(r.rig.host_path("SMITH.$$$"))) << f.what;
    EXPECT_THAT(r.rig.row(24), HasSubstr("error")) << f.what;
  }
  EXPECT_TRUE(save({'1', key::kEnter}).is_done());
  EXPECT_EQ(file("SMITH.R90"), newer);
  EXPECT_EQ(file("SMITH.BAK"), old);
  EXPECT_THAT(r.rig.row(24), HasSubstr("Saved as SMITH"));
}

// Each open and each read of a backed-up save failing in turn, as a
// refusal (a read-only return) and as a failing disk: the save fails with a
// message and SMITH.R90 keeps the old return. A return there that cannot be
// opened to write is never taken for a new name: no question, nothing
// written, the disk message.
TEST_F(Commands, EveryFailedOpenOrReadOfASaveKeepsTheSavedReturn) {
  namespace w2 = fields::W2;
  r.add(w2::kFormType, 0, f1040::kTaxpayerWages);  // a copy the save reads from the work file
  ASSERT_TRUE(save({}).is_done());
  const std::string old = file("SMITH.R90");
  first_name("NEWER");
  FaultyDos& dos = *r.rig.dos;
  const int opens = dos.opens_seen(), reads = dos.reads_seen();
  ASSERT_TRUE(save({'1', key::kEnter}).is_done());
  const int save_opens = dos.opens_seen() - opens, save_reads = dos.reads_seen() - reads;
  ASSERT_GE(save_opens, 4);  // the probe, the new version, the backup's two
  ASSERT_GE(save_reads, 2);

  struct Fault {
    std::string what;
    std::function<void()> arm;
  };
  std::vector<Fault> faults;
  for (int n = 1; n <= save_opens; ++n) {
    faults.push_back({"open " + std::to_string(n), [&dos, n] { dos.fail_open_number(n); }});
    faults.push_back(
        {"open " + std::to_string(n) + " refused", [&dos, n] { dos.fail_open_number(n, true); }});
  }
  for (int n = 1; n <= save_reads; ++n)
    faults.push_back({"read " + std::to_string(n), [&dos, n] { dos.fail_read_number(n); }});
  for (const Fault& f : faults) {
    SCOPED_TRACE(f.what);
    write_host_file(r.rig.host_path("SMITH.R90"), old);
    std::filesystem::remove(r.rig.host_path("SMITH.BAK"));
    const int beeps = r.rig.terminal.beeps();
    f.arm();
    r.rig.terminal.keys({'1', key::kEnter});
    EXPECT_TRUE(cmds.save_procedure().is_failed());
    dos.fail_open_number(0);
    dos.fail_read_number(0);
    EXPECT_EQ(file("SMITH.R90"), old);
    const std::string bak = file("SMITH.BAK");
    EXPECT_TRUE(bak.empty() || bak == old);
    EXPECT_FALSE(std::filesystem::exists(r.rig.host_path("SMITH.$$$")));
    EXPECT_GT(r.rig.terminal.beeps(), beeps);                // an error message
    if (f.what == "open 1" || f.what == "open 1 refused") {  // the probe
      EXPECT_THAT(r.rig.row(24), HasSubstr("Disk drive error"));
    }
    // The answer's keys that no question took.
    Video& video = r.program().ui().video;
    while (video.key_waiting(0)) video.read_key();
  }
}

TEST_F(Commands, AnInterruptedSavesTemporaryFileGoesWithTheNextSave) {
  // The order matters: the first save creates SMITH.R90, which makes the question appear in the
  // next two rounds. They cover a new return, answer 3, which writes nothing, and answer 2, which
  // replaces the file.
  for (std::initializer_list<int> keys :
       {std::initializer_list<int>{}, {'3', key::kEnter}, {'2', key::kEnter}}) {
    write_host_file(r.rig.host_path("SMITH.$$$"), "half a return");
    save(keys);
    EXPECT_FALSE(std::filesystem::exists(r.rig.host_path("SMITH.$$$")));
  }
}

// A copy whose values cannot be had from the work file is not saved as a
// blank one: the save refuses and the saved return stays whole.
TEST_F(Commands, SaveRefusesWhenACopyCannotBeReadBack) {
  namespace w2 = fields::W2;
  r.at(1).set_amount(w2::kWages, 111100);
  const int second = r.add(w2::kFormType, 0, f1040::kTaxpayerWages);
  r.at(second).set_amount(w2::kWages, 222200);
  ASSERT_TRUE(save({}).is_done());
  const std::string whole = file("SMITH.R90");
  // The first copy's record in the work file is gone.
  std::filesystem::resize_file(r.rig.host_path("TEMP!.S90"), 10);
  EXPECT_TRUE(save({'2', key::kEnter}).is_failed());
  EXPECT_EQ(file("SMITH.R90"), whole);
  EXPECT_THAT(r.rig.row(24), HasSubstr("Error loading tax return"));
}

// A switch of copies that cannot write the held one away does not happen,
// so the save that follows holds both copies' values.
TEST_F(Commands, AFailedSwitchLosesNoValuesOfTheSavedReturn) {
  namespace w2 = fields::W2;
  r.at(1).set_amount(w2::kWages, 111100);
  const int second = r.add(w2::kFormType, 0, f1040::kTaxpayerWages);
  r.at(second).set_amount(w2::kWages, 222200);
  r.rig.dos->fail_write_number(1);
  EXPECT_EQ(r.store().make_instance_current(w2::kFormType, 1), 0);
  EXPECT_THAT(r.rig.row(24), HasSubstr("Error with temp storage file"));
  ASSERT_TRUE(save({}).is_done());

  r.program().clear_return_storage();
  ReturnFile reader(r.program().session());
  ASSERT_TRUE(reader.read("C:\\SMITH.R90").is_done());
  EXPECT_EQ(r.at(1).amount(w2::kWages), 111100);
  EXPECT_EQ(r.at(second).amount(w2::kWages), 222200);
}

TEST_F(Commands, DeleteAndRestoreShowWhatTheyDidOrTheDiskError) {
  for (const char* n : {"A1", "B1"}) {
    name(n);
    ASSERT_TRUE(save({}).is_done());
    ASSERT_TRUE(save({'1', key::kEnter}).is_done());  // a backup too
  }
  r.program().options().prefs[1] = '2';  // by name
  r.program().options().prefs[3] = 'N';  // no auto-advance
  const std::string a1 = file("A1.R90");

  // A disk that cannot be written: the message, and every file as it was.
  r.rig.dos->set_write_protected('C', true);
  r.rig.terminal.keys({'d', key::F(2), key::F(9)});
  EXPECT_EQ(cmds.delete_command(), 1);
  EXPECT_THAT(r.rig.row(24), HasSubstr("Disk drive error"));
  r.rig.terminal.keys({'r', key::F(2)});
  EXPECT_EQ(cmds.restore_command(), 1);
  EXPECT_THAT(r.rig.row(24), HasSubstr("Disk drive error"));
  r.rig.dos->set_write_protected('C', false);
  EXPECT_EQ(file("A1.R90"), a1);
  EXPECT_TRUE(std::filesystem::exists(r.rig.host_path("A1.BAK")));

  // Done: a note, and no error pause.
  r.rig.terminal.keys({'r', key::F(2)});
  EXPECT_EQ(cmds.restore_command(), 1);
  EXPECT_THAT(r.rig.row(24), HasSubstr("Restored A1"));
  EXPECT_FALSE(std::filesystem::exists(r.rig.host_path("A1.BAK")));
  r.rig.terminal.keys({'d', key::kDown, 'd', key::F(2), key::F(9)});
  EXPECT_EQ(cmds.delete_command(), 1);
  EXPECT_THAT(r.rig.row(24), HasSubstr("Deleted 2 tax returns"));
  EXPECT_FALSE(std::filesystem::exists(r.rig.host_path("A1.R90")));
  EXPECT_FALSE(std::filesystem::exists(r.rig.host_path("B1.R90")));
  EXPECT_EQ(r.rig.terminal.keys_left(), 0u);
}

TEST_F(Commands, ReturnNamesStayInTheDirectory) {
  for (const char* bad : {"..\\X", "A:B", "A/B", "*", "A?", "A.B", "CON", "lpt1", "Clock$", "NUL",
                          "\x01"
                          "A",
                          "", "        "}) {
    EXPECT_FALSE(valid_return_name(bad)) << bad;
    name(bad);
    EXPECT_TRUE(save({}).is_failed()) << bad;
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
  // Starts with a blank name, so the name typed on the save screen counts as a change.
  name("");
  // Directory "c" becomes C:\ ; then the name and Go.
  r.rig.terminal.keys({key::kCtrlEnd});
  r.rig.terminal.type("c");
  r.rig.terminal.keys({key::kTab});
  r.rig.terminal.type("JONES");
  r.rig.terminal.keys({key::kTab});
  r.rig.terminal.type("A DESCRIPTION");
  r.rig.terminal.keys({key::F(2)});
  // Cleared just before the save, so finding it true afterwards can only be the work of this
  // command.
  r.ret().directory_stale = false;
  EXPECT_EQ(cmds.save_command(), 1);
  EXPECT_TRUE(std::filesystem::exists(r.rig.host_path("JONES.R90")));
  EXPECT_TRUE(r.ret().directory_stale);                          // the name changed
  EXPECT_EQ(r.program().ui().keybar.label_of(2), label::kSave);  // the editor's bar again
  // Into another directory, Esc leaves without saving.
  r.rig.terminal.keys({key::kEsc});
  EXPECT_EQ(cmds.save_command(), 0);
  // The directory field has been filled from the options again, so it is emptied and the full path
  // typed. The name is still in memory from the first save, and '+' does the same as F2.
  r.rig.terminal.keys({key::kCtrlEnd});
  r.rig.terminal.type("C:\\TAX");
  r.rig.terminal.keys({'+'});
  EXPECT_EQ(cmds.save_command(), 1);
  EXPECT_TRUE(std::filesystem::exists(r.rig.host_path("TAX/JONES.R90")));
}

TEST_F(Commands, DeleteAsksOnceRestoreDoesNot) {
  for (const char* n : {"A1", "B1", "C1"}) {
    name(n);
    ASSERT_TRUE(save({}).is_done());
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
  ASSERT_TRUE(save({'1', key::kEnter}).is_done());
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
    ASSERT_TRUE(save({}).is_done());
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
