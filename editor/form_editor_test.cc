#include "editor/form_editor.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>

#include "app/test_rig.h"
#include "base/amount_format.h"
#include "editor/support.h"
#include "editor/test_chain_rig.h"
#include "form_fields.h"
#include "screen/painter.h"

namespace orvika {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

namespace f1040 = fields::F1040;
namespace stmt = fields::Statement;

// A program over the real form data, or over it with stand-in screens put in
// where the real forms have no line of the kind a test needs.
struct EditorRig {
  explicit EditorRig(std::vector<formc::SourceFile> stand_ins = {})
      : rig(true, std::move(stand_ins)) {}

  bool start() {
    if (!rig.program->start_up()) return false;
    rig.program->options().prefs[3] = 'N';  // no auto-advance: scripts press the keys
    // The driver's tax summary would overwrite the editor's messages on row 24.
    rig.program->hooks().show_tax_summary = [] {};
    return true;
  }

  // The script's first keys: the main menu's new return, which opens the
  // editor on Form 1040.
  void choose_new_return() { rig.terminal.keys({'1', key::kEnter}); }
  void run_menu() {
    try {
      rig.program->main_menu(' ');
    } catch (const KeysExhausted&) {
    }
  }
  // A new return, then these keys in its editor.
  void run_new_return(const std::vector<int>& keys) {
    choose_new_return();
    for (int k : keys) rig.terminal.keys({k});
    run_menu();
  }

  // Edits instance i directly; false when the script ran out first.
  bool edit(int i) {
    try {
      FormEditor(rig.program->session()).edit(i);
      return true;
    } catch (const KeysExhausted&) {
      return false;
    }
  }

  // A main form and one copy of t under its line `line`.
  void add_copy(int t, auto line, const char* label) {
    Instances& inst = rig.program->instances();
    InstanceRecord& m = inst.table[0];
    m = InstanceRecord{};
    m.form_type = f1040::kFormType;
    m.copy = 1;
    std::memcpy(m.parent_label, "   ", 4);
    m.first_chained = 1;
    m.prev_sibling = m.next_sibling = kNone;
    m.work_pos_low = m.work_pos_high = 0xffff;
    InstanceRecord& r = inst.table[1];
    r = InstanceRecord{};
    r.form_type = static_cast<uint8_t>(t);
    r.copy = 1;
    r.parent_type = f1040::kFormType;
    r.parent_copy = 1;
    r.parent_line = r.paired_line = static_cast<uint8_t>(AnyField(line).id);
    std::snprintf(r.parent_label, sizeof r.parent_label, "%s", label);
    r.next_same = 1;
    r.depth = 1;
    std::memset(r.description, ' ', 20);
    r.first_chained = r.prev_sibling = r.next_sibling = kNone;
    r.work_pos_low = r.work_pos_high = 0xffff;
    inst.highest = 1;
    FormType& ft = rig.program->forms().type(t);
    ft.instances = 1;
    ft.first = ft.last = 1;
  }

  Forms& forms() { return rig.program->forms(); }
  FormView view(int t) { return forms().values().view(t); }
  // Line f of t as the loaded screen places it.
  const FieldRec& line(int t, auto f) {
    forms().load_screen(t);
    forms().select_form_type(t);
    return forms().field(AnyField(f).id);
  }
  // The cell three columns left of line f, where a line's marker shows.
  char marker(int t, auto f) {
    const FieldRec& r = line(t, f);
    return rig.row(r.row)[static_cast<size_t>(r.col - 4)];
  }
  bool in_menu() const { return rig.terminal.contains("Enter your choice"); }
  bool cursor_on(int t, auto f) {
    const FieldRec& r = line(t, f);
    return rig.terminal.cursor_row() == r.row && rig.terminal.cursor_col() == r.col;
  }

