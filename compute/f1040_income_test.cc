/*
 * Checks the income half of the Form 1040 computation by comparing lines and totals with amounts
 * worked out by hand. A test starts a program with a new return, puts amounts into form lines and
 * into the summary regions that other forms would fill, runs the computation, and reads the lines
 * back. Amounts are integers in cents, so 325000 is $3,250.00. Region slots and attached copies
 * must agree, because the computation goes by the copies that are attached. The last two tests
 * type W-2 forms instead and let the driver's full recalculation fill the regions itself.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "compute/computations.h"
#include "compute/compute_rig.h"
#include "compute/f1040_constants.h"
#include "compute/summary_layout.h"
#include "form_fields.h"

namespace orvika {
namespace {

namespace F = fields::F1040;
constexpr int kT = F::kFormType;

// A started program with a new return; the tests fill lines and copy
// summary regions by hand and run the first half of Form 1040.
struct IncomeRig {
  // The order matters: the program is started first, then the work file is made ready, and the
  // return is prepared last, so a test begins with nothing typed and no forms attached by the rig.
  IncomeRig() {
    EXPECT_TRUE(rig.program->start_up());
    EXPECT_TRUE(rig.program->work_file_check('1').is_done());  // copies beyond the first go there
    rig.program->prepare_new_return(1);
  }
  Calc& c() { return rig.program->driver().calc(); }
  CopySummary& s() { return rig.program->return_state().summary; }
  F1040Values& v() { return c().f1040; }
  // Attaches one more copy of form type t and returns its instance number, which indexes the
  // instance table and can be passed to context_switch. The new copy becomes the one that
  // store_amount and amount address for that type.
  int add(int t) { return rig.program->store().attach_automatically(t); }
  void set(auto f, int32_t value) { c().store_amount(kT, f, value); }
  void set_ch(auto f, char ch) { c().store_ch(kT, f, ch); }
  int32_t get(auto f) { return c().amount(kT, f); }
  std::string text(auto f, int width) { return c().text(kT, f, width); }
  // One flag byte per field of Form 1040. The tests use 0x80 for a line the user has overridden,
  // and a small number for the instance of the form or statement attached to the line. The
  // reference is writable, so a test can set either state directly.
  uint8_t& flag(AnyField f) { return rig.program->forms().type_flags(kT)[f.id]; }
  // Both parts are needed: without the flag the next run would replace the value with its own
  // result.
  void override_line(auto f, int32_t value) {
    flag(f) = 0x80;
    set(f, value);
  }
  // Runs the income computation by itself. W-2 or Schedule C fields are not turned into region
  // values here, so a test has to fill those regions before the call.
  void run() { compute_f1040_income(c()); }

  // One W-2 of the region, element k.
  struct W2 {
    // Tests initialize these by position: owner, wages, social security tax, withholding, benefits
    // flag, dependent care, advance EIC. A new member in the middle would silently shift the
    // amounts in the existing tables.
    char owner = '1';
    int32_t wages = 0, ss_tax = 0, withheld = 0, benefits_flag = 0, care = 0, advance_eic = 0;
  };
  // Attaches one W-2 per element and writes its figures to the region slot of the same index.
  // Indexes start at 0 on each call, so a second call on the same rig would overwrite the first
  // slots while the number of copies went on growing. Call it once per rig.
  void add_w2s(const std::vector<W2>& w2s) {
    for (size_t k = 0; k < w2s.size(); ++k) {
      add(fields::W2::kFormType);
      const int i = static_cast<int>(k);
      // Character regions advance by one byte per copy and amount regions by four, so copy 3 (i =
      // 2) has its owner at +2 and its wages at +8.
      s().set_char(layout::kW2Owner + i, w2s[k].owner);
      s().set_char(layout::kW2BenefitsFlag + i, w2s[k].benefits_flag ? 'Y' : ' ');
      s().set_long(layout::kW2Wages + 4 * i, w2s[k].wages);
      s().set_long(layout::kW2SocialSecurityTax + 4 * i, w2s[k].ss_tax);
      s().set_long(layout::kW2FederalWithheld + 4 * i, w2s[k].withheld);
      s().set_long(layout::kW2DependentCare + 4 * i, w2s[k].care);
      s().set_long(layout::kW2AdvanceEic + 4 * i, w2s[k].advance_eic);
    }
  }

  ComputeRig rig;
};

// Status 3 appears twice because living apart changes just the benefits base, from 0 to $25,000;
// the standard deduction stays at $2,725.
TEST(F1040IncomeTest, FilingStatusConstants) {
  struct Case {
    char status, lived_apart;
    int32_t standard, per_box, base;
  };
  const Case cases[] = {
      {'1', ' ', 325000, 80000, 2500000}, {'2', ' ', 545000, 65000, 3200000},
      {'3', ' ', 272500, 65000, 0},       {'3', 'Y', 272500, 65000, 2500000},
      {'4', ' ', 475000, 80000, 2500000}, {'5', ' ', 545000, 65000, 3200000},
  };
  for (const Case& k : cases) {
    FilingConstants f = filing_constants(k.status, k.lived_apart);
    EXPECT_EQ(f.standard_deduction, k.standard) << k.status << k.lived_apart;
    EXPECT_EQ(f.additional_per_box, k.per_box) << k.status;
    EXPECT_EQ(f.benefits_base, k.base) << k.status << k.lived_apart;
  }
}

// The blank has to be replaced before the constants are looked up; the two amounts checked below
// are those of status 1, so they show that order as well as the stored character.
TEST(F1040IncomeTest, BlankFilingStatusBecomesSingle) {
  IncomeRig r;
  r.set_ch(F::kFilingStatus, ' ');
  r.run();
  EXPECT_EQ(r.c().ch(kT, F::kFilingStatus), '1');
  EXPECT_EQ(r.v().constants.standard_deduction, 325000);
  EXPECT_EQ(r.v().constants.benefits_base, 2500000);
}

// Code 1 counts as a child at home, 2 as a child living elsewhere and 3 as another dependent. The
// row with a blank code is left out of the counts, yet its months are still aligned, "3 " becoming
// "03". Blank months stay blank and do not turn into "00".
TEST(F1040IncomeTest, DependentRowsCountedAndMonthsAligned) {
  IncomeRig r;
  const char codes[6] = {'1', '1', '2', '3', ' ', '3'};
  const char* months[6] = {"5 ", "12", " 7", "  ", "3 ", "1 "};
  const char* aligned[6] = {"05", "12", "07", "  ", "03", "01"};
  // The six rows repeat the same fields at an even distance, so the gap between the first two
  // codes leads to any field of any row.
  const int stride = F::kDep2Code - F::kDep1Code;
  for (int row = 0; row < 6; ++row) {
    r.set_ch(F::kDep1Code + row * stride, codes[row]);
    r.c().store_text(kT, F::kDep1Months + row * stride, months[row], 2);
  }
  r.run();
  r.run();  // counts start from 0 each time
  for (int row = 0; row < 6; ++row)
    EXPECT_EQ(r.text(F::kDep1Months + row * stride, 2), aligned[row]) << row;
  EXPECT_EQ(r.c().count(kT, F::kChildrenLivedWithYou), 2);
  EXPECT_EQ(r.c().count(kT, F::kChildrenNotWithYou), 1);
  EXPECT_EQ(r.c().count(kT, F::kOtherDependents), 2);
}

// The limit of $3,924.45 applies to each W-2 before the copies are added up. Two copies of $4,000
// therefore give 2 x 3,924.45 = 7,848.90, and two of $3,000 give the full 6,000 even though their
// sum is over the limit.
TEST(F1040IncomeTest, W2sSplitByOwnerAndSocialSecurityLimitPerCopy) {
  using W2 = IncomeRig::W2;
  struct Case {
    const char* name;
    std::vector<W2> w2s;
    int32_t taxpayer_wages, spouse_wages, ss_taxpayer, ss_spouse;
  };
  const Case cases[] = {
      {"two of $3,000 each count in full",
       {{'1', 2000000, 300000}, {'1', 2500000, 300000}},
       4500000,
       0,
       600000,
       0},
      {"one of $4,000 counts $3,924.45", {{'1', 6000000, 400000}}, 6000000, 0, 392445, 0},
      {"two over the limit are limited one by one",
       {{'1', 6000000, 400000}, {'1', 6000000, 400000}},
       12000000,
       0,
       784890,
       0},
      {"spouse's copies go to the spouse",
       {{'2', 1000000, 76500}, {'1', 3000000, 229500}, {'2', 500000, 38250}},
       3000000,
       1500000,
       229500,
       114750},
  };
  for (const Case& k : cases) {
    IncomeRig r;
    r.set(F::kOtherWages, 10000);
    r.add_w2s(k.w2s);
    r.run();
    EXPECT_EQ(r.get(F::kTaxpayerWages), k.taxpayer_wages) << k.name;
    EXPECT_EQ(r.get(F::kSpouseWages), k.spouse_wages) << k.name;
    EXPECT_EQ(r.get(F::kWages), k.taxpayer_wages + k.spouse_wages + 10000) << k.name;
    EXPECT_EQ(r.v().ss_withheld_taxpayer, k.ss_taxpayer) << k.name;
    EXPECT_EQ(r.v().ss_withheld_spouse, k.ss_spouse) << k.name;
  }
}

// One W-2 with the benefits flag is enough to set the marker, here the second of two. Withholding
// (10 + 20 = 30) and advance EIC (5 + 7 = 12) are added over both owners, whichever way the flag
// stands.
TEST(F1040IncomeTest, BenefitsMarkerWithholdingAndAdvanceEic) {
  using W2 = IncomeRig::W2;
  struct Case {
    std::vector<W2> w2s;
    const char* marker;
  };
  const Case cases[] = {
      {{{'1', 100000, 0, 1000, 0, 0, 500}, {'2', 100000, 0, 2000, 0, 0, 700}}, "  "},
      {{{'1', 100000, 0, 1000, 0, 0, 500}, {'2', 100000, 0, 2000, 1, 0, 700}}, "FB"},
  };
  for (const Case& k : cases) {
    IncomeRig r;
    // Starts from a stale marker so that the first case shows the line being blanked, not merely
    // left alone.
    r.c().store_text(kT, F::kBenefitsMarker, "XX", 2);
    r.add_w2s(k.w2s);
    r.run();
    EXPECT_EQ(r.text(F::kBenefitsMarker, 2), k.marker);
    EXPECT_EQ(r.v().withheld_total, 3000);
    EXPECT_EQ(r.get(F::kAdvanceEic), 1200);
  }
}

TEST(F1040IncomeTest, WageLinesKeepTheirValuesWithoutW2s) {
  IncomeRig r;
  r.set(F::kTaxpayerWages, 1500000);
  r.set(F::kSpouseWages, 700000);
  r.set(F::kAdvanceEic, 3000);
  r.run();
  EXPECT_EQ(r.get(F::kWages), 2200000);
  EXPECT_EQ(r.get(F::kAdvanceEic), 3000);
  EXPECT_EQ(r.v().withheld_total, 0);
}

// A disability pension moves to its owner's wage line at the taxable 8,000, not the gross 9,000:
// 10,000 + 8,000 = 18,000 for the taxpayer. With the owner's 65 box marked, or without the
// disability mark, gross and taxable go to the two pension lines instead.
TEST(F1040IncomeTest, W2PDisabilityBeforeSixtyFiveCountsAsWages) {
  struct Case {
    const char* name;
    char owner, disability, you_65, spouse_65;
    int32_t taxpayer_wages, spouse_wages, pensions, pensions_taxable;
  };
  // Gross 900,000, taxable 800,000, withheld 5,000; one W-2 of the
  // taxpayer with 1,000,000 of wages.
  const Case cases[] = {
      {"taxpayer's disability pension, box blank", '1', 'Y', ' ', ' ', 1800000, 0, 0, 0},
      {"spouse's disability pension, box blank", '2', 'Y', ' ', ' ', 1000000, 800000, 0, 0},
      {"taxpayer 65 or older", '1', 'Y', 'X', ' ', 1000000, 0, 900000, 800000},
      {"spouse 65 or older", '2', 'Y', ' ', 'X', 1000000, 0, 900000, 800000},
      {"not a disability pension", '1', 'N', ' ', ' ', 1000000, 0, 900000, 800000},
  };
  for (const Case& k : cases) {
    IncomeRig r;
    r.set_ch(F::kYou65, k.you_65);
    r.set_ch(F::kSpouse65, k.spouse_65);
    r.add_w2s({{'1', 1000000, 0, 7000}});
    r.add(fields::W2P::kFormType);
    r.s().set_char(layout::kW2POwner, k.owner);
    r.s().set_char(layout::kW2PDisability, k.disability);
    r.s().set_long(layout::kW2PGross, 900000);
    r.s().set_long(layout::kW2PTaxable, 800000);
    r.s().set_long(layout::kW2PFederalWithheld, 5000);
    r.run();
    EXPECT_EQ(r.get(F::kTaxpayerWages), k.taxpayer_wages) << k.name;
    EXPECT_EQ(r.get(F::kSpouseWages), k.spouse_wages) << k.name;
    EXPECT_EQ(r.get(F::kPensions), k.pensions) << k.name;
    EXPECT_EQ(r.get(F::kPensionsTaxable), k.pensions_taxable) << k.name;
    // 70 from the W-2 plus 50 from the W-2P. The pension's withholding counts wherever its income
    // ends up.
    EXPECT_EQ(r.v().withheld_total, 12000) << k.name;
  }
}

// One disability pension is enough to make the wage lines computed lines. Both are rebuilt from
// the regions, so the taxpayer's typed 1,234 drops to 0 although the pension is the spouse's.
TEST(F1040IncomeTest, DisabilityPensionWithoutW2sReplacesTypedWages) {
  IncomeRig r;
  r.set(F::kTaxpayerWages, 123400);  // typed, no W-2 forms
  r.set(F::kSpouseWages, 5600);
  r.add(fields::W2P::kFormType);
  r.s().set_char(layout::kW2POwner, '2');
  r.s().set_char(layout::kW2PDisability, 'Y');
  r.s().set_long(layout::kW2PTaxable, 400000);
  r.s().set_long(layout::kW2PFederalWithheld, 6000);
  r.run();
  r.run();  // the withholding total starts again each time
  EXPECT_EQ(r.get(F::kTaxpayerWages), 0);
  EXPECT_EQ(r.get(F::kSpouseWages), 400000);
  EXPECT_EQ(r.v().withheld_total, 6000);
}

// The taxable part is first cut to the total, and a total equal to the taxable part is then
// cleared. In the first row 1,500 becomes 1,000, which equals the total, so the total goes to 0. A
// total of 0 does not cut the taxable amount: 500 stays 500.
TEST(F1040IncomeTest, TaxableAmountLimitedByTotal) {
  struct Case {
    int32_t total, taxable, total_after, taxable_after;
  };
  const Case cases[] = {
      {100000, 150000, 0, 100000},  // equal amounts leave only the taxable line
      {150000, 100000, 150000, 100000}, {100000, 100000, 0, 100000}, {0, 50000, 0, 50000},
      {-20000, -50000, 0, -20000},  // not positive: the larger one, then equal
  };
  for (const Case& k : cases) {
    IncomeRig r;
    r.set(F::kIraDistributions, k.total);
    r.set(F::kIraTaxable, k.taxable);
    // The pension lines follow the same rule as the IRA lines, so one table serves both. No W-2P
    // is attached, which leaves the typed pension amounts in place.
    r.set(F::kPensions, k.total);
    r.set(F::kPensionsTaxable, k.taxable);
    r.run();
    EXPECT_EQ(r.get(F::kIraDistributions), k.total_after) << k.total << " " << k.taxable;
    EXPECT_EQ(r.get(F::kIraTaxable), k.taxable_after) << k.total << " " << k.taxable;
    EXPECT_EQ(r.get(F::kPensions), k.total_after) << k.total << " " << k.taxable;
    EXPECT_EQ(r.get(F::kPensionsTaxable), k.taxable_after) << k.total << " " << k.taxable;
  }
}

// Order of precedence: an override wins over both schedules, Schedule D then forces 0, Schedule B
// supplies its own figure, and with neither the typed amount stands.
TEST(F1040IncomeTest, CapitalGainDistributionsLine) {
  struct Case {
    const char* name;
    bool schedule_b, schedule_d, overridden;
    int32_t expected;
  };
  // Typed 7,000; Schedule B's distributions 12,000.
  const Case cases[] = {
      {"no schedules: as typed", false, false, false, 7000},
      {"Schedule B only: its distributions", true, false, false, 12000},
      {"Schedule D: zero", false, true, false, 0},
      {"Schedules B and D: zero", true, true, false, 0},
      {"overridden with Schedule D", true, true, true, 7000},
  };
  for (const Case& k : cases) {
    IncomeRig r;
    if (k.schedule_b) r.add(fields::SchB::kFormType);
    if (k.schedule_d) r.add(fields::SchD::kFormType);
    if (k.overridden) r.flag(F::kCapitalGainDistributions) = 0x80;
    r.set(F::kCapitalGainDistributions, 7000);
    if (k.schedule_b) {
      // Schedule B's own line; its computation passes it on.
      r.c().store_amount(fields::SchB::kFormType, fields::SchB::kCapitalGainDistributions, 12000);
    }
    // Filled in every case, even without a Schedule B. The first row can thus show that the
    // attached copy decides, not an amount found in the region.
    r.s().set_long(layout::kSchBCapitalGainDistributions, 12000);
    r.run();
    EXPECT_EQ(r.get(F::kCapitalGainDistributions), k.expected) << k.name;
  }
}

TEST(F1040IncomeTest, BusinessRentalAndPartnershipIncomeByPerson) {
  IncomeRig r;
  // Both persons are exempt, which keeps automatic Schedules SE out of this return; the taxpayer's
  // 4,200 of self-employment income would otherwise call for one.
  r.set_ch(F::kSeExempt, 'Y');
  r.set_ch(F::kSpouseSeExempt, 'Y');
  r.set_ch(F::kFilingStatus, '2');
  // Two businesses: the taxpayer's 3,000.00 and the spouse's loss of 500.00.
  r.add(fields::SchC::kFormType);
  r.add(fields::SchC::kFormType);
  r.s().set_char(layout::kSchCOwner, '1');
  r.s().set_long(layout::kSchCNetProfit, 300000);
  r.s().set_char(layout::kSchCOwner + 1, '2');
  r.s().set_long(layout::kSchCNetProfit + 4, -50000);
  // Two rental copies; only the last carries the net amount.
  r.add(fields::SchE::kFormType);
  r.add(fields::SchE::kFormType);
  r.s().set_long(layout::kSchENetAmount + 4, 120000);
  r.set(F::kPartnerships, 30000);
  // Partnership entries: self-employment shares 1,000.00 / 400.00.
  r.add(fields::Partnerships::kFormType);
  r.s().set_long(layout::kPartnershipTaxpayerSe, 100000);
  r.s().set_long(layout::kPartnershipSpouseSe, 40000);
  r.set(F::kFarmIncome, 20000);  // no Schedule F: the taxpayer's
  r.set(F::kTaxpayerWages, 1000000);
  r.set(F::kSpouseWages, 200000);
  r.run();
  EXPECT_EQ(r.get(F::kBusinessIncome), 250000);  // line 12: 3,000 - 500
  EXPECT_EQ(r.get(F::kRentsRoyalties), 120000);
  EXPECT_EQ(r.get(F::kLine18), 150000);  // 300 + 1,200
  EXPECT_EQ(r.v().se_income_taxpayer, 100000 + 20000 + 300000);
  // The spouse's 400 share less the 500 business loss gives -100. The negative amount is kept and
  // lowers earned income from 2,000 to 1,900.
  EXPECT_EQ(r.v().se_income_spouse, 40000 - 50000);
  // line 7 of each plus self-employment income
  EXPECT_EQ(r.get(F::kEarnedIncome), 1000000 + 420000);
  EXPECT_EQ(r.get(F::kSpouseEarnedIncome), 200000 - 10000);
  // line 23: wages 12,000 + business 2,500 + line 18 1,500 + farm 200 = 16,200
  EXPECT_EQ(r.get(F::kTotalIncome), 1620000);
  // other than earned income: 16,200 - 14,200 - 1,900 = 100
  EXPECT_EQ(r.get(F::kOtherThanEarnedIncome), 10000);
}

// A person gets a Schedule SE when the income is more than $400.00, the person is not exempt, and
// no copy for that person exists. Each person is judged separately, so the copies run from none to
// two.
TEST(F1040IncomeTest, AutomaticScheduleSE) {
  struct Case {
    const char* name;
    int32_t taxpayer_profit, spouse_profit;
    char exempt, spouse_exempt;
    int copies;
  };
  // The taxpayer's profit is line 12 (no Schedule C); the spouse's comes
  // from a partnership entry's self-employment share.
  const Case cases[] = {
      {"exactly $400.00: none", 40000, 0, ' ', ' ', 0},
      {"$400.01: one", 40001, 0, ' ', ' ', 1},
      {"$400.01 but exempt: none", 40001, 0, 'Y', ' ', 0},
      {"spouse's $400.01: one", 0, 40001, ' ', ' ', 1},
      {"spouse's $400.01 but spouse exempt: none", 0, 40001, ' ', 'Y', 0},
      {"both: two", 50000, 50000, ' ', ' ', 2},
  };
  for (const Case& k : cases) {
    IncomeRig r;
    r.set(F::kBusinessIncome, k.taxpayer_profit);
    if (k.spouse_profit) {
      r.add(fields::Partnerships::kFormType);
      r.s().set_long(layout::kPartnershipSpouseSe, k.spouse_profit);
    }
    r.set_ch(F::kSeExempt, k.exempt);
    r.set_ch(F::kSpouseSeExempt, k.spouse_exempt);
    r.run();
    EXPECT_EQ(r.c().copies(fields::SchSE::kFormType), k.copies) << k.name;
    if (k.copies > 0) {
      // Attached to line 47, and its tax added there.
      const int last = r.rig.program->store().instance_of_copy(fields::SchSE::kFormType, k.copies);
      EXPECT_EQ(r.flag(F::kSeTax), last) << k.name;
      EXPECT_EQ(r.get(F::kSeTax),
                r.s().get_long(layout::kSchSETax) + r.s().get_long(layout::kSchSETax + 4))
          << k.name;
    }
    // Either person's exemption prints the marker, also when no Schedule SE would have been due.
    // The line is 12 characters wide and must be all blanks otherwise.
    const bool exempt = k.exempt == 'Y' || k.spouse_exempt == 'Y';
    EXPECT_EQ(r.text(F::kForm4361Marker, 12), exempt ? "Exempt F4361" : std::string(12, ' '))
        << k.name;
  }
}

// A profit of 1,000 is over the threshold, so a second copy would appear if the owner of the
// existing one were not recognized in the region.
TEST(F1040IncomeTest, ExistingScheduleSEOwnersPreventNewCopies) {
  IncomeRig r;
  r.set(F::kBusinessIncome, 100000);
  r.add(fields::SchSE::kFormType);
  r.s().set_char(layout::kSchSEOwner, '1');
  r.s().set_long(layout::kSchSETax, 14130);
  r.run();
  EXPECT_EQ(r.c().copies(fields::SchSE::kFormType), 1);
  // Compared with the region as it stands after the run, so the check holds whether or not the run
  // computed the existing copy again.
  EXPECT_EQ(r.get(F::kSeTax), r.s().get_long(layout::kSchSETax));
  // half of line 47, unless flagged
  EXPECT_EQ(r.get(F::kHalfSeTax), r.c().percent_of(r.get(F::kSeTax), 5000));
}

TEST(F1040IncomeTest, AutomaticScheduleSEComputedAtOnceAndOnlyOnce) {
  IncomeRig r;
  // Keeps cents. The tax of 1,412.96 and its half, 706.48, are expected to the cent.
  r.c().options().prefs[0] = 'N';
  r.set(F::kBusinessIncome, 1000000);  // line 12, no Schedule C
  r.run();
  r.run();
  EXPECT_EQ(r.c().copies(fields::SchSE::kFormType), 1);
  // line 47: 15.3% of 92.35% of 10,000 = 1,412.96; line 25 half of it
  EXPECT_EQ(r.get(F::kSeTax), 141296);
  EXPECT_EQ(r.get(F::kHalfSeTax), 70648);
  EXPECT_EQ(r.get(F::kAgi), 1000000 - 70648);
}

// The taxable part is half of (half the benefits + other income - adjustments - base), not below 0
// and not above half the benefits. The last row shows the limit with an odd cent: base 0 gives
// (50.00 + 10,000) / 2 = 5,025, so the limit of 50.00 applies.
TEST(F1040IncomeTest, TaxableSocialSecurityBenefits) {
  struct Case {
    const char* name;
    char status, lived_apart, whole_dollars;
    int32_t benefits, wages, adjustments, taxable;
    char marker;
  };
  const Case cases[] = {
      // half 5,000 + 20,000 - 25,000 = 0
      {"single at the base", '1', ' ', 'N', 1000000, 2000000, 0, 0, ' '},
      // (5,000 + 26,000 - 25,000) / 2 = 3,000
      {"single above the base", '1', ' ', 'N', 1000000, 2600000, 0, 300000, ' '},
      // (5,000 + 40,000 - 25,000) / 2 = 10,000, limited to half = 5,000
      {"limited to half the benefits", '1', ' ', 'N', 1000000, 4000000, 0, 500000, ' '},
      // adjustments come off: (5,000 + 26,000 - 2,000 - 25,000) / 2 = 2,000
      {"adjustments reduce it", '1', ' ', 'N', 1000000, 2600000, 200000, 200000, ' '},
      // (5,000 + 35,000 - 32,000) / 2 = 4,000
      {"joint base", '2', ' ', 'N', 1000000, 3500000, 0, 400000, ' '},
      // base 0: (5,000 + 1,000) / 2 = 3,000
      {"separate, lived together", '3', ' ', 'N', 1000000, 100000, 0, 300000, ' '},
      {"separate, lived apart", '3', 'Y', 'N', 1000000, 2600000, 0, 300000, 'D'},
      // (5,000 + 26,000.50 - 25,000) / 2 = 3,000.25
      {"cents kept", '1', ' ', 'N', 1000000, 2600050, 0, 300025, ' '},
      {"whole dollars", '1', ' ', 'Y', 1000000, 2600050, 0, 300000, ' '},
      // 100.01 / 2 = 50.00 (toward zero)
      {"odd cent of benefits", '3', ' ', 'N', 10001, 1000000, 0, 5000, ' '},
  };
  for (const Case& k : cases) {
    IncomeRig r;
    // With 'Y' the computed 3,000.25 becomes 3,000. The typed wages keep their 50 cents, so that
    // row expects a total income of 29,000.50.
    r.c().options().prefs[0] = k.whole_dollars;
    r.set_ch(F::kFilingStatus, k.status);
    r.set_ch(F::kLivedApart, k.lived_apart);
    r.set(F::kSocialSecurity, k.benefits);
    r.set(F::kOtherWages, k.wages);
    r.set(F::kEarlyWithdrawalPenalty, k.adjustments);
    r.run();
    EXPECT_EQ(r.get(F::kSocialSecurityTaxable), k.taxable) << k.name;
    EXPECT_EQ(r.c().ch(kT, F::kSocialSecurityMarker), k.marker) << k.name;
    EXPECT_EQ(r.get(F::kTotalIncome), k.wages + k.taxable) << k.name;
    EXPECT_EQ(r.get(F::kAgi), k.wages + k.taxable - k.adjustments) << k.name;
  }
}

// The formula would give 5,000 here, half the benefits. The override of 123.45 stays instead and
// is also the amount that enters total income.
TEST(F1040IncomeTest, OverriddenTaxableBenefitsKept) {
  IncomeRig r;
  r.set(F::kSocialSecurity, 1000000);
  r.set(F::kOtherWages, 4000000);
  r.override_line(F::kSocialSecurityTaxable, 12345);
  r.run();
  EXPECT_EQ(r.get(F::kSocialSecurityTaxable), 12345);
  EXPECT_EQ(r.get(F::kTotalIncome), 4012345);
}

TEST(F1040IncomeTest, DependentCareBenefitsInWagesButNotInBenefitsIncome) {
  IncomeRig r;
  // One W-2: wages 20,000 with 1,500 of dependent care benefits; social
  // security benefits 10,000 (half 5,000 + 20,000 - 25,000 = 0 taxable).
  r.add_w2s({{'1', 2000000, 0, 0, 0, 150000}});
  r.set(F::kSocialSecurity, 1000000);
  r.run();
  EXPECT_EQ(r.get(F::kDependentCareBenefits), 150000);
  EXPECT_EQ(r.text(F::kDcbMarker, 3), "DCB");
  EXPECT_EQ(r.get(F::kSocialSecurityTaxable), 0);
  EXPECT_EQ(r.get(F::kWages), 2150000);        // line 7: 20,000 + 1,500
  EXPECT_EQ(r.get(F::kTotalIncome), 2150000);  // line 23
  EXPECT_EQ(r.get(F::kAgi), 2150000);          // line 31
  EXPECT_EQ(r.get(F::kEarnedIncome), 2150000);
  // Form 2441 takes over the line: the typed amount stays.
  r.add(fields::F2441::kFormType);
  // The W-2 region still holds 1,500, so a line that stays at 400 shows the region is no longer
  // copied into it. Wages follow the line: 20,000 + 400.
  r.set(F::kDependentCareBenefits, 40000);
  r.run();
  EXPECT_EQ(r.get(F::kDependentCareBenefits), 40000);
  EXPECT_EQ(r.get(F::kWages), 2040000);
  // Without benefits the marker is blank.
  r.set(F::kDependentCareBenefits, 0);
  r.run();
  EXPECT_EQ(r.text(F::kDcbMarker, 3), "   ");
}

TEST(F1040IncomeTest, OverriddenEarnedIncomeKeptThroughRecalculations) {
  IncomeRig r;
  r.add_w2s({{'1', 2000000, 0, 0, 0, 150000}});
  r.override_line(F::kEarnedIncome, 777700);
  // Repeated runs would reveal a value that creeps by some amount each time or an override that
  // lasts for just one pass.
  for (int i = 0; i < 3; ++i) r.run();
  EXPECT_EQ(r.get(F::kEarnedIncome), 777700);
  // The rest is taken from the wages of 20,000 without the 1,500 of dependent care: 20,000 - 7,777
  // = 12,223.
  EXPECT_EQ(r.get(F::kOtherThanEarnedIncome), 2000000 - 777700);
}

// Each person's deduction is cut to 2,000. The spouse's is allowed for status 2 and set to 0 for
// the single and separate rows, and the total adjustments use the amounts after the cut.
TEST(F1040IncomeTest, IraDeductionCapsWithoutWorksheet) {
  struct Case {
    char status;
    int32_t yours, spouses, yours_after, spouses_after;
  };
  const Case cases[] = {
      {'1', 250000, 150000, 200000, 0},
      {'2', 250000, 150000, 200000, 150000},
      {'2', 150000, 260000, 150000, 200000},
      {'3', 200000, 200000, 200000, 0},
  };
  for (const Case& k : cases) {
    IncomeRig r;
    r.set_ch(F::kFilingStatus, k.status);
    r.set(F::kIraDeduction, k.yours);
    r.set(F::kSpouseIraDeduction, k.spouses);
    // A leftover from an earlier worksheet; the run has to clear it when no worksheet is attached.
    r.s().set_long(layout::kIraNondeductible, 999);
    r.run();
    EXPECT_EQ(r.get(F::kIraDeduction), k.yours_after) << k.status;
    EXPECT_EQ(r.get(F::kSpouseIraDeduction), k.spouses_after) << k.status;
    EXPECT_EQ(r.s().get_long(layout::kIraNondeductible), 0);
    EXPECT_EQ(r.get(F::kTotalAdjustments), k.yours_after + k.spouses_after) << k.status;
  }
}

// The deduction is the smaller of 25% of the premiums and the profit less Keogh. In the second row
// 25% of 4,000 is 1,000, but 3,000 - 2,600 leaves 400. In the third the difference is negative, so
// the deduction is 0, while AGI itself may go below 0: 1,000 - 2,000 = -1,000.
TEST(F1040IncomeTest, HealthInsuranceDeductionLimitedBySelfEmploymentIncome) {
  struct Case {
    const char* name;
    int32_t profit, keogh, paid, deduction;
  };
  // No Schedule SE (exempt): earned income is the profit on line 12.
  const Case cases[] = {
      {"25% of premiums", 1000000, 0, 200000, 50000},
      {"limited by earned income less Keogh", 300000, 260000, 400000, 40000},
      {"never below 0", 100000, 200000, 400000, 0},
  };
  for (const Case& k : cases) {
    IncomeRig r;
    // Also keeps half of the self-employment tax out of the adjustments, so Keogh and insurance
    // are all that is in the total.
    r.set_ch(F::kSeExempt, 'Y');
    r.set(F::kBusinessIncome, k.profit);
    r.set(F::kKeogh, k.keogh);
    r.set(F::kHealthInsurancePaid, k.paid);
    r.run();
    EXPECT_EQ(r.get(F::kHealthInsuranceDeduction), k.deduction) << k.name;
    EXPECT_EQ(r.get(F::kKeoghTotal), k.keogh) << k.name;
    EXPECT_EQ(r.get(F::kTotalAdjustments), k.keogh + k.deduction) << k.name;
    EXPECT_EQ(r.get(F::kAgi), k.profit - k.keogh - k.deduction) << k.name;
  }
}

TEST(F1040IncomeTest, OtherIncomeLine) {
  IncomeRig r;
  r.flag(F::kOtherIncomeEntered) = 5;  // a statement feeds it
  r.set(F::kOtherIncomeEntered, 10000);
  // Two W-2Gs under Form 1040 and one elsewhere.
  const int g1 = r.add(fields::W2G::kFormType);
  r.add(fields::W2G::kFormType);
  const int g3 = r.add(fields::W2G::kFormType);
  // Moves the third W-2G under a statement. Its 999 of winnings and 70 of withholding must then
  // stay out of Form 1040's lines although its region slot is filled.
  r.rig.program->instances().table[g3].parent_type = fields::Statement::kFormType;
  r.s().set_long(layout::kW2GWinnings, 50000);
  r.s().set_long(layout::kW2GWinnings + 4, 25000);
  r.s().set_long(layout::kW2GWinnings + 8, 99900);
  r.s().set_long(layout::kW2GFederalWithheld, 1000);
  r.s().set_long(layout::kW2GFederalWithheld + 8, 7000);
  r.add(fields::F8814::kFormType);
  r.s().set_long(layout::kF8814Income, 3000);
  r.run();
  EXPECT_GT(g1, 0);
  // Text lines are padded with blanks to their width, here 15 characters.
  EXPECT_EQ(r.text(F::kOtherIncomeType, 15), "See Statement  ");
  EXPECT_EQ(r.get(F::kGamblingWinnings), 75000);
  EXPECT_EQ(r.get(F::kForm8814Income), 3000);
  EXPECT_EQ(r.get(F::kOtherIncome), 88000);  // 100 + 750 + 30
  // Just the 10 withheld on the first W-2G; the second has none.
  EXPECT_EQ(r.v().withheld_total, 1000);
}

// The computation visits copies of other forms and attaches a Schedule SE on the way. Afterwards
// the loaded screen, the current form type and the copy held for Schedule E must be the ones from
// before the run, or the user's next entry would go to the wrong copy.
TEST(F1040IncomeTest, VisitedCopiesLeaveTheEditedFormAsItWas) {
  namespace E = fields::SchE;
  IncomeRig r;
  const int first = r.add(E::kFormType);
  // Goes to copy 1, which was just attached; the next add makes copy 2 the target, so the two
  // copies hold different rents and can be told apart later.
  r.c().store_amount(E::kFormType, E::kARents, 11100);
  r.add(E::kFormType);
  r.c().store_amount(E::kFormType, E::kARents, 22200);
  // The editor is on copy 1 of Schedule E; the income makes a Schedule SE.
  r.rig.program->driver().context_switch(first);
  Forms& forms = r.rig.program->forms();
  forms.load_screen(E::kFormType);
  forms.select_form_type(E::kFormType);
  r.set(F::kBusinessIncome, 500000);
  r.run();
  EXPECT_EQ(r.c().copies(fields::SchSE::kFormType), 1);
  EXPECT_EQ(forms.loaded_form(), E::kFormType);
  EXPECT_EQ(forms.current_type(), E::kFormType);
  EXPECT_EQ(forms.type(E::kFormType).held, first);
  EXPECT_EQ(r.c().amount(E::kFormType, E::kARents), 11100);
  // and copy 2 kept its own values
  r.rig.program->driver().context_switch(r.rig.program->store().instance_of_copy(E::kFormType, 2));
  EXPECT_EQ(r.c().amount(E::kFormType, E::kARents), 22200);
}

// Whole returns: W-2 forms typed in, the full recalculation of the driver.
struct WholeReturn : IncomeRig {
  // Fills the fields of the W-2 just attached, not the summary regions. Nothing reaches Form 1040
  // until recalculate() has run the W-2 computation.
  void w2(char owner, int32_t wages, int32_t ss_wages, int32_t ss_tax, int32_t withheld) {
    namespace W = fields::W2;
    add(W::kFormType);
    c().store_ch(W::kFormType, W::kOwner, owner);
    c().store_amount(W::kFormType, W::kWages, wages);
    c().store_amount(W::kFormType, W::kSsWages, ss_wages);
    c().store_amount(W::kFormType, W::kSsTax, ss_tax);
    c().store_amount(W::kFormType, W::kFederalWithheld, withheld);
  }
  // Runs the whole return, so tax, payments and balance lines are computed too, unlike run().
  void recalculate() { rig.program->driver().recalculate_all(); }
};

TEST(F1040IncomeTest, WholeReturnSingleWageEarnerWithTwoW2s) {
  WholeReturn r;
  // The excess of 665.55 and the balance of 4,504.45 are expected with their cents, so whole
  // dollars are switched off.
  r.c().options().prefs[0] = 'N';
  r.set_ch(F::kFilingStatus, '1');
  r.w2('1', 4000000, 4000000, 306000, 600000);
  r.w2('1', 2000000, 2000000, 153000, 200000);
  r.recalculate();
  // line 7a: 40,000 + 20,000 = 60,000; line 7 the same
  EXPECT_EQ(r.get(F::kTaxpayerWages), 6000000);
  EXPECT_EQ(r.get(F::kSpouseWages), 0);
  EXPECT_EQ(r.get(F::kWages), 6000000);
  EXPECT_EQ(r.text(F::kBenefitsMarker, 2), "  ");
  // lines 23 and 31: nothing else
  EXPECT_EQ(r.get(F::kTotalIncome), 6000000);
  EXPECT_EQ(r.get(F::kAgi), 6000000);
  EXPECT_EQ(r.get(F::kEarnedIncome), 6000000);
  // social security tax 3,060 + 1,530 = 4,590, both counted in full
  EXPECT_EQ(r.v().ss_withheld_taxpayer, 459000);
  EXPECT_EQ(r.v().withheld_total, 800000);
  // line 37: 60,000 - standard deduction 3,250 - one exemption 2,050 = 54,700
  EXPECT_EQ(r.get(F::kTaxableIncome), 5470000);
  // line 38 by the schedule: 10,645.50 + 33% of (54,700 - 47,050) = 13,170.00
  EXPECT_EQ(r.get(F::kTax), 1317000);
  // line 53 withheld 6,000 + 2,000; line 57 excess 4,590 - 3,924.45 = 665.55
  EXPECT_EQ(r.get(F::kTaxWithheld), 800000);
  // Neither W-2 alone is over the limit (3,060 and 1,530), so the limit per copy cuts nothing. The
  // excess arises from the sum for one person.
  EXPECT_EQ(r.get(F::kExcessSsTax), 66555);
  // line 64: 13,170.00 - 8,665.55 = 4,504.45
  EXPECT_EQ(r.get(F::kAmountOwed), 450445);
}

TEST(F1040IncomeTest, WholeReturnJointInTheExemptionPhaseOut) {
  WholeReturn r;
  r.c().options().prefs[0] = 'N';
  r.set_ch(F::kFilingStatus, '2');
  const int stride = F::kDep2Code - F::kDep1Code;
  for (int row = 0; row < 2; ++row) {
    r.set_ch(F::kDep1Code + row * stride, '1');
    r.c().store_text(kT, F::kDep1Months + row * stride, "12", 2);
  }
  // Each spouse has exactly 3,924.45 of social security tax. Added together, 7,848.90 would look
  // like an excess, so this return also shows that the limit is applied to each person separately.
  r.w2('1', 15000000, 5130000, 392445, 3000000);
  r.w2('2', 6000000, 5130000, 392445, 1000000);
  r.set(F::kTaxableInterest, 120000);
  // Typed 500 above the cap, so the reduced 2,000 has to carry through to AGI and from there to
  // the tax.
  r.set(F::kIraDeduction, 250000);
  r.recalculate();
  // line 7: 150,000 + 60,000 = 210,000; line 23 with interest 1,200
  EXPECT_EQ(r.get(F::kWages), 21000000);
  EXPECT_EQ(r.get(F::kTotalIncome), 21120000);
  // line 24a limited to 2,000; line 31: 211,200 - 2,000 = 209,200
  EXPECT_EQ(r.get(F::kIraDeduction), 200000);
  EXPECT_EQ(r.get(F::kAgi), 20920000);
  // line 6c: two children at home; line 6e: 2 + 2 = 4; line 36: 8,200
  EXPECT_EQ(r.c().count(kT, F::kChildrenLivedWithYou), 2);
  EXPECT_EQ(r.c().count(kT, F::kTotalExemptions), 4);
  EXPECT_EQ(r.get(F::kExemptionAmount), 820000);
  // line 37: 209,200 - standard deduction 5,450 - 8,200 = 195,550
  EXPECT_EQ(r.get(F::kTaxableIncome), 19555000);
  // line 38 in the phase-out: d = 195,550 - 162,770 = 32,780;
  // 28% = 9,178.40; 5% = 1,639.00 (below the limit 4 x 574 = 2,296);
  // 45,575.60 + 9,178.40 + 1,639.00 = 56,393.00
  EXPECT_EQ(r.get(F::kTax), 5639300);
  // each person's social security tax at the limit: no excess
  EXPECT_EQ(r.get(F::kExcessSsTax), 0);
  // line 53: 30,000 + 10,000; line 64: 56,393 - 40,000 = 16,393
  EXPECT_EQ(r.get(F::kTaxWithheld), 4000000);
  EXPECT_EQ(r.get(F::kAmountOwed), 1639300);
}

}  // namespace
}  // namespace orvika
