// Whole returns built through the instance table as the editor builds them:
// supporting forms added under their lines, values entered on each copy, the
// whole return recalculated, and Form 1040 read back line by line. Every
// expected value is worked out by hand in the comments, in the forms' own line
// names. Amounts are cents written dollars'cents: 58'000'00 is $58,000.00.
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "app/test_rig.h"
#include "compute/summary_layout.h"
#include "editor/support.h"
#include "form_fields.h"

namespace orvika {
namespace {

namespace f = fields::F1040;
namespace w2 = fields::W2;
namespace sa = fields::SchA;
namespace sb = fields::SchB;
namespace sc = fields::SchC;
namespace sd = fields::SchD;
namespace sheet = fields::SalesSheet;
namespace se = fields::SchSE;
namespace dep = fields::Dependents;

constexpr int k1040 = f::kFormType;
constexpr int kW2 = w2::kFormType;
constexpr int kSchA = sa::kFormType;
constexpr int kSchB = sb::kFormType;
constexpr int kSchC = sc::kFormType;
constexpr int kSchD = sd::kFormType;
constexpr int kLongSheet = 7;   // long-term sales sheet, same screen as the short-term one
constexpr int kShortSheet = 8;  // short-term sales sheet
constexpr int kSchSE = se::kFormType;
constexpr int kDependents = dep::kFormType;

constexpr int kF1040DepStride = f::kDep2Code - f::kDep1Code;
constexpr int kStatementDepStride = dep::kDep2Code - dep::kDep1Code;

// One expected line: its name for the failure message, field and value.
struct Line {
  const char* name;
  AmountField field;
  int32_t cents;
};

// A new return of Form 1040 on a started program with its work file.
class WholeReturn {
 public:
  WholeReturn() {
    EXPECT_TRUE(rig.program->start_up());
    EXPECT_TRUE(rig.program->work_file_check('1').is_done());
    rig.program->prepare_new_return(k1040);
    rig.program->options().prefs[0] = 'N';  // keep the cents
  }

  Calc& c() { return rig.program->driver().calc(); }

  // A supporting form of type t under line `line` of instance `parent`.
  int add(int t, int parent, AnyField line) {
    int i = add_supporting_instance(rig.program->session(), t, parent, line.id);
    EXPECT_GT(i, 0) << "form type " << t;
    return i;
  }

  // Opens instance i for entry as the form editor does: a type that holds no
  // copy yet starts from blank values.
  void open(int i) {
    int t = rig.program->instances().table[i].form_type;
    Forms& forms = rig.program->forms();
    forms.load_screen(t);
    forms.select_form_type(t);
    if (t != k1040 && forms.type(t).held == 0) rig.program->store().clear_form_values(t);
    c().switch_to(i);
  }
  int type_of(int i) { return rig.program->instances().table[i].form_type; }

  void amount(int i, auto field, int32_t v) {
    open(i);
    c().store_amount(type_of(i), field, v);
  }
  void ch(int i, auto field, char v) {
    open(i);
    c().store_ch(type_of(i), field, v);
  }
  void text(int i, auto field, const std::string& v, int width) {
    open(i);
    c().store_text(type_of(i), field, v, width);
  }

  // A W-2 under Form 1040 line 7a.
  int w2_form(char owner, int32_t wages, int32_t federal_withheld, int32_t ss_wages,
              int32_t ss_tax) {
    int i = add(kW2, 0, f::kTaxpayerWages);
    ch(i, w2::kOwner, owner);
    amount(i, w2::kWages, wages);
    amount(i, w2::kFederalWithheld, federal_withheld);
    amount(i, w2::kSsWages, ss_wages);
    amount(i, w2::kSsTax, ss_tax);
    return i;
  }

  // Dependent row r (from 1) on Form 1040 line 6c.
  void f1040_dependent(int r, char code, const std::string& name, const std::string& months) {
    int off = (r - 1) * kF1040DepStride;
    ch(0, f::kDep1Code + off, code);
    text(0, f::kDep1Name + off, name, 20);
    text(0, f::kDep1Months + off, months, 2);
  }

  void recalculate() { rig.program->driver().recalculate_all(); }

  void expect_lines(int instance, std::initializer_list<Line> lines) {
    open(instance);
    int t = type_of(instance);
    for (const Line& l : lines)
      EXPECT_EQ(c().amount(t, l.field), l.cents) << "form type " << t << ", " << l.name;
  }

