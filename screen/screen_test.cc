// The screen layer against the real system screen: painter, key bar, help,
// messages, the yes/no prompt and the dialog field checks.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>

#include "app/test_rig.h"
#include "screen/dialog.h"
#include "screen/navigation.h"
#include "screen/painter.h"
#include "screen/ui.h"

namespace orvika {
namespace {

using ::testing::HasSubstr;

// A Ui over the built system screen, without the rest of the program.
struct ScreenRig {
  // The message callback reads ui when it is called, not when it is made, because forms is built
  // while ui is still null. Forms must therefore have nothing to report before the Ui exists.
  ScreenRig()
      : host(dir.path().string(), {}),
        dos(host),
        forms(dos, [this](int n) { ui->messages.show(n); }) {
    // Each rig works on its own copies in a temporary directory, so a test cannot change the built
    // files or disturb another test.
    for (const char* f : {"FORMS.S90", "SCREENS.S90", "ZEPTA.S90"})
      std::filesystem::copy_file(std::filesystem::path(ORVIKA_BUILD_DIR) / f, dir.path() / f);
    set_default_options(options, "C:\\");
    ui = std::make_unique<Ui>(terminal, clock, dos, options, forms);
    // EXPECT is used because the ASSERT macros return from the function and so cannot stand in a
    // constructor. A failed load is reported here, and the test still runs on.
    EXPECT_EQ(forms.load_catalogue(), CatalogueStatus::kOk);
    EXPECT_TRUE(forms.reserve_far_memory());
    EXPECT_EQ(forms.load_screen(0), 1);
    forms.select_form_type(0);
  }

  // Columns count from 1 and the string from 0, so column 58 of the screen is index 57 in the
  // checks below.
  std::string row(int r) const {
    std::string s;
    for (int c = 1; c <= 80; ++c) s += static_cast<char>(ui->video.read_char(r, c));
    return s;
  }

