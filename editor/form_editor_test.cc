#include "editor/form_editor.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <map>

#include "app/test_rig.h"
#include "forms/main_record_fixture.h"
#include "screen/painter.h"

namespace orvika {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// A fixture form: fields laid out four to a row from row 3 and 80 to a page,
// each at row 3 + (i % 80) / 4, column 4 + 20 * (i % 4). Fields without a
// shape are 12-wide amounts. Every field is bound explicitly (given offsets
// first, the rest packed), and the same table is installed at run time.
struct FieldShape {
  FieldShape(char k = '$', int w = 12, bool p = false, std::string l = "", int o = -1,
             bool b = true)
      : kind(k), width(w), prot(p), label(std::move(l)), offset(o), bind(b) {}
  char kind;
  int width;
  bool prot;
  std::string label;
  int offset;
  bool bind;                // false: shares the given offset at run time only
  bool calculated = false;  // a "C" three columns to the left
};

struct Fixture {
  int type = 0;
  std::vector<Binding> table;
  formc::SourceFile source;
};

int value_bytes(const FieldShape& s) {
  switch (s.kind) {
    case 'A':
      return s.width + 1;
    case 'B':
    case 'Y':
      return 1;
    case 'I':
      return 2;
    default:
      return 4;
  }
}

int field_row(int f) { return 3 + (f % 80) / 4; }
int field_col(int f) { return 4 + 20 * (f % 4); }

Fixture make_fixture(int type, const std::string& name, int data, int count,
                     const std::map<int, FieldShape>& shapes) {
  std::vector<FieldShape> f(static_cast<size_t>(count));
  for (const auto& [i, s] : shapes) f[static_cast<size_t>(i)] = s;
  std::vector<bool> used(static_cast<size_t>(data), false);
  auto mark = [&](int at, int n) {
    for (int b = at; b < at + n; ++b) used[static_cast<size_t>(b)] = true;
  };
  for (const FieldShape& s : f)
    if (s.bind && s.offset >= 0) mark(s.offset, value_bytes(s));
  for (FieldShape& s : f) {
    if (!s.bind || s.offset >= 0 || data == 0) continue;
    const int n = value_bytes(s);
    int at = 0;
    for (int run = 0; at + run < data;) {
      if (used[static_cast<size_t>(at + run)])
        at += run + 1, run = 0;
      else if (++run == n)
        break;
    }
    s.offset = at;
    mark(at, n);
  }
  Fixture fx;
  fx.type = type;
  char file[32];
  std::snprintf(file, sizeof file, "forms/%02d-fixture.txt", type);
  std::string src = "form " + std::to_string(type) + " " + name + "\ndata " + std::to_string(data) +
                    "\nfields " + std::to_string(count) + "\n";
  if (data == 0) src = "form " + std::to_string(type) + " " + name + "\n";
  for (int i = 0; i < count; ++i) {
    const FieldShape& s = f[static_cast<size_t>(i)];
    const std::string at = std::to_string(field_row(i)) + " " + std::to_string(field_col(i));
    if (i % 80 == 0) src += "page " + std::to_string(i / 80 + 1) + "\n";
    if (s.calculated)
      src += "text " + std::to_string(field_row(i)) + " " + std::to_string(field_col(i) - 3) +
             " \"C\"\n";
    src += "field - " + std::string(1, s.kind) + " " + std::to_string(s.width) + " at " + at;
    if (s.prot) src += " protected";
    if (!s.label.empty()) src += " supp 0 label " + s.label;
    if (s.bind && data > 0) src += " bind " + std::to_string(s.offset);
    src += "\n";
    fx.table.push_back({false, static_cast<uint16_t>(s.offset < 0 ? 0 : s.offset)});
  }
  if (data == 0) fx.table.clear();
  fx.source = {file, src};
  return fx;
}

// Form 1040: its fixed offsets, a protected line 1, a calculated line 9, an
// "N" line 11, the filing status line 16 and the lines it sets.
constexpr int kNumberLine = 11;
constexpr int kStatusLine = 16;
constexpr int kStatusOffset = 1250;

Fixture form_1040() {
  std::map<int, FieldShape> s;
  const FieldShape row[] = {{'B', 1}, {'A', 10}, {'B', 1}, {'A', 10}, {'A', 10}, {'A', 2}};
  main_record::place_fixed_lines(s, FieldShape{'A', 10}, row, FieldShape{'$', 12});
  s[1].prot = true;
  s[9].calculated = true;
  s[kNumberLine] = {'N', 9};
  s[kStatusLine] = {'B', 1, false, "F1", kStatusOffset};
  for (int f : {23, 131, 132}) s[f] = {'B', 1};
  return make_fixture(1, "F1040", 1284, 211, s);
}

// Form W-2: line 0 is the owner; the employer's name leads the values.
Fixture form_w2() {
  return make_fixture(
      43, "W2", 314, 34,
      {{0, {'B', 1, false, "", 313}}, {1, {'A', 16, false, "", 0}}, {32, {'A', 2, false, "ST"}}});
}

// The statement: heading at 0 (41 bytes), description at 41, total at 82,
// then the 45 amounts and their descriptions.
Fixture form_statement() {
  std::map<int, FieldShape> s;
  s[0] = {'A', 16, true, "", 0};
  s[1] = {'$', 12, true, "", 82};
  s[2] = {'A', 16, false, "", 41};
  for (int k = 0; k < 45; ++k) {
    const int group = k / 15, row = k % 15, base = 3 + 33 * group;
    s[base + 2 * row] = {'A', 16, false, "", 266 + 17 * k};
    s[base + 1 + 2 * row] = {'$', 12, false, "", 86 + 4 * k};
  }
  for (int g : {33, 66}) {
    s[g] = {'A', 16, true, "", 0, false};
    s[g + 1] = {'$', 12, true, "", 82, false};
    s[g + 2] = {'A', 16, false, "", 41, false};
  }
  return make_fixture(41, "STMT", 1662, 99, s);
}

// A program over the real catalogue and system screen and only the fixture
// form screens, with their binding tables installed after start-up.
struct EditorRig {
  explicit EditorRig(std::vector<Fixture> forms) : rig(false), fixtures(std::move(forms)) {
    formc::DataSources sources;
    formc::Diagnostics errors;
    ok = formc::read_sources(std::filesystem::path(ORVIKA_SOURCE_DIR) / "data", &sources, &errors);
    sources.forms.clear();
    for (const Fixture& f : fixtures) sources.forms.push_back(f.source);
    formc::Outputs out;
    ok = ok && formc::compile(sources, &out, &errors);
    for (const auto& e : errors) ADD_FAILURE() << e.str();
    write_host_file(rig.host_path("FORMS.S90"), out.forms);
    write_host_file(rig.host_path("SCREENS.S90"), out.screens);
    write_host_file(rig.host_path("ZEPTA.S90"), out.zepta);
    layouts = out.layouts;
  }

