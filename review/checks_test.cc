/*
 * Runs check_return on small returns built through CheckRig and looks up the findings by form
 * type, copy, field and severity. One test plants many faults in a single return, and others cover
 * status changes, a filled-in return, a new one and no return at all. The override test also
 * compares an image of memory taken before and after the check, since the check recalculates the
 * live return and has to restore it.
 */
#include "review/checks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "form_fields.h"
#include "review/test_check_return.h"

namespace orvika {
namespace {

namespace f = fields::F1040;
namespace w2 = fields::W2;
using Severity = Finding::Severity;

constexpr int k1040 = f::kFormType;
constexpr int kW2 = w2::kFormType;

using CheckRig = CheckReturn;

// Ignores the text and the instance index, so where two checks share a line and severity, a
// finding from either one satisfies it.
bool has(const std::vector<Finding>& found, int type, int copy, int field, Severity s) {
  return std::any_of(found.begin(), found.end(), [&](const Finding& x) {
    return x.type == type && x.copy == copy && x.field == field && x.severity == s;
  });
}

// The faults sit in one return and are checked in one run, so this also shows that findings for
// one copy do not hide those for another.
TEST(ChecksTest, EachFaultIsFoundAtItsLine) {
  namespace c = fields::SchC;
  namespace se = fields::SchSE;
  namespace s = fields::SalesSheet;
  CheckRig r;
  // Status 1 is not a joint return, which is what makes the spouse's W-2 below a fault.
  r.ch(0, k1040, f::kFilingStatus, '1');
  r.text(0, k1040, f::kSsn, "12345678");
  // 1.00 over the limit of 2,000.00.
  r.amount(0, k1040, f::kIraDeduction, 200100);
  r.text(0, k1040, f::kDep1Name, "OLLE");
  r.text(0, k1040, f::kDep1Months, "13");
  r.text(0, k1040, f::kDep2Name, "KAJ");
  // Marked under 2, so the second dependent needs no number; with relationship and months filled
  // in, the row is in order.
  r.ch(0, k1040, f::kDep2Under2, 'X');
  r.text(0, k1040, f::kDep2Relationship, "SON");
  r.text(0, k1040, f::kDep2Months, "12");
  const int w1 = r.attach(kW2);
  r.ch(w1, kW2, w2::kOwner, '2');
  // No wages are entered on this copy, so the withholding exceeds them.
  r.amount(w1, kW2, w2::kFederalWithheld, 3000000);
  r.amount(w1, kW2, w2::kAdvanceEic, 3 * 95300);
  const int w2i = r.attach(kW2);
  r.ch(w2i, kW2, w2::kOwner, '1');
  // Wages without withholding, so the withholding check stays silent for this copy. Its tax is far
  // below the yearly maximum, which leaves the rate as the one cause of a finding on box 11.
  r.amount(w2i, kW2, w2::kWages, 6000000);
  r.amount(w2i, kW2, w2::kSsWages, 1000000);
  r.amount(w2i, kW2, w2::kSsTax, 76501 + 1);  // a cent over 7.65%
  const int w3 = r.attach(kW2);
  r.ch(w3, kW2, w2::kOwner, '1');
  r.amount(w3, kW2, w2::kWages, 9000000);
  r.amount(w3, kW2, w2::kSsWages, 9000000);
  // One cent over the maximum. 7.65% of 90,000.00 is 6,885.00, so the rate check passes and the
  // finding can come only from the maximum.
  r.amount(w3, kW2, w2::kSsTax, 392446);
  const int sc = r.attach(c::kFormType);
  // Gives the copy a value, so it is not reported as empty and the business code is what it lacks.
  r.amount(sc, c::kFormType, c::kGrossReceipts, 100000);
  const int d = r.attach(fields::SchD::kFormType);
  ASSERT_GT(d, 0);
  const int sales = r.attach(s::kFormType);
  ASSERT_GT(sales, 0);
  // Row 1 has its dates in the wrong order but within 1990. Row 2 has them in the right order with
  // the sale in 1991, so each row sets off one of the two date checks.
  r.text(sales, s::kFormType, s::kRow1Acquired, "05/01/90");
  r.text(sales, s::kFormType, s::kRow1Sold, "04/01/90");
  r.text(sales, s::kFormType, s::kRow2Acquired, "01/01/88");
  r.text(sales, s::kFormType, s::kRow2Sold, "01/01/91");
  const int sched_se = r.attach(se::kFormType);
  // One cent under 400.00, entered on the short schedule's line, where the notice also stands.
  r.amount(sched_se, se::kFormType, se::kShortNetEarnings, 39999);
  r.attach(fields::SchF::kFormType);  // a copy with nothing in it

  const std::vector<Finding> found = r.check();
  struct Want {
    const char* what;
    int type, copy, field;
    Severity severity;
  } wants[] = {
      {"first name", k1040, 0, f::kFirstName.id, Severity::kProblem},
      {"last name", k1040, 0, f::kLastName.id, Severity::kProblem},
      {"SSN form", k1040, 0, f::kSsn.id, Severity::kProblem},
      {"IRA", k1040, 0, f::kIraDeduction.id, Severity::kProblem},
      {"dependent relationship", k1040, 0, f::kDep1Relationship.id, Severity::kProblem},
      {"dependent months", k1040, 0, f::kDep1Months.id, Severity::kProblem},
      {"dependent SSN", k1040, 0, f::kDep1Ssn.id, Severity::kProblem},
      {"spouse's W-2", kW2, 1, w2::kOwner.id, Severity::kProblem},
      {"withholding over wages", kW2, 1, w2::kFederalWithheld.id, Severity::kProblem},
      {"advance EIC", kW2, 1, w2::kAdvanceEic.id, Severity::kProblem},
      {"SS tax rate", kW2, 2, w2::kSsTax.id, Severity::kProblem},
      {"SS tax maximum", kW2, 3, w2::kSsTax.id, Severity::kProblem},
      {"business code", c::kFormType, 1, c::kBusinessCode.id, Severity::kProblem},
      {"sold before bought", s::kFormType, 1, s::kRow1Acquired.id, Severity::kProblem},
      {"sold after 1990", s::kFormType, 1, s::kRow2Sold.id, Severity::kProblem},
      {"SE under 400", se::kFormType, 1, se::kShortNetEarnings.id, Severity::kNotice},
      {"empty copy", fields::SchF::kFormType, 1, 0, Severity::kProblem},
  };
  // The name in each entry tells which expected finding is absent when the test fails.
  for (const Want& w : wants)
    EXPECT_TRUE(has(found, w.type, w.copy, w.field, w.severity)) << w.what;
  // What holds is not reported: the second dependent, the W-2 at 7.65%.
  EXPECT_FALSE(has(found, k1040, 0, f::kDep2Ssn.id, Severity::kProblem));
  // 12 is the highest number of months accepted.
  EXPECT_FALSE(has(found, k1040, 0, f::kDep2Months.id, Severity::kProblem));
  EXPECT_FALSE(has(found, kW2, 2, w2::kFederalWithheld.id, Severity::kProblem));
  EXPECT_FALSE(has(found, kW2, 3, w2::kFederalWithheld.id, Severity::kProblem));
  // Row 1 was sold in 1990, so its fault is reported at the acquired date and not here.
  EXPECT_FALSE(has(found, fields::SalesSheet::kFormType, 1, s::kRow1Sold.id, Severity::kProblem));
  // Form 1040 first, then the forms by print order; copies in turn.
  auto at = [&](int type, int copy) {
    return std::find_if(found.begin(), found.end(),
                        [&](const Finding& x) { return x.type == type && x.copy == copy; });
  };
  // Compares positions in the sorted list. A finding that is absent would give the end position,
  // but the loop above has already tested that these exist.
  EXPECT_LT(at(k1040, 0), at(c::kFormType, 1));
  EXPECT_LT(at(kW2, 1), at(kW2, 2));
  EXPECT_LT(at(kW2, 2), at(kW2, 3));
}

TEST(ChecksTest, JointAndStatusChecks) {
  CheckRig r;
  r.fill_clean();
  r.ch(0, k1040, f::kFilingStatus, '2');
  // Eleven characters, so the length test passes and the missing dash at position 3 is what fails.
  r.text(0, k1040, f::kSpouseSsn, "987654321AB");
  std::vector<Finding> found = r.check();
  EXPECT_TRUE(has(found, k1040, 0, f::kSpouseFirstName.id, Severity::kProblem));
  EXPECT_TRUE(has(found, k1040, 0, f::kSpouseSsn.id, Severity::kProblem));
  // A blank status is outside 1 to 5 and also neither 2 nor 3, so the status is reported and the
  // missing spouse's name no longer is.
  r.ch(0, k1040, f::kFilingStatus, ' ');
  found = r.check();
  EXPECT_TRUE(has(found, k1040, 0, f::kFilingStatus.id, Severity::kProblem));
  EXPECT_FALSE(has(found, k1040, 0, f::kSpouseFirstName.id, Severity::kProblem));
}

TEST(ChecksTest, CleanReturnHasNoProblems) {
  CheckRig r;
  r.fill_clean();
  const std::vector<Finding> found = r.check();
  EXPECT_EQ(count_problems(found), 0);
  // Stricter than the count above: a notice fails the test too, and its text is printed.
  for (const Finding& x : found) ADD_FAILURE() << x.type << " " << x.field << " " << x.text;
}

TEST(ChecksTest, EmptyNewReturnGivesShortList) {
  CheckRig r;
  const std::vector<Finding> found = r.check();
  EXPECT_GT(count_problems(found), 0);
  // The upper bound guards against blank dependent rows and sales rows being reported one by one.
  EXPECT_LE(found.size(), 6u);
  EXPECT_TRUE(has(found, k1040, 0, f::kSsn.id, Severity::kProblem));
  EXPECT_TRUE(has(found, k1040, 0, f::kFilingStatus.id, Severity::kProblem));
}

TEST(ChecksTest, NoReturnInMemoryGivesNothing) {
  CheckRig r;
  // With no return in memory, check_return leaves before it takes a snapshot.
  r.p().clear_return_storage();
  EXPECT_TRUE(r.check().empty());
}

// The bytes a check must leave as they were.
std::string memory_of(CheckRig& r) {
  // Joins everything into one string, so a single comparison covers the values, flags, held copies
  // and counts of all form types.
  ValueStore& v = r.p().forms().values();
  std::string out(reinterpret_cast<const char*>(v.main_record().data()), v.main_record().size());
  for (int t = 0; t < kFormTypes; ++t) {
    out.append(reinterpret_cast<const char*>(v.own(t).data()), v.own(t).size());
    out.append(reinterpret_cast<const char*>(v.flags(t).data()), v.flags(t).size());
    out += static_cast<char>(r.p().forms().type(t).held);
    out += static_cast<char>(r.p().forms().type(t).instances);
  }
  const ReturnState& ret = r.p().return_state();
  // Taken as raw bytes, so a change in any member shows without being named here.
  out.append(reinterpret_cast<const char*>(&ret.instances), sizeof ret.instances);
  out.append(reinterpret_cast<const char*>(&ret.summary), sizeof ret.summary);
  out += std::to_string(ret.changes);
  return out;
}

TEST(ChecksTest, OverriddenLineTellsTheCalculatedValueAndChangesNothing) {
  CheckRig r;
  r.fill_clean();
  const int32_t calculated = r.c().amount(k1040, f::kTaxableIncome);
  ASSERT_GT(calculated, 0);
  r.c().switch_to(0);
  // The stored value is 1,234.00 above the calculated one, so the notice can name the right figure
  // only if the check really recalculated the line.
  r.c().store_amount(k1040, f::kTaxableIncome, calculated + 123400);
  r.p().forms().values().view(k1040).set_flag(f::kTaxableIncome, 0x80);
  // The overridden line also holds on a W-2 held out of memory.
  const int w = r.p().store().instance_of_copy(kW2, 1);
  r.c().switch_to(w);
  // Only the flag is set and the wages keep their value, so this second override does not alter
  // the expected taxable income.
  r.p().forms().values().view(kW2).set_flag(w2::kWages, 0x80);
  // Recalculated with both overrides in place before the image is taken, so that the comparison
  // starts from a settled return.
  r.p().driver().recalculate_all();
  r.c().switch_to(0);
  const std::string before = memory_of(r);
  const int32_t shown = r.c().amount(k1040, f::kTaxableIncome);

  const std::vector<Finding> found = r.check();
  EXPECT_EQ(memory_of(r), before);
  // The override itself must survive: the line still shows the raised value, not the calculated
  // one.
  EXPECT_EQ(r.c().amount(k1040, f::kTaxableIncome), shown);
  const auto o = std::find_if(found.begin(), found.end(), [](const Finding& x) {
    return x.type == k1040 && x.field == f::kTaxableIncome.id;
  });
  ASSERT_NE(o, found.end());
  EXPECT_EQ(o->severity, Severity::kNotice);
  // The words before the amount and the full stop after it pin the whole figure, so a longer
  // number containing it would not match.
  EXPECT_NE(o->text.find("would give " + amount_text(calculated) + "."), std::string::npos)
      << o->text;
  EXPECT_TRUE(has(found, kW2, 1, w2::kWages.id, Severity::kNotice));
  // Overrides are notices and must not add to the problems.
  EXPECT_EQ(count_problems(found), 0);
  // And a second check finds the same.
  const std::vector<Finding> again = r.check();
  ASSERT_EQ(again.size(), found.size());
  // Compared position by position, so the order has to repeat as well as the texts.
  for (size_t k = 0; k < found.size(); ++k) EXPECT_EQ(again[k].text, found[k].text);
  EXPECT_EQ(memory_of(r), before);
}

// Covers a zero whole part, two commas with a minus sign, and cents of zero.
TEST(ChecksTest, AmountText) {
  EXPECT_EQ(amount_text(392445), "3,924.45");
  EXPECT_EQ(amount_text(5), "0.05");
  EXPECT_EQ(amount_text(-123456789), "-1,234,567.89");
  EXPECT_EQ(amount_text(100000), "1,000.00");
}

}  // namespace
}  // namespace orvika
