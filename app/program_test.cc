#include "app/program.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/test_rig.h"
#include "compute/test_bench_return.h"
#include "returns/return_codec.h"
#include "returns/return_file.h"

namespace orvika {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

constexpr int kAnyKey = 'x';

TEST(ProgramTest, OpeningScreenThenMenuThenQuit) {
  TestRig rig;
  std::string opening;
  rig.terminal.keys({kAnyKey});
  rig.terminal.type("Q");
  rig.terminal.keys({key::kEnter});
  EXPECT_EQ(rig.run(), 0);
  // The exit screen is the last thing shown.
  EXPECT_THAT(rig.row(10), HasSubstr("THANK YOU for using Orvika"));
  EXPECT_EQ(rig.row(10).find("THANK YOU"), 26u);
  // The address from column 14, a blank, and the postal code at column 60.
  const auto lines = Program::exit_lines();
  EXPECT_EQ(rig.row(11).substr(13, lines[1].size()), lines[1]);
  EXPECT_EQ(rig.row(11).substr(13 + lines[1].size(), 59 - 13 - lines[1].size()),
            std::string(59 - 13 - lines[1].size(), ' '));
  EXPECT_EQ(rig.row(11).substr(59), lines[2] + std::string(21 - lines[2].size(), ' '));
  EXPECT_TRUE(std::filesystem::exists(rig.host_path("ZEPTA.OPT")));
}

TEST(ProgramTest, QuitKeys) {
  for (int k : {int{'q'}, key::kEsc, key::F(10)}) {
    TestRig rig;
    rig.terminal.keys({kAnyKey});
    if (k == 'q') {
      rig.terminal.keys({'q', key::kEnter});
    } else {
      rig.terminal.keys({k});
    }
    EXPECT_EQ(rig.run(), 0) << k;
    EXPECT_EQ(rig.terminal.keys_left(), 0u) << k;
  }
}

TEST(ProgramTest, InvalidChoiceShowsMessageAndMenuStays) {
  TestRig rig;
  rig.terminal.keys({kAnyKey, '9', key::kEnter});
  EXPECT_EQ(rig.run_script(), -1);  // still in the menu
  EXPECT_THAT(rig.row(24), HasSubstr("Invalid value"));
  EXPECT_THAT(rig.terminal.dump(), HasSubstr("Enter your choice"));
}

TEST(ProgramTest, ChoiceFiveWithoutReturnShowsMessage12) {
  TestRig rig;
  rig.terminal.keys({kAnyKey, '5', key::kEnter});
  EXPECT_EQ(rig.run_script(), -1);
  EXPECT_THAT(rig.row(24), HasSubstr("Must first load a tax return into memory"));
}

TEST(ProgramTest, FatalStartUpErrors) {
  struct Case {
    const char* missing;
    bool small_memory;
    const char* message;
  };
  const Case cases[] = {
      {"FORMS.S90", false, "FORMS.S90 file not found"},
      {"ZEPTA.S90", false, "ZEPTA.S90 file not found"},
      {"SCREENS.S90", false, "SCREEN.S90 file not found"},
      {nullptr, true, "Insufficient memory"},
  };
  for (const Case& c : cases) {
    TestRig rig;
    if (c.missing) std::filesystem::remove(rig.host_path(c.missing));
    if (c.small_memory) rig.dos->set_largest_free_paragraphs(100);
    EXPECT_EQ(rig.run(), 8) << c.message;
    EXPECT_EQ(rig.program->fatal_message(), c.message);
    EXPECT_THAT(rig.row(24), HasSubstr(c.message));
  }
}

// Each open and each read of the start failing in turn, as a refusal and as
// a failing disk: a data file that is there is never called missing, and
// ZEPTA.OPT is never written over unless it was read whole. When it was
// not, the opening screen says so, once.
TEST(ProgramTest, EveryFailedOpenOrReadAtStartIsToldAndLosesNoOptions) {
  TestRig rig;
  Options held;
  set_default_options(held, "C:\\");
  std::strcpy(held.prep_name, "PAT PREPARER");
  std::strcpy(held.returns_dir, "C:\\RETURNS");
  const std::string opt = format_options(held);
  FaultyDos& dos = *rig.dos;
  write_host_file(rig.host_path("ZEPTA.OPT"), opt);
  const int opens = dos.opens_seen(), reads = dos.reads_seen();
  ASSERT_TRUE(rig.program->start_up());
  const int start_opens = dos.opens_seen() - opens, start_reads = dos.reads_seen() - reads;
  ASSERT_GE(start_opens, 4);  // FORMS.S90, ZEPTA.S90, ZEPTA.OPT, SCREENS.S90
  ASSERT_GE(start_reads, 4);

  struct Fault {
    std::string what;
    std::function<void(bool)> set;
  };
  std::vector<Fault> faults;
  for (int n = 1; n <= start_opens; ++n) {
    faults.push_back(
        {"open " + std::to_string(n), [&dos, n](bool on) { dos.fail_open_number(on ? n : 0); }});
    faults.push_back({"open " + std::to_string(n) + " refused",
                      [&dos, n](bool on) { dos.fail_open_number(on ? n : 0, true); }});
  }
  for (int n = 1; n <= start_reads; ++n)
    faults.push_back(
        {"read " + std::to_string(n), [&dos, n](bool on) { dos.fail_read_number(on ? n : 0); }});
  int unread = 0;
  for (size_t k = 0; k < faults.size(); ++k) {
    const Fault& f = faults[k];
    SCOPED_TRACE(f.what);
    write_host_file(rig.host_path("ZEPTA.OPT"), opt);
    rig.program = std::make_unique<Program>(Platform{rig.terminal, dos, rig.clock});
    const int beeps = rig.terminal.beeps();
    f.set(true);
    const int code = rig.run_script();  // to the opening screen, or a fatal error
    f.set(false);
    if (code == 8) {
      EXPECT_THAT(rig.program->fatal_message(), Not(HasSubstr("not found")));
      EXPECT_THAT(rig.program->fatal_message(), HasSubstr(".S90: "));
    } else {
      ASSERT_EQ(code, -1);
      if (std::string(rig.program->options().prep_name) != held.prep_name) {
        ++unread;
        EXPECT_THAT(rig.row(24), HasSubstr("Disk drive error"));
        EXPECT_EQ(rig.terminal.beeps(), beeps + 1);
      }
      // Both ways a run ends.
      if (k % 2 == 0) {
        rig.program->shutdown();
      } else {
        rig.program->end_of_session();
      }
    }
    EXPECT_EQ(read_host_file(rig.host_path("ZEPTA.OPT")), opt);
  }
  EXPECT_GE(unread, 3);  // its open, refused or failing, and its reads
}

TEST(ProgramTest, OptionsScreenChangesAreWrittenBack) {
  TestRig rig;
  std::filesystem::create_directory(rig.host_path("TAX"));
  rig.terminal.keys({kAnyKey});
  // A new return opens the work file in the program directory; F10 and "y"
  // leave its editor without saving.
  rig.terminal.keys({'1', key::kEnter, key::F(10), 'y'});
  // Options: Tab to the work directory, type it lower case, blank the rest.
  rig.terminal.keys({'4', key::kEnter, key::kTab});
  rig.terminal.type("c:\\tax");
  rig.terminal.keys({key::kCtrlEnd, key::kTab});
  // Second page: the title colour becomes 1 (auto-advance moves on).
  rig.terminal.keys({key::kPgDn, '1', key::kEsc});
  rig.terminal.keys({'Q', key::kEnter});
  ASSERT_EQ(rig.run(), 0);

  std::string opt = read_host_file(rig.host_path("ZEPTA.OPT"));
  std::vector<std::string> lines;
  for (size_t at = 0; at < opt.size();) {
    size_t end = opt.find("\r\n", at);
    ASSERT_NE(end, std::string::npos);
    lines.push_back(opt.substr(at, end - at));
    at = end + 2;
  }
  ASSERT_EQ(lines.size(), 21u);
  std::string keys;
  for (auto& l : lines) keys += l[0];
  EXPECT_EQ(keys, "ABCDEFGHIJKLMNOPRSTUV");
  EXPECT_EQ(lines[2].substr(0, 7), "CC:\\TAX");
  EXPECT_EQ(lines[4], "E1777770");
  // The work file moved into the new directory and was deleted at the end.
  EXPECT_FALSE(std::filesystem::exists(rig.host_path("TEMP!.S90")));
  EXPECT_FALSE(std::filesystem::exists(rig.host_path("TAX/TEMP!.S90")));
}

TEST(ProgramTest, WorkFileMovesWithTheWorkDirectory) {
  TestRig rig;
  std::filesystem::create_directory(rig.host_path("TAX"));
  rig.terminal.keys({kAnyKey, '1', key::kEnter, key::F(10), 'y', '4', key::kEnter, key::kTab});
  rig.terminal.type("C:\\TAX");
  rig.terminal.keys({key::kCtrlEnd, key::kEsc});
  rig.run_script();  // the script ends in the menu
  EXPECT_TRUE(std::filesystem::exists(rig.host_path("TAX/TEMP!.S90")));
  EXPECT_FALSE(std::filesystem::exists(rig.host_path("TEMP!.S90")));
  EXPECT_EQ(rig.program->work_file_path(), "C:\\TAX\\TEMP!.S90");
}

TEST(ProgramTest, DirectoryThatDoesNotExistIsRefused) {
  TestRig rig;
  rig.terminal.keys({kAnyKey, '4', key::kEnter});
  rig.terminal.type("C:\\NOWHERE");
  rig.terminal.keys({key::kCtrlEnd, key::kTab});
  rig.run_script();
  EXPECT_THAT(rig.row(24), HasSubstr("Drive and/or path invalid."));
}

// Esc leaves a dialog whatever its field holds; a refused entry gives way to
// what the field held before.
TEST(ProgramTest, EscLeavesPickerAndOptionsWithARefusedEntry) {
  struct Case {
    const char* name;
    std::vector<int> keys;  // from the main menu, ending in the refused entry
  };
  const Case cases[] = {
      {"options directory", {'4', key::kEnter, 'C', ':', '\\', 'N', 'O', key::kCtrlEnd}},
      {"load picker mark", {'2', key::kEnter, 'x'}},
      {"delete picker mark", {'6', key::kEnter, '?'}},
  };
  for (const Case& c : cases) {
    TestRig rig;
    write_host_file(rig.host_path("SMITH.R90"),
                    std::string("\x29\x00", 2) + "HSHARE   09:30" + std::string(27, ' '));
    rig.program->options().prefs[3] = 'N';
    rig.terminal.keys({kAnyKey});
    for (int k : c.keys) rig.terminal.keys({k});
    rig.terminal.keys({key::kEsc});
    EXPECT_EQ(rig.run_script(), -1) << c.name;
    EXPECT_THAT(rig.terminal.dump(), HasSubstr("Enter your choice")) << c.name;
    EXPECT_THAT(rig.row(24), Not(HasSubstr("nvalid"))) << c.name;
    EXPECT_STREQ(rig.program->options().returns_dir, "C:") << c.name;
  }
}

TEST(ProgramTest, NotEnoughWorkSpace) {
  TestRig rig;
  rig.dos->set_free_space('C', 15000);
  rig.terminal.keys({kAnyKey, '1', key::kEnter});
  rig.run_script();
  EXPECT_THAT(rig.row(24), HasSubstr("Not enough temp work space"));
}

// A new return saved as SMITH from the editor (F2, the name, Go), then left.
void save_new_return_as_smith(TestRig& rig) {
  rig.terminal.keys({kAnyKey, '1', key::kEnter, key::F(2), key::kTab});
  rig.terminal.type("SMITH");
  rig.terminal.keys({key::F(2)});
}

TEST(ProgramTest, ASaveSaysSo) {
  TestRig rig;
  save_new_return_as_smith(rig);
  rig.run_script();  // the script ends in the editor, after the save
  EXPECT_THAT(rig.row(24), HasSubstr("Saved as SMITH"));
  EXPECT_TRUE(std::filesystem::exists(rig.host_path("SMITH.R90")));
}

// A return file cut after its Form 1040 record: a header and one blank main
// form, no copy summary block.
std::string cut_return() {
  std::string b = std::string("\x29\x00H", 3) + "SHARE   09:30" + std::string(25, ' ');
  b += std::string("\x2b\x00F", 3);
  b += std::string("\x01\x01\x00\x00\x00\x00   \x00\x00\x00", 12);
  b += std::string(20, ' ') + std::string(1, '\0');
  b += std::string("\xff\xff\xff\xff\xff\xff\xff", 7);
  return b;
}

// A load that ends without a return, left in the picker or refused, leaves
// none in memory: choice 5 says so, and no fragment can be saved over a file.
TEST(ProgramTest, ALoadWithoutAReturnLeavesNoneInMemory) {
  struct Case {
    const char* what;
    std::string bad;               // BAD.R90, listed before SMITH
    std::vector<int> picker_keys;  // what is done in the picker
  } cases[] = {
      {"left with Esc", cut_return(), {key::kEsc}},
      {"a damaged file", std::string("\x05\x00Fxx", 5), {'y', key::F(2)}},
      {"a file cut between records", cut_return(), {'y', key::F(2)}},
  };
  for (const Case& c : cases) {
    TestRig rig;
    write_host_file(rig.host_path("BAD.R90"), c.bad);
    save_new_return_as_smith(rig);
    // Leave the saved return, try the load, then continue.
    rig.terminal.keys({key::F(10), '2', key::kEnter});
    for (int k : c.picker_keys) rig.terminal.keys({k});
    rig.terminal.keys({'5', key::kEnter});
    rig.run_script();
    EXPECT_THAT(rig.row(24), HasSubstr("Must first load a tax return into memory")) << c.what;
    EXPECT_FALSE(rig.program->instances().return_in_memory()) << c.what;
    EXPECT_EQ(std::string(rig.program->return_state().name), "        ") << c.what;
  }
}

// The keys of a new return with a first name, saved as SMITH from the editor.
void type_saved_return(FakeTerminal& t) {
  t.keys({kAnyKey, '1', key::kEnter});
  t.type("ALICE");
  t.keys({key::kTab, key::F(2), key::kTab});
  t.type("SMITH");
  t.keys({key::kTab});
  t.type("MY RETURN");
  t.keys({key::F(2)});
}

// The terminal going away (or a termination signal) ends the run at once;
// only a return with changes since its last save is kept for the next start.
TEST(ProgramTest, EndOfSessionKeepsOnlyUnsavedWork) {
  struct Case {
    const char* name;
    std::function<void(FakeTerminal&)> keys;
    bool recovery;
    const char* return_name;
  };
  const Case cases[] = {
      {"main menu, no return", [](FakeTerminal& t) { t.keys({kAnyKey}); }, false, ""},
      {"new return, nothing typed",
       [](FakeTerminal& t) {
         t.keys({kAnyKey, '1', key::kEnter});
       },
       false, ""},
      {"new return, a name typed",
       [](FakeTerminal& t) {
         t.keys({kAnyKey, '1', key::kEnter});
         t.type("ALICE");
         t.keys({key::kTab});
       },
       true, "        "},
      {"saved, nothing since", type_saved_return, false, ""},
      {"saved, then changed",
       [](FakeTerminal& t) {
         type_saved_return(t);
         t.type("WALKER");
         t.keys({key::kTab});
       },
       true, "SMITH   "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestRig rig;
    c.keys(rig.terminal);
    rig.terminal.keys({key::kHangUp});
    EXPECT_EQ(rig.run(), Program::kEndOfSessionCode);
    EXPECT_TRUE(std::filesystem::exists(rig.host_path("ZEPTA.OPT")));
    EXPECT_FALSE(std::filesystem::exists(rig.host_path("TEMP!.S90")));
    EXPECT_EQ(std::filesystem::exists(rig.host_path("RECOVER!.R90")), c.recovery);
    EXPECT_FALSE(std::filesystem::exists(rig.host_path("RECOVER!.$$$")));
    if (!c.recovery) continue;
    EXPECT_EQ(read_host_file(rig.host_path("RECOVER!.NAM")), c.return_name);
    // A return file like any other: it loads.
    std::vector<uint8_t> bytes;
    ASSERT_EQ(read_whole_file(*rig.dos, "C:\\RECOVER!.R90", bytes), ReadStatus::kOk);
    EXPECT_TRUE(decode_return(bytes, rig.program->forms()).ok);
  }
}

// A return file of the given size, as BenchReturn builds it, saved as
// name in the rig's directory. settled: recalculated whole before the save.
void write_built_return(TestRig& rig, ReturnSize size, bool settled, const char* name) {
  BenchReturn built(size);
  ASSERT_TRUE(built.ok());
  if (settled) built.driver().recalculate_all();
  ASSERT_TRUE(ReturnFile(built.program().session()).write("C:\\BUILT.R90").is_done());
  std::filesystem::copy_file(built.dir() / "BUILT.R90", rig.host_path(name));
}

// Only what the user changes counts: a loaded return that the program
// recalculates by itself, or swaps copies of between memory and the work
// file, is kept at the end only once the user has changed it.
TEST(ProgramTest, EndOfSessionAfterALoadKeepsOnlyWhatTheUserChanged) {
  using Keys = std::vector<int>;
  const Keys save = {key::F(2), key::F(2), '2', key::kEnter};  // under its own name
  const Keys name = {'A', key::kTab};
  const Keys save_then_name = {key::F(2), key::F(2), '2', key::kEnter, 'A', key::kTab};
  const Keys pages = {key::kPgDn, key::kPgDn, key::F(4)};
  const Keys description_left = {key::F(2), key::kTab, key::kTab, 'X', key::kTab, key::kEsc};
  struct Case {
    const char* name;
    ReturnSize size;
    bool settled;
    Keys keys;  // in the editor, after the load
    bool saved;
    bool recovery;
  };
  const Case cases[] = {
      {"the largest return, untouched", ReturnSize::kLargest, true, {}, false, false},
      {"the largest return, pages turned", ReturnSize::kLargest, true, pages, false, false},
      {"an unsettled return, untouched", ReturnSize::kOneW2, false, {}, false, false},
      {"an unsettled return, saved at once", ReturnSize::kOneW2, false, save, true, false},
      {"the largest return, a name typed", ReturnSize::kLargest, true, name, false, true},
      {"a description typed, the save left", ReturnSize::kOneW2, false, description_left, false,
       true},
      {"an unsettled return, saved, then a name typed", ReturnSize::kOneW2, false, save_then_name,
       true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestRig rig;
    write_built_return(rig, c.size, c.settled, "BUILT.R90");
    const std::string as_built = read_host_file(rig.host_path("BUILT.R90"));
    rig.terminal.keys({kAnyKey, '2', key::kEnter, 'y', key::F(2)});
    for (int k : c.keys) rig.terminal.keys({k});
    rig.terminal.keys({key::kHangUp});
    EXPECT_EQ(rig.run(), Program::kEndOfSessionCode);
    EXPECT_EQ(std::string(rig.program->return_state().name), "BUILT   ");
    // A save writes the return as the editor settled it.
    EXPECT_EQ(read_host_file(rig.host_path("BUILT.R90")) != as_built, c.saved);
    EXPECT_EQ(std::filesystem::exists(rig.host_path("RECOVER!.R90")), c.recovery);
  }
}

// A disk that fills up under the recovery file, or a failing step that puts
// it in place, leaves none behind (nor its name), and the work file still
// goes.
TEST(ProgramTest, EndOfSessionOnAFailingDiskLeavesNoBrokenRecoveryFile) {
  const std::function<void(FaultyDos&)> faults[] = {
      [](FaultyDos& d) { d.set_disk_full_after(500); },  // the name fits, the return not
      [](FaultyDos& d) { d.fail_rename_number(1); },     // the recovery file's, first
  };
  for (const auto& fault : faults) {
    TestRig rig;
    rig.terminal.keys({kAnyKey, '1', key::kEnter});
    rig.terminal.type("ALICE");
    rig.terminal.keys({key::kTab, key::kHangUp});
    fault(*rig.dos);
    EXPECT_EQ(rig.run(), Program::kEndOfSessionCode);
    for (const char* f : {"RECOVER!.R90", "RECOVER!.NAM", "RECOVER!.$$$", "TEMP!.S90"})
      EXPECT_FALSE(std::filesystem::exists(rig.host_path(f))) << f;
  }
}

// The next start asks; yes makes the kept return the return in memory, under
// its own name and description, no deletes it.
TEST(ProgramTest, NextStartOffersTheKeptReturn) {
  TestRig before;
  type_saved_return(before.terminal);
  before.terminal.type("WALKER");
  before.terminal.keys({key::kTab, key::kHangUp});
  ASSERT_EQ(before.run(), Program::kEndOfSessionCode);

  struct Case {
    std::vector<int> keys;  // after the opening screen
    bool kept_after;        // a recovery file is there at the end
    bool in_memory;
  };
  const Case cases[] = {
      {{}, true, false},                  // the question waits
      {{'N'}, false, false},              // deleted
      {{'Y'}, false, true},               // recovered, in the editor
      {{'Y', key::kHangUp}, true, true},  // still unsaved: kept again
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.keys));
    TestRig rig;
    for (const char* f : {"RECOVER!.R90", "RECOVER!.NAM"})
      std::filesystem::copy_file(before.host_path(f), rig.host_path(f));
    rig.terminal.keys({kAnyKey});
    for (int k : c.keys) rig.terminal.keys({k});
    const int code = rig.run_script();
    EXPECT_EQ(code, c.keys.size() == 2 ? Program::kEndOfSessionCode : -1);
    EXPECT_EQ(std::filesystem::exists(rig.host_path("RECOVER!.R90")), c.kept_after);
    ReturnState& ret = rig.program->return_state();
    EXPECT_EQ(ret.instances.return_in_memory(), c.in_memory);
    if (c.keys.empty()) {
      EXPECT_THAT(rig.row(24), HasSubstr("A return (SMITH, "));
      EXPECT_THAT(rig.row(24), HasSubstr(") was not saved. Recover it? (Y/N)"));
    } else if (!c.in_memory) {
      EXPECT_FALSE(std::filesystem::exists(rig.host_path("RECOVER!.NAM")));
      EXPECT_THAT(rig.terminal.dump(), HasSubstr("Enter your choice"));
    } else {
      EXPECT_EQ(std::string(ret.name), "SMITH   ");
      EXPECT_EQ(std::string(ret.description, 9), "MY RETURN");
      EXPECT_THAT(rig.terminal.dump(), HasSubstr("WALKER"));  // in the editor
    }
  }
}

// The question names the kept return and the time its file was written.
TEST(ProgramTest, TheRecoveryQuestionNamesTheReturnAndItsTime) {
  TestRig before;
  before.terminal.keys({kAnyKey, '1', key::kEnter});
  before.terminal.type("ALICE");
  before.terminal.keys({key::kTab, key::kHangUp});
  ASSERT_EQ(before.run(), Program::kEndOfSessionCode);

  std::tm local{};
  local.tm_year = 2027 - 1900;
  local.tm_mon = 0;
  local.tm_mday = 4;
  local.tm_hour = 5;
  local.tm_min = 22;
  local.tm_isdst = -1;
  const auto written = std::filesystem::file_time_type::clock::from_sys(
      std::chrono::system_clock::from_time_t(std::mktime(&local)));
  struct Case {
    const char* name;  // RECOVER!.NAM, none when null
    const char* question;
  } cases[] = {
      {"SMITH   ", "A return (SMITH, 01-04-27 05:22) was not saved. Recover it? (Y/N)"},
      {"LONGNAME", "A return (LONGNAME, 01-04-27 05:22) was not saved. Recover it? (Y/N)"},
      {"        ", "A new return (01-04-27 05:22) was not saved. Recover it? (Y/N)"},
      {nullptr, "A new return (01-04-27 05:22) was not saved. Recover it? (Y/N)"},
      {"A:\\X", "A new return (01-04-27 05:22) was not saved. Recover it? (Y/N)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.question);
    TestRig rig;
    std::filesystem::copy_file(before.host_path("RECOVER!.R90"), rig.host_path("RECOVER!.R90"));
    if (c.name) write_host_file(rig.host_path("RECOVER!.NAM"), c.name);
    std::filesystem::last_write_time(rig.host_path("RECOVER!.R90"), written);
    rig.terminal.keys({kAnyKey});
    rig.run_script();
    EXPECT_EQ(rig.row(24).substr(2, std::strlen(c.question)), c.question);
  }
}

}  // namespace
}  // namespace orvika
