/*
 * Prints small sample returns and checks the statement lines that come out. The fixture replaces
 * the form layouts with one-line ones, attaches statement forms, runs the whole print into a file
 * and reads it back as trimmed lines. One test drives Statements directly and collects its bytes
 * in a string. Amounts are in cents, so 10000 prints as 100.00, and totals are set by hand because
 * the printing reads them from fields and does not add up lines.
 */
#include "print/statements.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "app/test_rig.h"
#include "compute/summary_layout.h"
#include "editor/support.h"
#include "form_fields.h"
#include "print/field_codes.h"
#include "print/print_run.h"
#include "print/test_print_rig.h"

namespace orvika {
namespace {

namespace m = fields::F1040;
namespace sa = fields::SchA;
namespace st = fields::Statement;

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using Entries = std::vector<std::pair<std::string, int32_t>>;

// A return printed to the laser data file; the forms print from one-line
// layouts, so what follows them is the statements.
class StatementsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(print_.started);
    Program& p = *rig.program;
    new_return();
    // Eight characters and the closing zero. The output is read back from SMITH.LDT, so this name
    // and the path in lines go together.
    std::memcpy(p.return_state().name, "SMITH   ", 9);
    Options& o = p.options();
    o.print_flags[9] = 'Y';
    o.print_flags[10] = 'N';
    o.print_flags[11] = '1';
    o.print_flags[12] = 'Y';
    // The last two bytes are the line end and the page end, so each form shows up as one line and
    // a form feed.
    write_host_file(rig.host_path("1040.P90"), "//1FORM 1040\xdd\xf0");
    write_host_file(rig.host_path("SCHA.P90"), "//1SCHEDULE A\xdd\xf0");
  }

  Program& p() { return *rig.program; }

  // Called again inside the loops of some tests, so that each case starts without the statement
  // forms of the one before.
  void new_return() {
    p().prepare_new_return(m::kFormType);
    FormView f = p().forms().values().view(m::kFormType);
    f.set_text(m::kFirstName, "JOHN");
    f.set_text(m::kLastName, "SMITH");
    f.set_text(m::kSsn, "123-45-6789");
  }

  // A statement form behind the line of that label of the parent instance.
  int statement(int parent, const char* label, const std::string& description,
                const Entries& entries) {
    const int i = add_supporting_instance(p().session(), st::kFormType, parent, 1);
    EXPECT_GT(i, 0);
    InstanceRecord& r = p().instances().table[static_cast<size_t>(i)];
    // The copy below brings no closing zero, so these blanks fill the rest of the label: "7" is
    // stored as "7" and two blanks, just as statement_for compares it.
    std::memcpy(r.parent_label, "   ", 4);
    std::memcpy(r.parent_label, label, strlen(label));
    const int t = p().instances().table[static_cast<size_t>(parent)].form_type;
    // The view shows the current copy, so the new form must be current before its fields are set.
    p().store().make_instance_current(st::kFormType, i);
    FormView v = p().forms().values().view(st::kFormType);
    v.set_text(st::kHeading, p().forms().type(t).list_name + " Line " + label);
    v.set_text(st::kDescription, description);
    int32_t total = 0;
    int n = 0;
    // Entry 16 (n = 15) goes to the first description plus 33 and entry 31 (n = 30) to plus 66.
    // These places must agree with the jumps in Statements::entries.
    for (const auto& [desc, amount] : entries) {
      // Entries 16 and 31 stand after the repeated heading of pages 2 and 3.
      const int f = st::kDesc1.id + 2 * n + (n >= 15 ? 3 : 0) + (n >= 30 ? 3 : 0);
      v.set_text(TextField{f}, desc);
      v.set_amount(AmountField{f + 1}, amount);
      total += amount;
      ++n;
    }
    // The TOTAL line prints this field, so it has to match the entries.
    v.set_amount(st::kTotal, total);
    return i;
  }

  int attach(int t) {
    const int i = p().store().attach_automatically(t);
    EXPECT_GT(i, 0);
    return i;
  }

  // The printed lines without trailing blanks; empty lines dropped, a form
  // feed kept as "<FF>".
  std::vector<std::string> lines() {
    // A line is added only at its line feed, so bytes after the last one are dropped, while a form
    // feed is listed at once.
    std::vector<std::string> out;
    std::string cur;
    for (char c : read_host_file(rig.host_path("SMITH.LDT"))) {
      if (c == '\f') {
        out.push_back("<FF>");
      } else if (c == '\n') {
        while (!cur.empty() && (cur.back() == ' ' || cur.back() == '\r')) cur.pop_back();
        if (!cur.empty()) out.push_back(cur);
        cur.clear();
      } else {
        cur += c;
      }
    }
    return out;
  }

