// Main menu choice 8, the list of the check of the return, and the print
// options' count of problems, on the whole program.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/test_rig.h"
#include "form_fields.h"
#include "review/checks.h"
#include "review/test_check_return.h"

namespace orvika {
namespace {

namespace f = fields::F1040;
namespace w2 = fields::W2;
using ::testing::HasSubstr;
using ::testing::Not;

constexpr int kW2 = w2::kFormType;
constexpr int kAnyKey = 'x';
constexpr const char* kMenu = "Enter your choice";

// A started program with a new return filled line by line, then its main
// menu run on the keys given.
struct CheckDesk : CheckReturn {
  // Two problems: the SSN on Form 1040 and the W-2's withholding.
  void fill_two_problems() {
    const int w = fill_clean();
    text(0, k1040, f::kSsn, "12345");
    amount(w, kW2, w2::kFederalWithheld, 3100000);
    c().switch_to(0);
  }
  std::vector<Finding> findings() { return check(); }
  // False when the menu ended before the keys ran out.
  bool run(std::initializer_list<int> keys) {
    rig.terminal.keys(keys);
    try {
      p().main_menu(' ');
    } catch (const KeysExhausted&) {
      return true;
    }
    return false;
  }
  std::string row(int r) const { return rig.row(r); }
  std::string dump() const { return rig.terminal.dump(); }
};

TEST(CheckScreenTest, ListsEachProblemAtItsLine) {
  CheckDesk d;
  d.fill_two_problems();
  const std::vector<Finding> found = d.findings();
  ASSERT_EQ(found.size(), 2u);
  d.run({'8', key::kEnter});
  EXPECT_THAT(d.row(3), HasSubstr("Check of the Return")) << d.dump();
  for (int r = 0; r < 2; ++r) {
    const Finding& f = found[static_cast<size_t>(r)];
    EXPECT_EQ(d.row(6 + r).substr(2, 7), "Problem") << d.dump();
    EXPECT_THAT(d.row(6 + r).substr(11, 15), HasSubstr(r == 0 ? "Form 1040" : "W-2 #1"))
        << d.dump();
    EXPECT_EQ(d.row(6 + r).substr(28, 5), (f.line + "     ").substr(0, 5)) << d.dump();
    EXPECT_EQ(d.row(6 + r).substr(35, 20), f.text.substr(0, 20)) << d.dump();
  }
  EXPECT_EQ(d.row(8), std::string(80, ' ')) << d.dump();
  // The highlighted one's whole sentence stands below the list.
  EXPECT_THAT(d.row(19), HasSubstr(found[0].text.substr(0, 40))) << d.dump();
  EXPECT_THAT(d.dump(), Not(HasSubstr("More on next page")));
}

TEST(CheckScreenTest, EnterOpensTheFormAtTheLineAndLeavingItReturnsToTheMenu) {
  CheckDesk d;
  d.fill_two_problems();
  d.run({'8', key::kEnter, key::kDown, key::kEnter});
  EXPECT_THAT(d.row(19), Not(HasSubstr("More on next page")));
  Forms& forms = d.p().forms();
  ASSERT_TRUE(forms.load_screen(kW2));
  forms.select_form_type(kW2);
  const FieldRec& line = forms.field(w2::kFederalWithheld.id);
  EXPECT_EQ(d.rig.terminal.cursor_row(), line.row) << d.dump();
  EXPECT_GE(d.rig.terminal.cursor_col(), line.col) << d.dump();
  EXPECT_LT(d.rig.terminal.cursor_col(), line.col + line.width) << d.dump();
  EXPECT_FALSE(d.rig.terminal.contains(kMenu)) << d.dump();

  CheckDesk back;
  back.fill_two_problems();
  back.run({'8', key::kEnter, key::kDown, key::kEnter, key::F(10)});
  EXPECT_TRUE(back.rig.terminal.contains(kMenu)) << back.dump();
}

TEST(CheckScreenTest, EscAndF10ReturnToTheMenu) {
  for (int k : {key::kEsc, key::F(10)}) {
    CheckDesk d;
    d.fill_two_problems();
    // The key leaves the list, not the menu after it.
    EXPECT_TRUE(d.run({'8', key::kEnter, k})) << k;
    EXPECT_TRUE(d.rig.terminal.contains(kMenu)) << k << d.dump();
    EXPECT_FALSE(d.rig.terminal.contains("Check of the Return")) << k;
  }
}

TEST(CheckScreenTest, WithoutAReturnChoiceEightShowsMessage12) {
  TestRig rig;
  rig.terminal.keys({kAnyKey, '8', key::kEnter});
  EXPECT_EQ(rig.run_script(), -1);
  EXPECT_THAT(rig.row(24), HasSubstr("Must first load a tax return into memory"));
  EXPECT_FALSE(rig.terminal.contains("Check of the Return"));
}

TEST(CheckScreenTest, ACleanReturnSaysSo) {
  CheckDesk d;
  d.fill_clean();
  ASSERT_TRUE(d.findings().empty());
  d.run({'8', key::kEnter, key::kEnter});  // Enter on nothing stays
  EXPECT_EQ(d.row(6).substr(2, 29), "No problems or notices found.") << d.dump();
  EXPECT_EQ(d.row(7), std::string(80, ' '));
  EXPECT_EQ(d.rig.terminal.beeps(), 1);
}

// Copies with nothing in them, one problem each: more than a page.
TEST(CheckScreenTest, PgDnShowsTheNextPage) {
  CheckDesk d;
  d.fill_clean();
  for (int n = 0; n < 14; ++n) d.attach(kW2);
  const std::vector<Finding> found = d.findings();
  ASSERT_GT(found.size(), 12u);
  ASSERT_LE(found.size(), 24u);
  d.run({'8', key::kEnter});
  EXPECT_THAT(d.row(18), HasSubstr("More on next page...")) << d.dump();
  CheckDesk next;
  next.fill_clean();
  for (int n = 0; n < 14; ++n) next.attach(kW2);
  next.run({'8', key::kEnter, key::kPgDn});
  const std::string& text = found[12].text;
  EXPECT_EQ(next.row(6).substr(35, 20), text.substr(0, 20)) << next.dump();
  EXPECT_THAT(next.row(6).substr(11, 15), HasSubstr("W-2 #" + std::to_string(found[12].copy)))
      << next.dump();
  EXPECT_THAT(next.row(18), Not(HasSubstr("More on next page"))) << next.dump();
  // The entries past the end are blank rows.
  EXPECT_EQ(next.row(6 + static_cast<int>(found.size()) - 12), std::string(80, ' ')) << next.dump();
}

// F7 in the editor: the options say how many problems the return has.
TEST(CheckScreenTest, PrintOptionsTellTheProblems) {
  CheckDesk two;
  two.fill_two_problems();
  two.run({'5', key::kEnter, key::F(7)});
  ASSERT_THAT(two.row(3), HasSubstr("Print Options")) << two.dump();
  EXPECT_THAT(two.row(19), HasSubstr("This return has 2 problems")) << two.dump();

  CheckDesk one;
  const int w = one.fill_clean();
  one.amount(w, kW2, w2::kFederalWithheld, 3100000);
  one.c().switch_to(0);
  one.run({'5', key::kEnter, key::F(7)});
  EXPECT_THAT(one.row(19), HasSubstr("This return has 1 problem:")) << one.dump();

  CheckDesk clean;
  clean.fill_clean();
  clean.run({'5', key::kEnter, key::F(7)});
  ASSERT_THAT(clean.row(3), HasSubstr("Print Options")) << clean.dump();
  EXPECT_EQ(clean.row(19), std::string(80, ' ')) << clean.dump();
}

// The count on the options comes from a check made while a copy is open in
// the editor: it sees what was typed there, and that stays.
TEST(CheckScreenTest, TheCountLeavesTheOpenCopyAsTyped) {
  for (bool leave : {false, true}) {
    CheckDesk d;
    d.fill_two_problems();
    d.rig.terminal.keys({'8', key::kEnter, key::kDown, key::kEnter});
    d.rig.terminal.type("250");
    if (leave) {
      d.run({key::kTab, key::F(7), key::kEsc});
      EXPECT_EQ(d.p().forms().values().view(kW2).amount(w2::kFederalWithheld), 25000) << d.dump();
    } else {
      d.run({key::kTab, key::F(7)});
      EXPECT_THAT(d.row(19), HasSubstr("This return has 1 problem:")) << d.dump();
    }
  }
}

}  // namespace
}  // namespace orvika
