/*
 * Checks the named print values against a value store filled by hand, with no layout or print run.
 * The Codes fixture owns the store, options, record and FieldCodes, and its value() builds a fresh
 * context for each question. Because the FieldCodes object lives as long as the fixture, tests can
 * check what one question leaves behind for the next. Most expected texts include their padding,
 * since the width is part of what is printed.
 */
#include "print/field_codes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/layout_language.h"
#include "form_fields.h"

namespace orvika {
namespace {

namespace m = fields::F1040;
namespace sa = fields::SchA;
namespace sb = fields::SchB;

// The real forms' layouts, no program: the codes read values only.
struct Codes {
  Codes() {
    values.install_schema(fields::kSchema);
    // All form types start cleared, so a test sets just the lines it is about and the rest read as
    // empty.
    for (int t = 0; t < kFormTypes; ++t) values.clear(t);
    set_default_options(options, "C:\\");
  }
  FormView main() { return values.view(m::kFormType); }
  // Asks one code as a layout would. form_type is the form being printed, which matters to C1 and
  // C2; bytes stands for the layout text after the name.
  std::string value(std::string_view name, int form_type = m::kFormType,
                    std::vector<int> bytes = {}) {
    size_t next = 0;
    FieldCodeContext c;
    c.values = &values;
    c.form_type = form_type;
    c.record = &record;
    c.options = &options;
    c.whole_dollars = whole_dollars;
    c.list_name = [](int t) { return t == m::kFormType ? std::string("Form 1040") : "?"; };
    // Gives the bytes in order and then -1, as at the end of a layout. The references to next and
    // bytes hold because the context does not outlive this call.
    c.next_byte = [&] { return next < bytes.size() ? bytes[next++] : -1; };
    return codes.value(name, c);
  }