  TestRig rig;
};

// Keys from page 1 of Form 1040 to its income page, which starts with line
// 7a, then `more`.
std::vector<int> on_income_page(std::initializer_list<int> more = {}) {
  std::vector<int> keys(static_cast<size_t>(f1040::kPageIncome - 1), key::kPgDn);
  keys.insert(keys.end(), more);
  return keys;
}

TEST(FormEditorTest, LineAndPageMovement) {
  struct Case {
    std::vector<int> keys;
    int line;
    int page;
  };
  using namespace key;
  const Case cases[] = {
      {{}, f1040::kFirstName.id, 1},
      {{kTab}, f1040::kLastName.id, 1},
      {{kShiftTab}, f1040::kSpouseSeExempt.id, 1},
      {{kEnd, kTab}, f1040::kFirstName.id, 1},  // Tab wraps on the page
      {{kEnter, kEnter, kUp}, f1040::kLastName.id, 1},
      {{kPgDn}, f1040::kFilingStatus.id, 2},
      // Spouse's full name shares the row of "lived apart" and is skipped.
      {{kPgDn, kDown, kDown}, f1040::kHohChildName.id, 2},
      // The exemptions total after 6d is protected.
      {{kPgDn, kEnd}, f1040::kLine6d.id, 2},
      // So are the three counts before 6d.
      {{kPgDn, kEnd, kShiftTab}, f1040::kMoreDependents.id, 2},
      {{kPgDn, kTab, kTab, kHome}, f1040::kFilingStatus.id, 2},
      // Before page 1 the last page, whose first two lines are protected.
      {{kPgUp}, f1040::kAppliedTo1991.id, 10},
      {{kPgUp, kTab}, f1040::kEstimatedTaxPenalty.id, 10},  // over the amount owed
      {{kPgUp, kShiftTab}, f1040::kPreparerDate.id, 10},    // back to the page's last line
      {{kPgUp, kPgDn}, f1040::kFirstName.id, 1},            // after the last page, page 1
  };
  for (const Case& c : cases) {
    EditorRig e;
    ASSERT_TRUE(e.start());
    e.choose_new_return();
    for (int k : c.keys) e.rig.terminal.keys({k});
    e.run_menu();
    char page[16];
    std::snprintf(page, sizeof page, "PAGE %2d of 10", c.page);
    EXPECT_EQ(e.rig.row(24).substr(66, 13), page) << "line " << c.line;
    EXPECT_EQ(e.rig.row(1).substr(34, 9), "Form 1040");
    EXPECT_TRUE(e.cursor_on(f1040::kFormType, c.line))
        << "keys " << c.keys.size() << " line " << c.line << " at " << e.rig.terminal.cursor_row()
        << "," << e.rig.terminal.cursor_col();
  }
}

// F1 shows what each of the editor's keys does, as its bar labels them.
TEST(FormEditorTest, F1ShowsTheHelpOfTheEditorsKeys) {
  EditorRig e;
  ASSERT_TRUE(e.start());
  e.run_new_return({key::F(1)});
  EXPECT_EQ(e.rig.row(3).substr(16, 32), "Display function key HELP screen");
  EXPECT_EQ(e.rig.row(4).substr(16, 42), "Write the tax return in memory onto a disk");
  EXPECT_EQ(e.rig.row(5).substr(16, 47), "Explain how the highlighted line got its amount");
  EXPECT_EQ(e.rig.row(6).substr(16, 26), "Recalculate the tax return");
  EXPECT_EQ(e.rig.row(12).substr(16, 38), "Return to the previous screen function");
}

TEST(FormEditorTest, OverrideToggleActsOnlyOnCalculatedCells) {
  struct Case {
    std::vector<int> keys;  // to the line from the first line of page 1
    int line;
    uint8_t flag_before;
    uint8_t flag_after;
    char cell_after;
    const char* message;
  };
  using namespace key;
  const std::vector<int> to_benefits = on_income_page({kTab, kTab});
  // Dependent care benefits is a calculated line open to entry, shown
  // with "C"; the second other wages line is a plain entry line.
  const Case cases[] = {
      {to_benefits, f1040::kDependentCareBenefits.id, 0, 0x80, 'O',
       "Calculated field is being overridden"},
      {to_benefits, f1040::kDependentCareBenefits.id, 0x80, 0, 'C',
       "Returning field to calculated mode"},
      // Line 7a with a supporting form shows "*".
      {on_income_page(), f1040::kTaxpayerWages.id, 3, 3, '*', nullptr},
      {on_income_page({kTab, kTab, kTab, kTab}), f1040::kOtherWages2.id, 0, 0, ' ', nullptr},
  };
  for (const Case& c : cases) {
    EditorRig e;
    ASSERT_TRUE(e.start());
    e.choose_new_return();
    int redraws = 0;
    // The flag is set once the new return is on screen.
    Hooks& hooks = e.rig.program->hooks();
    hooks.recalculate_chain = [&, recalculate = hooks.recalculate_chain](int i) {
      recalculate(i);
      if (redraws++ == 0) e.view(f1040::kFormType).set_flag(c.line, c.flag_before);
    };
    for (int k : c.keys) e.rig.terminal.keys({k});
    e.rig.terminal.keys({F(9)});
    e.run_menu();
    EXPECT_EQ(e.view(f1040::kFormType).flag(c.line), c.flag_after) << c.line;
    EXPECT_EQ(e.marker(f1040::kFormType, c.line), c.cell_after) << c.line;
    if (c.message) {
      EXPECT_THAT(e.rig.row(24), HasSubstr(c.message));
    } else {
      EXPECT_THAT(e.rig.row(24), Not(HasSubstr("field")));
    }
    // The new return, three page changes, then F9.
    EXPECT_EQ(redraws, 5) << "F9 redraws (and recalculates) in every case";
  }
}

TEST(FormEditorTest, CommandKeyCommitsTheEntryAndAFailedCheckStopsIt) {
  EditorRig e;
  ASSERT_TRUE(e.start());
  e.choose_new_return();
  e.rig.terminal.keys({key::kPgDn, '7', key::F(10)});
  e.run_menu();
  EXPECT_EQ(e.view(f1040::kFormType).ch(f1040::kFilingStatus), '7');
  EXPECT_THAT(e.rig.row(24), HasSubstr("Invalid value"));
  EXPECT_FALSE(e.rig.terminal.contains("OK to quit"));
  EXPECT_TRUE(e.cursor_on(f1040::kFormType, f1040::kFilingStatus));

  EditorRig good;
  ASSERT_TRUE(good.start());
  good.choose_new_return();
  good.rig.terminal.keys({key::kPgDn, '2', key::F(10)});
  good.run_menu();
  EXPECT_EQ(good.view(f1040::kFormType).ch(f1040::kFilingStatus), '2');
  EXPECT_THAT(good.rig.row(24), HasSubstr("OK to quit w/o saving return (Y/N)? ==>"));
}

TEST(FormEditorTest, LeavingTheMainForm) {
  struct Case {
    int saved;  // what the save command returns
    std::vector<int> keys;
    bool in_menu;
  };
  using namespace key;
  const Case cases[] = {
      {1, {F(2), F(10)}, true},  // saved in this activation: no question
      {0, {F(2), F(10)}, false},
      {0, {kEsc, 'Y', kEnter}, true},
      {0, {F(10), 'N', kEnter}, false},
  };
  for (const Case& c : cases) {
    EditorRig e;
    ASSERT_TRUE(e.start());
    int saves = 0;
    e.rig.program->hooks().save_command = [&] { return ++saves, c.saved; };
    e.choose_new_return();
    for (int k : c.keys) e.rig.terminal.keys({k});
    e.run_menu();
    EXPECT_EQ(e.in_menu(), c.in_menu);
    if (!c.in_menu) {
      const bool asking = c.keys.back() == F(10);
      EXPECT_EQ(e.rig.terminal.contains("OK to quit w/o saving return"), asking);
      if (!asking) {
        EXPECT_TRUE(e.rig.terminal.contains("PAGE  1 of 10"));
      }
    }
    EXPECT_EQ(saves, c.keys[0] == F(2) ? 1 : 0);
  }
}

// No form screen has a number ("N") line. Only the bound form types keep
// values, each with its own count of lines: a stand-in Form 4797 (two
// lines) keeps one in place of its amount line.
formc::SourceFile number_line_form() {
  return {"forms/26-stand-in.txt",
          "form 26 F4797\ndata 8\nfields 2\npage 1\n"
          "field - B 1 at 5 40 bind 0\nfield - N 9 at 6 40 bind 4\n"};
}

TEST(FormEditorTest, CalculatorResultGoesIntoTheLineByKind) {
  // Typed into the calculator and saved with its Save R.
  auto calculate = [](EditorRig& e) {
    e.rig.terminal.keys({key::F(5)});
    e.rig.terminal.type("123.45");
    e.rig.terminal.keys({key::kEnter, key::F(9)});
  };
  auto after = [](EditorRig& e) {
    EXPECT_THAT(e.rig.row(25), HasSubstr("Recalc"));
    EXPECT_FALSE(e.rig.terminal.keypad_numeric());
  };
  {
    EditorRig e;
    ASSERT_TRUE(e.start());
    e.choose_new_return();
    for (int k : on_income_page({key::kTab, key::kTab, key::kTab, key::kTab}))
      e.rig.terminal.keys({k});
    calculate(e);
    e.run_menu();
    EXPECT_EQ(e.view(f1040::kFormType).amount(f1040::kOtherWages2), 12345);
    after(e);
  }
  {
    EditorRig e({number_line_form()});
    ASSERT_TRUE(e.start());
    e.add_copy(fields::F4797::kFormType, f1040::kForm4797, "");
    e.rig.terminal.keys({key::kTab});
    calculate(e);
    EXPECT_FALSE(e.edit(1));
    EXPECT_EQ(e.view(fields::F4797::kFormType).amount(fields::F4797::kScheduleDGain), 123);
    after(e);
  }
}

// Amounts at the ends of the range add up to the end of the range, not
// past it: the total is clamped as every other total is.
TEST(FormEditorTest, StatementTotalIsClamped) {
  struct Case {
    int32_t amount;
    int32_t total;
  };
  const Case cases[] = {{INT32_MAX, INT32_MAX}, {INT32_MIN + 1, INT32_MIN}};
  for (const Case& c : cases) {
    EditorRig e;
    ASSERT_TRUE(e.start());
    e.add_copy(stmt::kFormType, f1040::kOtherIncomeEntered, "22");
    e.view(stmt::kFormType).set_amount(stmt::kAmount1, c.amount);
    e.view(stmt::kFormType).set_amount(stmt::kAmount31, c.amount);
    e.forms().type(stmt::kFormType).held = 1;
    e.rig.terminal.keys({key::kTab});  // the editor adds up after every key
    EXPECT_FALSE(e.edit(1));
    EXPECT_EQ(e.view(stmt::kFormType).amount(stmt::kTotal), c.total) << c.amount;
    const FieldRec& total = e.line(stmt::kFormType, stmt::kTotal);
    EXPECT_EQ(e.rig.row(total.row).substr(total.col - 1u, 12), format_amount(c.total, 12, 2))
        << c.amount;
  }
}

TEST(FormEditorTest, StatementHeadingAndTotal) {
  EditorRig e;
  ASSERT_TRUE(e.start());
  e.add_copy(stmt::kFormType, f1040::kOtherIncomeEntered, "22");
  // A held copy keeps its values: an amount of the third page is there.
  e.view(stmt::kFormType).set_amount(stmt::kAmount31, 1000);
  e.forms().type(stmt::kFormType).held = 1;

  e.rig.terminal.type("Rent");
  e.rig.terminal.keys({key::kTab, key::kTab});  // to the first amount
  e.rig.terminal.type("100");
  e.rig.terminal.keys({key::kTab, key::kTab});
  e.rig.terminal.type("25.50");
  e.rig.terminal.keys({key::kTab});
  EXPECT_FALSE(e.edit(1));
  const FieldRec& heading = e.line(stmt::kFormType, stmt::kHeading);
  EXPECT_EQ(e.rig.row(heading.row).substr(heading.col - 1u, 17), "Form 1040 Line 22");
  const FieldRec& total = e.line(stmt::kFormType, stmt::kTotal);
  EXPECT_EQ(e.rig.row(total.row).substr(total.col - 1u, 12), "      135.50");
  EXPECT_EQ(e.view(stmt::kFormType).amount(stmt::kTotal), 13550);
  EXPECT_EQ(e.view(stmt::kFormType).text(stmt::kHeading),
            "Form 1040 Line 22" + std::string(23, ' '));

  // Leaving takes the copy description from behind the heading.
  e.rig.terminal.keys({key::kEsc});
  EXPECT_TRUE(e.edit(1));
  const char* d = e.rig.program->instances().table[1].description;
  EXPECT_EQ(std::string(d, 20), "Rent" + std::string(16, ' '));
  EXPECT_EQ(d[20], 0);
}

TEST(FormEditorTest, WageStatementOwnerLineFollowsFilingStatus) {
  namespace w2 = fields::W2;
  for (char status : {'1', '2'}) {
    EditorRig e;
    ASSERT_TRUE(e.start());
    e.add_copy(w2::kFormType, f1040::kTaxpayerWages, "7a");
    e.view(f1040::kFormType).set_ch(f1040::kFilingStatus, status);
    // Round the two pages back to page 1, whose first stopping line is
    // looked up again.
    e.rig.terminal.keys({key::kPgDn, key::kPgDn});
    EXPECT_FALSE(e.edit(1));
    if (status == '2') {
      EXPECT_TRUE(e.cursor_on(w2::kFormType, w2::kOwner));
    } else {
      EXPECT_TRUE(e.cursor_on(w2::kFormType, w2::kEmployerName)) << e.rig.terminal.dump();
      EXPECT_EQ(e.view(w2::kFormType).ch(w2::kOwner), '1');
    }
  }
}

// Every real screen with lines has a stopping line on each page: a stand-in
// in place of Form 2119 has only protected lines, on two pages.
formc::SourceFile protected_form() {
  return {"forms/16-stand-in.txt",
          "form 16 F2119\n"
          "page 1\nfield - $ 12 at 3 4 protected\nfield - $ 12 at 3 24 protected\n"
          "page 2\nfield - $ 12 at 3 4 protected\n"};
}

// A copy that would take the place of a held copy the work file cannot
// take is not opened: the held copy stays, with its values, until the disk
// is back.
TEST(FormEditorTest, ACopyThatCannotComeInIsNotOpened) {
  namespace w2 = fields::W2;
  EditorRig e;
  ASSERT_TRUE(e.start());
  Program& p = *e.rig.program;
  ASSERT_TRUE(p.work_file_check('1').is_done());
  p.prepare_new_return(f1040::kFormType);
  const int one = p.store().attach_automatically(w2::kFormType);
  e.view(w2::kFormType).set_amount(w2::kWages, 111100);
  const int two = p.store().attach_automatically(w2::kFormType);
  e.view(w2::kFormType).set_amount(w2::kWages, 222200);

  e.rig.dos->set_disk_full_after(0);
  e.rig.terminal.keys({key::kEsc});
  ASSERT_TRUE(e.edit(one));
  // The editor never took the key (the message's pause may have looked at it).
  EXPECT_TRUE(p.ui().video.key_waiting(0));
  EXPECT_THAT(e.rig.row(24), HasSubstr("Error with temp storage file"));
  EXPECT_EQ(e.forms().type(w2::kFormType).held, two);
  EXPECT_EQ(e.view(w2::kFormType).amount(w2::kWages), 222200);

  e.rig.dos->set_disk_full_after(-1);
  ASSERT_TRUE(e.edit(one));
  EXPECT_EQ(e.rig.terminal.keys_left(), 0u);
  EXPECT_EQ(e.forms().type(w2::kFormType).held, one);
  EXPECT_EQ(e.view(w2::kFormType).amount(w2::kWages), 111100);
}

TEST(FormEditorTest, FormWithoutStoppingLinesDoesNotHang) {
  struct Case {
    const char* name;
    std::vector<formc::SourceFile> stand_ins;
    int type;
    int line;  // the Form 1040 line it is attached to
  };
  const Case cases[] = {
      {"Form 4868 has no lines", {}, fields::F4868::kFormType, f1040::kForm4868.id},
      {"only protected lines", {protected_form()}, form_types::kF2119, f1040::kForm2119.id},
  };
  for (const Case& c : cases) {
    EditorRig e(c.stand_ins);
    ASSERT_TRUE(e.start());
    e.add_copy(c.type, c.line, "");
    using namespace key;
    e.rig.terminal.keys({kTab, kDown, kEnd, kHome, kPgDn, kTab, kPgUp, kShiftTab, 'x', F(10)});
    EXPECT_TRUE(e.edit(1)) << c.name;
    EXPECT_EQ(e.rig.terminal.keys_left(), 0u) << c.name;
  }
}

// The whole program from its opening screen: a new return on Form 1040.
std::vector<int> new_return(const std::vector<int>& more = {}) {
  std::vector<int> keys = {'x', '1', key::kEnter};
  keys.insert(keys.end(), more.begin(), more.end());
  return keys;
}

void play(TestRig& rig, const std::vector<int>& keys) {
  for (int k : keys) rig.terminal.keys({k});
  EXPECT_EQ(rig.run_script(), -1);
}

TEST(FormEditorTest, MessageStandsThenTheTaxSummaryComesBack) {
  struct Case {
    std::vector<int> keys;
    const char* message;
  };
  using namespace key;
  const std::vector<int> to_benefits = on_income_page({kTab, kTab});
  std::vector<int> override_on = to_benefits, override_off = to_benefits;
  override_on.push_back(F(9));
  override_off.insert(override_off.end(), {F(9), F(9)});
  const Case cases[] = {
      {override_on, "Calculated field is being overridden"},
      {override_off, "Returning field to calculated mode"},
      {{F(6)}, "No supporting detail for this line"},
  };
  for (const Case& c : cases) {
    for (bool next_key : {false, true}) {
      TestRig rig;
      std::vector<int> keys = new_return();
      keys.insert(keys.end(), c.keys.begin(), c.keys.end());
      if (next_key) keys.push_back(kTab);
      play(rig, keys);
      const std::string row = rig.row(24);
      if (next_key) {
        EXPECT_EQ(row.substr(0, 5), "TAX =") << c.message << "\n" << rig.terminal.dump();
        EXPECT_THAT(row, Not(HasSubstr(c.message)));
      } else {
        EXPECT_EQ(row.substr(2, std::strlen(c.message)), c.message) << rig.terminal.dump();
      }
      char page[16];
      std::snprintf(page, sizeof page, "PAGE %2d of 10",
                    c.keys.size() > 1 ? f1040::kPageIncome : 1);
      EXPECT_EQ(row.substr(66, 13), page) << c.message;
    }
  }
}

// An entry on a calculated line says that the recalculation takes it back
// and how to keep it: a note without a beep or a hold, standing while no key
// comes, gone at the next key. Other entries say nothing.
TEST(FormEditorTest, AnEntryOnACalculatedLineSaysF9OverridesIt) {
  constexpr const char* kNote = "Calculated line: F9 overrides it";
  using namespace key;
  const std::vector<int> to_benefits = on_income_page({kTab, kTab});
  auto with = [](std::vector<int> a, std::initializer_list<int> b) {
    a.insert(a.end(), b);
    return a;
  };
  struct Case {
    const char* name;
    std::vector<int> keys;
    int line;
    bool note;
    int32_t amount;  // the line's value after the keys, in cents
  };
  const Case cases[] = {
      {"calculated line", with(to_benefits, {'5', '0', '0', kTab}),
       f1040::kDependentCareBenefits.id, true, 50000},
      // The page is drawn again: the recalculation takes the entry back, and
      // the note stays.
      {"ended by a page key", with(to_benefits, {'5', '0', '0', kPgDn}),
       f1040::kDependentCareBenefits.id, true, 0},
      {"overridden first", with(to_benefits, {F(9), '5', '0', '0', kTab}),
       f1040::kDependentCareBenefits.id, false, 50000},
      {"nothing typed", with(to_benefits, {kTab}), f1040::kDependentCareBenefits.id, false, 0},
      {"entry line", on_income_page({kTab, kTab, kTab, kTab, '5', '0', '0', kTab}),
       f1040::kOtherWages2.id, false, 50000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestRig rig;
    std::vector<int> keys = new_return(c.keys);
    // Twenty waits of a quarter second find no key.
    for (int i = 0; i < 20; ++i) keys.push_back(FakeTerminal::kIdle);
    for (int k : keys) rig.terminal.keys({k});
    ASSERT_EQ(rig.run_script(), -1);
    const std::string row = rig.row(24);
    if (c.note) {
      EXPECT_EQ(row.substr(2, std::strlen(kNote)), kNote) << rig.terminal.dump();
      EXPECT_EQ(rig.terminal.beeps(), 0);
      EXPECT_EQ(rig.clock.monotonic_ms(), 0) << "no hold";
    } else {
      EXPECT_THAT(row, Not(HasSubstr(kNote)));
    }
    EXPECT_EQ(rig.program->forms().values().view(f1040::kFormType).amount(AmountField{c.line}),
              c.amount);
  }
  // The next key ends the note.
  TestRig rig;
  play(rig, new_return(with(to_benefits, {'5', '0', '0', kTab, kTab})));
  EXPECT_THAT(rig.row(24), Not(HasSubstr(kNote)));
  EXPECT_EQ(rig.row(24).substr(0, 5), "TAX =");
}

TEST(FormEditorTest, ProgressNotesGiveWayToTheTaxSummary) {
  using namespace key;
  // Opening a form and coming back read screens ("Working.  Please wait...").
  const std::vector<int> cases[] = {
      on_income_page({F(6)}),
      on_income_page({F(6), F(10)}),
      {F(8), kEsc},
  };
  for (const auto& keys : cases) {
    TestRig rig;
    play(rig, new_return(keys));
    EXPECT_EQ(rig.row(24).substr(0, 5), "TAX =") << rig.terminal.dump();
  }
}

TEST(FormEditorTest, KeysPressedDuringAnErrorPauseEndItAndAreHandled) {
  using namespace key;
  // Line 7a gets a W-2 (F6 opens it, F10 comes back): its "*" refuses typing.
  std::vector<int> keys = new_return(on_income_page({F(6), F(10)}));
  const std::string typed = "abcdefg";
  for (char ch : typed) keys.push_back(ch);
  TestRig rig;
  const int beeps = [&] {
    TestRig before;
    play(before, new_return(on_income_page({F(6), F(10)})));
    return before.terminal.beeps();
  }();
  play(rig, keys);
  EXPECT_EQ(rig.row(24).substr(2, 45), "Entry not permitted. Supporting form present.");
  // Every letter was handled: each one beeps with its own message.
  EXPECT_EQ(rig.terminal.beeps() - beeps, static_cast<int>(typed.size()));
  // Only the last pause, with no key behind it, ran its one to two seconds.
  EXPECT_GE(rig.clock.monotonic_ms(), 1000);
  EXPECT_LE(rig.clock.monotonic_ms(), 2100);
}

TEST(FormEditorTest, MainFormFromTheFormsListIsTheMainFormsOwnEditor) {
  using namespace key;
  struct Case {
    const char* name;
    std::vector<int> keys;  // to the editor where F8 is pressed
  };
  const Case cases[] = {
      {"from Form 1040", {}},
      {"from a W-2 under line 7a", on_income_page({F(6)})},
  };
  // "Y" on the list's first entry, Form 1040, and Go.
  const std::vector<int> pick_main = {F(8), 'Y', F(2)};
  for (const Case& c : cases) {
    std::vector<int> keys = new_return(c.keys);
    keys.insert(keys.end(), pick_main.begin(), pick_main.end());
    TestRig on_main;
    play(on_main, keys);
    EXPECT_EQ(on_main.row(1).substr(34, 9), "Form 1040") << c.name;
    EXPECT_THAT(on_main.row(25), HasSubstr("Ovride")) << c.name;
    // One quit question and the main menu: no second Form 1040 below.
    keys.insert(keys.end(), {F(10), F(9)});
    TestRig quit;
    play(quit, keys);
    EXPECT_TRUE(quit.terminal.contains("Enter your choice")) << c.name << quit.terminal.dump();
  }
}

TEST(FormEditorTest, EmptyCheckBoxesShowTheBlankMarker) {
  struct Case {
    std::vector<int> keys;  // to the page, off its first line
    int line;
    char shown;
  };
  using namespace key;
  const std::vector<int> exemptions = {kPgDn, kTab};
  const Case cases[] = {
      {exemptions, f1040::kBox6b.id, '_'},
      {exemptions, f1040::kDep1Code.id, '_'},
      {exemptions, f1040::kDep1Under2.id, '_'},
      {exemptions, f1040::kLine6d.id, '_'},
      // A line the cursor never stops on is no box to fill.
      {on_income_page({kTab}), f1040::kReserved91.id, ' '},
  };
  for (const Case& c : cases) {
    EditorRig e;
    ASSERT_TRUE(e.start());
    e.run_new_return(c.keys);
    const FieldRec& r = e.line(f1040::kFormType, c.line);
    EXPECT_EQ(e.rig.row(r.row)[static_cast<size_t>(r.col - 1)], c.shown) << c.line;
    EXPECT_EQ(e.view(f1040::kFormType).ch(CharField{c.line}), ' ') << c.line;
  }
}

TEST(FormEditorTest, OneCharacterLinesTakeTypingUnlessTheyStandForAForm) {
  struct Case {
    std::vector<int> keys;  // to the line
    int line;
    std::vector<int> typed;
    char stored;
    int beeps;
  };
  using namespace key;
  const std::vector<int> to_box_6b = {kPgDn, kTab, kTab, kTab, kTab, kTab, kTab};
  const std::vector<int> to_other_forms(static_cast<size_t>(f1040::kPageOtherForms - 1), kPgDn);
  const Case cases[] = {
      {to_box_6b, f1040::kBox6b.id, {'X'}, 'X', 0},
      // Moving in the box that shows "_" stores a blank, never the marker.
      {to_box_6b, f1040::kBox6b.id, {kLeft}, ' ', 0},
      {{kPgDn, kEnd, kShiftTab}, f1040::kMoreDependents.id, {'x', kDel}, ' ', 2},
      {to_other_forms, f1040::kForm2106.id, {'1'}, ' ', 1},
  };
  for (const Case& c : cases) {
    EditorRig e;
    ASSERT_TRUE(e.start());
    e.run_new_return(c.keys);
    ASSERT_TRUE(e.cursor_on(f1040::kFormType, c.line)) << c.line;
    const int beeps = e.rig.terminal.beeps();

    EditorRig typed;
    ASSERT_TRUE(typed.start());
    std::vector<int> keys = c.keys;
    keys.insert(keys.end(), c.typed.begin(), c.typed.end());
    keys.push_back(kTab);
    typed.run_new_return(keys);
    EXPECT_EQ(typed.view(f1040::kFormType).ch(CharField{c.line}), c.stored) << c.line;
    EXPECT_EQ(typed.rig.terminal.beeps() - beeps, c.beeps) << c.line;
  }
}

TEST(FormEditorTest, LinesOfFormsWithoutAScreenSayTheyAreNotAvailable) {
  EditorRig e;
  ASSERT_TRUE(e.start());
  e.run_new_return(std::vector<int>(static_cast<size_t>(f1040::kPageOtherForms - 1), key::kPgDn));
  int marked = 0, open = 0;
  for (int f = f1040::kForm2106.id; f <= f1040::kForm1040es.id; ++f) {
    const FieldRec& r = e.line(f1040::kFormType, f);
    const bool screen = e.forms().type(r.supp).screen_offset != 0;
    const std::string after = e.rig.row(r.row).substr(static_cast<size_t>(r.col + 1), 15);
    EXPECT_EQ(after, screen ? std::string(15, ' ') : "(not available)") << f;
    (screen ? open : marked) += 1;
  }
  // Form 2119 has no screen, Form 4868 has one.
  EXPECT_EQ(e.forms().type(e.line(f1040::kFormType, f1040::kForm2119).supp).screen_offset, 0);
  EXPECT_NE(e.forms().type(e.line(f1040::kFormType, f1040::kForm4868).supp).screen_offset, 0);
  EXPECT_GT(marked, 0);
  EXPECT_GT(open, 0);
}

TEST(FormEditorTest, TitleOfAFormWithCopiesSaysWhichCopyIsShown) {
  struct Case {
    int copies;
    int shown;  // the copy opened
    std::string typed;
    const char* title;
  };
  const Case cases[] = {
      {1, 1, "", "Form W-2  1 of 1"},
      {3, 2, "", "Form W-2  2 of 3"},
      // The description comes from the values at the next redraw.
      {3, 3, "ACME TOOLS", "Form W-2  3 of 3  ACME TOOLS"},
  };
  for (const Case& c : cases) {
    ChainRig chain;
    ASSERT_TRUE(chain.started);
    std::vector<int> instances;
    for (int k = 0; k < c.copies; ++k)
      instances.push_back(add_supporting_instance(chain.session(), fields::W2::kFormType, 0,
                                                  f1040::kTaxpayerWages.id));
    chain.terminal().type(c.typed);
    chain.terminal().keys({key::kTab, key::F(4)});
    try {
      FormEditor(chain.session()).edit(instances[static_cast<size_t>(c.shown - 1)]);
    } catch (const KeysExhausted&) {
    }
    const std::string row = chain.row(1);
    const std::string title = c.title;
    // Centred: column (80 - length) / 2, counted from 1.
    const size_t at = (80 - title.size()) / 2 - 1;
    EXPECT_EQ(row.substr(at, title.size()), title) << row;
    EXPECT_EQ(row.find_first_not_of(' '), at) << row;
  }
}

}  // namespace
}  // namespace orvika
