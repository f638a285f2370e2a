/*
 * Runs the second half of Form 1040 on hand-made returns and checks the lines it leaves behind,
 * with amounts in cents. Most tests set up a fresh rig, put first-half lines and c.f1040 totals in
 * place, call run() and read the results back. Table-driven tests build a new rig for each row, so
 * that no line, flag or attached form carries over. Expected figures are literal amounts or short
 * sums worked out by hand. The last test instead types W-2 copies and lets the driver recalculate
 * the whole return.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "compute/computations.h"
#include "compute/compute_rig.h"
#include "compute/summary_layout.h"
#include "form_fields.h"

namespace orvika {
namespace {

namespace f = fields::F1040;
constexpr int k1040 = f::kFormType;

// A new return on a started program; the second half of Form 1040 is run on
// first-half lines the test puts in place.
struct F1040TaxRig {
  // EXPECT is used because the fatal ASSERT macros return from the function and cannot be used in
  // a constructor. The preference N turns whole-dollar rounding off, so cents survive. Tests that
  // set no status rely on single, with its $3,250 standard deduction.
  F1040TaxRig() {
    EXPECT_TRUE(rig.program->start_up());
    rig.program->prepare_new_return(1);
    rig.program->options().prefs[0] = 'N';
    status('1');
  }
  Calc& c() { return rig.program->driver().calc(); }
  // The computation takes the status and constants from c.f1040, not from the form line, so
  // storing the line alone would change nothing in run(). All three are kept in step here.
  void status(char s, char lived_apart = ' ') {
    c().store_ch(k1040, f::kFilingStatus, s);
    c().f1040.filing_status = s;
    c().f1040.constants = filing_constants(s, lived_apart);
  }
  void put(auto line, int32_t v) { c().store_amount(k1040, line, v); }
  void put_ch(auto line, char ch) { c().store_ch(k1040, line, ch); }
  int32_t get(auto line) { return c().amount(k1040, line); }
  char get_ch(auto line) { return c().ch(k1040, line); }
  // The 0x80 flag marks the line as overridden: set_amount then leaves it alone, and so do the
  // steps that ask flagged(). put still works afterwards because store_amount ignores the flag.
  void override_line(auto line, int32_t v) {
    rig.program->forms().type_flags(k1040)[AnyField(line).id] = 0x80;
    put(line, v);
  }
  void run() { compute_f1040_tax(c()); }

  ComputeRig rig;
};

TEST(F1040TaxTest, StandardAndItemizedDeductions) {
  struct Case {
    const char* name;
    char status;
    char dependent;  // field 21
    int32_t earned;  // field 111
    int boxes_65;    // you 65, you blind, spouse 65, spouse blind: the first n checked
    char spouse_itemizes;
    int32_t itemized;
    int32_t standard, line34;
    char marker;
  };
  // The rows give the amount per box: single $3,250 + $800 = $4,050, joint $5,450 + 4 x $650 =
  // $8,050. The blind dependent gets the $500 floor plus 2 x $800 = $2,100.
  const Case cases[] = {
      {"itemized equal to standard", '1', ' ', 0, 0, ' ', 325000, 325000, 325000, 'X'},
      {"itemized above standard", '1', ' ', 0, 0, ' ', 400000, 325000, 400000, 'X'},
      {"itemized below standard", '1', ' ', 0, 0, ' ', 100000, 325000, 325000, ' '},
      {"both zero, spouse itemizes", '3', ' ', 0, 0, 'X', 0, 0, 0, ' '},
      {"dependent earning $300", '1', 'Y', 30000, 0, ' ', 0, 50000, 50000, ' '},
      {"dependent earning $2,000", '1', 'Y', 200000, 0, ' ', 0, 200000, 200000, ' '},
      {"dependent earning $4,000", '1', 'Y', 400000, 0, ' ', 0, 325000, 325000, ' '},
      {"dependent earning $300, blind", '1', 'Y', 30000, 2, ' ', 0, 210000, 210000, ' '},
      {"single, one box", '1', ' ', 0, 1, ' ', 0, 405000, 405000, ' '},
      {"joint, two boxes", '2', ' ', 0, 2, ' ', 0, 675000, 675000, ' '},
      {"joint, four boxes", '2', ' ', 0, 4, ' ', 0, 805000, 805000, ' '},
      {"head of household", '4', ' ', 0, 0, ' ', 0, 475000, 475000, ' '},
      {"widow(er)", '5', ' ', 0, 0, ' ', 0, 545000, 545000, ' '},
  };
  // The order must match the comment on boxes_65, since a row only says how many of these are
  // checked from the front.
  const CharField box_lines[] = {f::kYou65, f::kYouBlind, f::kSpouse65, f::kSpouseBlind};
  for (const Case& k : cases) {
    F1040TaxRig t;
    t.status(k.status);
    t.put_ch(f::kClaimedAsDependent, k.dependent);
    t.put(f::kEarnedIncome, k.earned);
    for (int i = 0; i < 4; ++i) t.put_ch(box_lines[i], i < k.boxes_65 ? 'X' : ' ');
    t.put_ch(f::kBox33c, k.spouse_itemizes);
    t.put(f::kItemizedDeductions, k.itemized);
    t.put(f::kAgi, 2000000);
    t.run();
    EXPECT_EQ(t.c().count(k1040, f::kBoxes33a), k.boxes_65) << k.name;
    EXPECT_EQ(t.get(f::kStandardDeduction), k.standard) << k.name;
    EXPECT_EQ(t.get(f::kDeductions), k.line34) << k.name;
    EXPECT_EQ(t.get_ch(f::kItemizedMarker), k.marker) << k.name;
    EXPECT_EQ(t.get(f::kLine35), 2000000 - k.line34) << k.name;
  }
}

TEST(F1040TaxTest, OverriddenLinesKeepTheirValues) {
  F1040TaxRig t;
  t.put(f::kAgi, 3000000);
  t.override_line(f::kStandardDeduction, 111100);
  t.override_line(f::kLine35, 2500000);
  t.override_line(f::kTableTax, 12300);
  // The second pass shows that the overrides outlast a run and that the lines derived from them do
  // not drift when computed again.
  for (int pass = 0; pass < 2; ++pass) t.run();
  EXPECT_EQ(t.get(f::kStandardDeduction), 111100);
  EXPECT_EQ(t.get(f::kDeductions), 111100);
  EXPECT_EQ(t.get(f::kLine35), 2500000);
  EXPECT_EQ(t.get(f::kTaxableIncome), 2500000 - 205000);  // line 35 less one exemption
  EXPECT_EQ(t.get(f::kTableTax), 12300);
  EXPECT_EQ(t.get(f::kTax), 12300);
}

TEST(F1040TaxTest, Exemptions) {
  struct Case {
    const char* name;
    char status;
    char dependent;
    char spouse_box;  // typed on line 6b
    int16_t lived_with, not_with, other;
    char box6a, box6b, box33;
    int16_t boxes6ab, total;
  };
  // The total is the two boxes plus the three counts: the separate filer has 2 + 0 + 1 + 2 = 5. On
  // the joint return claimed by someone else, 6a is cleared but 6b still counts, which leaves 1.
  const Case cases[] = {
      {"joint with two children", '2', ' ', ' ', 2, 0, 0, 'X', 'X', ' ', 2, 4},
      {"single", '1', ' ', ' ', 0, 0, 0, 'X', ' ', ' ', 1, 1},
      {"single claimed by a parent", '1', 'Y', ' ', 0, 0, 0, ' ', ' ', 'X', 0, 0},
      {"separate with the spouse box", '3', ' ', 'X', 0, 1, 2, 'X', 'X', ' ', 2, 5},
      {"joint, claimed as a dependent", '2', 'Y', ' ', 0, 0, 0, ' ', 'X', 'X', 1, 1},
  };
  for (const Case& k : cases) {
    F1040TaxRig t;
    t.status(k.status);
    t.put_ch(f::kClaimedAsDependent, k.dependent);
    // Checked beforehand so that the rows with a dependent show the box being cleared, not merely
    // left blank.
    t.put_ch(f::kBox6a, 'X');
    // Blank in the joint rows, so the X expected there can only come from the filing status.
    t.put_ch(f::kBox6b, k.spouse_box);
    t.c().store_count(k1040, f::kChildrenLivedWithYou, k.lived_with);
    t.c().store_count(k1040, f::kChildrenNotWithYou, k.not_with);
    t.c().store_count(k1040, f::kOtherDependents, k.other);
    t.put(f::kAgi, 1000000);
    t.run();
    EXPECT_EQ(t.get_ch(f::kBox6a), k.box6a) << k.name;
    EXPECT_EQ(t.get_ch(f::kBox6b), k.box6b) << k.name;
    EXPECT_EQ(t.get_ch(f::kBox33b), k.box33) << k.name;
    EXPECT_EQ(t.c().count(k1040, f::kBoxes6ab), k.boxes6ab) << k.name;
    EXPECT_EQ(t.c().count(k1040, f::kTotalExemptions), k.total) << k.name;
    EXPECT_EQ(t.get(f::kExemptionAmount), k.total * 205000) << k.name;
  }
}

TEST(F1040TaxTest, TaxableIncomeIsNeverNegative) {
  F1040TaxRig t;
  t.put(f::kAgi, 100000);  // less than the standard deduction
  t.run();
  EXPECT_EQ(t.get(f::kLine35), 100000 - 325000);
  EXPECT_EQ(t.get(f::kTaxableIncome), 0);
  EXPECT_EQ(t.get(f::kTableTax), 0);
  // Even a taxable income of zero marks a method box, and it falls on the Tax Table side of the
  // limit.
  EXPECT_EQ(t.get_ch(f::kBoxTaxTable), 'X');
}

TEST(F1040TaxTest, TaxBoxesAndTheOtherTaxes) {
  struct Case {
    const char* name;
    int32_t taxable;  // line 37 wanted
    int32_t special;  // field 144
    int32_t tax;      // line 38
    char table, schedules, special_box;
  };
  // One cent of income changes the method, and the tax drops from $11,627 to $11,619, so the
  // amounts as well as the boxes tell the two methods apart. A special tax leaves both method
  // boxes blank.
  const Case cases[] = {
      {"exactly $50,000: Tax Table", 5000000, 0, 1162700, 'X', ' ', ' '},
      {"$50,000.01: rate schedules", 5000001, 0, 1161900, ' ', 'X', ' '},
      {"Schedule D tax replaces it", 5000000, 900000, 900000, ' ', ' ', 'X'},
  };
  for (const Case& k : cases) {
    F1040TaxRig t;
    t.put(f::kAgi, k.taxable + 325000 + 205000);  // standard deduction, one exemption
    t.put(f::kSpecialTax, k.special);
    t.run();
    EXPECT_EQ(t.get(f::kTaxableIncome), k.taxable) << k.name;
    EXPECT_EQ(t.get(f::kTax), k.tax) << k.name;
    EXPECT_EQ(t.get_ch(f::kBoxTaxTable), k.table) << k.name;
    EXPECT_EQ(t.get_ch(f::kBoxRateSchedules), k.schedules) << k.name;
    EXPECT_EQ(t.get_ch(f::kBoxSpecialTax), k.special_box) << k.name;
    // No Form 8814 is attached, so the marker reads back as five blanks, not as an empty string.
    EXPECT_EQ(t.c().text(k1040, f::kForm8814Marker, 5), "     ") << k.name;
  }
}

TEST(F1040TaxTest, Form8814TaxCreditsAndTotalTax) {
  F1040TaxRig t;
  // Two copies are attached, so the first two summary slots count. A negative result means that
  // the copy could not be attached, and the test stops there.
  ASSERT_GE(t.rig.program->store().attach_automatically(fields::F8814::kFormType), 0);
  ASSERT_GE(t.rig.program->store().attach_automatically(fields::F8814::kFormType), 0);
  t.c().summary().set_long(layout::kF8814Tax, 5000);
  t.c().summary().set_long(layout::kF8814Tax + 4, 7000);
  t.c().summary().set_long(layout::kF8814Tax + 8, 99999);  // no third copy
  t.put(f::kAgi, 2000000 + 325000 + 205000);               // line 37 $20,000
  t.put(f::kAdditionalTaxes, 10000);
  t.put(f::kChildCareCredit, 20000);
  t.put(f::kForeignTaxCredit, 1000);
  t.put(f::kSeTax, 40000);
  // The advance credit is added to the tax like the self-employment tax; it is not a payment.
  t.put(f::kAdvanceEic, 500);
  t.run();
  // tax $3,079 + Form 8814 $50 + $70 = $3,199; line 40 adds $100
  EXPECT_EQ(t.get(f::kForm8814Tax), 12000);
  EXPECT_EQ(t.c().text(k1040, f::kForm8814Marker, 5), "F8814");
  EXPECT_EQ(t.get(f::kTax), 319900);
  EXPECT_EQ(t.get(f::kLine40), 329900);
  // credits $200 + $10 = $210; line 46 = $3,089; total tax adds $400 + $5
  EXPECT_EQ(t.get(f::kTotalCredits), 21000);
  EXPECT_EQ(t.get(f::kLine46), 308900);
  EXPECT_EQ(t.get(f::kTotalTax), 349400);
}

TEST(F1040TaxTest, CreditsLargerThanTheTaxLeaveLine46AtZero) {
  F1040TaxRig t;
  t.put(f::kAdditionalTaxes, 10000);
  t.put(f::kOtherCredits, 25000);
  t.run();
  EXPECT_EQ(t.get(f::kTotalCredits), 25000);
  EXPECT_EQ(t.get(f::kLine46), 0);
}

TEST(F1040TaxTest, RefundAmountOwedAndPenalty) {
  struct Case {
    const char* name;
    int32_t tax;      // line 39, the only tax
    int32_t paid;     // line 56, the only payment
    int32_t applied;  // line 63 typed
    int32_t penalty;  // line 65
    int32_t overpaid, applied_after, refund, owed;
  };
  // The rows cover each way the penalty can fall. In the mixed one, $100 overpaid less $40 applied
  // leaves $60, and the $25 penalty brings the refund to $35.
  const Case cases[] = {
      {"refund $100, penalty $30", 0, 10000, 0, 3000, 10000, 0, 7000, 0},
      {"refund $20, penalty $30", 0, 2000, 0, 3000, 2000, 0, 0, 1000},
      {"owe $50, penalty $30", 5000, 0, 0, 3000, 0, 0, 0, 8000},
      {"refund equal to the penalty", 0, 3000, 0, 3000, 3000, 0, 0, 0},
      {"line 63 above the overpayment", 0, 10000, 15000, 0, 10000, 10000, 0, 0},
      {"part applied, then the penalty", 0, 10000, 4000, 2500, 10000, 4000, 3500, 0},
      {"owe without a penalty", 12000, 2000, 0, 0, 0, 0, 0, 10000},
      {"nothing either way", 5000, 5000, 0, 0, 0, 0, 0, 0},
  };
  for (const Case& k : cases) {
    F1040TaxRig t;
    t.put(f::kAdditionalTaxes, k.tax);
    t.put(f::kExtensionPayment, k.paid);
    t.put(f::kAppliedTo1991, k.applied);
    t.put(f::kEstimatedTaxPenalty, k.penalty);
    t.run();
    EXPECT_EQ(t.get(f::kTotalTax), k.tax) << k.name;
    EXPECT_EQ(t.get(f::kTotalPayments), k.paid) << k.name;
    EXPECT_EQ(t.get(f::kOverpaid), k.overpaid) << k.name;
    EXPECT_EQ(t.get(f::kAppliedTo1991), k.applied_after) << k.name;
    EXPECT_EQ(t.get(f::kRefund), k.refund) << k.name;
    EXPECT_EQ(t.get(f::kAmountOwed), k.owed) << k.name;
  }
}

TEST(F1040TaxTest, PaymentsTotal) {
  F1040TaxRig t;
  const AmountField lines[] = {f::kEstimated1, f::kEstimated2, f::kEstimated3, f::kEstimated4,
                               f::kPriorYearApplied};
  // The five amounts run from $10 to $50 and add up to $150. The payments below fill other digits,
  // so a line left out or added twice would show in the total.
  for (int i = 0; i < 5; ++i) t.put(lines[i], 1000 * (i + 1));
  t.put(f::kTaxWithheld, 100);  // typed: no statements feed it
  t.put(f::kExtensionPayment, 20);
  t.put(f::kExcessSsTax, 3);
  t.put(f::kFuelTaxCredit, 4000000);
  t.put(f::kRicCredit, 5);
  // Must not reach the withholding line: no attached form delivers it, so the typed $1 stands.
  t.c().f1040.withheld_total = 777;
  t.run();
  EXPECT_EQ(t.get(f::kEstimatedPayments), 15000);
  EXPECT_EQ(t.get(f::kTaxWithheld), 100);
  EXPECT_EQ(t.get(f::kExcessSsTax), 3);
  EXPECT_EQ(t.get(f::kTotalPayments), 15000 + 100 + 20 + 3 + 4000000 + 5);
}

TEST(F1040TaxTest, ExcessSocialSecurityTaxAndWithholding) {
  struct Case {
    const char* name;
    int32_t taxpayer, spouse;  // social security tax withheld, limited per W-2
    bool whole_dollars;
    int32_t excess;
  };
  // With the limit at $3,924.45, $5,000 leaves $1,075.55, or $1,076 in whole dollars. When both
  // people are over, each is measured alone: $75.55 + $1.00.
  const Case cases[] = {
      {"two W-2s of $2,500", 500000, 0, false, 107555},
      {"two W-2s of $2,500, whole dollars", 500000, 0, true, 107600},
      {"exactly the limit", 392445, 0, false, 0},
      {"one cent over", 392446, 0, false, 1},
      {"both people over", 400000, 392545, false, 7555 + 100},
      {"spouse only", 0, 600000, false, 207555},
  };
  for (const Case& k : cases) {
    F1040TaxRig t;
    // The attached W-2 is what makes the two lines computed; without a form that delivers them
    // they would keep what was typed.
    ASSERT_GE(t.rig.program->store().attach_automatically(fields::W2::kFormType), 0);
    t.rig.program->options().prefs[0] = k.whole_dollars ? 'Y' : 'N';
    t.c().f1040.ss_withheld_taxpayer = k.taxpayer;
    t.c().f1040.ss_withheld_spouse = k.spouse;
    t.c().f1040.withheld_total = 123400;
    t.run();
    EXPECT_EQ(t.get(f::kExcessSsTax), k.excess) << k.name;
    EXPECT_EQ(t.get(f::kTaxWithheld), 123400) << k.name;
  }
}

TEST(F1040TaxTest, WithholdingFromW2PAloneLeavesLine57Alone) {
  F1040TaxRig t;
  ASSERT_GE(t.rig.program->store().attach_automatically(fields::W2P::kFormType), 0);
  t.put(f::kExcessSsTax, 4200);
  // Would give an excess of $1,075.55 if it were used. The typed $42 surviving shows that a W-2P
  // feeds the withholding line but not this one.
  t.c().f1040.ss_withheld_taxpayer = 500000;
  t.c().f1040.withheld_total = 9900;
  t.run();
  EXPECT_EQ(t.get(f::kTaxWithheld), 9900);
  EXPECT_EQ(t.get(f::kExcessSsTax), 4200);
}

TEST(F1040TaxTest, OverriddenWithholdingLinesKeepTheirValues) {
  F1040TaxRig t;
  ASSERT_GE(t.rig.program->store().attach_automatically(fields::W2::kFormType), 0);
  // A W-2 is attached, so both lines would be replaced by $99 and $1,075.55 were they not
  // overridden.
  t.override_line(f::kTaxWithheld, 500);
  t.override_line(f::kExcessSsTax, 600);
  t.c().f1040.ss_withheld_taxpayer = 500000;
  t.c().f1040.withheld_total = 9900;
  t.run();
  EXPECT_EQ(t.get(f::kTaxWithheld), 500);
  EXPECT_EQ(t.get(f::kExcessSsTax), 600);
}

TEST(F1040TaxTest, EarnedIncomeCredit) {
  struct Case {
    const char* name;
    char status;
    int16_t children;
    char answer;
    const char* note;
    bool overridden;
    int32_t eic;
    const char* note_after;
  };
  // Answer Y brings the credit without a child on the return, while no answer and no child gives
  // none. N sets even an overridden credit to zero, and the mixed-case note shows that NEI is
  // matched without regard to case.
  const Case cases[] = {
      {"head of household with a child", '4', 1, ' ', "               ", false, 95300,
       "               "},
      {"no child, no answer", '4', 0, ' ', "               ", false, 0, "               "},
      {"no child, answer Y", '4', 0, 'Y', "               ", false, 95300, "               "},
      {"single", '1', 1, ' ', "               ", false, 0, "               "},
      {"answer N clears an override", '4', 1, 'N', "SOMETHING      ", true, 0, "               "},
      {"answer N keeps an NEI note", '4', 1, 'N', "nEi 1990       ", false, 0, "nEi 1990       "},
      {"an override stands otherwise", '4', 1, ' ', "               ", true, 12345,
       "               "},
  };
  for (const Case& k : cases) {
    F1040TaxRig t;
    t.status(k.status);
    // At $8,000 of earned and adjusted gross income the full $953 is due, so a smaller figure in a
    // row comes from the status, child, answer or override.
    t.put(f::kEarnedIncome, 800000);
    t.put(f::kAgi, 800000);
    t.c().store_count(k1040, f::kChildrenLivedWithYou, k.children);
    t.put_ch(f::kEicAnswer, k.answer);
    t.c().store_text(k1040, f::kEicNote, k.note, 15);
    if (k.overridden) t.override_line(f::kEic, 12345);
    t.run();
    EXPECT_EQ(t.get(f::kEic), k.eic) << k.name;
    EXPECT_EQ(t.c().text(k1040, f::kEicNote, 15), k.note_after) << k.name;
  }
}

TEST(F1040TaxTest, EarnedIncomeForTheCreditLessHalfTheSelfEmploymentTax) {
  F1040TaxRig t;
  t.status('2');
  t.c().store_count(k1040, f::kChildrenLivedWithYou, 1);
  t.put(f::kEarnedIncome, 1000000);
  t.put(f::kHalfSeTax, 100000);
  t.put(f::kSpouseEarnedIncome, 100000);
  t.put(f::kAgi, 1000000);
  t.run();
  // e = $10,000 - $1,000 + $1,000 = $10,000: inside the $953 plateau
  EXPECT_EQ(t.get(f::kEic), 95300);
  // Only the spouse's earnings change before the second run. The adjusted gross income stays at
  // $10,000, so the lower credit comes from earned income alone.
  t.put(f::kSpouseEarnedIncome, 182500);
  t.run();
  // e = $10,825, $75 into the phase-out: $950 less a tenth of $75 = $943
  EXPECT_EQ(t.get(f::kEic), 94300);
}

// Clears the whole array first, so nothing is left of a longer earlier text, and copies at most
// size - 1 bytes to keep a closing zero. The size must be at least 1, or the subtraction wraps.
void put_option(char* dst, size_t size, const std::string& text) {
  std::memset(dst, 0, size);
  std::memcpy(dst, text.data(), std::min(text.size(), size - 1));
}

TEST(F1040TaxTest, PaidPreparerFromTheOptions) {
  struct Case {
    const char* name;
    char fill;
    char self_employed;
    const char* line201;
  };
  // The first row leaves the fill answer blank: anything but N fills the block. The first line
  // then carries the firm or the preparer, depending on the self-employed option.
  const Case cases[] = {
      {"firm", ' ', 'N', "Acme Returns"},
      {"self-employed preparer", 'Y', 'Y', "Pat Preparer"},
      {"not wanted", 'N', 'Y', ""},
  };
  for (const Case& k : cases) {
    F1040TaxRig t;
    Options& o = t.rig.program->options();
    put_option(o.self_employed, sizeof o.self_employed, std::string(1, k.self_employed));
    put_option(o.firm_name, sizeof o.firm_name, "Acme Returns");
    put_option(o.prep_name, sizeof o.prep_name, "Pat Preparer");
    put_option(o.firm_id, sizeof o.firm_id, "12-3456789");
    put_option(o.prep_street, sizeof o.prep_street, "1 Main St");
    put_option(o.prep_city, sizeof o.prep_city, "Springfield");
    put_option(o.prep_state, sizeof o.prep_state, "IL");
    put_option(o.prep_zip, sizeof o.prep_zip, "62701");
    put_option(o.prep_id, sizeof o.prep_id, "123-45-6789");
    put_option(o.prep_r, sizeof o.prep_r, "R-TEXT");
    t.put_ch(f::kFillPreparer, k.fill);
    t.run();
    // With N the options set above must not reach the form, so the lines are still as blank as on
    // a new return.
    if (k.fill == 'N') {
      EXPECT_EQ(t.c().text(k1040, f::kFirmName, 30).find_first_not_of(' '), std::string::npos);
      EXPECT_EQ(t.c().text(k1040, f::kPreparerOther, 12), std::string(12, ' '));
      continue;
    }
    // Lines read back filled with blanks to their full width. The text must not be longer than w,
    // or the unsigned subtraction wraps.
    auto padded = [](std::string s, size_t w) { return s.append(w - s.size(), ' '); };
    EXPECT_EQ(t.get_ch(f::kPreparerSelfEmployed), k.self_employed) << k.name;
    EXPECT_EQ(t.c().text(k1040, f::kFirmName, 30), padded(k.line201, 30)) << k.name;
    EXPECT_EQ(t.c().text(k1040, f::kFirmEin, 11), padded("12-3456789", 11));
    EXPECT_EQ(t.c().text(k1040, f::kPreparerName, 30), padded("Pat Preparer", 30));
    EXPECT_EQ(t.c().text(k1040, f::kPreparerStreet, 30), padded("1 Main St", 30));
    EXPECT_EQ(t.c().text(k1040, f::kPreparerCity, 20), padded("Springfield", 20));
    // The state and, below, the preparer's number fill their lines exactly, so they need no
    // padding.
    EXPECT_EQ(t.c().text(k1040, f::kPreparerState, 2), "IL");
    EXPECT_EQ(t.c().text(k1040, f::kPreparerZip, 10), padded("62701", 10));
    EXPECT_EQ(t.c().text(k1040, f::kPreparerSsn, 11), "123-45-6789");
    EXPECT_EQ(t.c().text(k1040, f::kPreparerOther, 12), padded("R-TEXT", 12));
  }
}

TEST(F1040TaxTest, JointReturnInTheExemptionPhaseOut) {
  F1040TaxRig t;
  t.status('2');
  t.c().store_count(k1040, f::kChildrenLivedWithYou, 1);
  t.put(f::kAgi, 21160000);
  t.put(f::kEstimated1, 6000000);
  t.run();
  // line 34 standard deduction $5,450; line 35 = $211,600 - $5,450 = $206,150
  EXPECT_EQ(t.get(f::kLine35), 20615000);
  // 6a, 6b and one child: 3 exemptions, line 36 = $6,150; line 37 = $200,000
  EXPECT_EQ(t.c().count(k1040, f::kTotalExemptions), 3);
  EXPECT_EQ(t.get(f::kTaxableIncome), 20000000);
  // tax: $45,575.60 + 28% of $37,230 ($10,424.40) + 5% of it ($1,861.50, within
  // 3 x $574 = $1,722) = $57,722.00
  EXPECT_EQ(t.get(f::kTax), 5772200);
  EXPECT_EQ(t.get_ch(f::kBoxRateSchedules), 'X');
  // The rate is held in tenths of a percent, so 330 means 33 percent.
  EXPECT_FLOAT_EQ(t.c().marginal, 330.0f);
  // line 60 $60,000 less line 52 $57,722 = $2,278 overpaid and refunded
  EXPECT_EQ(t.get(f::kTotalTax), 5772200);
  EXPECT_EQ(t.get(f::kOverpaid), 227800);
  EXPECT_EQ(t.get(f::kRefund), 227800);
  EXPECT_EQ(t.get(f::kAmountOwed), 0);
}

// Through the instance table: W-2 forms typed in, the driver's full
// recalculation runs both halves of Form 1040.
TEST(F1040TaxTest, WholeReturnJointWithTwoW2sAndAPenalty) {
  F1040TaxRig t;
  ASSERT_TRUE(t.rig.program->work_file_check('1').is_done());  // copies beyond the first go there
  Calc& c = t.c();
  // Turns whole-dollar rounding back on, which the rig had switched off; it shows in the excess
  // social security tax below.
  c.options().prefs[0] = 'Y';
  namespace w = fields::W2;
  struct W2Copy {
    int32_t wages, withheld, ss_tax;
  };
  // The stores after each attachment go to the copy just added. The wages are chosen to add up to
  // $211,550.
  for (const W2Copy& k : {W2Copy{12000000, 3000000, 250000}, W2Copy{9155000, 1000000, 250000}}) {
    ASSERT_GE(t.rig.program->store().attach_automatically(w::kFormType), 0);
    // Both copies have the same owner, so their social security tax is added before the limit is
    // applied. With $2,500 for each of two people there would be no excess.
    c.store_ch(w::kFormType, w::kOwner, '1');
    c.store_amount(w::kFormType, w::kWages, k.wages);
    c.store_amount(w::kFormType, w::kFederalWithheld, k.withheld);
    c.store_amount(w::kFormType, w::kSsTax, k.ss_tax);
  }
  t.rig.program->driver().context_switch(0);
  // Only the form line is set here, not c.f1040. The full recalculation has to carry the status
  // over, and the joint $5,450 deduction below shows that it does.
  t.put_ch(f::kFilingStatus, '2');
  // The return comes out underpaid, so there is no refund to absorb this penalty and all of it is
  // added to the amount owed.
  t.put(f::kEstimatedTaxPenalty, 50000);
  t.rig.program->driver().recalculate_all();
  // line 7 and line 31: $120,000 + $91,550 = $211,550
  EXPECT_EQ(t.get(f::kAgi), 21155000);
  // line 34 standard deduction $5,450; line 36: 6a and 6b, 2 x $2,050 = $4,100;
  // line 37 = $211,550 - $5,450 - $4,100 = $202,000
  EXPECT_EQ(t.get(f::kDeductions), 545000);
  EXPECT_EQ(t.get(f::kExemptionAmount), 410000);
  EXPECT_EQ(t.get(f::kTaxableIncome), 20200000);
  // line 38 in the phase-out: d = $202,000 - $162,770 = $39,230; 28% = $10,984.40;
  // 5% = $1,961.50 limited to 2 x $574 = $1,148; $45,575.60 + $10,984.40 + $1,148
  EXPECT_EQ(t.get(f::kTax), 5770800);
  EXPECT_EQ(t.get_ch(f::kBoxRateSchedules), 'X');
  EXPECT_EQ(t.get(f::kTotalTax), 5770800);
  // line 53: $30,000 + $10,000; line 57: $2,500 + $2,500 - $3,924.45 = $1,075.55,
  // $1,076 in whole dollars; line 60 = $41,076
  EXPECT_EQ(t.get(f::kTaxWithheld), 4000000);
  EXPECT_EQ(t.get(f::kExcessSsTax), 107600);
  EXPECT_EQ(t.get(f::kTotalPayments), 4107600);
  // line 64: $57,708 - $41,076 = $16,632, and the $500 penalty on top
  EXPECT_EQ(t.get(f::kOverpaid), 0);
  EXPECT_EQ(t.get(f::kRefund), 0);
  EXPECT_EQ(t.get(f::kAmountOwed), 1713200);
}

}  // namespace
}  // namespace orvika
