// The print layouts of Schedules A, B, C and F, printed from the real layout
// files to the laser data file and read back page by page.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "form_fields.h"
#include "print/print_run.h"
#include "print/test_print_rig.h"

namespace orvika {
namespace {

namespace m = fields::F1040;

constexpr int kMainPages = 2;  // Form 1040 prints first, on two pages

// A joint return: schedules of the spouse (owner "2") print her name and SSN.
void name_return(Program& p) {
  name_the_smiths(p.forms().values().view(m::kFormType));
  std::memcpy(p.return_state().name, "LAYOUTS ", 9);
}

// Prints the return with the schedules in `mode` (Form 1040 in mode 1) to the
// laser data file; its pages, split at the form feeds.
std::vector<std::string> print_pages(PrintRig& t, char mode) {
  Program& p = *t.rig.program;
  Options& o = p.options();
  o.print_flags[1] = '1';
  o.print_flags[4] = mode;
  o.print_flags[9] = 'Y';   // to the laser data file
  o.print_flags[10] = 'N';  // not the laser-forms data
  o.print_flags[11] = '1';
  o.print_flags[12] = 'Y';
  PrintRun r(p.session(), nullptr);
  EXPECT_TRUE(r.print_return().is_done());
  return printed_pages(host_file(t.rig, "LAYOUTS.LDT"));
}

bool has(const std::string& page, const std::string& text) {
  return page.find(text) != std::string::npos;
}

// A distinct amount per field, printed as NN,NNN.NN: no one is part of another.
int32_t amount_for(auto f) { return 1000000 + 10101 * f; }
std::string amount_text(auto f) {
  const int32_t v = amount_for(f);
  std::string whole = std::to_string(v / 100);
  whole.insert(whole.size() - 3, ",");
  const int cents = v % 100;
  return whole + "." + (cents < 10 ? "0" : "") + std::to_string(cents);
}
// A distinct text per field that fits its width (at least 3).
std::string text_for(auto f, int width) {
  return (width < 4 ? "W" : "Q1") + std::string(f < 10 ? "0" : "") + std::to_string(f);
}

// A check box or answer set to a value, and the text its line then shows.
struct Mark {
  AnyField field;
  char value;
  const char* line;  // a label of the line in mode 1
  const char* want;  // what that line carries
};

struct FormCase {
  int type;
  std::span<const FieldSpec> fields;
  int pages;
  const char* title;                    // on the first page in modes 1 and 4
  const char* label;                    // a label that mode 2 leaves out
  std::vector<AnyField> printed_apart;  // amounts and texts tested by their own tests
  std::vector<AnyField> second_page;    // fields printed on page 2 (the rest on page 1)
  const char* name;                     // the proprietor's name and SSN
  const char* ssn;
  std::vector<Mark> marks;
};

// Each schedule with a distinct value on every line: in modes 1, 2 and 4 every
// value prints on its page with the proprietor's name and SSN; the title and
// the labels print in modes 1 and 4 only; no page passes 64 lines or 80 columns.
TEST(PrintIncomeLayoutsTest, EveryLineOfEachScheduleInEveryMode) {
  namespace a = fields::SchA;
  namespace b = fields::SchB;
  namespace c = fields::SchC;
  namespace f = fields::SchF;
  auto range = [](AnyField from, AnyField to) {
    std::vector<AnyField> v;
    for (int k = from.id; k <= to.id; ++k) v.push_back(k);
    return v;
  };
  const FormCase cases[] = {
      {a::kFormType,
       a::kFields,
       1,
       "Schedule A - Itemized Deductions",
       "Medical and dental expenses",
       // Line 21's entries go through the named values (three entries make a
       // statement); the sum of lines 5 and 6 is no line of the form.
       {a::kOtherExpense1Description, a::kOtherExpense1, a::kOtherExpense2Description,
        a::kOtherExpense2, a::kOtherExpense3Description, a::kOtherExpense3, a::kTaxesSubtotal},
       {},
       "JOHN Q & MARY A SMITH",
       "123-45-6789",
       {}},
      {b::kFormType,
       b::kFields,
       1,
       "Schedule B - Interest and Dividend Income",
       "Add the amounts on line 1",
       {},
       {},
       "JOHN Q & MARY A SMITH",
       "123-45-6789",
       {{b::kForeignAccount, 'Y', "other financial account)?", "[X]  [ ]"},
        {b::kForeignTrust, 'N', "3520-A", "[ ]  [X]"}}},
      {c::kFormType,
       c::kFields,
       2,
       "Profit or Loss From Business",
       "Gross receipts or sales",
       // With an allowable loss line 29 prints it in place of the net profit.
       {c::kNetProfit},
       range(c::kBeginningInventory, c::kEndingInventory),
       "MARY A SMITH",
       "987-65-4321",
       {{c::kAccountingMethod, '2', "Method of accounting", "(2) [X] Accrual"},
        {c::kInventoryMethod, '4', "Lower of cost", "(4) [X] Does not apply"},
        {c::kInventoryChange, 'N', "valuations of the inventory", "[ ]  [X]"},
        {c::kHomeOffice, 'Y', "office in your home", "[X]  [ ]"},
        {c::kMaterialParticipation, 'Y', "materially participate", "[X]  [ ]"},
        {c::kStartedIn1990, 'X', "started or acquired", "[X]"},
        {c::kStatutoryEmployee, 'X', "statutory employee", "[X]"},
        {c::kSomeNotAtRisk, 'X', "30b", "30b [X]"}}},
      {f::kFormType,
       f::kFields,
       2,
       "Profit or Loss From Farming",
       "bought for resale",
       {f::kNetProfit},
       range(f::kAccrualSales, f::kAccrualGrossIncome),
       "MARY A SMITH",
       "987-65-4321",
       {{f::kAccountingMethod, '2', "Accounting method", "[ ] Cash  [X] Accrual"},
        {f::kCccElection, 'Y', "CCC loans as income", "[X]  [ ]"},
        {f::kCropDeferral, 'X', "defer to 1991", "[X]"},
        {f::kAllAtRisk, 'X', "37a", "37a [X]"}}},
  };
  for (const FormCase& fc : cases) {
    for (const char mode : {'1', '2', '4'}) {
      SCOPED_TRACE(std::string(fields::kSchema[fc.type].name) + " mode " + mode);
      PrintRig t;
      ASSERT_TRUE(t.started);
      Program& p = *t.rig.program;
      name_return(p);
      ASSERT_GT(t.add(fc.type), 0);
      FormView v = p.forms().values().view(fc.type);
      // Line 0 of a per-person schedule is its owner: the spouse.
      if (fc.type == fields::SchC::kFormType || fc.type == fields::SchF::kFormType)
        v.set_ch(CharField{0}, '2');
      for (int k = 0; k < static_cast<int>(fc.fields.size()); ++k) {
        const uint8_t kind = fc.fields[static_cast<size_t>(k)].kind;
        if (std::ranges::count(fc.printed_apart, k, &AnyField::id) != 0) continue;
        if (kind == kKindDollar) v.set_amount(AmountField{k}, amount_for(k));
        if (kind == kKindA)
          v.set_text(TextField{k}, text_for(k, fc.fields[static_cast<size_t>(k)].width));
      }
      for (const Mark& mk : fc.marks) v.set_ch(CharField{mk.field.id}, mk.value);

      const std::vector<std::string> pages = print_pages(t, mode);
      ASSERT_EQ(pages.size(), static_cast<size_t>(kMainPages + fc.pages));
      auto page = [&](int n) -> const std::string& {
        return pages[static_cast<size_t>(kMainPages + n - 1)];
      };
      for (int k = 0; k < static_cast<int>(fc.fields.size()); ++k) {
        const uint8_t kind = fc.fields[static_cast<size_t>(k)].kind;
        if (kind != kKindDollar && kind != kKindA) continue;
        if (std::ranges::count(fc.printed_apart, k, &AnyField::id) != 0) continue;
        const int on = std::ranges::count(fc.second_page, k, &AnyField::id) != 0 ? 2 : 1;
        const std::string want = kind == kKindDollar
                                     ? amount_text(k)
                                     : text_for(k, fc.fields[static_cast<size_t>(k)].width);
        EXPECT_TRUE(has(page(on), want))
            << fc.fields[static_cast<size_t>(k)].name << " " << want << " on page " << on;
      }
      EXPECT_TRUE(has(page(1), fc.name));
      EXPECT_TRUE(has(page(1), fc.ssn));
      if (mode == '2') {
        EXPECT_FALSE(has(page(1), fc.label));
        EXPECT_FALSE(has(page(1), "1990"));
        // Each mark prints its X standing alone, and nothing else does.
        size_t marks = 0;
        for (int n = 1; n <= fc.pages; ++n) {
          const std::string& s = page(n);
          for (size_t i = 1; i + 1 < s.size(); ++i)
            if (s[i] == 'X' && std::isalnum(static_cast<unsigned char>(s[i - 1])) == 0 &&
                std::isalnum(static_cast<unsigned char>(s[i + 1])) == 0)
              ++marks;
        }
        EXPECT_EQ(marks, fc.marks.size());
      } else {
        EXPECT_TRUE(has(page(1), fc.title));
        EXPECT_TRUE(has(page(1), fc.label));
      }
      if (mode == '4') continue;  // tabs go out as carriage returns and blanks
      for (const Mark& mk : fc.marks) {
        if (mode == '2') break;
        bool found = false;
        for (const std::string& l : printed_lines(page(1)))
          if (has(l, mk.line)) found = found || has(l, mk.want);
        EXPECT_TRUE(found) << fc.fields[static_cast<size_t>(mk.field.id)].name;
      }
      for (int n = 1; n <= fc.pages; ++n) {
        const std::vector<std::string> lines = printed_lines(page(n));
        // 66 lines a page, two of them the laser printer's at the page start.
        EXPECT_LE(lines.size(), 64u) << "page " << n;
        for (const std::string& l : lines) EXPECT_LE(l.size(), 80u) << l;
      }
    }
  }
}

// The line of a page that holds `label`, or "" when none does.
std::string line_with(const std::string& page, const std::string& label) {
  for (const std::string& l : printed_lines(page))
    if (has(l, label)) return l;
  return "";
}

// Every Schedule C copy prints its own two pages: its copy number, its
// owner's name and SSN, its business and, on line 29, its profit or, with an
// allowable loss, that loss.
TEST(PrintIncomeLayoutsTest, EachScheduleCCopyPrintsItsOwnPages) {
  namespace c = fields::SchC;
  struct Copy {
    char owner;
    const char* business;
    int32_t profit;
    int32_t allowable;
    const char* name;
    const char* ssn;
    const char* line_29;
    const char* not_printed;  // the net loss that the allowable loss stands for
  } const copies[] = {
      {'1', "ACME TOOLS", 1234567, 0, "JOHN Q SMITH", "123-45-6789", "12,345.67", nullptr},
      {'2', "BRAVO BAKERY", -500000, -200000, "MARY A SMITH", "987-65-4321", "-2,000.00",
       "-5,000.00"},
  };
  PrintRig t;
  ASSERT_TRUE(t.started);
  Program& p = *t.rig.program;
  name_return(p);
  for (const Copy& cp : copies) {
    ASSERT_GT(t.add(c::kFormType), 0);
    FormView v = p.forms().values().view(c::kFormType);
    v.set_ch(c::kOwner, cp.owner);
    v.set_text(c::kBusinessName, cp.business);
    v.set_amount(c::kNetProfit, cp.profit);
    v.set_amount(c::kAllowableLoss, cp.allowable);
  }
  const std::vector<std::string> pages = print_pages(t, '1');
  ASSERT_EQ(pages.size(), static_cast<size_t>(kMainPages + 4));
  for (size_t k = 0; k < std::size(copies); ++k) {
    const Copy& cp = copies[k];
    SCOPED_TRACE(cp.business);
    const std::string& one = pages[kMainPages + 2 * k];
    const std::string& two = pages[kMainPages + 2 * k + 1];
    const std::string number = "( " + std::to_string(k + 1) + ")";
    EXPECT_TRUE(has(one, "SCHEDULE C " + number));
    EXPECT_TRUE(has(one, "Copy " + number + " attached to Form 1040, LINE 12"));
    EXPECT_TRUE(has(two, "Schedule C (Form 1040) 1990 " + number));
    for (const std::string* page : {&one, &two}) {
      EXPECT_TRUE(has(*page, cp.name));
      EXPECT_TRUE(has(*page, cp.ssn));
    }
    EXPECT_TRUE(has(one, cp.business));
    EXPECT_FALSE(has(one, copies[1 - k].business));
    EXPECT_TRUE(has(line_with(one, "If a loss, go on to 30"), cp.line_29));
    if (cp.not_printed != nullptr) {
      EXPECT_FALSE(has(one, cp.not_printed));
    }
  }
}

// Rows that print only as their entries call for them: Schedule A line 21's
// two rows for three entries, and Schedule B's subtotal rows.
TEST(PrintIncomeLayoutsTest, RowsThatFollowTheirEntries) {
  namespace a = fields::SchA;
  namespace b = fields::SchB;
  struct Entry {
    AmountField field;
    int32_t amount;
    AnyField text_field;  // its payer or description, -1 for none
    const char* text;
  };
  struct Case {
    const char* what;
    int type;
    std::vector<Entry> entries;
    // A line holding the first text holds the second.
    std::vector<std::pair<const char*, const char*>> rows;
    std::vector<const char*> absent;
  } const cases[] = {
      {"line 21, entries 1 and 3",
       a::kFormType,
       {{a::kOtherExpense1, 11111, a::kOtherExpense1Description, "UNION DUES"},
        {a::kOtherExpense3, 33333, a::kOtherExpense3Description, "SAFE BOX"}},
       {{"UNION DUES", "111.11"}, {"SAFE BOX", "333.33"}},
       {"See Statement"}},
      {"line 21, three entries",
       a::kFormType,
       {{a::kOtherExpense1, 11111, a::kOtherExpense1Description, "UNION DUES"},
        {a::kOtherExpense2, 22222, a::kOtherExpense2Description, "TAX ADVICE"},
        {a::kOtherExpense3, 33333, a::kOtherExpense3Description, "SAFE BOX"}},
       {{"See Statement", ""}},
       {"UNION DUES", "111.11", "222.22", "333.33"}},
      {"interest without subtractions",
       b::kFormType,
       {{b::kInterest1, 50000, b::kInterestPayer1, "FIRST BANK"}},
       {{"FIRST BANK", "500.00"}, {"Add the amounts on line 1", ""}},
       {"SUBTOTAL", "NOMINEE"}},
      {"dividends with a nominee distribution",
       b::kFormType,
       {{b::kDividends1, 70000, b::kDividendPayer1, "BIG FUND"},
        {b::kNomineeDividends, 10000, -1, ""}},
       {{"BIG FUND", "700.00"},
        {"DIVIDEND SUBTOTAL", "700.00"},
        {"NOMINEE DISTRIBUTION", "100.00"}},
       {"INTEREST SUBTOTAL"}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    PrintRig t;
    ASSERT_TRUE(t.started);
    Program& p = *t.rig.program;
    name_return(p);
    ASSERT_GT(t.add(k.type), 0);
    FormView v = p.forms().values().view(k.type);
    for (const Entry& e : k.entries) {
      v.set_amount(AmountField{e.field}, e.amount);
      if (e.text_field.id >= 0) v.set_text(TextField{e.text_field.id}, e.text);
    }
    if (k.type == b::kFormType) {
      // The computation keeps these; the subtotal codes read them.
      v.set_amount(b::kInterestSubtotal, v.amount(b::kInterest1));
      v.set_amount(b::kDividendsTotal, v.amount(b::kDividends1));
    }
    const std::vector<std::string> pages = print_pages(t, '1');
    ASSERT_GT(pages.size(), static_cast<size_t>(kMainPages));
    const std::string& page = pages[kMainPages];
    for (const auto& [label, want] : k.rows) {
      const std::string l = line_with(page, label);
      EXPECT_FALSE(l.empty()) << label;
      EXPECT_TRUE(has(l, want)) << l;
    }
    for (const char* text : k.absent) EXPECT_FALSE(has(page, text)) << text;
  }
}

}  // namespace
}  // namespace orvika