  bool start() {
    ok = ok && rig.program->start_up();
    for (const auto& [t, layout] : layouts) rig.program->forms().values().install(t, layout);
    rig.program->options().prefs[3] = 'N';  // no auto-advance: scripts press the keys
    // The driver's tax summary would overwrite the editor's messages on row 24.
    rig.program->hooks().show_tax_summary = [] {};
    // The fixture forms are not the real ones the computations read.
    rig.program->hooks().recalculate_chain = [](int) {};
    rig.program->hooks().recalculate_all = [] {};
    return ok;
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

  // Edits instance i directly; false when the script ran out first.
  bool edit(int i) {
    try {
      FormEditor(rig.program->session()).edit(i);
      return true;
    } catch (const KeysExhausted&) {
      return false;
    }
  }

  // A main form and one copy of t under its line l.
  void add_copy(int t, int line, const char* label) {
    Instances& inst = rig.program->instances();
    InstanceRecord& m = inst.table[0];
    m = InstanceRecord{};
    m.form_type = 1;
    m.copy = 1;
    std::memcpy(m.parent_label, "   ", 4);
    m.first_chained = 1;
    m.prev_sibling = m.next_sibling = kNone;
    m.work_pos_low = m.work_pos_high = 0xffff;
    InstanceRecord& r = inst.table[1];
    r = InstanceRecord{};
    r.form_type = static_cast<uint8_t>(t);
    r.copy = 1;
    r.parent_type = 1;
    r.parent_copy = 1;
    r.parent_line = r.paired_line = static_cast<uint8_t>(line);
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

  uint8_t* main_value(int offset) {
    return rig.program->forms().values().main_record().data() + offset;
  }
  bool in_menu() const { return rig.terminal.contains("Enter your choice"); }
  bool cursor_on(int f) const {
    return rig.terminal.cursor_row() == field_row(f) && rig.terminal.cursor_col() == field_col(f);
  }

  TestRig rig;
  std::vector<Fixture> fixtures;
  std::vector<std::pair<int, FormLayout>> layouts;
  bool ok = false;
};

TEST(FormEditorTest, LineAndPageMovement) {
  struct Case {
    std::vector<int> keys;
    int line;
    int page;
  };
  using namespace key;
  const Case cases[] = {
      {{}, 0, 1},
      {{kTab}, 2, 1},  // line 1 is protected
      {{kShiftTab}, 79, 1},
      {{kEnd, kTab}, 0, 1},  // Tab wraps on the page
      {{kEnter, kEnter, kUp}, 2, 1},
      {{kDown}, 4, 1},  // the rest of row 3 is skipped
      {{kDown, kDown, kTab, kTab, kHome}, 0, 1},
      {{kPgDn}, 80, 2},
      {{kPgDn, kPgDn, kPgDn}, 0, 1},  // after the last page, page 1
      {{kPgUp}, 160, 3},
      {{kPgUp, kTab, kShiftTab, kShiftTab}, 210, 3},  // 160 back to the page's last line
  };
  for (const Case& c : cases) {
    EditorRig e({form_1040()});
    ASSERT_TRUE(e.start());
    e.choose_new_return();
    for (int k : c.keys) e.rig.terminal.keys({k});
    e.run_menu();
    EXPECT_TRUE(e.cursor_on(c.line))
        << "keys " << c.keys.size() << " line " << c.line << " at " << e.rig.terminal.cursor_row()
        << "," << e.rig.terminal.cursor_col();
    char page[16];
    std::snprintf(page, sizeof page, "PAGE %2d of  3", c.page);
    EXPECT_EQ(e.rig.row(24).substr(66, 13), page);
    EXPECT_EQ(e.rig.row(1).substr(34, 9), "Form 1040");
  }
}

TEST(FormEditorTest, OverrideToggleActsOnlyOnCalculatedCells) {
  struct Case {
    int line;
    uint8_t flag_before;
    uint8_t flag_after;
    char cell_after;
    const char* message;
  };
  const Case cases[] = {
      {9, 0, 0x80, 'O', "Calculated field is being overridden"},
      {9, 0x80, 0, 'C', "Returning field to calculated mode"},
      {10, 3, 3, '*', nullptr},
      {12, 0, 0, ' ', nullptr},
  };
  for (const Case& c : cases) {
    EditorRig e({form_1040()});
    ASSERT_TRUE(e.start());
    e.choose_new_return();
    int redraws = 0;
    // The flag is set once the new return is on screen.
    e.rig.program->hooks().recalculate_chain = [&](int) {
      if (redraws++ == 0) e.rig.program->forms().type_flags(1)[c.line] = c.flag_before;
    };
    e.rig.terminal.keys({key::kDown, key::kDown});
    for (int i = 8; i < c.line; ++i) e.rig.terminal.keys({key::kTab});
    e.rig.terminal.keys({key::F(9)});
    e.run_menu();
    EXPECT_EQ(e.rig.program->forms().type_flags(1)[c.line], c.flag_after) << c.line;
    EXPECT_EQ(e.rig.row(field_row(c.line))[field_col(c.line) - 4], c.cell_after) << c.line;
    if (c.message) {
      EXPECT_THAT(e.rig.row(24), HasSubstr(c.message));
    } else {
      EXPECT_THAT(e.rig.row(24), Not(HasSubstr("field")));
    }
    EXPECT_EQ(redraws, 2) << "F9 redraws (and recalculates) in every case";
  }
}

TEST(FormEditorTest, CommandKeyCommitsTheEntryAndAFailedCheckStopsIt) {
  EditorRig e({form_1040()});
  ASSERT_TRUE(e.start());
  e.choose_new_return();
  for (int i = 0; i < 4; ++i) e.rig.terminal.keys({key::kDown});
  e.rig.terminal.keys({'7', key::F(10)});
  e.run_menu();
  EXPECT_EQ(*e.main_value(kStatusOffset), '7');
  EXPECT_THAT(e.rig.row(24), HasSubstr("Invalid value"));
  EXPECT_FALSE(e.rig.terminal.contains("OK to quit"));
  EXPECT_TRUE(e.cursor_on(kStatusLine));

  EditorRig good({form_1040()});
  ASSERT_TRUE(good.start());
  good.choose_new_return();
  for (int i = 0; i < 4; ++i) good.rig.terminal.keys({key::kDown});
  good.rig.terminal.keys({'2', key::F(10)});
  good.run_menu();
  EXPECT_EQ(*good.main_value(kStatusOffset), '2');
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
    EditorRig e({form_1040()});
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
        EXPECT_TRUE(e.rig.terminal.contains("PAGE  1 of  3"));
      }
    }
    EXPECT_EQ(saves, c.keys[0] == F(2) ? 1 : 0);
  }
}

