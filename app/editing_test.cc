// Whole-program tests of editing a return: the program started on the fake
// terminal over the real form data, a new return made from the main menu,
// and everything after it typed key by key.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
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

constexpr const char* kQuitQuestion = "OK to quit w/o saving return (Y/N)? ==>";

struct Desk {
  Desk() {
    started = rig.program->start_up();
    keys({'1', key::kEnter});  // a new return: the editor on Form 1040
  }

  void keys(std::initializer_list<int> k) { rig.terminal.keys(k); }
  void keys(const std::vector<int>& k) {
    for (int c : k) rig.terminal.keys({c});
  }
  // Text typed into the current line, then Tab.
  void line(const std::string& text) {
    rig.terminal.type(text);
    keys({key::kTab});
  }
  // The keys from anywhere on page `from` of Form 1040 to line f: Home,
  // PgDn to its page, then Tab.
  std::vector<int> to_1040_line(AnyField f, int from = 1) {
    Forms& forms = rig.program->forms();
    const int t = f1040::kFormType;
    std::vector<int> out{key::kHome};
    if (!forms.load_screen(t)) return out;
    forms.select_form_type(t);
    const int page = page_of_field(forms, t, f.id);
    const int pages = forms.type(t).pages;
    out.insert(out.end(), static_cast<size_t>((page - from + pages) % pages), key::kPgDn);
    for (int at = first_input_field(forms, t, page), n = 0; at != f.id && n < kMaxFields; ++n) {
      at = next_input_field(forms, t, page, at);
      out.push_back(key::kTab);
    }
    return out;
  }
  // The script's way to line f from the page it went to last.
  void go_to(AnyField f) {
    keys(to_1040_line(f, on_page));
    on_page = page_of_field(rig.program->forms(), f1040::kFormType, f.id);
  }
  // A save under the name SMITH; `again` answers the existing-file question.
  void save(bool again = false) {
    keys({key::F(2)});
    if (!again) {
      keys({key::kTab});
      rig.terminal.type("SMITH");
    }
    keys({key::F(2)});
    if (again) keys({'2', key::kEnter});
  }

  // Runs the script from the main menu until it runs out.
  void run() {
    try {
      rig.program->main_menu(' ');
    } catch (const KeysExhausted&) {
    }
  }

  FormView main_form() { return rig.program->forms().values().view(f1040::kFormType); }
  std::string row(int r) const { return rig.row(r); }
  bool in_menu() const { return rig.terminal.contains("Enter your choice"); }

  TestRig rig;
  bool started = false;
  int on_page = 1;  // of Form 1040, where the script has gone
};

