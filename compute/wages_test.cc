/*
 * Checks that the amounts entered on wage statements, dependents statements and supporting
 * statements end up in the copy summary block or on the Form 1040 lines they feed. Each test
 * builds a started program with a new return, attaches instances, stores values in them, then
 * either calls one compute function directly or runs the driver's recalculation, and reads the
 * results back. Calc works on the copy that is current for a form type, so a value must be stored,
 * computed and read after switching to the right instance. Amounts are whole cents, so 3000000 is
 * $30,000.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "app/test_rig.h"
#include "compute/computations.h"
#include "compute/summary_layout.h"
#include "editor/support.h"
#include "form_fields.h"

namespace orvika {
namespace {

namespace f = fields::F1040;
namespace w2 = fields::W2;
namespace w2p = fields::W2P;
namespace w2g = fields::W2G;
namespace dep = fields::Dependents;
namespace st = fields::Statement;
namespace f8814 = fields::F8814;
namespace f4797 = fields::F4797;

constexpr int k1040 = f::kFormType;
constexpr int kW2 = w2::kFormType;
constexpr int kW2P = w2p::kFormType;
constexpr int kW2G = w2g::kFormType;
constexpr int kDep = dep::kFormType;
constexpr int kStmt = st::kFormType;
constexpr int k8814 = f8814::kFormType;
constexpr int k4797 = f4797::kFormType;

// A new return of Form 1040 on a started program with its work file, so
// that forms with several copies can be switched.
struct ReturnRig {
  // The order matters: the program is started, the work file check completes, and only then is the
  // return prepared and its preference set. A failed EXPECT does not leave the constructor, so
  // tests assert on ready before they go on. Cents are kept unless a test turns whole dollars on.
  ReturnRig() {
    ready = rig.program->start_up();
    EXPECT_TRUE(ready);
    EXPECT_TRUE(rig.program->work_file_check('1').is_done());
    rig.program->prepare_new_return(1);
    whole_dollars(false);
  }
  Calc& c() { return rig.program->driver().calc(); }
  // The rounding preference is the first character of prefs. With 'Y' a statement total of 1350
  // reaches Form 1040 as 1400; with 'N' it arrives as 1350.
  void whole_dollars(bool on) { rig.program->options().prefs[0] = on ? 'Y' : 'N'; }
  // Gives back the instance number that the other helpers take. Instance 0 is the main form, which
  // is why tests require a result above 0.
  int attach(int t) { return rig.program->store().attach_automatically(t); }
  // Unlike attach, this names the parent instance and the line being supported, which
  // compute_statement later uses to find where its total goes.
  int add_under(int t, int parent, AnyField line) {
    return add_supporting_instance(rig.program->session(), t, parent, line.id);
  }
  // The store call names a form type and a field but no instance, so without the switch the value
  // would go into whichever copy was current. Instance i stays current afterwards, and several
  // tests rely on that when they call a compute function next.
  void put(int i, int t, auto field, int32_t v) {
    c().switch_to(i);
    c().store_amount(t, field, v);
  }
  void put_ch(int i, int t, auto field, char ch) {
    c().switch_to(i);
    c().store_ch(t, field, ch);
  }
  void put_text(int i, int t, auto field, const std::string& s, int width) {
    c().switch_to(i);
    c().store_text(t, field, s, width);
  }
  // Reading switches copies too, so a get on one instance changes which one a following direct c()
  // call sees.
  int32_t get(int i, int t, auto field) {
    c().switch_to(i);
    return c().amount(t, field);
  }
  // Returned by reference, so every read sees the block as it is now; a test that wants a snapshot
  // has to copy it.
  CopySummary& summary() { return rig.program->return_state().summary; }
  void recalculate_all() { rig.program->driver().recalculate_all(); }

  TestRig rig;
  bool ready = false;
};

using Lines = std::vector<std::pair<AmountField, int32_t>>;
using Slots = std::vector<std::pair<int, int32_t>>;
using Codes = std::vector<std::pair<int, char>>;

// Each case stores a few W-2 lines, computes the W-2 as a given copy number, and compares chosen
// elements of the summary block.
TEST(WagesTest, W2CopiesFillTheirRegionElements) {
  struct Case {
    const char* name;
    int copy;
    char owner;
    Lines lines;
    // Pairs of a byte offset in the summary block and the amount expected there. Amounts take four
    // bytes per copy, so copy 2 is at +4 and copy 4 at +12.
    Slots longs;
    // The same for one-byte codes, where copy 3 is at +2.
    Codes codes;
  };
  // Byte distance from copy 1's amount to copy 25's: (25 - 1) * 4 = 96.
  const int last = 24 * 4;  // copy 25
  const Case cases[] = {
      {"wages + amount added to wages, copy 1",
       1,
       '1',
       {{w2::kWages, 3000000}, {w2::kAddedToWages, 12345}},
       {{layout::kW2Wages, 3012345}},
       {{layout::kW2Owner, '1'}, {layout::kW2BenefitsFlag, ' '}}},
      {"social security wages + tips, tax, withholding, copy 2",
       2,
       '2',
       {{w2::kSsWages, 2000000},
        {w2::kSsTips, 50000},
        {w2::kSsTax, 156825},
        {w2::kFederalWithheld, 310000},
        {w2::kAdvanceEic, 4500},
        {w2::kDependentCare, 250000}},
       {{layout::kW2SocialSecurityWages + 4, 2050000},
        {layout::kW2SocialSecurityTax + 4, 156825},
        {layout::kW2FederalWithheld + 4, 310000},
        {layout::kW2AdvanceEic + 4, 4500},
        {layout::kW2DependentCare + 4, 250000},
        {layout::kW2SocialSecurityWages, 0}},  // copy 1 untouched
       {{layout::kW2Owner + 1, '2'}}},
      {"state and local withholding, both states and localities, copy 25",
       25,
       '1',
       {{w2::kState1Tax, 10000},
        {w2::kState2Tax, 2000},
        {w2::kLocal1Tax, 300},
        {w2::kLocal2Tax, 40},
        {w2::kState1Wages, 999999},
        {w2::kLocal1Wages, 999999}},
       {{layout::kW2StateLocalWithheld + last, 12340}, {layout::kW2AdvanceEic, 0}},
       {{layout::kW2Owner + 24, '1'}}},
      {"benefits above 0 set the flag",
       3,
       '1',
       {{w2::kFringeBenefits, 1}},
       {},
       {{layout::kW2BenefitsFlag + 2, 'Y'}}},
      {"benefits of 0 leave the flag blank",
       3,
       '1',
       {{w2::kFringeBenefits, 0}},
       {},
       {{layout::kW2BenefitsFlag + 2, ' '}}},
      {"negative benefits leave the flag blank",
       3,
       '1',
       {{w2::kFringeBenefits, -500}},
       {},
       {{layout::kW2BenefitsFlag + 2, ' '}}},
      {"sums beyond the amount range are held at its ends",
       4,
       '1',
       {{w2::kWages, INT32_MAX},
        {w2::kAddedToWages, 100},
        {w2::kSsWages, INT32_MIN},
        {w2::kSsTips, -1}},
       {{layout::kW2Wages + 12, INT32_MAX}, {layout::kW2SocialSecurityWages + 12, INT32_MIN}},
       {}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    // A new return for each case, so that lines stored by one case cannot add to the sums of the
    // next.
    ReturnRig r;
    ASSERT_TRUE(r.ready);
    // One attached W-2 is enough for any copy number: compute_w2 reads the current W-2 and uses
    // the copy number only to choose the elements it writes.
    const int i = r.attach(kW2);
    ASSERT_GT(i, 0);
    // Cleared after attaching, so that whatever is nonzero later was written by this case. A zero
    // byte also differs from the blank that a cleared code would hold, which makes the check on
    // the W-2P region below meaningful.
    r.summary().bytes.fill(0);
    r.put_ch(i, kW2, w2::kOwner, k.owner);
    for (const auto& [line, v] : k.lines) r.put(i, kW2, line, v);
    compute_w2(r.c(), k.copy);
    for (const auto& [at, v] : k.longs) EXPECT_EQ(r.summary().get_long(at), v) << "offset " << at;
    for (const auto& [at, ch] : k.codes) EXPECT_EQ(r.summary().get_char(at), ch) << "offset " << at;
    // Nothing of a W-2 reaches past its region into the W-2P one.
    EXPECT_EQ(r.summary().get_char(layout::kW2POwner), 0);
  }
}

// Fills the last W-2P element and the last W-2G element, then repeats each call with a copy number
// beyond the limit to show that the block stays as it was.
TEST(WagesTest, W2PAndW2GCopiesFillTheirRegionElements) {
  ReturnRig r;
  ASSERT_TRUE(r.ready);
  const int p = r.attach(kW2P);
  r.summary().bytes.fill(0);
  r.put_ch(p, kW2P, w2p::kOwner, '2');
  r.put_ch(p, kW2P, w2p::kDisability, 'Y');
  r.put(p, kW2P, w2p::kGross, 1200000);
  r.put(p, kW2P, w2p::kTaxable, 1100000);
  r.put(p, kW2P, w2p::kFederalWithheld, 90000);
  r.put(p, kW2P, w2p::kStateTax, 12000);
  compute_w2p(r.c(), 5);  // the last element
  // Zero-based element for copy 5: codes are at +4 and amounts at +16.
  const int e = 4;
  EXPECT_EQ(r.summary().get_char(layout::kW2POwner + e), '2');
  EXPECT_EQ(r.summary().get_char(layout::kW2PDisability + e), 'Y');
  EXPECT_EQ(r.summary().get_long(layout::kW2PGross + 4 * e), 1200000);
  EXPECT_EQ(r.summary().get_long(layout::kW2PTaxable + 4 * e), 1100000);
  EXPECT_EQ(r.summary().get_long(layout::kW2PFederalWithheld + 4 * e), 90000);
  EXPECT_EQ(r.summary().get_long(layout::kW2PStateWithheld + 4 * e), 12000);
  EXPECT_EQ(r.summary().get_long(layout::kW2GWinnings), 0);  // the next region
  // Copy numbers outside the region change nothing.
  const CopySummary before = r.summary();
  // Copy 6 would write past the W-2P elements and copy 0 would write before them, at index -1.
  // Both must return before touching anything, which the comparison of the whole block confirms.
  compute_w2p(r.c(), 6);
  compute_w2p(r.c(), 0);
  EXPECT_EQ(r.summary().bytes, before.bytes);

  const int g = r.attach(kW2G);
  r.put(g, kW2G, w2g::kGrossWinnings, 500000);
  r.put(g, kW2G, w2g::kFederalWithheld, 100000);
  r.put(g, kW2G, w2g::kStateTax, 25000);
  compute_w2g(r.c(), 3);
  // Copy 3 is two amounts on from copy 1, so +8.
  EXPECT_EQ(r.summary().get_long(layout::kW2GWinnings + 8), 500000);
  EXPECT_EQ(r.summary().get_long(layout::kW2GFederalWithheld + 8), 100000);
  EXPECT_EQ(r.summary().get_long(layout::kW2GStateWithheld + 8), 25000);
  EXPECT_EQ(r.summary().get_long(layout::kW2GWinnings), 0);
  const CopySummary after_g = r.summary();
  compute_w2g(r.c(), 4);
  EXPECT_EQ(r.summary().bytes, after_g.bytes);
}

// One dependents statement row: code and the months text.
struct Row {
  char code;
  const char* months;
  // The months after right alignment and zero filling: "5 " becomes " 5" and then "05". Two blanks
  // stay blank, since a zero is put in only when the second character is not blank.
  const char* months_after;
};

TEST(WagesTest, DependentsStatementCountsRowsAndTakesOverLine6c) {
  struct Case {
    const char* name;
    std::vector<Row> rows;  // rows 1.. of the statement; the rest stay blank
    int16_t lived_with, not_with, other;
  };
  // In the second case the codes 1, 2, 3, blank, X, 3 give counts of 1, 1 and 2: the blank and the
  // X are counted nowhere, yet their months are still aligned.
  const Case cases[] = {
      {"15 rows coded 1", std::vector<Row>(15, Row{'1', "12", "12"}), 15, 0, 0},
      {"codes 1, 2, 3, blank and others",
       {{'1', "5 ", "05"},
        {'2', " 7", "07"},
        {'3', "  ", "  "},
        {' ', "1 ", "01"},
        {'X', "11", "11"},
        {'3', "6 ", "06"}},
       1,
       1,
       2},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    ReturnRig r;
    ASSERT_TRUE(r.ready);
    // Form 1040's own rows hold something before the statement takes over.
    for (int row = 0; row < 6; ++row) {
      const int base = row * (f::kDep2Code - f::kDep1Code);
      r.c().store_ch(k1040, f::kDep1Code + base, '1');
      r.c().store_text(k1040, f::kDep1Name + base, "Child Name", 20);
      r.c().store_ch(k1040, f::kDep1Under2 + base, 'X');
      r.c().store_text(k1040, f::kDep1Ssn + base, "123-45-6789", 11);
      r.c().store_text(k1040, f::kDep1Relationship + base, "Son", 11);
      r.c().store_text(k1040, f::kDep1Months + base, "12", 2);
    }
    const int d = r.attach(kDep);
    ASSERT_GT(d, 0);
    // The statement's own distance between rows, taken from its own fields and kept apart from the
    // Form 1040 distance used above.
    const int step = dep::kDep2Code - dep::kDep1Code;
    for (size_t row = 0; row < k.rows.size(); ++row) {
      const int base = static_cast<int>(row) * step;
      r.put_ch(d, kDep, dep::kDep1Code + base, k.rows[row].code);
      r.put_text(d, kDep, dep::kDep1Months + base, k.rows[row].months, 2);
    }
    // However often it runs, the counts stay.
    for (int run = 0; run < 3; ++run) {
      // compute_dependents reads the current copy of the statement. Its counters start at zero on
      // each run and are stored rather than added, and months already in the form "05" come out
      // the same, so three runs must equal one.
      r.c().switch_to(d);
      compute_dependents(r.c());
    }
    EXPECT_EQ(r.c().count(k1040, f::kChildrenLivedWithYou), k.lived_with);
    EXPECT_EQ(r.c().count(k1040, f::kChildrenNotWithYou), k.not_with);
    EXPECT_EQ(r.c().count(k1040, f::kOtherDependents), k.other);
    for (size_t row = 0; row < k.rows.size(); ++row) {
      const int base = static_cast<int>(row) * step;
      EXPECT_EQ(r.c().text(kDep, dep::kDep1Months + base, 2), k.rows[row].months_after)
          << "row " << row + 1;
    }
    // Only "See Statement" is left of the six rows of Form 1040, and the
    // box that sends the reader to it is checked.
    EXPECT_EQ(r.c().text(k1040, f::kDep1Name, 20), "See Statement       ");
    EXPECT_EQ(r.c().ch(k1040, f::kMoreDependents), 'X');
    for (int row = 0; row < 6; ++row) {
      const int base = row * (f::kDep2Code - f::kDep1Code);
      SCOPED_TRACE("Form 1040 row " + std::to_string(row + 1));
      EXPECT_EQ(r.c().ch(k1040, f::kDep1Code + base), ' ');
      // The first row's name is left out because it holds the "See Statement" text.
      if (row > 0) {
        EXPECT_EQ(r.c().text(k1040, f::kDep1Name + base, 20), std::string(20, ' '));
      }
      EXPECT_EQ(r.c().ch(k1040, f::kDep1Under2 + base), ' ');
      EXPECT_EQ(r.c().text(k1040, f::kDep1Ssn + base, 11), std::string(11, ' '));
      EXPECT_EQ(r.c().text(k1040, f::kDep1Relationship + base, 11), std::string(11, ' '));
      EXPECT_EQ(r.c().text(k1040, f::kDep1Months + base, 2), "  ");
    }
  }
}

// The 45 amounts of a statement, in row order across its three groups.
AmountField amount_line(int n) {
  // Takes n from 0 to 44. For n = 16 the group is 1 and k is 1, so the field is one step after
  // kAmount16, which is the 17th amount.
  const int group = n / 15, k = n % 15;
  const AmountField first[] = {st::kAmount1, st::kAmount16, st::kAmount31};
  return first[group] + (st::kAmount2 - st::kAmount1) * k;
}

// Fills all 45 amounts, so a group that was skipped or counted twice would change the total, and
// checks both the statement's own total and the line on Form 1040.
TEST(WagesTest, StatementTotalReachesTheLineItSupports) {
  struct Case {
    const char* name;
    bool whole_dollars;
    int32_t each;   // every one of the 45 amounts
    int32_t total;  // field 1 of the statement
    int32_t line;   // Form 1040 line 22, other income entered
  };
  // 45 x 30 = 1350 cents, a half dollar that rounds away from zero in both directions: 1400 and
  // -1400. Only the carried amount is rounded; the statement's total keeps 1350. In the last case
  // the sum far exceeds 32 bits, so it is added up in 64 bits and then held at INT32_MAX.
  const Case cases[] = {
      {"45 x $0.30, whole dollars", true, 30, 1350, 1400},
      {"45 x $0.30, cents kept", false, 30, 1350, 1350},
      {"45 x -$0.30, whole dollars", true, -30, -1350, -1400},
      {"45 x the largest amount is held at the range", false, INT32_MAX, INT32_MAX, INT32_MAX},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    ReturnRig r;
    ASSERT_TRUE(r.ready);
    r.whole_dollars(k.whole_dollars);
    const int s = r.add_under(kStmt, 0, f::kOtherIncomeEntered);
    ASSERT_GT(s, 0);
    for (int n = 0; n < 45; ++n) r.put(s, kStmt, amount_line(n), k.each);
    r.c().switch_to(s);
    compute_statement(r.c(), s);
    EXPECT_EQ(r.c().amount(kStmt, st::kTotal), k.total);
    EXPECT_EQ(r.c().amount(k1040, f::kOtherIncomeEntered), k.line);
    // The statement is the loaded and current form again.
    EXPECT_EQ(r.rig.program->forms().loaded_form(), kStmt);
    // To store the total, compute_statement loads Form 1040 and switches to it, so it has to load
    // the statement and switch back before it returns.
    EXPECT_EQ(r.rig.program->forms().type(kStmt).held, s);
  }
}

TEST(WagesTest, StatementWithinAStatementKeepsItsCents) {
  ReturnRig r;
  ASSERT_TRUE(r.ready);
  // Whole dollars must be on for this test to show anything: were the inner total rounded, 2025
  // would become 2000 and the outer total 7275 instead of 7300.
  r.whole_dollars(true);
  const int outer = r.add_under(kStmt, 0, f::kOtherIncomeEntered);
  ASSERT_GT(outer, 0);
  r.c().switch_to(outer);
  const int inner = r.add_under(kStmt, outer, amount_line(16));  // line 17 of the outer one
  ASSERT_GT(inner, 0);
  r.put(inner, kStmt, amount_line(0), 1025);   // $10.25
  r.put(inner, kStmt, amount_line(44), 1000);  // $10.00, the last amount
  r.put(outer, kStmt, amount_line(0), 5050);   // $50.50
  r.put(outer, kStmt, amount_line(15), 125);   // $1.25, in the second group
  r.put(outer, kStmt, amount_line(30), 100);   // $1.00, in the third group

  // The chain from the inner statement: inner, outer, Form 1040.
  r.rig.program->driver().recalculate_chain(inner);
  // inner total 10.25 + 10.00 = 20.25, carried with its cents
  EXPECT_EQ(r.get(inner, kStmt, st::kTotal), 2025);
  EXPECT_EQ(r.get(outer, kStmt, amount_line(16)), 2025);
  // outer total 50.50 + 1.25 + 1.00 + 20.25 = 73.00; the amounts of the
  // other copy stayed its own through the switches
  EXPECT_EQ(r.get(outer, kStmt, st::kTotal), 7300);
  // Both copies use this same field, with 5050 in one and 1025 in the other, so a switch that
  // mixed up their values would show here.
  EXPECT_EQ(r.get(outer, kStmt, amount_line(0)), 5050);
  EXPECT_EQ(r.get(inner, kStmt, amount_line(0)), 1025);
}

TEST(WagesTest, StatementOnATextLineLeavesTheLineAlone) {
  ReturnRig r;
  ASSERT_TRUE(r.ready);
  r.c().store_text(k1040, f::kOtherIncomeType, "Prizes", 15);
  const int s = r.add_under(kStmt, 0, f::kOtherIncomeType);
  ASSERT_GT(s, 0);
  // All four bytes of this amount are nonzero, so writing it over the text line would visibly
  // damage "Prizes". The statement's own total is still stored; only the carry to the parent line
  // is left out, because that line's kind does not hold an amount.
  r.put(s, kStmt, amount_line(0), 0x41414141);
  r.c().switch_to(s);
  compute_statement(r.c(), s);
  EXPECT_EQ(r.c().amount(kStmt, st::kTotal), 0x41414141);
  EXPECT_EQ(r.c().text(k1040, f::kOtherIncomeType, 15), "Prizes         ");
}

TEST(WagesTest, Form8814AndForm4797LinesReachTheirSlots) {
  ReturnRig r;
  ASSERT_TRUE(r.ready);
  // Three children's forms; copy k has line 5 of k x $1,000 and a tax of
  // k x $100.
  int copies[3];
  for (int k = 0; k < 3; ++k) {
    copies[k] = r.attach(k8814);
    ASSERT_GT(copies[k], 0);
  }
  for (int k = 0; k < 3; ++k) {
    r.put(copies[k], k8814, f8814::kLine22Amount, 100000 * (k + 1));
    r.put(copies[k], k8814, f8814::kTax, 10000 * (k + 1));
  }
  const int sales = r.attach(k4797);
  ASSERT_GT(sales, 0);
  r.put(sales, k4797, f4797::kScheduleDGain, 765432);
  // Storing a value does not update the summary block by itself; the recalculation passes each
  // copy's lines to its slots.
  r.recalculate_all();
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(r.summary().get_long(layout::kF8814Income + 4 * k), 100000 * (k + 1)) << k;
    EXPECT_EQ(r.summary().get_long(layout::kF8814Tax + 4 * k), 10000 * (k + 1)) << k;
  }
  EXPECT_EQ(r.summary().get_long(layout::kF8814Income + 12), 0);
  EXPECT_EQ(r.summary().get_long(layout::kF4797ScheduleDGain), 765432);

  // Editing copy 2 and recalculating its chain refreshes only its slots.
  r.put(copies[1], k8814, f8814::kTax, 12345);
  // Copies 1 and 3 keep 10000 and 30000, so the slot written must be the one that belongs to the
  // edited copy.
  r.rig.program->driver().recalculate_chain(copies[1]);
  EXPECT_EQ(r.summary().get_long(layout::kF8814Tax + 4), 12345);
  EXPECT_EQ(r.summary().get_long(layout::kF8814Tax), 10000);
  EXPECT_EQ(r.summary().get_long(layout::kF8814Tax + 8), 30000);

  // The forms keep line flags of their own: selecting one after Form 1040
  // must not leave Form 1040's flags under its lines.
  Forms& forms = r.rig.program->forms();
  for (int t : {k8814, k4797}) {
    // Form 1040 is selected first on each turn so that its flags are the ones in place beforehand.
    // The null check comes before the comparison, which would otherwise also pass if both pointers
    // were null.
    forms.select_form_type(k1040);
    forms.select_form_type(t);
    ASSERT_NE(forms.type_flags(t), nullptr) << t;
    EXPECT_EQ(forms.line_flags(), forms.type_flags(t)) << t;
  }
}

// A whole return: three W-2s, a W-2G, two Form 8814s, a statement on line
// 22 and a dependents statement, through the instance table.
TEST(WagesTest, WholeReturnCarriesStatementsToForm1040) {
  ReturnRig r;
  ASSERT_TRUE(r.ready);
  r.whole_dollars(true);
  r.c().store_ch(k1040, f::kFilingStatus, '2');
  // The spouse's two W-2s are attached before the taxpayer's, so the split of wages has to follow
  // the owner code and not the order of the copies.
  const int w_spouse1 = r.attach(kW2);
  const int w_spouse2 = r.attach(kW2);
  const int w_you = r.attach(kW2);
  r.put_ch(w_spouse1, kW2, w2::kOwner, '2');
  r.put(w_spouse1, kW2, w2::kWages, 1000000);
  r.put(w_spouse1, kW2, w2::kFederalWithheld, 100000);
  r.put_ch(w_spouse2, kW2, w2::kOwner, '2');
  r.put(w_spouse2, kW2, w2::kWages, 500000);
  r.put(w_spouse2, kW2, w2::kAddedToWages, 25000);
  r.put_ch(w_you, kW2, w2::kOwner, '1');
  r.put(w_you, kW2, w2::kWages, 3000000);
  r.put(w_you, kW2, w2::kFederalWithheld, 400000);
  const int g = r.attach(kW2G);
  r.put(g, kW2G, w2g::kGrossWinnings, 150000);
  r.put(g, kW2G, w2g::kFederalWithheld, 30000);
  const int c1 = r.attach(k8814), c2 = r.attach(k8814);
  r.put(c1, k8814, f8814::kLine22Amount, 60000);
  r.put(c1, k8814, f8814::kTax, 7500);
  r.put(c2, k8814, f8814::kLine22Amount, 20000);
  r.put(c2, k8814, f8814::kTax, 3000);
  const int s = r.add_under(kStmt, 0, f::kOtherIncomeEntered);
  for (int n = 0; n < 45; ++n) r.put(s, kStmt, amount_line(n), 30);
  const int d = r.attach(kDep);
  // Seven rows, one more than Form 1040 has room for: the first five are coded 1 and the last two
  // 3.
  for (int row = 0; row < 7; ++row)
    r.put_ch(d, kDep, dep::kDep1Code + row * (dep::kDep2Code - dep::kDep1Code),
             row < 5 ? '1' : '3');
  // Nothing was computed while the values were stored, so this one pass has to carry every form's
  // amounts through to Form 1040.
  r.recalculate_all();

  // line 7: taxpayer's W-2 wages 30,000; spouse's 10,000 + 5,000 + 250 added
  EXPECT_EQ(r.c().amount(k1040, f::kTaxpayerWages), 3000000);
  EXPECT_EQ(r.c().amount(k1040, f::kSpouseWages), 1525000);
  EXPECT_EQ(r.c().amount(k1040, f::kWages), 4525000);
  // line 22: statement 45 x 0.30 = 13.50, rounded to 14; W-2G 1,500;
  // Form 8814 600 + 200 = 800; other income 14 + 1,500 + 800 = 2,314
  EXPECT_EQ(r.c().amount(k1040, f::kOtherIncomeEntered), 1400);
  EXPECT_EQ(r.c().amount(k1040, f::kGamblingWinnings), 150000);
  EXPECT_EQ(r.c().amount(k1040, f::kForm8814Income), 80000);
  EXPECT_EQ(r.c().amount(k1040, f::kOtherIncome), 231400);
  // line 38: Form 8814 tax 75 + 30 = 105
  EXPECT_EQ(r.c().amount(k1040, f::kForm8814Tax), 10500);
  // line 53: withheld 1,000 + 4,000 (W-2s) + 300 (W-2G) = 5,300
  EXPECT_EQ(r.c().amount(k1040, f::kTaxWithheld), 530000);
  // line 6c from the statement: 5 children at home, 2 other dependents
  EXPECT_EQ(r.c().count(k1040, f::kChildrenLivedWithYou), 5);
  EXPECT_EQ(r.c().count(k1040, f::kOtherDependents), 2);
  EXPECT_EQ(r.c().text(k1040, f::kDep1Name, 20), "See Statement       ");
}

}  // namespace
}  // namespace orvika