TEST(FormEditorTest, CalculatorResultGoesIntoTheLineByKind) {
  struct Case {
    int line;
    int32_t stored;
  };
  const Case cases[] = {{kNumberLine, 123}, {12, 12345}};
  for (const Case& c : cases) {
    EditorRig e({form_1040()});
    ASSERT_TRUE(e.start());
    e.choose_new_return();
    e.rig.terminal.keys({key::kDown, key::kDown});
    for (int i = 8; i < c.line; ++i) e.rig.terminal.keys({key::kTab});
    e.rig.terminal.keys({key::F(5)});
    e.rig.terminal.type("123.45");
    e.rig.terminal.keys({key::kEnter, key::F(9)});
    e.run_menu();
    const Binding b = e.fixtures[0].table[static_cast<size_t>(c.line)];
    EXPECT_EQ(load_i32(e.main_value(b.offset)), c.stored);
    EXPECT_THAT(e.rig.row(25), HasSubstr("Recalc"));
    EXPECT_FALSE(e.rig.terminal.keypad_numeric());
  }
}

TEST(FormEditorTest, StatementHeadingAndTotal) {
  EditorRig e({form_1040(), form_statement()});
  ASSERT_TRUE(e.start());
  e.add_copy(41, 70, "21");
  Forms& forms = e.rig.program->forms();
  // A held copy keeps its values: an amount of the third group is there.
  ASSERT_TRUE(forms.load_screen(41));
  forms.select_form_type(41);
  store_i32(forms.values().own(41).data() + 86 + 4 * 30, 1000);
  forms.type(41).held = 1;

  e.rig.terminal.type("Rent");
  e.rig.terminal.keys({key::kTab, key::kTab});  // to the first amount
  e.rig.terminal.type("100");
  e.rig.terminal.keys({key::kTab, key::kTab});
  e.rig.terminal.type("25.50");
  e.rig.terminal.keys({key::kTab});
  EXPECT_FALSE(e.edit(1));
  EXPECT_EQ(e.rig.row(3).substr(3, 16), "Form 1040 Line 2");
  EXPECT_EQ(e.rig.row(field_row(1)).substr(field_col(1) - 1, 12), "      135.50");
  EXPECT_EQ(load_i32(forms.values().own(41).data() + 82), 13550);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(forms.values().own(41).data()), 40),
            "Form 1040 Line 21" + std::string(23, ' '));

  // Leaving takes the copy description from behind the heading.
  e.rig.terminal.keys({key::kEsc});
  EXPECT_TRUE(e.edit(1));
  const char* d = e.rig.program->instances().table[1].description;
  EXPECT_EQ(std::string(d, 16), "Rent            ");
  EXPECT_EQ(d[20], 0);
}