// F10 on Form 1040 asks before it leaves unless the last F2 saved
// everything: a change after the save, here or in a form opened from here,
// asks again.
TEST(EditingTest, ChangesAfterASaveAreAskedAbout) {
  struct Case {
    const char* name;
    bool w2_before_save;  // a W-2 with wages exists before the save
    std::vector<int> after;
    bool asks;
  };
  using namespace key;
  Desk d;
  const std::vector<int> to_benefits = d.to_1040_line(f1040::kDependentCareBenefits);
  const std::vector<int> to_wages = d.to_1040_line(f1040::kTaxpayerWages);
  auto then = [](std::vector<int> a, std::initializer_list<int> b) {
    a.insert(a.end(), b);
    return a;
  };
  const Case cases[] = {
      {"nothing changed", false, {kTab, kTab}, false},
      {"a line typed", false, {kHome, 'J', 'A', 'N', 'E', kTab}, true},
      {"the same text typed again", false, {kHome, 'J', 'O', 'H', 'N', kTab}, false},
      {"a calculated line overridden", false, then(to_benefits, {F(9)}), true},
      {"a W-2 added", false, then(to_wages, {F(6), F(10)}), true},
      {"a W-2 deleted", true, {F(8), kTab, 'D', F(2), F(9)}, true},  // yes, it goes
      // The copy picker opens the W-2; its wages change.
      {"a W-2 changed", true, {F(6), 'y', F(2), kTab, '5', kTab, F(10)}, true},
      {"saved again after the change",
       false,
       {kHome, 'J', 'A', 'N', 'E', kTab, F(2), F(2), '2', kEnter},
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Desk e;
    ASSERT_TRUE(e.started);
    e.line("JOHN");
    if (c.w2_before_save) {
      e.go_to(f1040::kTaxpayerWages);
      e.keys({F(6)});
      e.line("ACME");
      e.line("30000");
      e.keys({F(10)});
    }
    e.save();
    e.keys(c.after);
    e.keys({F(10)});
    e.run();
    EXPECT_TRUE(std::filesystem::exists(e.rig.host_path("SMITH.R90")));
    EXPECT_EQ(e.in_menu(), !c.asks);
    EXPECT_EQ(e.row(24).find(kQuitQuestion) != std::string::npos, c.asks) << e.row(24);
  }
}

// Answering "N" goes on editing, and the next save holds the change.
TEST(EditingTest, ANewSaveAfterTheQuestionKeepsTheChange) {
  Desk d;
  ASSERT_TRUE(d.started);
  d.line("JOHN");
  d.save();
  d.keys({key::kHome});
  d.line("JANE");
  d.keys({key::F(10), 'N', key::kEnter});
  d.save(true);
  d.keys({key::F(10)});
  d.run();
  EXPECT_TRUE(d.in_menu());
  EXPECT_THAT(read_host_file(d.rig.host_path("SMITH.R90")), HasSubstr("JANE"));
  EXPECT_THAT(read_host_file(d.rig.host_path("SMITH.R90")), Not(HasSubstr("JOHN")));
}

// Two dependents typed on Form 1040's rows 1 and 3, then F6 on "More than
// six dependents".
void dependents_then_statement(Desk& d) {
  using namespace key;
  d.go_to(f1040::kDep1Code);
  d.keys({'1'});  // a full line moves on
  d.line("ANN");
  d.keys({kTab});
  d.rig.terminal.type("123-45-6789");
  d.line("DAUGHTER");
  d.rig.terminal.type("12");
  d.go_to(f1040::kDep3Code);
  d.keys({'3'});
  d.line("BOB");
  d.go_to(f1040::kMoreDependents);
  d.keys({F(6)});
}

TEST(EditingTest, TheDependentsStatementStartsWithTheRowsTypedOnTheForm) {
  Desk d;
  ASSERT_TRUE(d.started);
  dependents_then_statement(d);
  d.run();
  // The statement's first two rows, in screen columns.
  EXPECT_EQ(d.row(8).substr(3, 70),
            "1    ANN_________________    _    123-45-6789      DAUGHTER___      12");
  EXPECT_EQ(d.row(9).substr(3, 70),
            "3    BOB_________________    _    ___________      ___________      __");
  EXPECT_EQ(d.row(10).substr(3, 70),
            "_    ____________________    _    ___________      ___________      __");

  // Back on the form its rows point to the statement; nothing is lost.
  Desk back;
  ASSERT_TRUE(back.started);
  dependents_then_statement(back);
  back.keys({key::F(10)});
  back.run();
  EXPECT_THAT(back.row(14), HasSubstr("See Statement"));
  EXPECT_THAT(back.row(15), Not(HasSubstr("BOB")));
  FormView form = back.main_form();
  EXPECT_EQ(form.count(f1040::kChildrenLivedWithYou), 1);
  EXPECT_EQ(form.count(f1040::kOtherDependents), 1);
  EXPECT_EQ(form.count(f1040::kTotalExemptions), 3);
  EXPECT_THAT(back.row(22), HasSubstr("6e Exemptions . C   3"));
}

// A statement made again after the first was deleted does not take the
// form's "See Statement" for a dependent.
TEST(EditingTest, AStatementMadeAgainStartsBlank) {
  Desk d;
  ASSERT_TRUE(d.started);
  dependents_then_statement(d);
  d.keys({key::F(10), key::F(8), key::kTab, 'D', key::F(2), key::F(9), key::F(6)});
  d.run();
  EXPECT_THAT(d.row(3), HasSubstr("Dependents Statement"));
  EXPECT_EQ(d.row(8).substr(3, 30), "_    ____________________    _");
  EXPECT_EQ(d.rig.program->instances().highest, 1);
}

// Wage forms added from Form 1040 by F6 on their lines, each with its
// amounts typed; the cursor is back on the line it was opened from.
void w2(Desk& d, const std::string& wages, const std::string& withheld, const std::string& eic,
        bool more = false, const std::string& ss_tax = "") {
  d.go_to(f1040::kTaxpayerWages);
  // A second W-2 is added from the copy picker.
  d.keys({key::F(6)});
  if (more) d.keys({key::kIns});
  d.line("ACME");  // the owner line is skipped for a single return
  d.line(wages);
  d.line(withheld);
  d.line(eic);
  // Dependent care benefits, social security wages and tips, then the tax.
  if (!ss_tax.empty()) {
    d.keys({key::kTab, key::kTab, key::kTab});
    d.line(ss_tax);
  }
  d.keys({key::F(10)});
}

void w2p(Desk& d, const std::string& gross, const std::string& taxable, const std::string& withheld,
         bool disability = false) {
  d.go_to(f1040::kIraTaxable);
  d.keys({key::F(6)});
  d.line("PENSCO");
  // Street, city, payer id, recipient's number, state, state tax.
  d.keys({key::kTab, key::kTab, key::kTab, key::kTab, key::kTab, key::kTab});
  d.line(gross);
  d.line(taxable);
  d.line(withheld);
  // Percent of total, then the disability answer.
  if (disability) d.keys({key::kTab, 'Y'});
  d.keys({key::F(10)});
}

void w2g(Desk& d, const std::string& winnings, const std::string& withheld) {
  d.go_to(f1040::kGamblingWinnings);
  d.keys({key::F(6), key::kTab});  // the owner
  d.line("DOWNS");
  d.keys({key::kTab, key::kTab, key::kTab});  // street, city, payer id
  d.line(winnings);
  d.line(withheld);
  d.keys({key::F(10)});
}

// The forms list with marks on its entries (blank: none), then Go; each
// form marked holds entries, and its deletion is confirmed.
void delete_entries(Desk& d, const std::string& marks) {
  d.keys({key::F(8)});
  for (char m : marks) d.keys({m == ' ' ? key::kTab : int{m}});  // a mark moves on
  d.keys({key::F(2)});
  for (char m : marks)
    if (m == 'D') d.keys({key::F(9)});
}

TEST(EditingTest, DeletedWageFormsTakeWhatOnlyTheyDelivered) {
  struct Case {
    const char* name;
    std::function<void(Desk&)> forms;
    std::string marks;  // on the forms list: Form 1040 first
    // Form 1040 after the deletion, in cents.
    int32_t wages, withheld, advance_eic, pensions, pensions_taxable, gambling;
  };
  const Case cases[] = {
      {"the only W-2", [](Desk& d) { w2(d, "30000", "4000", "300"); }, " D", 0, 0, 0, 0, 0, 0},
      {"one of two W-2s",
       [](Desk& d) {
         w2(d, "30000", "4000", "300");
         w2(d, "10000", "1000", "", true);
       },
       " D", 1000000, 100000, 0, 0, 0, 0},
      // Social security tax withheld by two employers above the limit.
      {"every W-2",
       [](Desk& d) {
         w2(d, "30000", "4000", "300", false, "3000");
         w2(d, "10000", "1000", "200", true, "3000");
       },
       " DD", 0, 0, 0, 0, 0, 0},
      {"the W-2 beside a W-2P",
       [](Desk& d) {
         w2(d, "30000", "4000", "300");
         w2p(d, "5000", "4000", "500");
       },
       " D", 0, 50000, 0, 500000, 400000, 0},
      {"the only W-2P", [](Desk& d) { w2p(d, "5000", "4000", "500"); }, " D", 0, 0, 0, 0, 0, 0},
      // Before 65 a disability pension counts as wages.
      {"the only W-2P, a disability pension", [](Desk& d) { w2p(d, "5000", "4000", "500", true); },
       " D", 0, 0, 0, 0, 0, 0},
      {"the only W-2G", [](Desk& d) { w2g(d, "2000", "400"); }, " D", 0, 0, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Desk d;
    ASSERT_TRUE(d.started);
    c.forms(d);
    delete_entries(d, c.marks);
    d.run();
    FormView form = d.main_form();
    EXPECT_EQ(form.amount(f1040::kTaxpayerWages), c.wages);
    EXPECT_EQ(form.amount(f1040::kWages), c.wages);
    EXPECT_EQ(form.amount(f1040::kTaxWithheld), c.withheld);
    EXPECT_EQ(form.amount(f1040::kAdvanceEic), c.advance_eic);
    EXPECT_EQ(form.amount(f1040::kExcessSsTax), 0);
    EXPECT_EQ(form.amount(f1040::kPensions), c.pensions);
    EXPECT_EQ(form.amount(f1040::kPensionsTaxable), c.pensions_taxable);
    EXPECT_EQ(form.amount(f1040::kGamblingWinnings), c.gambling);
    if (c.withheld == 0) {
      EXPECT_EQ(form.amount(f1040::kRefund), 0);
      EXPECT_THAT(d.row(24), Not(HasSubstr("OVERPD")));
    }
  }
}

// A line 54 that the user overrode keeps what was typed.
TEST(EditingTest, AnOverriddenWithholdingStaysWhenTheW2Goes) {
  Desk d;
  ASSERT_TRUE(d.started);
  w2(d, "30000", "4000", "300");
  d.go_to(f1040::kTaxWithheld);
  d.keys({key::F(9)});
  d.line("999");
  delete_entries(d, " D");
  d.run();
  EXPECT_EQ(d.main_form().amount(f1040::kTaxWithheld), 99900);
  EXPECT_EQ(d.main_form().amount(f1040::kAdvanceEic), 0);
}

// A statement opened from a statement deletes the outer one through its
// forms list: both are gone, and the keys after it go to Form 1040 again.
TEST(EditingTest, AFormDeletedFromAFormOpenedOnItIsLeft) {
  namespace stmt = fields::Statement;
  Desk d;
  ASSERT_TRUE(d.started);
  d.go_to(f1040::kOtherWages);
  d.keys({key::F(6), key::kTab, key::kTab});  // the first amount of the statement
  d.keys({key::F(6)});
  // The list: Form 1040, the outer statement, the inner one.
  delete_entries(d, " D");
  d.line("100");
  d.run();
  EXPECT_THAT(d.row(1), HasSubstr("Form 1040"));
  EXPECT_EQ(d.rig.program->instances().highest, 0);
  EXPECT_EQ(d.rig.program->forms().type(stmt::kFormType).held, 0);
  EXPECT_EQ(d.main_form().amount(f1040::kOtherWages), 10000);
}

// The real editor and forms: F8 on a new return lists the main form alone.
TEST(FormsListTest, StatusKeyOfTheEditorShowsTheList) {
  TestRig rig;
  rig.terminal.keys({'x', '1', key::kEnter, key::F(8)});
  EXPECT_EQ(rig.run_script(), -1);
  EXPECT_THAT(rig.row(5), HasSubstr("Form 1040"));
  EXPECT_EQ(rig.row(6), std::string(80, ' '));
  EXPECT_TRUE(rig.terminal.contains("Mark a form with Y or R to open it"));
}

}  // namespace
}  // namespace orvika
