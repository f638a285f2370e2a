#include "screen/field_editor.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>

#include "app/test_rig.h"
#include "screen/painter.h"
#include "screen/ui.h"

namespace orvika {
namespace {

// One field of the system tables at row 5, column 10, painted first.
struct EditorRig {
  EditorRig() : host(dir.path().string(), {}), forms(host, [](int) {}) {
    set_default_options(options, "C:\\");
    ui = std::make_unique<Ui>(terminal, clock, host, options, forms);
    forms.select_form_type(0);
  }

  int edit(char kind, int width, uint8_t* value, uint8_t flag = 0) {
    FieldRec& f = forms.system_tables().fields[0];
    f = FieldRec{};
    f.row = 5;
    f.col = 10;
    f.width = static_cast<uint8_t>(width);
    const std::string kinds = "ABYIN$%Z@X";
    f.kind = static_cast<uint8_t>(kinds.find(kind));
    f.value = value;
    FormType& sys = forms.type(0);
    sys.field_page[1] = 0;
    sys.field_page[2] = 1;
    sys.last_field = 0;
    forms.select_form_type(0);
    forms.line_flags()[0] = flag;
    ui->keybar.reset();
    ui->keybar.add_exit(key::kEsc);
    ui->video.write_text(f.row, f.col, ui->painter.display_form(0, f));
    return ui->editor.edit(0);
  }

  std::string shown(int width) const {
    std::string s;
    for (int c = 10; c < 10 + width; ++c) s += static_cast<char>(ui->video.read_char(5, c));
    return s;
  }

  TempDir dir;
  HostDos host;
  FakeTerminal terminal;
  FakeClock clock;
  Options options;
  Forms forms;
  std::unique_ptr<Ui> ui;
};

struct AmountCase {
  const char* name;
  char kind;
  int32_t before;
  std::vector<int> keys;
  int32_t after;
  const char* shown;
};

TEST(FieldEditorTest, AmountEntry) {
  constexpr int R = key::kRight;
  const AmountCase cases[] = {
      {"typed amount", '$', 0, {'1', '2', key::kTab}, 1200, "     12.00"},
      {"first digit replaces", '$', 5000, {'7', key::kTab}, 700, "      7.00"},
      {"edit in place", '$', 123456, {R, R, R, R, '9', key::kTab}, 193456, "   1934.56"},
      {"decimals cut", '$', 0, {'1', '2', '.', '3', '4', '5', key::kTab}, 1234, "     12.34"},
      {"whole amount", 'X', 0, {'1', '2', '.', '3', '4', key::kTab}, 1200, "       12."},
      {"negative", 'Z', 0, {'-', '5', key::kTab}, -500, "     -5.00"},
      {"number", 'N', 0, {'4', '2', key::kTab}, 42, "        42"},
      {"untouched", '$', 250, {key::kTab}, 250, "      2.50"},
  };
  for (const AmountCase& c : cases) {
    EditorRig rig;
    uint8_t value[4];
    store_i32(value, c.before);
    for (int k : c.keys) rig.terminal.keys({k});
    EXPECT_EQ(rig.edit(c.kind, 10, value), key::kTab) << c.name;
    EXPECT_EQ(load_i32(value), c.after) << c.name;
    EXPECT_EQ(rig.shown(10), c.shown) << c.name;
  }
}

TEST(FieldEditorTest, AmountBeyond32BitsIsRefused) {
  EditorRig rig;
  uint8_t value[4] = {};
  rig.terminal.type("99999999999");
  rig.terminal.keys({key::kTab});
  EXPECT_THROW(rig.edit('N', 12, value), KeysExhausted);  // refused, still editing
  EXPECT_EQ(load_i32(value), 0);
  EXPECT_THAT(rig.terminal.row(24), ::testing::HasSubstr("Invalid value"));
}

TEST(FieldEditorTest, YesNoField) {
  EditorRig rig;
  uint8_t value[2] = {'_', 0};
  rig.terminal.keys({'x', 'y', key::kTab});
  EXPECT_EQ(rig.edit('Y', 1, value), key::kTab);
  EXPECT_EQ(value[0], 'Y');
  EXPECT_EQ(rig.terminal.beeps(), 1);
}

TEST(FieldEditorTest, BlankTextLeftUntouchedStoresBlanks) {
  EditorRig rig;
  uint8_t value[6] = {' ', ' ', ' ', ' ', ' ', 0};
  rig.terminal.keys({key::kRight, key::kLeft, key::kTab});
  rig.edit('A', 5, value);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(value)), "     ");
}

TEST(FieldEditorTest, AutoAdvanceAndExitKeys) {
  {
    EditorRig rig;
    uint8_t value[4] = {};
    rig.terminal.type("abc");
    EXPECT_EQ(rig.edit('A', 3, value), key::kTab);
    EXPECT_STREQ(reinterpret_cast<char*>(value), "abc");
  }
  {
    EditorRig rig;
    rig.options.prefs[3] = 'N';
    uint8_t value[4] = {};
    rig.terminal.type("abcd");
    rig.terminal.keys({key::kEsc});
    EXPECT_EQ(rig.edit('A', 3, value), -key::kEsc);
    EXPECT_STREQ(reinterpret_cast<char*>(value), "abd");  // the last position retyped
  }
}

TEST(FieldEditorTest, InsertModeLosesTheLastCharacter) {
  EditorRig rig;
  rig.options.prefs[3] = 'N';
  uint8_t value[5] = {'a', 'b', 'c', 'd', 0};
  rig.terminal.keys({key::kIns, 'x', key::kTab});
  rig.edit('A', 4, value);
  EXPECT_STREQ(reinterpret_cast<char*>(value), "xabc");
  EXPECT_EQ(rig.terminal.row(24).substr(62, 3), "INS");
  EXPECT_TRUE(rig.ui->editor.insert_mode());
}

TEST(FieldEditorTest, ZeroWidthAndSupportedLines) {
  {
    EditorRig rig;
    rig.terminal.keys({'5', key::kLeft, key::kDown});
    EXPECT_EQ(rig.edit('$', 0, nullptr), key::kDown);
    EXPECT_EQ(rig.terminal.beeps(), 0);
  }
  {
    EditorRig rig;
    uint8_t value[4] = {};
    rig.terminal.keys({'5', key::kTab});
    EXPECT_EQ(rig.edit('$', 10, value, 3), key::kTab);
    EXPECT_EQ(load_i32(value), 0);
    EXPECT_THAT(rig.terminal.dump(), ::testing::HasSubstr("Entry not permitted"));
  }
}

TEST(FieldEditorTest, ClockIsWrittenWhileWaiting) {
  EditorRig rig;
  rig.clock.set(DateTime{1991, 4, 15, 23, 59, 0});
  uint8_t value[4] = {};
  rig.terminal.idle();
  rig.terminal.keys({key::kTab});
  rig.edit('$', 10, value);
  EXPECT_EQ(rig.terminal.row(1).substr(65, 14), "04-15-91 23:59");
}

}  // namespace
}  // namespace orvika