  // No printer ports are passed, so the run has to go to the file that lines reads.
  std::vector<std::string> print() {
    PrintRun r(p().session(), nullptr);
    EXPECT_TRUE(r.print_return().is_done());
    return lines();
  }

  // A statement line: the description at 5, the amount ending at 59.
  static std::string row(const std::string& desc, const std::string& amount) {
    // An amount of "100.00" takes columns 53 to 58, and the longer "1,234.56" starts at 51. The
    // description must end before the amount starts, or resize cuts it.
    std::string out = std::string(5, ' ') + desc;
    out.resize(59 - amount.size(), ' ');
    return out + amount;
  }

  // Counts whole lines that are equal, not lines that contain the text.
  static int count(const std::vector<std::string>& v, const std::string& s) {
    return static_cast<int>(std::count(v.begin(), v.end(), s));
  }

  PrintRig print_;
  TestRig& rig = print_.rig;
};

// The line-22 list the program builds itself from the income lines.
TEST_F(StatementsTest, Line22WithoutAStatementFormListsTheIncomeLines) {
  FormView f = p().forms().values().view(m::kFormType);
  // Longer than the 15 characters that line_22 takes, so it prints as "JURY DUTY PAY A".
  f.set_text(m::kOtherIncomeType, "JURY DUTY PAY AND PRIZES");
  f.set_amount(m::kOtherIncomeEntered, 25000);
  // The second amount above zero; with one alone and no statement form, the list would not be
  // printed.
  f.set_amount(m::kGamblingWinnings, 123456);
  // 25000 + 123456, entered by hand because the TOTAL line only shows this field.
  f.set_amount(m::kOtherIncome, 148456);
  // The whole output is compared, which also pins the form feeds: one after the form, none added
  // by the first page header, one at the end of the statements.
  EXPECT_THAT(print(),
              ElementsAre("FORM 1040", "<FF>", "(1990)  Statements  (Attach to your return)",
                          "     JOHN SMITH                                                 "
                          "123-45-6789",
                          std::string(80, '='), "     Form 1040, Line 22   (Other Income)",
                          "                                                  Amount",
                          "     JURY DUTY PAY A                               250.00",
                          "     Form W2-G                                   1,234.56",
                          "               TOTAL                             1,484.56",
                          std::string(80, '='), "<FF>"));
}

