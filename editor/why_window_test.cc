/*
 * Tests the window through the whole program: a TestRig gets a made-up explain hook, play feeds it
 * keys and runs the script, and the checks then read rows, attributes, cursor and beeps off the
 * terminal. The hook has to be set before play, because F3 asks it during the run. Where a result
 * only means something against a starting point, a second rig plays the same keys without the step
 * under test. how_sentence is also tested directly, without a rig.
 */
#include "editor/why_window.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/test_rig.h"
#include "form_fields.h"

namespace orvika {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

namespace f1040 = fields::F1040;
namespace w2 = fields::W2;

// A new return, then `more` in its editor on Form 1040.
std::vector<int> new_return(std::initializer_list<int> more = {}) {
  std::vector<int> keys = {'x', '1', key::kEnter};
  keys.insert(keys.end(), more);
  return keys;
}

// Keys from page 1 of Form 1040 to its income page.
std::vector<int> to_income_page() {
  // The parentheses ask for a number of equal elements; braces would make a vector holding the two
  // values. Page 3, for instance, would take two presses.
  return std::vector<int>(static_cast<size_t>(f1040::kPageIncome - 1), key::kPgDn);
}

std::vector<int> operator+(std::vector<int> a, const std::vector<int>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// A result other than -1 is recorded as a failure but does not stop the test, so the caller's
// checks still run.
void play(TestRig& rig, const std::vector<int>& keys) {
  for (int k : keys) rig.terminal.keys({k});
  EXPECT_EQ(rig.run_script(), -1);
}

NamedLine named(LineRef ref, const char* form, int copy, const char* number, std::string label,
                int32_t amount) {
  // Filled by position, so this must follow NamedLine's member order. The member between label and
  // amount stays empty in these tests.
  return {ref, form, copy, number, std::move(label), "", amount};
}

// Instance 0 is the return's main form.
LineRef on_1040(auto line) { return {f1040::kFormType, 0, AnyField(line).id}; }

// Where line f of t stands on its screen.
const FieldRec& field_of(TestRig& rig, int t, auto f) {
  // The form screens share one set of tables, so t's screen is loaded and selected before the
  // field is looked up. Use the record before loading another type.
  Forms& forms = rig.program->forms();
  forms.load_screen(t);
  forms.select_form_type(t);
  return forms.field(AnyField(f).id);
}

bool cursor_on(TestRig& rig, int t, auto f) {
  const FieldRec& r = field_of(rig, t, f);
  return rig.terminal.cursor_row() == r.row && rig.terminal.cursor_col() == r.col;
}

// The source row shown highlighted (reversed colours), or 0.
int highlighted_row(TestRig& rig) {
  const uint8_t plain = rig.program->options().colors.text;
  // Rows 12 to 21 are the window's source rows. Columns count from 1 but the row string from 0, so
  // substr(1, 4) is columns 2 to 5; a row blank there holds no source and is passed over whatever
  // its colour.
  for (int r = 12; r <= 21; ++r)
    if (rig.terminal.attr_at(r, 2) != plain && rig.row(r).substr(1, 4) != "    ") return r;
  return 0;
}

TEST(WhyWindowTest, F3ShowsTheLineHowItGotItsAmountAndItsSources) {
  TestRig rig;
  std::vector<LineRef> asked;
  rig.program->hooks().explain = [&](const LineRef& ref) {
    asked.push_back(ref);
    Explanation e;
    e.how = Explanation::How::kCalculated;
    e.line = named(ref, "Form 1040", 0, "37", "Taxable income", 1234500);
    e.rule = "Taxable income: line 35 minus line 36";
    // The window prints the amounts it is handed and does no sums with them: 1500000 cents shows
    // as 15000.00.
    e.from = {named(on_1040(f1040::kTaxpayerWages), "Form 1040", 0, "35", "Line 35", 1500000),
              named({w2::kFormType, 1, w2::kWages.id}, "W-2", 2, "1", "Wages", 255500)};
    return e;
  };
  play(rig, new_return({key::F(3)}));
  // Stops the test here on a wrong count, since asked[0] below would read past an empty vector.
  ASSERT_EQ(asked.size(), 1u);
  // A new return opens with its first name line highlighted, so that is the line F3 asks about.
  EXPECT_EQ(asked[0], on_1040(f1040::kFirstName));
  EXPECT_THAT(rig.row(3), HasSubstr("Why this amount"));
  // String index is column less one: form at column 2, number at 17, label at 23 and amount at 65
  // are read from 1, 16, 22 and 64.
  EXPECT_EQ(rig.row(5).substr(1, 14), "Form 1040     ");
  EXPECT_EQ(rig.row(5).substr(16, 2), "37");
  EXPECT_EQ(rig.row(5).substr(22, 14), "Taxable income");
  EXPECT_EQ(rig.row(5).substr(64, 14), "      12345.00");
  EXPECT_EQ(rig.row(7).substr(1, 49), "Calculated: Taxable income: line 35 minus line 36");
  EXPECT_THAT(rig.row(12), HasSubstr("Line 35"));
  EXPECT_THAT(rig.row(12), HasSubstr("15000.00"));
  EXPECT_EQ(rig.row(13).substr(1, 6), "W-2 #2");
  EXPECT_THAT(rig.row(13), HasSubstr("2555.00"));
  EXPECT_EQ(highlighted_row(rig), 12);
  // The window's own bar: help and return only.
  EXPECT_EQ(rig.row(25).substr(0, 8), "F1 Help ");
  // A key takes eight columns of the bar, so F3 starts at (3 - 1) * 8 = 16 and F10, shown as F0,
  // at (10 - 1) * 8 = 72.
  EXPECT_EQ(rig.row(25).substr(16, 8), "F3      ");
  EXPECT_EQ(rig.row(25).substr(72, 8), "F0Return");
}

TEST(WhyWindowTest, HowSentences) {
  using How = Explanation::How;
  // One reference serves all the sources, as the sentence uses their form and amount but not where
  // they stand.
  const LineRef w = {w2::kFormType, 1, w2::kWages.id};
  struct Case {
    How how;
    int32_t calculated;
    std::vector<NamedLine> from;
    const char* rule;
    const char* sentence;
  };
  // Covers the wording that turns on numbers: a zero amount still reads 0.00, 5 cents reads .05
  // with no leading zero, and a single source drops both the count and the plural "s".
  const Case cases[] = {
      {How::kTyped, 0, {}, "", "Typed by you"},
      {How::kOverridden, 123400, {}, "", "Overridden: the calculation would give 1234.00"},
      {How::kOverridden, 0, {}, "", "Overridden: the calculation would give 0.00"},
      {How::kDelivered,
       0,
       {named(w, "W-2", 1, "1", "Wages", 3845075), named(w, "W-2", 2, "1", "Wages", 2210000),
        named(w, "W-2", 3, "1", "Wages", 100000)},
       "",
       "Delivered by the 3 W-2s: 38450.75 + 22100.00 + 1000.00"},
      {How::kDelivered, 0, {named(w, "W-2", 1, "1", "Wages", 5)}, "", "Delivered by the W-2: .05"},
      {How::kCalculated,
       0,
       {},
       "Total income: add lines 7 to 22",
       "Calculated: Total income: add lines 7 to 22"},
      {How::kEmpty, 0, {}, "", "Nothing typed or calculated on this line"},
  };
  for (const Case& c : cases) {
    Explanation e;
    e.how = c.how;
    e.calculated = c.calculated;
    e.from = c.from;
    e.rule = c.rule;
    EXPECT_EQ(how_sentence(e), c.sentence);
  }
}

// Twelve sources: ten to a page of the window.
TEST(WhyWindowTest, UpDownAndThePageKeysMoveTheHighlight) {
  struct Case {
    std::vector<int> keys;
    int row;          // the highlighted row
    int source;       // the source on it
    int beeps;        // at the ends of the list
    bool more_below;  // "PgDn" shown
  };
  using namespace key;
  // PgDn shows sources 10 and 11 on rows 12 and 13, so a second Down from there has nowhere to go
  // and beeps. Up from source 10 turns back to the first page with source 9 on its last row, 12 +
  // 9 = 21.
  const Case cases[] = {
      {{}, 12, 0, 0, true},
      {{kDown, kDown}, 14, 2, 0, true},
      {{kUp}, 12, 0, 1, true},
      {{kPgDn}, 12, 10, 0, false},
      {{kPgDn, kDown, kDown}, 13, 11, 1, false},
      {{kPgDn, kUp}, 21, 9, 0, true},
      {{kPgDn, kPgUp}, 12, 0, 0, true},
  };
  for (const Case& c : cases) {
    TestRig rig;
    rig.program->hooks().explain = [](const LineRef& ref) {
      Explanation e;
      e.how = Explanation::How::kCalculated;
      e.line = named(ref, "Form 1040", 0, "23", "Total income", 0);
      for (int i = 0; i < 12; ++i)
        e.from.push_back(named(on_1040(f1040::kOtherWages2), "Form 1040", 0, "7",
                               "Source " + std::to_string(i), 100 * (i + 1)));
      return e;
    };
    play(rig, new_return({key::F(3)}));
    // Beeps made by opening the return and the window are taken off below, leaving those of the
    // case's own keys.
    const int before = rig.terminal.beeps();
    TestRig moved;
    // The hook captures nothing, so a copy works in the second rig.
    moved.program->hooks().explain = rig.program->hooks().explain;
    play(moved, new_return({key::F(3)}) + c.keys);
    EXPECT_EQ(highlighted_row(moved), c.row) << c.keys.size();
    // The blank after the number keeps "Source 1" from matching "Source 10" or "Source 11".
    EXPECT_THAT(moved.row(c.row), HasSubstr("Source " + std::to_string(c.source) + " "));
    EXPECT_EQ(moved.terminal.beeps() - before, c.beeps) << c.keys.size();
    EXPECT_EQ(moved.row(22).find("PgDn") != std::string::npos, c.more_below) << c.keys.size();
  }
}

TEST(WhyWindowTest, EnterOnASourceGoesToItsLine) {
  struct Case {
    const char* name;
    std::vector<int> before;  // keys in the editor before F3
    std::vector<int> in_window;
    int type;
    int line;
    int page;
  };
  using namespace key;
  // Line 7a gets a W-2 (F6 opens it, F10 comes back); the W-2 is copy 1.
  const std::vector<int> with_w2 = to_income_page() + std::vector<int>{F(6), F(10)};
  const Case cases[] = {
      {"a line on another page",
       {},
       {kEnter},
       f1040::kFormType,
       f1040::kOtherWages2.id,
       f1040::kPageIncome},
      {"the second source", {}, {kDown, kEnter}, f1040::kFormType, f1040::kFirstName.id, 1},
      // The main form's own editor, below the W-2's, takes it.
      {"Form 1040 from its W-2",
       to_income_page() + std::vector<int>{F(6)},
       {kEnter},
       f1040::kFormType,
       f1040::kOtherWages2.id,
       f1040::kPageIncome},
      {"a W-2 copy",
       with_w2,
       {kDown, kDown, kEnter},
       w2::kFormType,
       w2::kFederalWithheld.id,
       w2::kPageWages},
  };
  for (const Case& c : cases) {
    TestRig rig;
    rig.program->hooks().explain = [&rig](const LineRef& ref) {
      Explanation e;
      e.how = Explanation::How::kCalculated;
      e.line = named(ref, "Form 1040", 0, "", "A line", 0);
      // Looked up when F3 is pressed, because the W-2 exists only once the keys before it have
      // run. The cases that make no W-2 do not choose this source.
      const int copy = rig.program->store().instance_of_copy(w2::kFormType, 1);
      e.from = {named(on_1040(f1040::kOtherWages2), "Form 1040", 0, "7", "Other wages", 0),
                named(on_1040(f1040::kFirstName), "Form 1040", 0, "", "First name", 0),
                named({w2::kFormType, copy, w2::kFederalWithheld.id}, "W-2", 1, "2", "Tax", 0)};
      return e;
    };
    play(rig, new_return() + c.before + std::vector<int>{F(3)} + c.in_window);
    EXPECT_THAT(rig.row(3), Not(HasSubstr("Why this amount"))) << c.name;
    EXPECT_EQ(rig.row(1).find(c.type == w2::kFormType ? "W-2" : "Form 1040") != std::string::npos,
              true)
        << c.name << rig.terminal.dump();
    char page[16];
    // The page number is padded to two places, so page 1 reads "PAGE  1 of".
    std::snprintf(page, sizeof page, "PAGE %2d of", c.page);
    EXPECT_THAT(rig.row(24), HasSubstr(page)) << c.name;
    EXPECT_TRUE(cursor_on(rig, c.type, c.line)) << c.name << rig.terminal.dump();
    // The window leaves its own key bar up on return, so this shows that the editor has put its
    // bar back.
    EXPECT_THAT(rig.row(25), HasSubstr("Ovride")) << c.name;
  }
}

// Esc or F10 gives back the editor's screen as it stood before F3.
TEST(WhyWindowTest, EscAndF10ReturnToThePageAsItWas) {
  auto explain = [](const LineRef& ref) {
    Explanation e;
    e.how = Explanation::How::kTyped;
    e.line = named(ref, "Form 1040", 0, "7a", "Wages", 100);
    return e;
  };
  // Starts from the income page and two Tabs on, so coming back to page 1 or to the page's first
  // line would be noticed.
  const std::vector<int> to_line = to_income_page() + std::vector<int>{key::kTab, key::kTab};
  TestRig before;
  // The same keys without F3 give the screen and cursor to compare with.
  play(before, new_return() + to_line);
  for (int leave : {key::kEsc, key::F(10)}) {
    TestRig after;
    after.program->hooks().explain = explain;
    play(after, new_return() + to_line + std::vector<int>{key::F(3), leave});
    for (int r = 2; r <= 25; ++r) EXPECT_EQ(after.row(r), before.row(r)) << "row " << r;
    EXPECT_EQ(after.terminal.cursor_row(), before.terminal.cursor_row());
    EXPECT_EQ(after.terminal.cursor_col(), before.terminal.cursor_col());
  }
}

TEST(WhyWindowTest, F3WithoutAnExplanationBeeps) {
  TestRig before;
  play(before, new_return());
  TestRig rig;
  rig.program->hooks().explain = nullptr;
  play(rig, new_return({key::F(3)}));
  // One beep more than opening the return alone makes: F3 is refused once and no window opens.
  EXPECT_EQ(rig.terminal.beeps(), before.terminal.beeps() + 1);
  EXPECT_FALSE(rig.terminal.contains("Why this amount"));
  // The editor's own bar still stands, with its Why key.
  EXPECT_THAT(rig.row(25), HasSubstr(" Why  "));
}

}  // namespace
}  // namespace orvika
