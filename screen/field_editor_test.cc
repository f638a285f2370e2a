#include "screen/field_editor.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <span>

#include "app/test_rig.h"
#include "form_fields.h"
#include "screen/painter.h"
#include "screen/ui.h"

namespace orvika {
namespace {

namespace f1040 = fields::F1040;

// The line editor on lines of the real form screens, each painted first as
// the form editor paints it, with Esc as the exit key.
struct LineRig {
  LineRig() { ok = rig.program->start_up(); }

  Forms& forms() { return rig.program->forms(); }
  Ui& ui() { return rig.program->session().ui; }
  FormView view() { return forms().values().view(f1040::kFormType); }

  // Line f of Form 1040.
  int edit(auto f) {
    forms().load_screen(f1040::kFormType);
    forms().select_form_type(f1040::kFormType);
    return run(f1040::kFormType, f);
  }

  // A line that no form screen has (a kind the forms do not use, or no
  // width, which the form compiler refuses): the system screen's first
  // field made over by hand, at row 5, column 10.
  int edit_stand_in(char kind, int width, uint8_t* value) {
    forms().select_form_type(0);
    FieldRec& f = forms().field(0);
    f = FieldRec{};
    f.row = 5;
    f.col = 10;
    f.width = static_cast<uint8_t>(width);
    f.kind = kind_from_letter(kind);
    f.value = value;
    return run(0, 0);
  }

  // What the selected screen's line f shows now.
  std::string shown(AnyField f) {
    const FieldRec& r = forms().field(f.id);
    std::string s;
    for (int c = r.col; c < r.col + r.width; ++c)
      s += static_cast<char>(ui().video.read_char(r.row, c));
    return s;
  }

  TestRig rig;
  bool ok = false;

