// Whole-program tests of what the user is told when a load, an opening of a
// form or a save cannot be done: which message, on which screen, and that it
// stays there while no key is pressed.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/test_rig.h"
#include "form_fields.h"
#include "screen/navigation.h"

namespace orvika {
namespace {

namespace f1040 = fields::F1040;
using ::testing::HasSubstr;
using ::testing::Not;

constexpr int kAnyKey = 'x';
constexpr int kQuietMs = 5000;
constexpr const char* kMenu = "Enter your choice";
constexpr const char* kSaveScreen = "Save the Tax Return";

// Damages form type t's screen definition in ZEPTA.S90: its first item puts
// a line on row 0. The offset table at the start of the file stays sound.
void damage_screen(const std::filesystem::path& zepta, int t) {
  std::string bytes = read_host_file(zepta);
  ASSERT_GE(bytes.size(), static_cast<size_t>(4 * t));
  uint32_t offset = 0;
  for (int i = 0; i < 4; ++i)
    offset |= static_cast<uint32_t>(static_cast<uint8_t>(bytes[4 * (t - 1) + i])) << (8 * i);
  ASSERT_LT(offset, bytes.size());
  bytes[offset] = '\0';
  write_host_file(zepta, bytes);
}

// The keys from page 1 of Form 1040 to its line f.
std::vector<int> keys_to_1040_line(AnyField f) {
  TestRig rig;
  Forms& forms = rig.program->forms();
  std::vector<int> out;
  if (!rig.program->start_up() || !forms.load_screen(f1040::kFormType)) return out;
  forms.select_form_type(f1040::kFormType);
  const int t = f1040::kFormType;
  const int page = page_of_field(forms, t, f.id);
  out.insert(out.end(), static_cast<size_t>(page - 1), key::kPgDn);
  for (int at = first_input_field(forms, t, page), n = 0; at != f.id && n < kMaxFields; ++n) {
    at = next_input_field(forms, t, page, at);
    out.push_back(key::kTab);
  }
  return out;
}

void keys(FakeTerminal& t, const std::vector<int>& codes) {
  for (int c : codes) t.keys({c});
}

// SMITH.R90 as a run saves it: Form 1040 with one W-2 under line 7a.
std::string saved_return_with_a_w2() {
  TestRig rig;
  rig.terminal.keys({kAnyKey, '1', key::kEnter});
  keys(rig.terminal, keys_to_1040_line(f1040::kTaxpayerWages));
  rig.terminal.keys({key::F(6)});
  rig.terminal.type("ACME");
  rig.terminal.keys({key::kTab});
  rig.terminal.type("30000");
  rig.terminal.keys({key::kTab, key::F(10), key::F(2), key::kTab});
  rig.terminal.type("SMITH");
  rig.terminal.keys({key::F(2)});
  rig.run_script();
  return read_host_file(rig.host_path("SMITH.R90"));
}

// A form whose screen cannot be read, met when a loaded return opens or when
// a copy is opened from the form below it, says why on the screen the user
// is back on, and the message stays there.
TEST(WhatTheUserIsToldTest, AFormWhoseScreenCannotBeReadSaysWhy) {
  const std::string smith = saved_return_with_a_w2();
  ASSERT_FALSE(smith.empty());
  const std::vector<int> to_wages = keys_to_1040_line(f1040::kTaxpayerWages);
  struct Case {
    const char* what;
    int damaged;            // the form type whose screen is damaged, or 0
    bool zepta_unreadable;  // ZEPTA.S90 fails to open after the start
    bool open_the_w2;       // from line 7a of the loaded return
    const char* message;
    const char* back_on;  // what the screen shows afterwards
  } cases[] = {
      {"Form 1040 damaged", f1040::kFormType, false, false, "Error loading tax return", kMenu},
      {"the data file unreadable", 0, true, false, "Disk drive error", kMenu},
      {"the W-2 damaged", fields::W2::kFormType, false, true, "Error loading tax return",
       "Wages from your W-2 forms"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestRig rig;
    write_host_file(rig.host_path("SMITH.R90"), smith);
    if (c.damaged != 0) damage_screen(rig.host_path("ZEPTA.S90"), c.damaged);
    // The start reads the offsets.
    if (c.zepta_unreadable) rig.dos->fail_opens_of("ZEPTA.S90", 1);
    rig.terminal.keys({kAnyKey, '2', key::kEnter, 'y', key::F(2)});
    if (c.open_the_w2) {
      keys(rig.terminal, to_wages);
      rig.terminal.keys({key::F(6), 'y', key::F(2)});
    }
    rig.terminal.no_key_for(rig.clock, kQuietMs);
    rig.run_script();
    EXPECT_THAT(rig.row(24), HasSubstr(c.message)) << rig.terminal.dump();
    EXPECT_TRUE(rig.terminal.contains(c.back_on)) << rig.terminal.dump();
  }
}

// After a load that fails, the main menu stands before the message's pause,
// so that keys typed during it go to a menu in view.
TEST(WhatTheUserIsToldTest, AFailedLoadIsToldOverTheMainMenu) {
  struct Case {
    const char* what;
    const char* file;  // a damaged return file put there
    std::vector<int> keys;
  } cases[] = {
      {"load", "BAD.R90", {kAnyKey, '2', key::kEnter, 'y', key::F(2)}},
      {"recovery at the start", "RECOVER!.R90", {kAnyKey, 'Y'}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestRig rig;
    write_host_file(rig.host_path(c.file), std::string("\x05\x00"
                                                       "Fxx",
                                                       5));
    keys(rig.terminal, c.keys);
    rig.terminal.look();  // during the message's pause
    rig.terminal.no_key_for(rig.clock, kQuietMs);
    rig.run_script();
    ASSERT_EQ(rig.terminal.looks().size(), 1u);
    EXPECT_THAT(rig.terminal.looked_row(0, 24), HasSubstr("Error loading tax return"));
    bool menu = false;
    for (int r = 1; r <= 23; ++r)
      menu = menu || rig.terminal.looked_row(0, r).find(kMenu) != std::string::npos;
    EXPECT_TRUE(menu) << "the screen during the pause is not the menu";
    EXPECT_THAT(rig.row(24), HasSubstr("Error loading tax return")) << rig.terminal.dump();
    EXPECT_TRUE(rig.terminal.contains(kMenu)) << rig.terminal.dump();
  }
}

// The note after a save names the file that holds the return.
TEST(WhatTheUserIsToldTest, ASaveNamesTheFileItWrote) {
  const std::pair<const char*, const char*> cases[] = {
      {"public", "PUBLIC.R90"},
      {"my file", "MYFILE.R90"},
      {"SMITH", "SMITH.R90"},
  };
  for (const auto& [typed, file] : cases) {
    SCOPED_TRACE(typed);
    TestRig rig;
    rig.terminal.keys({kAnyKey, '1', key::kEnter, key::F(2), key::kTab});
    rig.terminal.type(typed);
    rig.terminal.keys({key::F(2)});
    rig.run_script();  // ends in the editor, after the save
    EXPECT_THAT(rig.row(24), HasSubstr(std::string("Saved as ") + file));
    EXPECT_TRUE(std::filesystem::exists(rig.host_path(file)));
  }
}

// What stands in the way of a save is named; the message stays on the save
// screen's status row, and the screen's texts and keys stay in view.
TEST(WhatTheUserIsToldTest, ASaveThatCannotBeDoneNamesTheCause) {
  struct Case {
    const char* what;
    const char* directory;  // made under this name, or nullptr
    const char* failing;    // a file of this name fails to open, or nullptr
    bool backup;            // saved again, keeping a backup
    const char* message;
  } cases[] = {
      {"SMITH.$$$ a directory", "SMITH.$$$", nullptr, false, "C:\\SMITH.$$$ is a directory"},
      {"SMITH.BAK a directory", "SMITH.BAK", nullptr, true, "C:\\SMITH.BAK is a directory"},
      {"SMITH.R90 a directory", "SMITH.R90", nullptr, false, "C:\\SMITH.R90 is a directory"},
      {"SMITH.$$$ on a failing disk", nullptr, "SMITH.$$$", false, "Disk drive error"},
      {"SMITH.BAK on a failing disk", nullptr, "SMITH.BAK", true, "Disk drive error"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestRig rig;
    rig.terminal.keys({kAnyKey, '1', key::kEnter});
    std::string first;
    if (c.backup) {
      // SMITH.R90 first, then the save that keeps it as the backup.
      rig.terminal.keys({key::F(2), key::kTab});
      rig.terminal.type("SMITH");
      rig.terminal.keys({key::F(2), key::F(2), key::F(2), '1', key::kEnter});
    } else {
      rig.terminal.keys({key::F(2), key::kTab});
      rig.terminal.type("SMITH");
      rig.terminal.keys({key::F(2)});
    }
    if (c.directory) std::filesystem::create_directory(rig.host_path(c.directory));
    if (c.failing) rig.dos->fail_opens_of(c.failing);
    rig.terminal.no_key_for(rig.clock, kQuietMs);
    rig.run_script();
    EXPECT_THAT(rig.row(24), HasSubstr(c.message)) << rig.terminal.dump();
    EXPECT_THAT(rig.row(24), Not(HasSubstr("Saved as")));
    EXPECT_TRUE(rig.terminal.contains(kSaveScreen)) << rig.terminal.dump();
    EXPECT_TRUE(rig.terminal.contains("Press F2 (Go) or + to save."));
    EXPECT_THAT(rig.row(25), HasSubstr("Return"));
    if (c.backup) {
      EXPECT_TRUE(std::filesystem::is_regular_file(rig.host_path("SMITH.R90")));
    }
  }
}

}  // namespace
}  // namespace orvika