  ValueStore values;
  Options options;
  InstanceRecord record;
  // Kept across value() calls: names, tab stops and the "See Statement" flag carry over.
  FieldCodes codes;
  bool whole_dollars = false;
};

TEST(FieldCodesTest, NameTexts) {
  struct Case {
    const char* spouse_last;
    char status;
    const char* joint;
    const char* spouse;
  } const cases[] = {
      {"", '2', "JOHN Q & MARY SMITH", "MARY SMITH"},
      {"JONES", '2', "JOHN Q SMITH & MARY JONES", "MARY JONES"},
      {"SMITH", '2', "JOHN Q & MARY SMITH", "MARY SMITH"},
      // Not joint: a single blank as the spouse's name, spouse fields or not.
      {"JONES", '1', "JOHN Q SMITH & MARY JONES", " "},
  };
  // A new fixture for each case, so no name or status is left from the one before.
  for (const Case& k : cases) {
    Codes c;
    c.main().set_text(m::kFirstName, "JOHN Q");
    c.main().set_text(m::kLastName, "SMITH");
    c.main().set_text(m::kSpouseFirstName, "MARY");
    c.main().set_text(m::kSpouseLastName, k.spouse_last);
    c.main().set_ch(m::kFilingStatus, k.status);
    // Must come after the lines are set, as the three name codes return what this call stored.
    c.codes.build_name_texts(c.values);
    EXPECT_EQ(c.value("NAME"), k.joint) << k.spouse_last << k.status;
    EXPECT_EQ(c.value("YNAME"), "JOHN Q SMITH");
    EXPECT_EQ(c.value("SNAME"), k.spouse) << k.spouse_last << k.status;
  }

  // Without a spouse first name the joint line is just the taxpayer's name, with no "&".
  Codes alone;
  alone.main().set_text(m::kFirstName, "ANN");
  alone.main().set_text(m::kLastName, "LEE");
  alone.codes.build_name_texts(alone.values);
  EXPECT_EQ(alone.value("NAME"), "ANN LEE");

  // The joint line is cut to 52 characters.
  Codes longer;
  longer.main().set_text(m::kFirstName, std::string(25, 'A'));
  longer.main().set_text(m::kLastName, std::string(20, 'B'));
  longer.main().set_text(m::kSpouseFirstName, std::string(25, 'C'));
  longer.main().set_text(m::kSpouseLastName, std::string(20, 'D'));
  longer.codes.build_name_texts(longer.values);
  // Exactly 52, not at most 52, shows that the joined names were long enough to reach the cut.
  EXPECT_EQ(longer.value("NAME").size(), 52u);
}

TEST(FieldCodesTest, AddressIdentificationAndUnknownNames) {
  Codes c;
  c.main().set_text(m::kCity, "FAIRVIEW");
  c.main().set_text(m::kState, "OH");
  c.main().set_text(m::kZip, "44101");
  c.main().set_text(m::kSsn, "123-45-6789");
  c.main().set_text(m::kSpouseSsn, "987-65-4321");
  // CITY trims the city but not the ZIP code, whose field keeps its five trailing blanks. CTY
  // below is not trimmed at all.
  EXPECT_EQ(c.value("CITY"), "FAIRVIEW, OH   44101     ");
  EXPECT_EQ(c.value("CTY"), "FAIRVIEW" + std::string(17, ' '));
  EXPECT_EQ(c.value("SSN"), "123-45-6789");
  EXPECT_EQ(c.value("SS2"), "987-65-4321");
  EXPECT_EQ(c.value("city"), "        ");  // case matters
  EXPECT_EQ(c.value("NOSUCH"), "        ");

  // C1 and C2 follow the owner code on line 0 of the form being printed.
  namespace w2 = fields::W2;
  c.main().set_text(m::kFirstName, "JOHN");
  c.main().set_text(m::kLastName, "SMITH");
  c.main().set_text(m::kSpouseFirstName, "MARY");
  c.main().set_ch(m::kFilingStatus, '2');
  // C1 returns the stored name texts, so they are built again for the new names. The numbers of C2
  // are read directly and need no such step.
  c.codes.build_name_texts(c.values);
  const struct {
    char owner;
    const char* c1;
    const char* c2;
  } owners[] = {{'1', "JOHN SMITH", "123-45-6789"},
                {'2', "MARY SMITH", "987-65-4321"},
                {' ', "        ", "        "}};
  for (const auto& o : owners) {
    // The owner goes on the W-2, and the calls below pass that form's type so that C1 and C2 look
    // there. The last case, a blank owner, gives eight blanks for both.
    c.values.view(w2::kFormType).set_ch(w2::kOwner, o.owner);
    EXPECT_EQ(c.value("C1", w2::kFormType), o.c1) << o.owner;
    EXPECT_EQ(c.value("C2", w2::kFormType), o.c2) << o.owner;
  }
}

// The compiler's table of named values and the codes agree: the names it
// gives no room on the line are the row tables, which the print run places.
TEST(FieldCodesTest, TheTableNamesAreTheRowCodes) {
  Codes c;
  for (const LayoutNamedValue& v : kLayoutNamedValues) {
    // Becomes true only when value found no code of its own for the name. That must hold for the
    // names of width 0 and for no others.
    bool asked = false;
    FieldCodeContext k;
    k.values = &c.values;
    k.form_type = m::kFormType;
    k.record = &c.record;
    // Needed here: without options the P names would reach the hook as well and the comparison
    // would fail for those that have a width.
    k.options = &c.options;
    k.list_name = [](int) { return std::string("Form 1040"); };
    // The tab-stop names find no digits, leave their stops alone and still return before the hook.
    k.next_byte = [] { return -1; };
    k.rows = [&](std::string_view) -> std::optional<std::string> {
      asked = true;
      return "";
    };
    // The text is not looked at; what counts is whether the hook was asked.
    c.codes.value(v.name, k);
    EXPECT_EQ(asked, v.width == 0) << v.name;
  }
}

TEST(FieldCodesTest, Line22Description) {
  struct Case {
    int32_t other, gambling, f8814;
    const char* want;
  } const cases[] = {
      {0, 0, 0, "JURY DUTY      "},   {0, 500, 0, "See W-2G"},
      {0, 0, 500, "See Form 8814"},   {100, 500, 0, "See Statement"},
      {0, 500, 500, "See Statement"}, {100, 0, 0, "JURY DUTY      "},
  };
  // The cases cover no amount, each source alone and two pairs. With other income alone, or
  // nothing at all, the typed description prints.
  for (const Case& k : cases) {
    Codes c;
    c.main().set_text(m::kOtherIncomeType, "JURY DUTY");
    c.main().set_amount(m::kOtherIncomeEntered, k.other);
    c.main().set_amount(m::kGamblingWinnings, k.gambling);
    c.main().set_amount(m::kForm8814Income, k.f8814);
    const std::string got = c.value("Z1");
    // Compares the beginning only, as the description comes back padded to the width of its field.
    EXPECT_EQ(got.substr(0, std::strlen(k.want)), k.want) << k.other << k.gambling << k.f8814;
  }
}

TEST(FieldCodesTest, ScheduleALine21) {
  Codes c;
  FormView a = c.values.view(sa::kFormType);
  a.set_text(sa::kOtherExpense1Description, "SAFE DEPOSIT");
  a.set_text(sa::kOtherExpense2Description, "TAX ADVICE");
  a.set_text(sa::kOtherExpense3Description, "UNION DUES");
  // Entry 2 stays without an amount though it has a description, so the second row must pass over
  // it and show entry 3.
  a.set_amount(sa::kOtherExpense1, 10000);
  a.set_amount(sa::kOtherExpense3, 30000);
  // Entries 1 and 3: both on the two rows.
  EXPECT_EQ(c.value("A1", sa::kFormType).substr(0, 12), "SAFE DEPOSIT");
  // 10000 cents, padded on the left to eleven characters.
  EXPECT_EQ(c.value("A2", sa::kFormType), "     100.00");
  EXPECT_EQ(c.value("A3", sa::kFormType).substr(0, 10), "UNION DUES");
  EXPECT_EQ(c.value("A4", sa::kFormType), "     300.00");
  // All three: "See Statement" and the other codes empty.
  a.set_amount(sa::kOtherExpense2, 20000);
  // A1 is asked again first, since this call sets the flag that empties A2 to A4 in the loop
  // below.
  EXPECT_EQ(c.value("A1", sa::kFormType), "See Statement");
  for (const char* n : {"A2", "A3", "A4"}) EXPECT_EQ(c.value(n, sa::kFormType), "") << n;
}

TEST(FieldCodesTest, ScheduleBSubtotalsAndNetProfit) {
  Codes c;
  FormView b = c.values.view(sb::kFormType);
  b.set_amount(sb::kInterestSubtotal, 123456);
  // A subtotal alone prints nothing: the labels and amounts wait for an adjustment. The form type
  // passed is Form 1040, yet the codes read Schedule B.
  for (const char* n : {"B1", "B2", "B3", "B7", "B8", "B9"}) EXPECT_EQ(c.value(n), "") << n;
  // One adjustment brings up the interest subtotal and its own label, while B3, for another
  // adjustment, stays empty.
  b.set_amount(sb::kAccruedInterest, 100);
  EXPECT_EQ(c.value("B1"), "    INTEREST SUBTOTAL         ");
  EXPECT_EQ(c.value("B2"), "   1,234.56");
  EXPECT_EQ(c.value("B3"), "");
  EXPECT_EQ(c.value("B4"), "     ACCRUED INTEREST         ");
  // A single cent is enough to count as above zero.
  b.set_amount(sb::kNomineeDividends, 1);
  b.set_amount(sb::kDividendsTotal, 5000);
  EXPECT_EQ(c.value("B7"), "    DIVIDEND SUBTOTAL         ");
  EXPECT_EQ(c.value("B8"), "      50.00");
  EXPECT_EQ(c.value("B9"), "     NOMINEE DISTRIBUTION     ");

  namespace sc = fields::SchC;
  FormView cv = c.values.view(sc::kFormType);
  cv.set_amount(sc::kNetProfit, -500000);
  EXPECT_EQ(c.value("C3"), "  -5,000.00");
  // The allowable loss now takes the place of the net result, which is still -5,000.00 in the
  // store.
  cv.set_amount(sc::kAllowableLoss, -300000);
  EXPECT_EQ(c.value("C3"), "  -3,000.00");
  c.whole_dollars = true;
  EXPECT_EQ(c.value("C3"), "  -3,000.");
}

TEST(FieldCodesTest, TabStopsSupportAndPreparer) {
  Codes c;
  EXPECT_EQ(c.value("TABC", m::kFormType, {'4', '5'}), "");
  // 45 in the layout counts from 1, so the stop is 44. The second pair, 01, gives 0, the leftmost
  // column.
  EXPECT_EQ(c.codes.tab('C'), 44);
  EXPECT_EQ(c.value("TABA", m::kFormType, {'0', '1'}), "");
  EXPECT_EQ(c.codes.tab('A'), 0);

  c.record.parent_type = m::kFormType;
  // Four bytes take in the closing NUL. The blank after 7a is part of the label and shows up in
  // the SUPP text below.
  std::memcpy(c.record.parent_label, "7a ", 4);
  c.record.copy = 3;
  c.record.parent_copy = 1;
  EXPECT_EQ(c.value("SUPP"), "Form 1040, LINE 7a ");
  EXPECT_EQ(c.value("C0"), "( 3)");
  EXPECT_EQ(c.value("S0"), "(1)");

  std::strcpy(c.options.prep_name, "PAT PREPARER");
  std::strcpy(c.options.firm_name, "LEDGER & CO");
  // Only the first character of the answer is tested: N prints the firm in P3 and no X in P1, Y
  // the preparer and an X. P9 gives the preparer's name either way.
  c.options.self_employed[0] = 'N';
  EXPECT_EQ(c.value("P1"), "");
  EXPECT_EQ(c.value("P3"), "LEDGER & CO");
  EXPECT_EQ(c.value("P9"), "PAT PREPARER");
  c.options.self_employed[0] = 'Y';
  EXPECT_EQ(c.value("P1"), "X");
  EXPECT_EQ(c.value("P3"), "PAT PREPARER");
}

TEST(FieldCodesTest, EarnedIncomeCreditWords) {
  Codes c;
  c.main().set_ch(m::kEicAnswer, 'N');
  // Mixed case on purpose: the note is matched without regard to case, and the code prints its own
  // capitals.
  c.main().set_text(m::kEicNote, "nEi");
  EXPECT_EQ(c.value("EIC"), "NO");
  EXPECT_EQ(c.value("NEI"), "NEI");
  EXPECT_EQ(c.value("EICHLD"), "");
  // The same fixture goes on without rebuilding anything, because these codes read Form 1040 at
  // each call.
  c.main().set_ch(m::kEicAnswer, 'Y');
  c.main().set_text(m::kEicNote, "2 CHILDREN");
  EXPECT_EQ(c.value("EIC"), "");
  EXPECT_EQ(c.value("NEI"), "");
  // A note that is not NEI goes to EICHLD as typed, padding included, hence the comparison of its
  // first ten characters.
  EXPECT_EQ(c.value("EICHLD").substr(0, 10), "2 CHILDREN");
}

}  // namespace
}  // namespace orvika