  // Row 24 after the tax summary, blanks at the end cut off.
  std::string tax_summary() {
    rig.program->hooks().show_tax_summary();
    std::string s;
    for (int col = 1; col <= 54; ++col)
      s += static_cast<char>(rig.program->ui().video.read_char(24, col));
    return s.substr(0, s.find_last_not_of(' ') + 1);
  }

  TestRig rig;
};

TEST(WholeReturnTest, SingleWageEarnerWithTwoW2s) {
  WholeReturn r;
  // Filing status left blank: it becomes "1", single.
  r.w2_form('1', 30'000'00, 4'200'00, 30'000'00, 2'295'00);
  r.w2_form('1', 28'001'37, 3'900'00, 28'001'37, 2'142'00);
  r.recalculate();
  r.recalculate();  // a second pass changes nothing

  Calc& c = r.c();
  EXPECT_EQ(c.ch(k1040, f::kFilingStatus), '1');
  EXPECT_EQ(c.copies(kW2), 2);
  EXPECT_EQ(c.text(k1040, f::kBenefitsMarker, 2), "  ");  // no W-2 has benefits
  EXPECT_EQ(c.ch(k1040, f::kBox6a), 'X');
  EXPECT_EQ(c.count(k1040, f::kBoxes6ab), 1);
  EXPECT_EQ(c.count(k1040, f::kTotalExemptions), 1);
  EXPECT_EQ(c.ch(k1040, f::kItemizedMarker), ' ');
  EXPECT_EQ(c.ch(k1040, f::kBoxTaxTable), ' ');
  EXPECT_EQ(c.ch(k1040, f::kBoxRateSchedules), 'X');  // taxable income above $50,000
  r.expect_lines(0,
                 {
                     // taxpayer's wages: 30,000.00 + 28,001.37 = 58,001.37; none for the spouse
                     {"taxpayer's wages", f::kTaxpayerWages, 58'001'37},
                     {"spouse's wages", f::kSpouseWages, 0},
                     {"line 7", f::kWages, 58'001'37},
                     {"line 23", f::kTotalIncome, 58'001'37},
                     {"taxpayer's earned income", f::kEarnedIncome, 58'001'37},
                     {"line 30", f::kTotalAdjustments, 0},
                     {"line 31", f::kAgi, 58'001'37},
                     // standard deduction, single: 3,250.00; no Schedule A
                     {"standard deduction", f::kStandardDeduction, 3'250'00},
                     {"line 34", f::kDeductions, 3'250'00},
                     // line 35: 58,001.37 - 3,250.00 = 54,751.37
                     {"line 35", f::kLine35, 54'751'37},
                     // line 36: 1 exemption x 2,050.00
                     {"line 36", f::kExemptionAmount, 2'050'00},
                     // line 37: 54,751.37 - 2,050.00 = 52,701.37
                     {"line 37", f::kTaxableIncome, 52'701'37},
                     // tax, single rate schedule, exact: 10,645.50 + (52,701.37 - 47,050.00) x 33%
                     //   = 10,645.50 + 1,864.9521 = 12,510.45 (the whole-dollar option is off)
                     {"tax", f::kTableTax, 12'510'45},
                     {"line 38", f::kTax, 12'510'45},
                     {"line 40", f::kLine40, 12'510'45},
                     {"line 46", f::kLine46, 12'510'45},
                     {"line 47", f::kSeTax, 0},
                     {"line 52", f::kTotalTax, 12'510'45},
                     // line 53: 4,200.00 + 3,900.00 = 8,100.00
                     {"line 53", f::kTaxWithheld, 8'100'00},
                     {"line 55", f::kEic, 0},
                     // line 57: social security tax withheld 2,295.00 + 2,142.00 = 4,437.00,
                     //   above the limit 3,924.45 by 512.55
                     {"line 57", f::kExcessSsTax, 512'55},
                     // line 60: 8,100.00 + 512.55 = 8,612.55
                     {"line 60", f::kTotalPayments, 8'612'55},
                     {"line 61", f::kOverpaid, 0},
                     {"line 62", f::kRefund, 0},
                     // line 64: 12,510.45 - 8,612.55 = 3,897.90
                     {"line 64", f::kAmountOwed, 3'897'90},
                 });
  EXPECT_EQ(r.tax_summary(), "TAX =   12510.45 OWE =    3897.90 BRACKET = 33.0%");
}

TEST(WholeReturnTest, EditingAW2RecalculatesItsChainAndKeepsTheW2OnScreen) {
  WholeReturn r;
  int first = r.w2_form('1', 30'000'00, 4'200'00, 30'000'00, 2'295'00);
  r.w2_form('1', 12'500'00, 1'500'00, 12'500'00, 956'25);
  // A business of the taxpayer: Form 1040 adds a Schedule SE and visits it.
  int sch_c = r.add(kSchC, 0, f::kBusinessIncome);
  r.ch(sch_c, sc::kOwner, '1');
  r.amount(sch_c, sc::kGrossReceipts, 10'000'00);
  r.recalculate();
  // line 7: 30,000.00 + 12,500.00 = 42,500.00
  r.expect_lines(0, {{"line 7", f::kWages, 42'500'00}});

  // The user changes the first W-2's wages to 31,000.00 and the editor redraws.
  r.amount(first, w2::kWages, 31'000'00);
  r.rig.program->driver().recalculate_chain(first);
  Calc& c = r.c();
  // line 7: 31,000.00 + 12,500.00 = 43,500.00
  EXPECT_EQ(c.amount(k1040, f::kWages), 43'500'00);
  // Schedule SE: net earnings 10,000.00 x 92.35% = 9,235.00, but the wage base
  // 51,300.00 less social security wages 42,500.00 leaves 8,800.00:
  // 8,800.00 x 15.3% = 1,346.40
  EXPECT_EQ(c.amount(k1040, f::kSeTax), 1'346'40);
  // The W-2 being edited is on screen again with its own values.
  EXPECT_EQ(r.rig.program->forms().loaded_form(), kW2);
  EXPECT_EQ(r.rig.program->forms().type(kW2).held, first);
  EXPECT_EQ(c.amount(kW2, w2::kWages), 31'000'00);
  EXPECT_EQ(c.amount(kW2, w2::kFederalWithheld), 4'200'00);
}

TEST(WholeReturnTest, JointReturnWithSchedulesABCAndSelfEmploymentTax) {
  WholeReturn r;
  r.ch(0, f::kFilingStatus, '2');
  r.f1040_dependent(1, '1', "FIRST CHILD", "12");
  r.f1040_dependent(2, '1', "SECOND CHILD", "12");
  r.amount(0, f::kEstimated1, 1'000'00);
  r.amount(0, f::kEstimated2, 1'000'00);
  r.amount(0, f::kEstimated3, 1'000'00);
  r.amount(0, f::kEstimated4, 1'000'00);
  r.amount(0, f::kAppliedTo1991, 200'00);

  // The taxpayer's W-2, with state income tax withheld.
  int w = r.w2_form('1', 40'000'00, 9'000'00, 40'000'00, 3'060'00);
  r.amount(w, w2::kState1Tax, 1'600'00);

  int b = r.add(kSchB, 0, f::kTaxableInterest);
  r.amount(b, sb::kInterest1, 1'200'00);
  r.amount(b, sb::kDividends1, 800'00);
  r.amount(b, sb::kCapitalGainDistributions, 300'00);

  // The spouse's business.
  int sch_c = r.add(kSchC, 0, f::kBusinessIncome);
  r.ch(sch_c, sc::kOwner, '2');
  r.amount(sch_c, sc::kGrossReceipts, 30'000'00);
  r.amount(sch_c, sc::kAdvertising, 2'000'00);
  r.amount(sch_c, sc::kSupplies, 3'000'00);

  int a = r.add(kSchA, 0, f::kItemizedDeductions);
  r.amount(a, sa::kMedicalExpenses, 5'000'00);
  r.amount(a, sa::kRealEstateTaxes, 2'400'00);
  r.amount(a, sa::kMortgageInterestInstitutions, 6'000'00);
  r.amount(a, sa::kPersonalInterest, 500'00);
  r.amount(a, sa::kCashContributions, 1'000'00);

  r.recalculate();
  r.recalculate();

  // Schedule C: gross income 30,000.00 - expenses 2,000.00 + 3,000.00 = 25,000.00
  r.expect_lines(sch_c, {
                            {"gross income", sc::kGrossIncome, 30'000'00},
                            {"total expenses", sc::kTotalExpenses, 5'000'00},
                            {"net profit", sc::kNetProfit, 25'000'00},
                            {"allowable loss", sc::kAllowableLoss, 0},
                        });

  // The spouse's net earnings from self-employment are above $400: Form 1040
  // adds a Schedule SE by itself, once, and it is the spouse's.
  Calc& c = r.c();
  ASSERT_EQ(c.copies(kSchSE), 1);
  int sse = r.rig.program->store().instance_of_copy(kSchSE, 1);
  EXPECT_EQ(std::string(r.rig.program->instances().table[sse].description, 20),
            "Spouse's SE         ");
  EXPECT_EQ(c.summary().get_char(layout::kSchSEOwner), '2');
  r.open(sse);
  EXPECT_EQ(c.ch(kSchSE, se::kOwner), '2');
  r.expect_lines(sse,
                 {
                     // short schedule: line 2 Schedule C profit 25,000.00
                     {"short line 2", se::kShortBusinessProfit, 25'000'00},
                     {"short line 3", se::kShortCombined, 25'000'00},
                     // line 4: 25,000.00 x 92.35% = 23,087.50
                     {"short line 4", se::kShortNetEarnings, 23'087'50},
                     {"wage base", se::kShortWageBase, 51'300'00},
                     {"social security wages", se::kShortSsWages, 0},  // the W-2 is the taxpayer's
                     {"base left", se::kShortBaseLeft, 51'300'00},
                     {"earnings subject to tax", se::kShortTaxable, 23'087'50},
                     // line 5: 23,087.50 x 15.3% = 3,532.3875 -> 3,532.39
                     {"short line 5", se::kShortTax, 3'532'39},
                     {"long line 11", se::kTax, 0},
                 });
  EXPECT_EQ(c.summary().get_long(layout::kSchSETax), 3'532'39);

  r.expect_lines(b, {
                        {"line 2 interest", sb::kInterestSubtotal, 1'200'00},
                        {"line 4 taxable interest", sb::kTaxableInterest, 1'200'00},
                        {"line 6 dividends", sb::kDividendsTotal, 800'00},
                        {"line 9", sb::kDistributionsTotal, 300'00},
                        // line 10: 800.00 - 300.00 = 500.00
                        {"line 10 dividends", sb::kTaxableDividends, 500'00},
                    });

  r.expect_lines(0, {
                        {"line 7", f::kWages, 40'000'00},
                        {"line 8a", f::kTaxableInterest, 1'200'00},
                        {"line 9", f::kDividends, 500'00},
                        {"line 12", f::kBusinessIncome, 25'000'00},
                        // line 14: capital gain distributions of Schedule B, no Schedule D
                        {"line 14", f::kCapitalGainDistributions, 300'00},
                        // line 23: 40,000.00 + 1,200.00 + 500.00 + 25,000.00 + 300.00 = 67,000.00
                        {"line 23", f::kTotalIncome, 67'000'00},
                        {"taxpayer's earned income", f::kEarnedIncome, 40'000'00},
                        {"spouse's earned income", f::kSpouseEarnedIncome, 25'000'00},
                        // other than earned income: 67,000.00 - 40,000.00 - 25,000.00
                        {"income other than earned", f::kOtherThanEarnedIncome, 2'000'00},
                        {"line 47", f::kSeTax, 3'532'39},
                        // line 25: half of 3,532.39 = 1,766.195 -> 1,766.20
                        {"line 25", f::kHalfSeTax, 1'766'20},
                        {"line 30", f::kTotalAdjustments, 1'766'20},
                        // line 31: 67,000.00 - 1,766.20 = 65,233.80
                        {"line 31", f::kAgi, 65'233'80},
                    });

  r.expect_lines(a, {
                        {"line 1 medical", sa::kMedicalExpenses, 5'000'00},
                        {"line 2", sa::kMedicalAgi, 65'233'80},
                        // line 3: 7.5% of 65,233.80 = 4,892.535 -> 4,892.54
                        {"line 3", sa::kMedicalFloor, 4'892'54},
                        // line 4: 5,000.00 - 4,892.54 = 107.46
                        {"line 4", sa::kMedicalDeduction, 107'46},
                        // line 5: state income tax withheld on the W-2
                        {"line 5", sa::kStateLocalIncomeTaxes, 1'600'00},
                        // line 8: 1,600.00 + 2,400.00 = 4,000.00
                        {"line 8", sa::kTotalTaxes, 4'000'00},
                        // line 12b: 10% of 500.00 = 50.00
                        {"line 12b", sa::kPersonalInterestAllowed, 50'00},
                        // line 13: 6,000.00 + 50.00 = 6,050.00
                        {"line 13", sa::kTotalInterest, 6'050'00},
                        {"line 17", sa::kTotalContributions, 1'000'00},
                        {"line 24", sa::kMiscDeduction, 0},
                        // line 26: 107.46 + 4,000.00 + 6,050.00 + 1,000.00 = 11,157.46
                        {"line 26", sa::kTotalItemized, 11'157'46},
                    });

  EXPECT_EQ(c.ch(k1040, f::kBox6b), 'X');
  EXPECT_EQ(c.count(k1040, f::kBoxes6ab), 2);
  EXPECT_EQ(c.count(k1040, f::kChildrenLivedWithYou), 2);
  EXPECT_EQ(c.count(k1040, f::kTotalExemptions), 4);
  EXPECT_EQ(c.ch(k1040, f::kItemizedMarker), 'X');
  EXPECT_EQ(c.ch(k1040, f::kBoxTaxTable), 'X');
  r.expect_lines(0, {
                        {"itemized deductions", f::kItemizedDeductions, 11'157'46},
                        {"standard deduction", f::kStandardDeduction, 5'450'00},
                        // line 34: the itemized deductions are larger
                        {"line 34", f::kDeductions, 11'157'46},
                        // line 35: 65,233.80 - 11,157.46 = 54,076.34
                        {"line 35", f::kLine35, 54'076'34},
                        // line 36: 4 exemptions x 2,050.00
                        {"line 36", f::kExemptionAmount, 8'200'00},
                        // line 37: 54,076.34 - 8,200.00 = 45,876.34
                        {"line 37", f::kTaxableIncome, 45'876'34},
                        // Tax Table, joint, $45,850-45,900 bracket, midpoint 45,875.00:
                        //   4,867.50 + (45,875.00 - 32,450.00) x 28% = 8,626.50 -> 8,627
                        {"line 38", f::kTax, 8'627'00},
                        {"line 46", f::kLine46, 8'627'00},
                        // line 52: 8,627.00 + 3,532.39 = 12,159.39
                        {"line 52", f::kTotalTax, 12'159'39},
                        {"line 53", f::kTaxWithheld, 9'000'00},
                        {"line 54", f::kEstimatedPayments, 4'000'00},
                        {"line 55", f::kEic, 0},  // earned income far above the limit
                        {"line 57", f::kExcessSsTax, 0},
                        // line 60: 9,000.00 + 4,000.00 = 13,000.00
                        {"line 60", f::kTotalPayments, 13'000'00},
                        // line 61: 13,000.00 - 12,159.39 = 840.61
                        {"line 61", f::kOverpaid, 840'61},
                        {"line 63", f::kAppliedTo1991, 200'00},
                        // line 62: 840.61 - 200.00 = 640.61
                        {"line 62", f::kRefund, 640'61},
                        {"line 64", f::kAmountOwed, 0},
                    });
}

TEST(WholeReturnTest, CapitalLossBeyondTheLimitCarriesOver) {
  // Schedule D for both: short-term row 1 2,000.00 sold, cost 5,000.00: loss
  // 3,000.00; a short-term sheet with 1,000.00 sold, cost 2,000.00: loss
  // 1,000.00; long-term row 1 5,000.00 sold, cost 7,500.00: loss 2,500.00;
  // a long-term sheet with 3,000.00 sold, cost 2,000.00: gain 1,000.00.
  //   line 7 net short-term: -(3,000.00 + 1,000.00) = -4,000.00
  //   line 16 net long-term: 1,000.00 - 2,500.00 = -1,500.00
  //   line 17 net: -5,500.00
  // W-2: wages 35,000.00, federal income tax withheld 4,000.00.
  struct Case {
    char status;
    int32_t allowed_loss;  // line 18, limit 3,000.00 (1,500.00 separately)
    int32_t agi;           // 35,000.00 - the allowed loss
    int32_t standard_deduction, line35, taxable_income, tax;
    int32_t cw_line1, cw_line4, cw_line5;  // carryover worksheet
    int32_t st_carryover, lt_carryover;
    int32_t owed;  // tax - 4,000.00
  };
  const Case cases[] = {
      // Single: AGI 35,000.00 - 3,000.00 = 32,000.00; line 35 32,000.00 - 3,250.00 =
      // 28,750.00; line 37 28,750.00 - 2,050.00 = 26,700.00; Tax Table midpoint
      // 26,725.00: 2,917.50 + 7,275.00 x 28% = 4,954.50 -> 4,955.
      // Worksheet: line 1 = 28,750.00 - 2,050.00 = 26,700.00; line 2 = 3,000.00;
      // line 3 = 2,050.00; line 4 = 31,750.00; line 5 = smaller of 4 and 2 = 3,000.00.
      // Short-term: 4,000.00 - (0 + 3,000.00) = 1,000.00.
      // Long-term: line 5 3,000.00 - short-term loss 4,000.00 -> 0 used; 1,500.00 - 0.
      {'1', 3'000'00, 32'000'00, 3'250'00, 28'750'00, 26'700'00, 4'955'00,  //
       26'700'00, 31'750'00, 3'000'00, 1'000'00, 1'500'00, 955'00},
      // Married filing separately: AGI 35,000.00 - 1,500.00 = 33,500.00; line 35
      // 33,500.00 - 2,725.00 = 30,775.00; line 37 30,775.00 - 2,050.00 = 28,725.00;
      // Tax Table midpoint 28,725.00: 2,433.75 + 12,500.00 x 28% = 5,933.75 -> 5,934.
      // Worksheet: line 1 28,725.00; line 2 1,500.00; line 3 2,050.00; line 4
      // 32,275.00; line 5 1,500.00. Short-term: 4,000.00 - 1,500.00 = 2,500.00.
      // Long-term: 1,500.00 - 4,000.00 -> 0 used; 1,500.00.
      {'3', 1'500'00, 33'500'00, 2'725'00, 30'775'00, 28'725'00, 5'934'00,  //
       28'725'00, 32'275'00, 1'500'00, 2'500'00, 1'500'00, 1'934'00},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string("filing status ") + k.status);
    WholeReturn r;
    r.ch(0, f::kFilingStatus, k.status);
    r.w2_form('1', 35'000'00, 4'000'00, 35'000'00, 2'677'50);
    int d = r.add(kSchD, 0, f::kCapitalGain);
    r.amount(d, sd::kSt1Price, 2'000'00);
    r.amount(d, sd::kSt1Cost, 5'000'00);
    r.amount(d, sd::kLt1Price, 5'000'00);
    r.amount(d, sd::kLt1Cost, 7'500'00);
    int st = r.add(kShortSheet, d, sd::kStSheets);
    r.amount(st, sheet::kRow1Price, 1'000'00);
    r.amount(st, sheet::kRow1Cost, 2'000'00);
    int lt = r.add(kLongSheet, d, sd::kLtSheets);
    r.amount(lt, sheet::kRow1Price, 3'000'00);
    r.amount(lt, sheet::kRow1Cost, 2'000'00);
    r.recalculate();
    r.recalculate();

    r.expect_lines(
        st, {{"row 1 loss", sheet::kRow1Loss, 1'000'00}, {"row 1 gain", sheet::kRow1Gain, 0}});
    r.expect_lines(
        lt, {{"row 1 loss", sheet::kRow1Loss, 0}, {"row 1 gain", sheet::kRow1Gain, 1'000'00}});
    r.expect_lines(d, {
                          {"short-term row 1 loss", sd::kSt1Loss, 3'000'00},
                          {"long-term row 1 loss", sd::kLt1Loss, 2'500'00},
                          // total sales price: rows 2,000.00 + 5,000.00, sheets 1,000.00 + 3,000.00
                          {"total sales price", sd::kTotalSales1099b, 11'000'00},
                          {"short-term sheets losses", sd::kStSheetsLoss, 1'000'00},
                          {"long-term sheets gains", sd::kLtSheetsGain, 1'000'00},
                          {"short-term losses", sd::kStTotalLoss, 4'000'00},
                          {"line 7 net short-term", sd::kNetShortTerm, -4'000'00},
                          {"long-term losses", sd::kLtTotalLoss, 2'500'00},
                          {"long-term gains", sd::kLtTotalGain, 1'000'00},
                          {"line 16 net long-term", sd::kNetLongTerm, -1'500'00},
                          {"line 17 net", sd::kNetCapital, -5'500'00},
                          {"line 18 allowable loss", sd::kAllowableLoss, k.allowed_loss},
                          {"worksheet line 1", sd::kCwTaxableIncome, k.cw_line1},
                          {"worksheet line 2", sd::kCwAllowedLoss, k.allowed_loss},
                          {"worksheet line 3", sd::kCwExemptions, 2'050'00},
                          {"worksheet line 4", sd::kCwCombined, k.cw_line4},
                          {"worksheet line 5", sd::kCwSmaller, k.cw_line5},
                          {"short-term loss", sd::kCwStLoss, 4'000'00},
                          {"short-term carryover to 1991", sd::kStCarryover1991, k.st_carryover},
                          {"long-term loss", sd::kCwLtLoss, 1'500'00},
                          {"long-term carryover to 1991", sd::kLtCarryover1991, k.lt_carryover},
                      });
    r.expect_lines(0, {
                          {"line 13", f::kCapitalGain, -k.allowed_loss},
                          {"line 14", f::kCapitalGainDistributions, 0},
                          {"line 23", f::kTotalIncome, k.agi},
                          {"line 31", f::kAgi, k.agi},
                          {"line 34", f::kDeductions, k.standard_deduction},
                          {"line 35", f::kLine35, k.line35},
                          {"line 37", f::kTaxableIncome, k.taxable_income},
                          {"line 38", f::kTax, k.tax},
                          {"line 52", f::kTotalTax, k.tax},
                          {"line 60", f::kTotalPayments, 4'000'00},
                          {"line 64", f::kAmountOwed, k.owed},
                      });
  }
}

TEST(WholeReturnTest, DependentsStatementOfFifteenRows) {
  WholeReturn r;
  r.ch(0, f::kFilingStatus, '4');
  // A row typed on Form 1040 before the statement existed: it is cleared and
  // not counted.
  r.f1040_dependent(1, '3', "OLD DEPENDENT", "12");
  r.w2_form('1', 15'000'00, 1'000'00, 15'000'00, 1'147'50);
  int s = r.add(kDependents, 0, f::kMoreDependents);
  // Rows 1-10 children who lived at home, 11-13 children who did not, 14-15
  // other dependents. Row 1's months are typed "9 ".
  for (int row = 1; row <= 15; ++row) {
    int off = (row - 1) * kStatementDepStride;
    char code = row <= 10 ? '1' : row <= 13 ? '2' : '3';
    r.ch(s, dep::kDep1Code + off, code);
    r.text(s, dep::kDep1Name + off, "DEPENDENT " + std::to_string(row), 20);
    r.text(s, dep::kDep1Months + off, row == 1 ? "9 " : "12", 2);
  }
  r.recalculate();
  r.recalculate();
  r.recalculate();

  Calc& c = r.c();
  EXPECT_EQ(c.count(k1040, f::kChildrenLivedWithYou), 10);
  EXPECT_EQ(c.count(k1040, f::kChildrenNotWithYou), 3);
  EXPECT_EQ(c.count(k1040, f::kOtherDependents), 2);
  // line 6e: yourself + 15 dependents
  EXPECT_EQ(c.count(k1040, f::kTotalExemptions), 16);
  // Form 1040's own rows show only "See Statement".
  EXPECT_EQ(c.ch(k1040, f::kDep1Code), ' ');
  EXPECT_EQ(c.text(k1040, f::kDep1Name, 20), "See Statement       ");
  EXPECT_EQ(c.text(k1040, f::kDep1Months, 2), "  ");
  r.open(s);
  EXPECT_EQ(c.text(kDependents, dep::kDep1Months, 2), "09");
  EXPECT_EQ(c.text(kDependents, dep::kDep15Months, 2), "12");

  r.expect_lines(0,
                 {
                     {"line 7", f::kWages, 15'000'00},
                     {"line 31", f::kAgi, 15'000'00},
                     // standard deduction, head of household: 4,750.00
                     {"line 34", f::kDeductions, 4'750'00},
                     // line 35: 15,000.00 - 4,750.00 = 10,250.00
                     {"line 35", f::kLine35, 10'250'00},
                     // line 36: 16 x 2,050.00 = 32,800.00
                     {"line 36", f::kExemptionAmount, 32'800'00},
                     // line 37: 10,250.00 - 32,800.00, at least 0
                     {"line 37", f::kTaxableIncome, 0},
                     {"line 38", f::kTax, 0},
                     {"line 52", f::kTotalTax, 0},
                     // line 55: earned income 15,000.00 in the phase-out: excess over 10,750.00 is
                     //   4,250 whole dollars; 950 - 4,250 / 10 = 525.00 (AGI gives the same)
                     {"line 55", f::kEic, 525'00},
                     // line 60: 1,000.00 + 525.00
                     {"line 60", f::kTotalPayments, 1'525'00},
                     {"line 61", f::kOverpaid, 1'525'00},
                     {"line 62", f::kRefund, 1'525'00},
                     {"line 64", f::kAmountOwed, 0},
                 });
  EXPECT_EQ(r.tax_summary(), "TAX =            OVERPD=    1525.00 BRACKET = 15.0%");
}

TEST(WholeReturnTest, ExemptionPhaseOut) {
  // Joint: the taxpayer's W-2 150,000.00 (withheld 50,000.00), the spouse's
  // 80,000.00 (withheld 15,000.00), each with the full 3,924.45 of social
  // security tax, which is not above the limit. Line 31 230,000.00; line 35
  // 230,000.00 - 5,450.00 = 224,550.00.
  struct Case {
    int children;
    int32_t exemption_amount, taxable_income, tax, overpaid;
  };
  const Case cases[] = {
      // 3 exemptions: line 36 6,150.00; line 37 218,400.00, 55,630.00 into the
      // phase-out row: 45,575.60 + 28% 15,576.40 + 5% 2,781.50 limited to
      // 3 x 574.00 = 1,722.00; 62,874.00.
      {1, 6'150'00, 218'400'00, 62'874'00, 2'126'00},
      // 7 exemptions: line 36 14,350.00; line 37 210,200.00, 47,430.00 into the row:
      // 45,575.60 + 28% 13,280.40 + 5% 2,371.50 (within 7 x 574.00 = 4,018.00)
      // = 61,227.50 -> 61,228.
      {5, 14'350'00, 210'200'00, 61'228'00, 3'772'00},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::to_string(k.children) + " children");
    WholeReturn r;
    r.ch(0, f::kFilingStatus, '2');
    for (int row = 1; row <= k.children; ++row)
      r.f1040_dependent(row, '1', "CHILD " + std::to_string(row), "12");
    r.w2_form('1', 150'000'00, 50'000'00, 51'300'00, 3'924'45);
    r.w2_form('2', 80'000'00, 15'000'00, 51'300'00, 3'924'45);
    r.recalculate();
    r.recalculate();

    Calc& c = r.c();
    EXPECT_EQ(c.count(k1040, f::kTotalExemptions), 2 + k.children);
    EXPECT_EQ(c.ch(k1040, f::kBoxRateSchedules), 'X');
    EXPECT_EQ(c.marginal, 330.0f);
    r.expect_lines(0, {
                          {"taxpayer's wages", f::kTaxpayerWages, 150'000'00},
                          {"spouse's wages", f::kSpouseWages, 80'000'00},
                          {"line 31", f::kAgi, 230'000'00},
                          {"line 35", f::kLine35, 224'550'00},
                          {"line 36", f::kExemptionAmount, k.exemption_amount},
                          {"line 37", f::kTaxableIncome, k.taxable_income},
                          {"line 38", f::kTax, k.tax},
                          {"line 52", f::kTotalTax, k.tax},
                          {"line 53", f::kTaxWithheld, 65'000'00},
                          {"line 57", f::kExcessSsTax, 0},
                          // line 61: 65,000.00 - tax
                          {"line 61", f::kOverpaid, k.overpaid},
                          {"line 62", f::kRefund, k.overpaid},
                          {"line 64", f::kAmountOwed, 0},
                      });
  }
}

}  // namespace
}  // namespace orvika