// Both cases have the same entry and differ only in the label. "7" is looked up as a fixed
// statement; "9a" is not, so that form is left for the supporting-detail loop.
TEST_F(StatementsTest, WhichStatementFormsPrintAndUnderWhichHeading) {
  const std::string entry = row("PERSONAL PROPERTY TAX", "100.00");
  const std::string total = row("TOTAL", "100.00");
  struct Case {
    const char* label;
    const char* title;
    std::vector<std::string> want;  // the lines after the page header
  } const cases[] = {
      {"7",
       "(1990)  Statements  (Attach to your return)",
       {"     Schedule A, Line 7   (Other Taxes)",
        "                                                  Amount", entry, total}},
      // A line without a fixed statement: the form's own texts head it.
      {"9a",
       "(1990)  Other Supporting Detail",
       {"CARE PROVIDERS", "Schedule A Line 9a", entry, total}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    new_return();
    statement(attach(sa::kFormType), c.label, "CARE PROVIDERS", {{"PERSONAL PROPERTY TAX", 10000}});
    const std::vector<std::string> got = print();
    // One title means one page of that kind; a form printed by both the fixed statement and the
    // later loop would show up here or in the lines below.
    EXPECT_EQ(count(got, c.title), 1);
    // The first full rule closes the page header, so the statement's own lines start right after
    // it.
    const auto sep = std::find(got.begin(), got.end(), std::string(80, '='));
    // Makes sure there are enough lines before the range below is built.
    ASSERT_LT(sep + static_cast<long>(c.want.size()), got.end());
    EXPECT_EQ(std::vector<std::string>(sep + 1, sep + 1 + static_cast<long>(c.want.size())),
              c.want);
  }
}

// Blank pairs leave no line, and the entries of the second page follow the
// first page's without the repeated heading fields.
TEST_F(StatementsTest, EntryListsSkipEmptyPairsAndCrossThePages) {
  // Seventeen pairs reach two past the first page of the form, which holds 15.
  Entries e(17, {"", 0});
  e[0] = {"FIRST", 100};
  // The last pair before the repeated heading fields.
  e[14] = {"FIFTEENTH", 1500};
  e[16] = {"", 1700};  // an amount without a description still prints
  const int a = attach(sa::kFormType);
  statement(a, "26", "MISC", e);
  const std::vector<std::string> got = print();
  const auto h =
      std::find(got.begin(), got.end(), "     Schedule A, Line 26  (Miscellaneous Expenses)");
  ASSERT_NE(h, got.end());
  // Two lines on from the title come the entries, past the column line. The empty line before
  // TOTAL does not count, because lines drops it. The total is 100 + 1500 + 1700 = 3300 cents.
  EXPECT_EQ(std::vector<std::string>(h + 2, h + 6),
            (std::vector<std::string>{row("FIRST", "1.00"), row("FIFTEENTH", "15.00"),
                                      row("", "17.00"), row("TOTAL", "33.00")}));
}

TEST_F(StatementsTest, AnUnselectedStatementFormIsNotPrinted) {
  const int a = attach(sa::kFormType);
  const int i = statement(a, "7", "TAXES", {{"PROPERTY TAX", 10000}});
  std::string out;
  LineBuffer line;
  FieldCodes codes;
  // The page header prints the joint name from these texts; PrintRun is not used here, so the test
  // builds them itself.
  codes.build_name_texts(p().forms().values());
  Statements s(p().session(), line, codes, [&](uint8_t b) { out.push_back(static_cast<char>(b)); });
  InstanceMarks printed;
  InstanceMarks selected;
  // With no form marked as printed, the lists that depend on a printed form stay out of the way.
  printed.fill(' ');
  selected.fill('Y');
  // Every other mark is 'Y', so this one alone decides whether the form prints.
  selected[static_cast<size_t>(i)] = 'N';
  s.print(printed, selected);
  // Not even a form feed: a page is ended only when something was printed on it.
  EXPECT_EQ(out, "");
  EXPECT_EQ(printed[static_cast<size_t>(i)], ' ');

  selected[static_cast<size_t>(i)] = 'Y';
  // The same object can print again, since print takes new mark arrays on each call.
  s.print(printed, selected);
  EXPECT_THAT(out, HasSubstr("PROPERTY TAX"));
  EXPECT_EQ(printed[static_cast<size_t>(i)], 'Y');
}

TEST_F(StatementsTest, CopiesTogetherPrintEveryStatementAgainAndLaserDataMarksThem) {
  const int a = attach(sa::kFormType);
  statement(a, "7", "TAXES", {{"PROPERTY TAX", 10000}});
  // Two copies. The second one must clear the statement marks of the first, or it would find
  // nothing left to print.
  p().options().print_flags[11] = '2';
  std::vector<std::string> got = print();
  EXPECT_EQ(count(got, "(1990)  Statements  (Attach to your return)"), 2);
  EXPECT_EQ(count(got, "     Schedule A, Line 7   (Other Taxes)"), 2);

  // The laser-forms software finds the statements behind a marker line;
  // laser data prints one copy.
  p().options().print_flags[10] = 'Y';
  got = print();
  ASSERT_FALSE(got.empty());
  // Two backslashes, and the first line of the file, so no form text comes before the marker.
  EXPECT_EQ(got.front(), "\\\\");
  // The copy count is still '2' here, so a single title shows that laser data ignores it.
  EXPECT_EQ(count(got, "     Schedule A, Line 7   (Other Taxes)"), 1);
}

// Schedule A line 21 without a statement form lists the three expense lines
// of the schedule itself; with one, its entries and then the third line.
TEST_F(StatementsTest, ScheduleALine21ListsTheScheduleLinesOrItsStatement) {
  const std::string title = "     Schedule A, Line 21  (Other Expenses Subj to 2% AGI)";
  for (bool with_statement : {false, true}) {
    SCOPED_TRACE(with_statement);
    new_return();
    const int a = attach(sa::kFormType);
    if (with_statement) statement(a, "21", "OTHER", {{"SAFE DEPOSIT BOX", 4500}});
    // The amounts must go into the attached Schedule A, so it is made current before its view is
    // taken.
    p().store().make_instance_current(sa::kFormType, a);
    FormView v = p().forms().values().view(sa::kFormType);
    v.set_text(sa::kOtherExpense1Description, "TAX PREPARATION");
    v.set_amount(sa::kOtherExpense1, 15000);
    v.set_text(sa::kOtherExpense2Description, "UNION DUES");
    v.set_amount(sa::kOtherExpense2, 32000);
    v.set_text(sa::kOtherExpense3Description, "WORK SHOES");
    v.set_amount(sa::kOtherExpense3, 8000);
    // With the statement, 4500 + 8000; without it, 15000 + 32000 + 8000. The first two schedule
    // lines stay filled in both cases, to show that the statement's entries replace them.
    v.set_amount(sa::kOtherExpensesTotal, with_statement ? 12500 : 55000);
    const std::vector<std::string> got = print();
    const auto h = std::find(got.begin(), got.end(), title);
    ASSERT_NE(h, got.end());
    const std::vector<std::string> want =
        with_statement
            ? std::vector<std::string>{row("SAFE DEPOSIT BOX", "45.00"), row("WORK SHOES", "80.00"),
                                       row("TOTAL", "125.00")}
            : std::vector<std::string>{row("TAX PREPARATION", "150.00"),
                                       row("UNION DUES", "320.00"), row("WORK SHOES", "80.00"),
                                       row("TOTAL", "550.00")};
    // Two more for the title and the column line, which the comparison skips.
    ASSERT_GE(got.end() - h, static_cast<long>(want.size()) + 2);
    EXPECT_EQ(std::vector<std::string>(h + 2, h + 2 + static_cast<long>(want.size())), want);
  }
}

// More partnership entries than Schedule E page 2 has rows: two lists, the
// entries lettered across the copies, the at-risk X in column (e) or (f).
TEST_F(StatementsTest, PartnershipEntriesBeyondTheFormsRowsAreListedTwice) {
  namespace pe = fields::Partnerships;
  // The lists are printed only when a Schedule E page 2 was, so that form needs a layout here too.
  write_host_file(rig.host_path("SCHE2.P90"), "//1SCHEDULE E PAGE 2\xdd\xf0");
  const char* names[] = {"ALPHA LP", "BETA LP", "GAMMA LP", "DELTA LP", "EPSILON LP", "ZETA LP"};
  for (int copy = 0; copy < 2; ++copy) {
    const int i = attach(pe::kFormType);
    p().store().make_instance_current(pe::kFormType, i);
    FormView v = p().forms().values().view(pe::kFormType);
    // Four and two make six, one more than the form holds and enough to carry the letters into the
    // second copy.
    const int entries = copy == 0 ? 4 : 2;
    for (int k = 0; k < entries; ++k) {
      const int f = 20 * k;
      const int n = 4 * copy + k;
      v.set_text(pe::kE1Name + f, names[n]);
      v.set_ch(pe::kE1Kind + f, n % 2 == 0 ? 'P' : 'S');
      // Only the second entry gets its X under (f), so both columns are covered.
      v.set_ch(pe::kE1AllAtRisk + f, n == 1 ? 'N' : 'Y');
      v.set_amount(pe::kE1PassiveLoss + f, 10000 * (n + 1));
      v.set_amount(pe::kE1NonpassiveIncome + f, 123456);
    }
    // The choice to print the lists rests on these counts and not on the entries themselves, so
    // the test has to set them.
    p().return_state().summary.set_short(layout::kPartnershipEntries + 2 * copy,
                                         static_cast<int16_t>(entries));
  }
  const std::vector<std::string> got = print();
  const auto info =
      std::find(got.begin(), got.end(), "     Schedule E, Line 27  (Partnership/S-Corp Info)");
  const auto data =
      std::find(got.begin(), got.end(), "     Schedule E, Line 27  (Partnership/S-Corp Data)");
  ASSERT_NE(info, got.end());
  ASSERT_NE(data, got.end());
  // A title, a column line and six entries take 8 lines, so the loop below stays inside each list.
  ASSERT_GT(data - info, 8);
  ASSERT_GT(got.end() - data, 8);
  for (int n = 0; n < 6; ++n) {
    SCOPED_TRACE(n);
    const std::string& i = *(info + 2 + n);
    const std::string& d = *(data + 2 + n);
    EXPECT_EQ(i.substr(0, 7), std::string("     ") + static_cast<char>('A' + n) + ".");
    // The tab stops count from 0: the name under (a) at 10, the kind at 30.
    EXPECT_EQ(i.substr(10, strlen(names[n])), names[n]);
    EXPECT_EQ(i[30], n % 2 == 0 ? 'P' : 'S');
    EXPECT_EQ(i.back(), 'X');
    // Trailing blanks are gone, so the length gives the column of the X: 77 for column 76 under
    // (f), 67 for column 66 under (e).
    EXPECT_EQ(i.size(), n == 1 ? 77u : 67u);
    // The same letter must stand for the same entry in both lists.
    EXPECT_EQ(d.substr(0, 7), i.substr(0, 7));
    // Each entry has its own loss, from 100.00 to 600.00, so amounts printed beside the wrong
    // letter would be noticed.
    EXPECT_NE(d.find(amount_text(10000 * (n + 1), false)), std::string::npos) << d;
    EXPECT_NE(d.find("1,234.56"), std::string::npos) << d;
  }
}

}  // namespace
}  // namespace orvika