  // Members are built in this order and destroyed in reverse: host needs dir, dos needs host and
  // forms needs dos. With ui last, it goes before the objects it was given.
  TempDir dir;
  HostDos host;
  FaultyDos dos;
  FakeTerminal terminal;
  FakeClock clock;
  Options options;
  Forms forms;
  std::unique_ptr<Ui> ui;
};

// A field of the system tables set up by hand at row 5, column 20.
FieldRec& hand_field(ScreenRig& rig, char kind, int width, uint8_t* value) {
  // Every call reuses field 0, so a second call overwrites the field set up by the first. The
  // value buffer stays the caller's and must live as long as the field is displayed.
  FieldRec& f = rig.forms.system_tables().fields[0];
  f = FieldRec{};
  f.row = 5;
  f.col = 20;
  f.width = static_cast<uint8_t>(width);
  // The letter's position in the string is the kind code, so 'A' is 0 and '$' is 5; the string
  // must keep the order of those codes.
  f.kind = static_cast<uint8_t>(std::string("ABYIN$%Z@X").find(kind));
  f.value = value;
  return f;
}

// Covers how each kind is padded to the field's width, and above all what zero looks like, since
// that depends on both the kind and the form type.
TEST(PainterTest, DisplayForms) {
  ScreenRig rig;
  struct Case {
    int form_type;
    char kind;
    int width;
    int32_t value;
    const char* shown;
  };
  // Amounts are in hundredths, so -12345 shows as -123.45, and kind 'X' drops the cents but keeps
  // the point. For zero, types 7 and 8 give underscores where type 2 gives blanks, and 'Z' and '@'
  // spell out 0.00.
  const Case cases[] = {
      {2, '$', 12, 0, "            "}, {7, '$', 12, 0, "____________"},
      {8, '%', 6, 0, "______"},        {2, 'Z', 10, 0, "      0.00"},
      {2, '@', 6, 0, "  0.00"},        {2, '$', 6, -12345, "-123.45"},
      {2, 'N', 6, 42, "    42"},       {2, 'X', 8, 12345, "    123."},
      {2, 'X', 8, 0, "        "},
  };
  for (const Case& c : cases) {
    uint8_t v[4];
    store_i32(v, c.value);
    FieldRec f = hand_field(rig, c.kind, c.width, v);
    EXPECT_EQ(rig.ui->painter.display_form(c.form_type, f), c.shown) << c.kind << c.value;
  }
  // Three trailing blanks before the terminator become three underscores, which fill the field to
  // its width of 6.
  uint8_t text[7] = {'A', 'B', 'C', ' ', ' ', ' ', 0};
  EXPECT_EQ(rig.ui->painter.display_form(2, hand_field(rig, 'A', 6, text)), "ABC___");
  uint8_t one[2] = {'X', 0};
  EXPECT_EQ(rig.ui->painter.display_form(2, hand_field(rig, 'B', 1, one)), "X");
  uint8_t small[2];
  // Kind 'I' reads 16 bits, so a buffer of two bytes is enough here, unlike the four bytes of the
  // amounts above.
  store_i16(small, -7);
  EXPECT_EQ(rig.ui->painter.display_form(2, hand_field(rig, 'I', 4, small)), "  -7");
}

// Builds a page inside the system form type's own tables, so that every code, flag and position
// painted is known to the test.
TEST(PainterTest, MarkersAndTextCodes) {
  ScreenRig rig;
  Forms& forms = rig.forms;
  FormType& sys = forms.type(0);
  ScreenTables& t = forms.system_tables();
  // A page 21 of our own: one text with the arrow and a repeat, three fields.
  const char codes[] = {'^', '<', 5, '-', 0};
  // The offset 7000 in the pool is the one the TextItem below refers to; the closing 0 in codes
  // ends the text.
  std::memcpy(t.pool.data() + 7000, codes, sizeof codes);
  int item = sys.text_page[21];
  t.texts[item] = TextItem{6, 10, 7000};
  // A page ends where the next one starts, so setting slot 22 to item + 1 gives page 21 exactly
  // one text. The fields get the same treatment with first + 3.
  sys.text_page[22] = static_cast<uint8_t>(item + 1);
  uint8_t values[3][4] = {};
  int first = sys.field_page[21];
  for (int i = 0; i < 3; ++i) {
    t.fields[first + i] =
        FieldRec{static_cast<uint8_t>(8 + i), 40, kKindDollar, 8, 0, -1, values[i]};
  }
  sys.field_page[22] = static_cast<uint8_t>(first + 3);
  int saved_last = sys.last_field;
  // The painter stops at last_field, so without raising it the three new fields could be cut off.
  sys.last_field = std::max(sys.last_field, first + 2);
  uint8_t* flags = forms.line_flags();
  // One flag from each range: below 128, from 128 upwards, and 0 for no mark at all.
  flags[first] = 3;
  flags[first + 1] = 131;
  flags[first + 2] = 0;
  // The fields stand in column 40, so their marks belong in column 37. This one is put there
  // beforehand to show that painting leaves it alone.
  rig.ui->video.write_char(10, 37, 'C');
  rig.ui->painter.paint_page(0, 21, true);
  // The arrow takes columns 10 to 12 and the five dashes 13 to 17, eight characters from index 9.
  EXPECT_EQ(rig.row(6).substr(9, 8), "==>-----");
  EXPECT_EQ(rig.row(8)[36], '*');
  EXPECT_EQ(rig.row(9)[36], 'O');
  EXPECT_EQ(rig.row(10)[36], 'C');  // flag 0 leaves the text's own character
  sys.last_field = saved_last;
}

// Draws two bars over the same text in row 10: the first wipes the work area, and the second, with
// "No" on F10, must not.
TEST(KeyBarTest, LabelsAndClearing) {
  ScreenRig rig;
  KeyBar& bar = rig.ui->keybar;
  rig.ui->video.write_text(10, 1, "work area");
  bar.reset();
  bar.set_label(1, label::kHelp);
  bar.set_label(10, label::kReturn);
  bar.draw();
  EXPECT_EQ(rig.row(25).substr(0, 8), "F1 Help ");
  // The tenth cell starts at column 73, and its key number is written as the single digit 0.
  EXPECT_EQ(rig.row(25).substr(72, 8), "F0Return");
  EXPECT_EQ(rig.row(25).substr(8, 8), "F2      ");
  EXPECT_EQ(rig.row(10).substr(0, 9), "         ");
  EXPECT_TRUE(bar.is_exit(key::kF1));
  // F2 still has its digits on the bar, but without a label it does not end an entry.
  EXPECT_FALSE(bar.is_exit(key::F(2)));
  // The yes/no prompt's bar leaves the work area alone.
  rig.ui->video.write_text(10, 1, "work area");
  bar.reset();
  bar.set_label(9, label::kYes);
  bar.set_label(10, label::kNo);
  bar.draw();
  EXPECT_EQ(rig.row(10).substr(0, 9), "work area");
}

// Setting up a bar replaces the whole of the one before: labels, the keys
// that end an entry, the page keys and what a completed entry returns.
TEST(KeyBarTest, SettingUpABarLeavesNothingOfThePreviousOne) {
  ScreenRig rig;
  KeyBar& bar = rig.ui->keybar;
  // The calculator comes first because it has what the save page lacks: '=' among its exits and a
  // label on F5. Either would show up below if set_up() merged the bars instead of replacing them.
  bar.set_up(Keys::kCalculator);
  bar.set_up(Keys::kSave);
  EXPECT_TRUE(bar.is_exit('+'));
  EXPECT_FALSE(bar.is_exit('='));
  EXPECT_FALSE(bar.is_exit(key::F(5)));
  EXPECT_EQ(bar.completion(), '+');
  bar.set_up(Keys::kEditor);
  EXPECT_TRUE(bar.shows(Keys::kEditor));
  EXPECT_FALSE(bar.is_exit('+'));
  // F3 and F9 are not in the editor's exit list; they count through their labels, kWhy and
  // kOverride.
  EXPECT_TRUE(bar.is_exit(key::F(3)));
  EXPECT_TRUE(bar.is_exit(key::F(9)));
  EXPECT_TRUE(bar.page_keys());
  EXPECT_EQ(bar.completion(), 0);
  bar.set_up(Keys::kAnswer);
  EXPECT_FALSE(bar.shows(Keys::kEditor));
  EXPECT_FALSE(bar.page_keys());
  EXPECT_TRUE(bar.is_exit(key::kEnter));
  // This bar has no labels, so no function key may end the entry, though Enter does.
  for (int f = 1; f <= 10; ++f) EXPECT_FALSE(bar.is_exit(key::F(f))) << f;
  bar.draw();
  EXPECT_EQ(rig.row(25).substr(0, 16), "F1      F2      ");
}

// Passes false both times: the lock state differs from the one last shown, and that alone must
// cause the repaint.
TEST(KeyBarTest, IndicatorsFollowTheLockKeys) {
  ScreenRig rig;
  rig.terminal.set_shift_state(kCapsLockBit);
  rig.ui->keybar.update_indicators(false);
  EXPECT_EQ(rig.row(24).substr(57, 4), "CAPS");
  EXPECT_EQ(rig.row(24).substr(53, 3), "   ");
  rig.terminal.set_shift_state(kNumLockBit);
  rig.ui->keybar.update_indicators(false);
  // Switching from one lock to the other must also erase the word that no longer applies.
  EXPECT_EQ(rig.row(24).substr(57, 4), "    ");
  EXPECT_EQ(rig.row(24).substr(53, 3), "NUM");
}

// Fills the row with 'x' in one attribute and then sets another, so that each cell tells whether
// it was written, cleared or left alone.
TEST(StatusRowTest, TaxSummaryClearsUpToTheIndicatorsAndTakesTheStatusColour) {
  ScreenRig rig;
  Video& video = rig.ui->video;
  rig.options.colors.status = 0x4e;
  video.set_attr(0x1f);
  video.write_text(24, 1, std::string(80, 'x'));
  video.set_attr(0x2a);  // what the row's blanks are cleared in
  rig.ui->show_tax_summary("TAX = 1");
  // The 7 characters of the summary and 47 blanks make up the 54 columns it owns; the other 26
  // keep their 'x'.
  EXPECT_EQ(rig.row(24), "TAX = 1" + std::string(47, ' ') + std::string(26, 'x'));
  EXPECT_EQ(video.read_attr(24, 7), 0x4e);
  // Column 54 is the last one cleared and 55 the first one untouched, which pins the boundary from
  // both sides.
  EXPECT_EQ(video.read_attr(24, 54), 0x2a);
  EXPECT_EQ(video.read_attr(24, 55), 0x1f);
}

TEST(StatusRowTest, RecalculatingShowsItsNoteDuringTheWorkOnly) {
  ScreenRig rig;
  Video& video = rig.ui->video;
  video.write_text(24, 1, std::string(80, 'x'));
  std::string during;
  // The row is copied from inside the callback, as the note is gone again once recalculating()
  // returns.
  rig.ui->recalculating([&] { during = rig.row(24); });
  EXPECT_EQ(during.substr(0, 54), "  Re-calculating.." + std::string(36, ' '));
  EXPECT_EQ(rig.row(24), std::string(54, ' ') + std::string(26, 'x'));
  EXPECT_EQ(video.read_attr(24, 3), rig.options.colors.background);
}

TEST(KeyBarTest, HelpScreenShowsTheLabelledKeys) {
  ScreenRig rig;
  rig.ui->keybar.reset();
  rig.ui->keybar.set_label(1, label::kHelp);
  rig.ui->keybar.set_label(10, label::kReturn);
  // The key is queued beforehand because the help screen waits for one before it returns.
  rig.terminal.keys({'x'});
  help_screen(*rig.ui);
  // A key's help stands two rows below its number, F1 in row 3 and F10 in row 12. Row 4, for the
  // unlabelled F2, stays blank.
  EXPECT_EQ(rig.row(3).substr(16, 32), "Display function key HELP screen");
  EXPECT_EQ(rig.row(12).substr(16, 38), "Return to the previous screen function");
  EXPECT_EQ(rig.row(4).substr(16, 10), std::string(10, ' '));
}

// Runs the same help screen from the editor's bar and from a plain menu bar. The paging keys and
// the line marks may appear for the editor alone, while the other editing keys appear for both.
TEST(KeyBarTest, HelpScreenShowsTheEditingKeysAndOnAFormTheLineMarks) {
  struct Case {
    const char* name;
    bool editor;  // the form editor's bar, with the page keys
    char auto_advance;
  };
  const Case cases[] = {
      {"form editor", true, 'Y'},
      {"main menu", false, 'N'},
  };
  for (const Case& c : cases) {
    ScreenRig rig;
    rig.options.prefs[3] = c.auto_advance;
    if (c.editor) {
      rig.ui->keybar.set_up(Keys::kEditor);
    } else {
      rig.ui->keybar.reset();
      rig.ui->keybar.set_label(1, label::kHelp);
      rig.ui->keybar.set_label(10, label::kReturn);
      rig.ui->keybar.add_exit(key::kEnter);
    }
    rig.terminal.keys({'x'});
    help_screen(*rig.ui);
    std::string rows;
    // The newline after each row keeps a search from matching text that runs from the end of one
    // row into the next.
    for (int r = 14; r <= 20; ++r) rows += rig.row(r) + "\n";
    EXPECT_EQ(rig.row(14).substr(1, 25), "Tab, Enter     next field") << c.name;
    EXPECT_EQ(rig.row(14).substr(41, 29), "Shift-Tab, Up  previous field") << c.name;
    for (const EditingKey& k : editing_keys()) {
      const bool shown = rows.find(k.keys) != std::string::npos;
      // An entry for paging is expected only with the editor's bar, and any other entry with both
      // bars.
      EXPECT_EQ(shown, !k.pages || c.editor) << c.name << " " << k.keys;
    }
    EXPECT_THAT(rig.row(19), HasSubstr(c.auto_advance == 'Y' ? "moves on" : "stays"));
    // The marks name the editor's keys from its bar.
    EXPECT_EQ(rig.row(20).find("C calculated, F9 Ovride") != std::string::npos, c.editor);
    EXPECT_EQ(rig.row(20).find("* has a form, F6 Supp") != std::string::npos, c.editor);
    EXPECT_THAT(rig.row(22), HasSubstr("Press any key to continue")) << c.name;
  }
}

TEST(MessagesTest, ErrorsBeepAndHoldNotesDoNot) {
  ScreenRig rig;
  // Stands to the right of the message area, to show that neither message wipes that far.
  rig.ui->video.write_text(24, 60, "PAGE");
  int64_t t0 = rig.clock.monotonic_ms();
  rig.ui->messages.show(msg::kWorking);
  EXPECT_EQ(rig.terminal.beeps(), 0);
  // The clock is a fake one that moves when the code sleeps, so an unchanged time proves that the
  // note did not pause.
  EXPECT_EQ(rig.clock.monotonic_ms(), t0);
  EXPECT_EQ(rig.row(24).substr(2, 24), "Working.  Please wait...");
  rig.ui->messages.show(msg::kInvalidValue);
  EXPECT_EQ(rig.terminal.beeps(), 1);
  // The pause ends when the seconds count has gone up by two, which takes between one and two
  // seconds depending on where in a second it began. The upper limit leaves room for the 50 ms
  // steps.
  EXPECT_GE(rig.clock.monotonic_ms() - t0, 1000);
  EXPECT_LE(rig.clock.monotonic_ms() - t0, 2100);
  // The blanks after the text prove that the tail of the longer "Working" message was wiped.
  EXPECT_EQ(rig.row(24).substr(0, 20), "  Invalid value     ");
  EXPECT_EQ(rig.row(24).substr(59, 4), "PAGE");  // columns 54-80 stay
  EXPECT_TRUE(rig.ui->messages.shown());
}

TEST(YesNoPromptTest, Answers) {
  struct Case {
    std::vector<int> keys;
    bool yes;
  };
  // F9 and F10 answer by themselves, whatever letter was typed: 'n' then F9 is yes, 'y' then F10
  // is no. Enter alone counts as no, and the arrows neither answer nor lose the typed letter.
  const Case cases[] = {
      {{'n', key::kEnter}, false},
      {{'y', key::kTab}, true},
      {{key::kEnter}, false},
      {{'n', key::F(9)}, true},
      {{key::kEsc}, false},
      {{'y', key::F(10)}, false},
      {{key::kUp, 'y', key::kDown, key::kEnter}, true},
  };
  for (const Case& c : cases) {
    ScreenRig rig;
    rig.options.prefs[3] = 'N';  // no auto-advance: the letter alone does not answer
    for (int k : c.keys) rig.terminal.keys({k});
    EXPECT_EQ(yes_no_prompt(*rig.ui, "OK to quit w/o saving return (Y/N)? ==>"), c.yes);
    // Keys left over would mean that the prompt had returned before the last one.
    EXPECT_EQ(rig.terminal.keys_left(), 0u);
  }
  {
    ScreenRig rig;  // with auto-advance the letter answers at once
    rig.terminal.keys({'y'});
    EXPECT_TRUE(yes_no_prompt(*rig.ui, "OK to quit w/o saving return (Y/N)? ==>"));
  }
  ScreenRig rig;
  rig.terminal.keys({key::kUp, key::kEsc});
  yes_no_prompt(*rig.ui, "Press Y to confirm delete of tax files ==>");
  EXPECT_EQ(rig.terminal.beeps(), 2);  // the prompt's own beep, then Up's
  // Shown while it waited; the answer clears the status row again.
  EXPECT_THAT(rig.terminal.row(24), HasSubstr("Press Y to confirm delete of tax files ==>"));
  EXPECT_EQ(rig.row(24).substr(0, 53), std::string(53, ' '));
}

TEST(DialogCheckTest, PageChecks) {
  struct Case {
    int page;
    int offset;  // field index from the page's first field
    char value;
    bool accepted;
    char stored;
  };
  // Pairs on either side of a limit: on page 11 the first field takes '7' but not '8', and on page
  // 4 the second takes '4' and the third '3'. The stored column shows that a refused value stays
  // in the field, and that page 13 turns it into a capital even then.
  const Case cases[] = {
      {11, 0, '7', true, '7'},  {11, 6, '0', true, '0'}, {11, 0, '8', false, '8'},
      {11, 3, '9', false, '9'}, {4, 1, '4', true, '4'},  {4, 1, '5', false, '5'},
      {4, 2, '3', true, '3'},   {4, 2, '4', false, '4'}, {13, 0, 'd', true, 'D'},
      {13, 0, 'x', false, 'X'}, {13, 0, ' ', true, ' '},
  };
  for (const Case& c : cases) {
    ScreenRig rig;
    Dialog dialog(*rig.ui);
    // This list is what the page 13 cases are checked against: 'd' and a blank pass, 'x' does not.
    dialog.set_allowed_letters("Dd_ ");
    int f = rig.forms.type(0).field_page[c.page] + c.offset;
    // Has to be writable and last through the check, since check_field() may change the character
    // in place.
    uint8_t v[2] = {static_cast<uint8_t>(c.value), 0};
    rig.forms.system_tables().fields[f].value = v;
    EXPECT_EQ(dialog.check_field(f, c.page), c.accepted) << c.page << " " << c.value;
    EXPECT_EQ(v[0], c.stored);
    if (!c.accepted) {
      EXPECT_THAT(rig.row(24), HasSubstr("Invalid value"));
    }
  }
}

TEST(DialogCheckTest, DirectoryFields) {
  struct Case {
    const char* typed;
    bool accepted;
    const char* stored;
  };
  // A drive with or without its colon is completed to a root path and keeps its case, so "c"
  // becomes "c:\". An empty field is accepted as it is, and a refused path stays as typed.
  const Case cases[] = {
      {"C:", true, "C:\\"}, {"c", true, "c:\\"},
      {"", true, ""},       {"C:\\NOWHERE", false, "C:\\NOWHERE"},
      {"a", false, "a"},  // drive A is not mapped: not ready
  };
  for (const Case& c : cases) {
    ScreenRig rig;
    Dialog dialog(*rig.ui);
    int f = rig.forms.type(0).field_page[10];  // the returns directory
    char value[26];
    // The field holds 25 characters padded with blanks. The typed text is copied over them without
    // its terminator, so the padding behind it remains.
    std::memset(value, ' ', 25);
    value[25] = 0;
    std::memcpy(value, c.typed, std::strlen(c.typed));
    rig.forms.system_tables().fields[f].value = reinterpret_cast<uint8_t*>(value);
    EXPECT_EQ(dialog.check_field(f, 10), c.accepted) << c.typed;
    std::string kept(value);
    while (!kept.empty() && kept.back() == ' ') kept.pop_back();
    EXPECT_EQ(kept, c.stored) << c.typed;
    if (!c.accepted) {
      EXPECT_THAT(rig.row(24), HasSubstr("Drive and/or path invalid."));
    }
  }
}

// Runs the same three Tabs twice, with and without a completion value, to show that this value
// decides whether going past the last field ends the dialog.
TEST(DialogTest, TabWrapsAndCompletionEnds) {
  ScreenRig rig;
  Dialog dialog(*rig.ui);
  Forms& forms = rig.forms;
  const int page = 8;  // save screen: three input fields
  int first = first_input_field(forms, 0, page);
  int last = last_input_field(forms, 0, page);
  // Past the last field the search comes back to the first one on the page.
  EXPECT_EQ(next_input_field(forms, 0, page, last), first);
  char dir[26] = "C:\\", name[9] = "        ", desc[26] = "";
  forms.system_tables().fields[first].value = reinterpret_cast<uint8_t*>(dir);
  forms.system_tables().fields[first + 1].value = reinterpret_cast<uint8_t*>(name);
  forms.system_tables().fields[first + 2].value = reinterpret_cast<uint8_t*>(desc);
  rig.ui->keybar.reset();
  rig.ui->keybar.add_exit(key::kEsc);
  rig.ui->keybar.set_completion(99);
  rig.ui->painter.paint_page(0, page, true);
  // Two Tabs reach the third field, and the third one completes the entry, so run() returns the 99
  // set above without needing an exit key.
  rig.terminal.keys({key::kTab, key::kTab, key::kTab});
  EXPECT_EQ(dialog.run(0, page), 99);
  rig.ui->keybar.set_completion(0);
  // With the completion value at 0 the third Tab just wraps round, and the dialog goes on until
  // Esc.
  rig.terminal.keys({key::kTab, key::kTab, key::kTab, key::kEsc});
  EXPECT_EQ(dialog.run(0, page), key::kEsc);
  EXPECT_EQ(rig.terminal.keys_left(), 0u);
}

}  // namespace
}  // namespace orvika