 private:
  int run(int t, AnyField f) {
    const FieldRec& r = forms().field(f.id);
    ui().keybar.reset();
    ui().keybar.add_exit(key::kEsc);
    ui().video.write_text(r.row, r.col, ui().painter.display_form(t, r));
    return ui().editor.edit(f.id);
  }
};

struct AmountCase {
  const char* name;
  char kind;  // "$": Form 1040's other wages; any other: a stand-in line
  int32_t before;
  std::vector<int> keys;
  int32_t after;
  const char* shown;
};

TEST(FieldEditorTest, AmountEntry) {
  constexpr int R = key::kRight;
  // Form 1040 has amount lines 11 wide; whole amounts, "Z" amounts and
  // numbers are on no form screen, so a stand-in 10 wide keeps each.
  const AmountCase cases[] = {
      {"typed amount", '$', 0, {'1', '2', key::kTab}, 1200, "      12.00"},
      {"first digit replaces", '$', 5000, {'7', key::kTab}, 700, "       7.00"},
      {"edit in place", '$', 123456, {R, R, R, R, R, '9', key::kTab}, 193456, "    1934.56"},
      {"decimals cut", '$', 0, {'1', '2', '.', '3', '4', '5', key::kTab}, 1234, "      12.34"},
      {"untouched", '$', 250, {key::kTab}, 250, "       2.50"},
      {"whole amount", 'X', 0, {'1', '2', '.', '3', '4', key::kTab}, 1200, "       12."},
      {"negative", 'Z', 0, {'-', '5', key::kTab}, -500, "     -5.00"},
      {"number", 'N', 0, {'4', '2', key::kTab}, 42, "        42"},
  };
  for (const AmountCase& c : cases) {
    LineRig e;
    ASSERT_TRUE(e.ok);
    for (int k : c.keys) e.rig.terminal.keys({k});
    if (c.kind == '$') {
      e.view().set_amount(f1040::kOtherWages2, c.before);
      EXPECT_EQ(e.edit(f1040::kOtherWages2), key::kTab) << c.name;
      EXPECT_EQ(e.view().amount(f1040::kOtherWages2), c.after) << c.name;
      EXPECT_EQ(e.shown(f1040::kOtherWages2), c.shown) << c.name;
    } else {
      uint8_t value[4];
      store_i32(value, c.before);
      EXPECT_EQ(e.edit_stand_in(c.kind, 10, value), key::kTab) << c.name;
      EXPECT_EQ(load_i32(value), c.after) << c.name;
      EXPECT_EQ(e.shown(0), c.shown) << c.name;
    }
  }
}

// A number line wider than ten digits: no form screen has a number line.
TEST(FieldEditorTest, AmountBeyond32BitsIsRefused) {
  LineRig e;
  ASSERT_TRUE(e.ok);
  uint8_t value[4] = {};
  e.rig.terminal.type("99999999999");
  e.rig.terminal.keys({key::kTab});
  EXPECT_THROW(e.edit_stand_in('N', 12, value), KeysExhausted);  // refused, still editing
  EXPECT_EQ(load_i32(value), 0);
  EXPECT_THAT(e.rig.terminal.row(24), ::testing::HasSubstr("Invalid value"));
}

// Ten whole digits and the cents do not fit an amount line of 11: refused,
// not stored as the stars it would show; the digits stay to be put right.
TEST(FieldEditorTest, AmountTooWideForItsLineIsRefused) {
  struct Case {
    const char* name;
    std::vector<int> fix;  // keys after the refusal
    int32_t stored;
  };
  const Case cases[] = {
      {"still too wide", {}, 4321},
      {"shortened to fit", {key::kBackspace, key::kBackspace, key::kTab}, 1234567800},
  };
  for (const Case& c : cases) {
    LineRig e;
    ASSERT_TRUE(e.ok);
    e.view().set_amount(f1040::kOtherWages2, 4321);
    e.rig.terminal.type("1234567890");
    e.rig.terminal.keys({key::kTab});
    for (int k : c.fix) e.rig.terminal.keys({k});
    if (c.fix.empty()) {
      EXPECT_THROW(e.edit(f1040::kOtherWages2), KeysExhausted) << c.name;
      EXPECT_THAT(e.rig.terminal.row(24), ::testing::HasSubstr("Invalid value")) << c.name;
      EXPECT_EQ(e.shown(f1040::kOtherWages2), "1234567890 ") << c.name;
    } else {
      EXPECT_EQ(e.edit(f1040::kOtherWages2), key::kTab) << c.name;
    }
    EXPECT_EQ(e.view().amount(f1040::kOtherWages2), c.stored) << c.name;
  }
}

TEST(FieldEditorTest, YesNoField) {
  LineRig e;
  ASSERT_TRUE(e.ok);
  e.view().set_ch(f1040::kPresidentialFund, '_');
  e.rig.terminal.keys({'x', 'y', key::kTab});
  EXPECT_EQ(e.edit(f1040::kPresidentialFund), key::kTab);
  EXPECT_EQ(e.view().ch(f1040::kPresidentialFund), 'Y');
  EXPECT_EQ(e.rig.terminal.beeps(), 1);
}

TEST(FieldEditorTest, BlankTextLeftUntouchedStoresBlanks) {
  LineRig e;
  ASSERT_TRUE(e.ok);
  e.view().set_text(f1040::kZip, "");
  e.rig.terminal.keys({key::kRight, key::kLeft, key::kTab});
  e.edit(f1040::kZip);
  const std::span<uint8_t> v = e.view().bytes(f1040::kZip);
  EXPECT_EQ(std::string(v.begin(), v.end()), std::string(10, ' ') + '\0');
}

TEST(FieldEditorTest, AutoAdvanceAndExitKeys) {
  {
    LineRig e;
    ASSERT_TRUE(e.ok);
    e.rig.terminal.type("ab");
    EXPECT_EQ(e.edit(f1040::kState), key::kTab);
    EXPECT_EQ(e.view().text(f1040::kState), "ab");
  }
  {
    LineRig e;
    ASSERT_TRUE(e.ok);
    e.rig.program->options().prefs[3] = 'N';
    e.rig.terminal.type("abc");
    e.rig.terminal.keys({key::kEsc});
    EXPECT_EQ(e.edit(f1040::kState), -key::kEsc);
    EXPECT_EQ(e.view().text(f1040::kState), "ac");  // the last position retyped
  }
}

TEST(FieldEditorTest, InsertModeLosesTheLastCharacter) {
  LineRig e;
  ASSERT_TRUE(e.ok);
  e.rig.program->options().prefs[3] = 'N';
  e.view().set_text(f1040::kZip, "abcdefghij");
  e.rig.terminal.keys({key::kIns, 'x', key::kTab});
  e.edit(f1040::kZip);
  EXPECT_EQ(e.view().text(f1040::kZip), "xabcdefghi");
  EXPECT_EQ(e.rig.terminal.row(24).substr(62, 3), "INS");
  EXPECT_TRUE(e.ui().editor.insert_mode());
}

TEST(FieldEditorTest, ZeroWidthAndSupportedLines) {
  {
    // The form compiler refuses a zero width, so only a stand-in has one.
    LineRig e;
    ASSERT_TRUE(e.ok);
    e.rig.terminal.keys({'5', key::kLeft, key::kDown});
    EXPECT_EQ(e.edit_stand_in('$', 0, nullptr), key::kDown);
    EXPECT_EQ(e.rig.terminal.beeps(), 0);
  }
  {
    // Line 7a with a W-2 attached.
    LineRig e;
    ASSERT_TRUE(e.ok);
    e.view().set_flag(f1040::kTaxpayerWages, 3);
    e.rig.terminal.keys({'5', key::kTab});
    EXPECT_EQ(e.edit(f1040::kTaxpayerWages), key::kTab);
    EXPECT_EQ(e.view().amount(f1040::kTaxpayerWages), 0);
    EXPECT_THAT(e.rig.terminal.dump(), ::testing::HasSubstr("Entry not permitted"));
  }
}

TEST(FieldEditorTest, ClockIsWrittenWhileWaiting) {
  LineRig e;
  ASSERT_TRUE(e.ok);
  e.rig.clock.set(DateTime{1991, 4, 15, 23, 59, 0});
  e.rig.terminal.idle();
  e.rig.terminal.keys({key::kTab});
  e.edit(f1040::kOtherWages2);
  EXPECT_EQ(e.rig.terminal.row(1).substr(65, 14), "04-15-91 23:59");
}

}  // namespace
}  // namespace orvika