TEST(FormEditorTest, WageStatementOwnerLineFollowsFilingStatus) {
  for (char status : {'1', '2'}) {
    EditorRig e({form_1040(), form_w2()});
    ASSERT_TRUE(e.start());
    e.add_copy(43, 75, "7");
    *e.main_value(kStatusOffset) = static_cast<uint8_t>(status);
    e.rig.terminal.keys({key::kPgDn});
    EXPECT_FALSE(e.edit(1));
    Forms& forms = e.rig.program->forms();
    forms.select_form_type(43);
    if (status == '2') {
      EXPECT_TRUE(e.cursor_on(0));
    } else {
      EXPECT_TRUE(e.cursor_on(1)) << e.rig.terminal.dump();
      EXPECT_EQ(forms.values().own(43).data()[313], '1');
    }
  }
}

TEST(FormEditorTest, FormWithoutStoppingLinesDoesNotHang) {
  std::map<int, FieldShape> all_protected;
  for (int i = 0; i < 90; ++i) all_protected[i] = {'$', 12, true};
  EditorRig e({form_1040(), make_fixture(16, "F2119", 0, 90, all_protected)});
  ASSERT_TRUE(e.start());
  e.add_copy(16, 68, "");
  using namespace key;
  e.rig.terminal.keys({kTab, kDown, kEnd, kHome, kPgDn, kTab, kPgUp, kShiftTab, 'x', F(10)});
  EXPECT_TRUE(e.edit(1));
  EXPECT_EQ(e.rig.terminal.keys_left(), 0u);
}

}  // namespace
}  // namespace orvika
