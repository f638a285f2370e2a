// The real print layouts of Schedule SE (short and long), Schedule R, Form
// 8814, the IRA deduction worksheet and the forms completed by hand, built
// from their sources and printed from a return to the laser data file in
// modes 1, 2 and 4.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "editor/support.h"
#include "form_fields.h"
#include "print/print_run.h"
#include "print/test_print_rig.h"

namespace orvika {
namespace {

namespace m = fields::F1040;
namespace se = fields::SchSE;
namespace sr = fields::SchR;
namespace k8814 = fields::F8814;
namespace ira = fields::IraWorksheet;

// As name_the_smiths() has them.
constexpr const char* kJointName = "JOHN Q & MARY A SMITH";
constexpr const char* kSsn = "123-45-6789";
constexpr const char* kSpouseSsn = "987-65-4321";

// An amount as a printed line shows it: thousands separator, two decimals.
// Positive amounts below a million are all these tests print.
std::string printed_amount(int32_t cents) {
  std::string whole = std::to_string(cents / 100);
  if (whole.size() > 3) whole.insert(whole.size() - 3, ",");
  char decimals[8];
  std::snprintf(decimals, sizeof decimals, ".%02d", cents % 100);
  return whole + decimals;
}

std::vector<std::string> split(const std::string& text, char at) {
  std::vector<std::string> out;
  size_t start = 0;
  for (size_t end = text.find(at); end != std::string::npos; end = text.find(at, start)) {
    out.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  if (start < text.size()) out.push_back(text.substr(start));
  return out;
}

// A printed page's lines without their carriage returns and trailing blanks.
std::vector<std::string> lines_of(const std::string& page) {
  std::vector<std::string> out;
  for (std::string l : split(page, '\n')) {
    l.erase(std::remove(l.begin(), l.end(), '\r'), l.end());
    while (!l.empty() && l.back() == ' ') l.pop_back();
    out.push_back(l);
  }
  return out;
}

// The line of a page that holds the text; empty when none does.
std::string line_with(const std::string& page, const std::string& text) {
  for (const std::string& l : lines_of(page))
    if (l.find(text) != std::string::npos) return l;
  return "";
}

bool ends_with(const std::string& s, const std::string& end) {
  return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

// The page that carries the text, the n-th such from 0; -1 when none does.
int page_with(const std::vector<std::string>& pages, const std::string& text, int n = 0) {
  for (size_t k = 0; k < pages.size(); ++k)
    if (pages[k].find(text) != std::string::npos && n-- == 0) return static_cast<int>(k);
  return -1;
}

// What one printed page must show: a text only it carries in mode 1 (its
// heading), a label of its lines, and the values it prints.
struct PageCheck {
  std::string heading;
  std::string label;
  std::vector<std::string> values;
  int copy = 0;                   // the page of the heading's n-th copy, from 0
  bool labels_in_mode_2 = false;  // no printed form of its own: the same page
  // Values of lines the printed form lacks: on plain paper only.
  std::vector<std::string> plain_paper_only = {};
};

class LayoutsOtherTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(t.started);
    name_the_smiths(values(m::kFormType));
    std::memcpy(program().return_state().name, "SMITH   ", 9);
    program().options().print_flags[9] = 'Y';  // to the laser data file
  }

  Program& program() { return *t.rig.program; }
  FormView values(int type) { return program().forms().values().view(type); }

  // Every amount line of the held copy of type from field first to last
  // gets an amount of its own, base and the field number apart from the
  // others; returns the amounts as printed.
  std::vector<std::string> fill_amounts(int type, int first, int last, int32_t base) {
    std::vector<std::string> out;
    const FormSpec& form = fields::kSchema[type];
    for (int f = first; f <= last; ++f) {
      if (form.fields[f].kind != kKindDollar) continue;
      const int32_t cents = base + (f + 1) * 100001;
      values(type).set_amount(AmountField{f}, cents);
      out.push_back(printed_amount(cents));
    }
    EXPECT_FALSE(out.empty());
    return out;
  }

  // The pages of the return printed in one mode (both print classes), split
  // at their form feeds.
  std::vector<std::string> print(char mode) {
    Options& o = program().options();
    o.print_flags[1] = mode;
    o.print_flags[4] = mode;
    PrintRun r(program().session(), nullptr);
    EXPECT_TRUE(r.print_return().is_done()) << t.rig.row(13);
    return split(host_file(t.rig, "SMITH.LDT"), '\f');
  }

  // Prints modes 1, 2 and 4 and checks each page where mode 1 puts it.
  void expect_pages(const std::vector<PageCheck>& checks) {
    const std::vector<std::string> one = print('1');
    const std::vector<std::string> two = print('2');
    const std::vector<std::string> four = print('4');
    ASSERT_EQ(two.size(), one.size());
    ASSERT_EQ(four.size(), one.size());
    for (const PageCheck& c : checks) {
      SCOPED_TRACE(c.heading);
      const int at = page_with(one, c.heading, c.copy);
      ASSERT_GE(at, 0);
      const size_t k = static_cast<size_t>(at);
      // A page of 66 lines of 80 columns at most, in modes 1 and 2.
      for (const std::string* page : {&one[k], &two[k]}) {
        const std::vector<std::string> lines = lines_of(*page);
        EXPECT_LE(lines.size(), 66u);
        for (const std::string& l : lines) EXPECT_LE(l.size(), 80u) << l;
      }
      EXPECT_NE(one[k].find(c.label), std::string::npos);
      EXPECT_NE(four[k].find(c.heading), std::string::npos);
      EXPECT_NE(four[k].find(c.label), std::string::npos);
      if (c.labels_in_mode_2) {
        EXPECT_EQ(two[k], one[k]);
      } else {
        EXPECT_EQ(two[k].find(c.heading), std::string::npos);
        EXPECT_EQ(two[k].find(c.label), std::string::npos);
      }
      for (const std::string& v : c.values) {
        EXPECT_NE(one[k].find(v), std::string::npos) << "mode 1: " << v;
        EXPECT_NE(two[k].find(v), std::string::npos) << "mode 2: " << v;
        EXPECT_NE(four[k].find(v), std::string::npos) << "mode 4: " << v;
      }
      for (const std::string& v : c.plain_paper_only) {
        EXPECT_NE(one[k].find(v), std::string::npos) << "mode 1: " << v;
        EXPECT_EQ(two[k].find(v), std::string::npos) << "mode 2: " << v;
        EXPECT_NE(four[k].find(v), std::string::npos) << "mode 4: " << v;
      }
    }
  }

  PrintRig t;
};

// The taxpayer's copy on the short schedule, the spouse's on the long one:
// each page names its own person, and every amount of its section prints.
TEST_F(LayoutsOtherTest, ScheduleSEPrintsEachPersonsSection) {
  struct Copy {
    char owner, long_schedule;
    int first, last;
    // The lines the printed section lacks: the wages the short schedule's
    // tax allows for, the other compensation of the long one's split rates.
    int paper_first, paper_last;
    int32_t base;
    const char *name, *ssn, *heading, *label;
  } const copies[] = {
      {'1', 'N', se::kShortFarmProfit.id, se::kShortTax.id, se::kShortWageBase.id,
       se::kShortTaxable.id, 0, "JOHN Q SMITH", kSsn, "Section A - Short Schedule SE",
       "Net earnings from self-employment"},
      {'2', 'Y', se::kFarmProfit.id, se::kNonfarmOptional.id, se::kOtherCompensation.id,
       se::kOtherCompensation.id, 5000000, "MARY A SMITH", kSpouseSsn,
       "Section B - Long Schedule SE", "Optional Methods To Figure Net Earnings"},
  };
  std::vector<PageCheck> checks;
  for (const Copy& c : copies) {
    ASSERT_GT(t.add(se::kFormType), 0);
    values(se::kFormType).set_ch(se::kOwner, c.owner);
    values(se::kFormType).set_ch(se::kUseLongSchedule, c.long_schedule);
    values(se::kFormType).set_ch(se::kExemptWithOtherEarnings, 'X');
    PageCheck check{c.heading, c.label, {c.name, c.ssn}};
    for (const auto& [first, last] :
         {std::pair{c.first, c.paper_first - 1}, std::pair{c.paper_last + 1, c.last}}) {
      const std::vector<std::string> v = fill_amounts(se::kFormType, first, last, c.base);
      check.values.insert(check.values.end(), v.begin(), v.end());
    }
    check.plain_paper_only = fill_amounts(se::kFormType, c.paper_first, c.paper_last, c.base);
    checks.push_back(check);
  }
  expect_pages(checks);

  // Neither page shows the other person's number.
  const std::vector<std::string> one = print('1');
  const int short_page = page_with(one, "Section A - Short");
  const int long_page = page_with(one, "Section B - Long");
  ASSERT_GE(short_page, 0);
  ASSERT_GE(long_page, 0);
  EXPECT_EQ(one[static_cast<size_t>(short_page)].find(kSpouseSsn), std::string::npos);
  EXPECT_EQ(one[static_cast<size_t>(long_page)].find(kSsn), std::string::npos);
  EXPECT_TRUE(
      ends_with(line_with(one[static_cast<size_t>(long_page)], "continue with Part I"), " [X]"));
}

TEST_F(LayoutsOtherTest, ScheduleRPrintsItsBoxesAndCredit) {
  ASSERT_GT(t.add(sr::kFormType), 0);
  values(sr::kFormType).set_ch(sr::kBox4, 'X');
  values(sr::kFormType).set_ch(sr::kStatementAttachedSpouse, 'X');
  const std::vector<std::string> credit =
      fill_amounts(sr::kFormType, sr::kInitialAmount.id, sr::kCredit.id, 0);
  expect_pages({
      {"Credit for the Elderly or the Disabled", "Part I   Check the Box", {kJointName, kSsn}},
      {"Part III Figure Your Credit", "Form 1040, line 42", credit},
  });

  // Each box's mark at the end of its line, and only the marked boxes.
  const std::vector<std::string> one = print('1');
  const int at = page_with(one, "SCHEDULE R");
  ASSERT_GE(at, 0);
  const std::string& front = one[static_cast<size_t>(at)];
  struct Box {
    const char* line;
    const char* mark;
  } const boxes[] = {
      {"on permanent and total disability ....", " 4 [X]"},
      {"You were 65 or older ....", " 1 [ ]"},
      {"Both spouses were 65 or older ....", " 3 [ ]"},
      {"     and total disability ....", " 5 [ ]"},
      {"     For you ....", " [ ]"},
      {"     For your spouse ....", " [ ]"},
  };
  for (const Box& b : boxes) {
    const std::string l = line_with(front, b.line);
    EXPECT_TRUE(ends_with(l, b.mark)) << l;
  }
  // After Part II's second question, the spouse's statement is attached.
  const std::vector<std::string> lines = lines_of(front);
  const auto attached = std::find_if(lines.begin(), lines.end(), [](const std::string& l) {
    return l.find("If you did not check the box") != std::string::npos;
  });
  ASSERT_GE(lines.end() - attached, 3);
  EXPECT_TRUE(ends_with(attached[1], " [ ]")) << attached[1];
  EXPECT_TRUE(ends_with(attached[2], " [X]")) << attached[2];
  // Mode 2 marks the same two boxes and nothing else.
  const std::string marks = print('2')[static_cast<size_t>(at)];
  EXPECT_EQ(std::count(marks.begin(), marks.end(), 'X'), 2);
}

// A copy a child, each page with its child's name and number.
TEST_F(LayoutsOtherTest, Form8814PrintsACopyAChild) {
  struct Child {
    const char* name;
    const char* ssn;
  } const children[] = {{"ANN SMITH", "111-22-3333"}, {"BOB SMITH", "444-55-6666"}};
  std::vector<PageCheck> checks;
  int32_t base = 0;
  for (const Child& c : children) {
    ASSERT_GT(t.add(k8814::kFormType), 0);
    values(k8814::kFormType).set_text(k8814::kChildName, c.name);
    values(k8814::kFormType).set_text(k8814::kChildSsn, c.ssn);
    std::vector<std::string> v =
        fill_amounts(k8814::kFormType, k8814::kLine22Amount.id, k8814::kTax.id, base);
    v.insert(v.end(), {c.name, c.ssn, kJointName, kSsn});
    checks.push_back(
        {"Form 8814     Parents' Election", "Base amount", v, static_cast<int>(checks.size())});
    base += 1000000;
  }
  expect_pages(checks);
}

TEST_F(LayoutsOtherTest, IraWorksheetPrintsEveryLine) {
  // The worksheet is attached under a worksheet on line 24a.
  ASSERT_GT(
      add_supporting_instance(program().session(), fields::Wks::kFormType, 0, m::kIraDeduction.id),
      0);
  ASSERT_GT(t.add(ira::kFormType), 0);
  values(ira::kFormType).set_ch(ira::kCovered, 'Y');
  values(ira::kFormType).set_ch(ira::kSpouseHasComp, 'N');
  std::vector<std::string> v =
      fill_amounts(ira::kFormType, ira::kPhaseoutEnd.id, ira::kSpousalNonded.id, 0);
  v.insert(v.end(), {kJointName, kSsn});
  // Its class prints it in mode 1 whatever the options say; as a form of the
  // other class it shows its sections of modes 2 and 4.
  program().forms().type(ira::kFormType).cls = 'N';
  program().forms().type(fields::Wks::kFormType).cls = 'N';
  expect_pages({{"IRA Deduction Worksheet - Lines 24a and 24b", "Spousal IRA", v}});

  const std::vector<std::string> one = print('1');
  const int at = page_with(one, "IRA Deduction Worksheet");
  ASSERT_GE(at, 0);
  const std::string& page = one[static_cast<size_t>(at)];
  EXPECT_TRUE(ends_with(line_with(page, "covered by a retirement plan? .."), ". YES"));
  EXPECT_TRUE(ends_with(line_with(page, "did your spouse have compensation? .."), ". NO"));
}

// The forms without values: one page each, naming the form and its taxpayer,
// the same page in mode 2.
TEST_F(LayoutsOtherTest, FormsWithoutValuesPrintACompleteByHandPage) {
  struct Form {
    int type;
    const char* title;  // as the 1990 form has it
    const char* form;
    const char* says;
  } const forms[] = {
      {fields::F4868::kFormType, "Application for Automatic Extension of Time To File", "Form 4868",
       "Complete Form 4868 by hand and file it by April 15, 1991"},
      {fields::F2106::kFormType, "Employee Business Expenses", "Form 2106",
       "Complete Form 2106 by hand and attach it to Form 1040."},
      {fields::F2441::kFormType, "Child and Dependent Care Expenses", "Form 2441",
       "Complete Form 2441 by hand and attach it to Form 1040."},
      {fields::F4835::kFormType, "Farm Rental Income and Expenses", "Form 4835",
       "Complete Form 4835 by hand and attach it to Form 1040."},
      {fields::F8615::kFormType, "Computation of Tax for Children Under Age 14", "Form 8615",
       "Complete Form 8615 by hand and attach it to the child's Form 1040."},
      {fields::Wks::kFormType, "Supporting Form 1040, LINE 24a", "Worksheet",
       "Complete this worksheet by hand and attach it to Form 1040"},
  };
  std::vector<PageCheck> checks;
  for (const Form& f : forms) {
    if (f.type == fields::Wks::kFormType) {
      ASSERT_GT(add_supporting_instance(program().session(), f.type, 0, m::kIraDeduction.id), 0);
      program().forms().type(f.type).cls = 'N';  // as in the worksheet's test
    } else if (f.type == fields::F4835::kFormType) {
      // Its default parent, Schedule E page 2, is not part of this test.
      ASSERT_GT(add_supporting_instance(program().session(), f.type, 0, m::kLine18.id), 0);
    } else {
      ASSERT_GT(t.add(f.type), 0);
    }
    checks.push_back(
        {f.title, "TO BE COMPLETED BY HAND", {f.form, f.says, kJointName, kSsn}, 0, true});
  }
  expect_pages(checks);
}

}  // namespace
}  // namespace orvika
