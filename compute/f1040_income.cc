// First half of the Form 1040 computation: filing status, line 6c counts,
// the wage and withholding statements, income lines 7 to 23 with the
// schedules that feed them, self-employment income and the automatic
// Schedule SE, adjustments, taxable social security benefits and adjusted
// gross income.
#include <algorithm>
#include <initializer_list>
#include <string>

#include "base/amount.h"
#include "compute/computations.h"
#include "compute/f1040_constants.h"
#include "compute/summary_layout.h"
#include "form_fields.h"

namespace orvika {

namespace {

namespace F = fields::F1040;
constexpr int kT = F::kFormType;

constexpr int kScheduleB = fields::SchB::kFormType;
constexpr int kScheduleC = fields::SchC::kFormType;
constexpr int kScheduleD = fields::SchD::kFormType;
constexpr int kScheduleE = fields::SchE::kFormType;
constexpr int kScheduleF = fields::SchF::kFormType;
constexpr int kScheduleSE = fields::SchSE::kFormType;
constexpr int kForm2441 = fields::F2441::kFormType;
constexpr int kForm8814 = fields::F8814::kFormType;
constexpr int kDependents = fields::Dependents::kFormType;
constexpr int kW2 = fields::W2::kFormType;
constexpr int kW2P = fields::W2P::kFormType;
constexpr int kW2G = fields::W2G::kFormType;
constexpr int kPartnerships = fields::Partnerships::kFormType;
constexpr int kIraWorksheet = fields::IraWorksheet::kFormType;

// Copies kept in the copy summary block, per form type.
constexpr int kW2Copies = fields::W2::kMaxCopies;
constexpr int kW2PCopies = fields::W2P::kMaxCopies;
constexpr int kScheduleCCopies = fields::SchC::kMaxCopies;
constexpr int kScheduleECopies = fields::SchE::kMaxCopies;
constexpr int kScheduleSECopies = fields::SchSE::kMaxCopies;
constexpr int kPartnershipCopies = fields::Partnerships::kMaxCopies;

constexpr int kDependentRows = 6;
// The distance between the first two rows, used for the months and the code of every row, so the
// six rows must stay evenly spaced in the form's field layout.
constexpr int kDependentRowStride = F::kDep2Code - F::kDep1Code;
constexpr int kMonthsWidth = 2;

bool blank(char c) { return c == ' ' || c == 0; }

// Copies of t that have a place in the copy summary block.
int summary_copies(Calc& c, int t, int places) { return std::min(c.copies(t), places); }

// Adds in 64 bits and clamps once at the end, so large values of opposite sign cancel before the
// limit applies.
int32_t sum(std::initializer_list<int32_t> values) {
  int64_t s = 0;
  for (int32_t v : values) s += v;
  return clamp_amount(s);
}

int32_t add(int32_t a, int64_t b) { return clamp_amount(a + b); }

// Steps 1-2: filing status and the line 6c counts.
void filing_status_and_dependents(Calc& c, F1040Values& v) {
  // A blank status is written back to the form as single, so the form shows the status that the
  // constants below are chosen by.
  if (blank(c.ch(kT, F::kFilingStatus))) c.store_ch(kT, F::kFilingStatus, '1');
  v.filing_status = c.ch(kT, F::kFilingStatus);
  v.constants = filing_constants(v.filing_status, c.ch(kT, F::kLivedApart));

  c.store_count(kT, F::kChildrenLivedWithYou, 0);
  c.store_count(kT, F::kChildrenNotWithYou, 0);
  c.store_count(kT, F::kOtherDependents, 0);
  // With the dependents form attached, the rows on Form 1040 itself are neither tidied nor
  // counted.
  if (c.copies(kDependents) > 0) {
    compute_dependents(c);
    return;
  }
  int16_t counts[3] = {0, 0, 0};
  for (int row = 0; row < kDependentRows; ++row) {
    const auto months = F::kDep1Months + row * kDependentRowStride;
    std::string m = c.text(kT, months, kMonthsWidth);
    right_align(m);
    // A single digit gets a leading zero once it is right-aligned: " 7" becomes "07". A blank
    // entry stays blank.
    if (m[0] == ' ' && m[1] != ' ') m[0] = '0';
    c.store_text(kT, months, m, kMonthsWidth);
    const char code = c.ch(kT, F::kDep1Code + row * kDependentRowStride);
    // Codes 1 to 3 pick the counter, so code 2 raises counts[1], children not living with you. A
    // row with another code counts nowhere.
    if (code >= '1' && code <= '3') ++counts[code - '1'];
  }
  c.store_count(kT, F::kChildrenLivedWithYou, counts[0]);
  c.store_count(kT, F::kChildrenNotWithYou, counts[1]);
  c.store_count(kT, F::kOtherDependents, counts[2]);
}

// Steps 3-7: W-2 and W-2P statements, line 7 before dependent care benefits.
void wages(Calc& c, F1040Values& v) {
  SummaryAccess s = c.summary();
  c.store_text(kT, F::kBenefitsMarker, "  ", 2);
  bool wages_collected = false;

  static_assert(delivers(kW2, F::kAdvanceEic) && delivers(kW2P, F::kPensions) &&
                delivers(kW2P, F::kPensionsTaxable));
  if (c.copies(kW2) > 0) {
    c.store_amount(kT, F::kAdvanceEic, 0);
    c.store_amount(kT, F::kSpouseWages, 0);
    c.store_amount(kT, F::kTaxpayerWages, 0);
    wages_collected = true;
    int64_t taxpayer_wages = 0, spouse_wages = 0, advance_eic = 0;
    int64_t ss_taxpayer = 0, ss_spouse = 0, withheld = 0, care = 0;
    for (int k = 0; k < summary_copies(c, kW2, kW2Copies); ++k) {
      if (s.get_char(layout::kW2BenefitsFlag + k) == 'Y')
        c.store_text(kT, F::kBenefitsMarker, "FB", 2);
      // The limit applies to each statement, not to the person: two W-2s of one owner with 400000
      // cents each count 392445 each, 784890 together. Amounts lie four bytes apart in the summary
      // block and codes one byte, hence 4 * k here and k for the owner.
      const int32_t ss =
          std::min(s.get_long(layout::kW2SocialSecurityTax + 4 * k), kSocialSecurityTaxLimit);
      // An owner code other than 1, a blank included, puts the statement on the spouse's side.
      if (s.get_char(layout::kW2Owner + k) == '1') {
        taxpayer_wages += s.get_long(layout::kW2Wages + 4 * k);
        ss_taxpayer += ss;
      } else {
        spouse_wages += s.get_long(layout::kW2Wages + 4 * k);
        ss_spouse += ss;
      }
      care += s.get_long(layout::kW2DependentCare + 4 * k);
      withheld += s.get_long(layout::kW2FederalWithheld + 4 * k);
      advance_eic += s.get_long(layout::kW2AdvanceEic + 4 * k);
    }
    c.store_amount(kT, F::kTaxpayerWages, clamp_amount(taxpayer_wages));
    c.store_amount(kT, F::kSpouseWages, clamp_amount(spouse_wages));
    c.store_amount(kT, F::kAdvanceEic, clamp_amount(advance_eic));
    v.ss_withheld_taxpayer = clamp_amount(ss_taxpayer);
    v.ss_withheld_spouse = clamp_amount(ss_spouse);
    v.withheld_total = clamp_amount(withheld);
    v.dependent_care_total = clamp_amount(care);
  }

  // Without a Form 2441 the statements' total goes to the line as it is; with one attached the
  // line is left alone here.
  if (c.copies(kForm2441) == 0) c.set_amount(kT, F::kDependentCareBenefits, v.dependent_care_total);

  if (c.copies(kW2P) > 0) {
    // The loop keeps its running totals in the two lines themselves, so they have to start from 0
    // or each recalculation would add the pensions again.
    c.store_amount(kT, F::kPensions, 0);
    c.set_amount(kT, F::kPensionsTaxable, 0);
    for (int k = 0; k < summary_copies(c, kW2P, kW2PCopies); ++k) {
      const bool taxpayer = s.get_char(layout::kW2POwner + k) == '1';
      const char box = c.ch(kT, taxpayer ? F::kYou65 : F::kSpouse65);
      const int32_t taxable = s.get_long(layout::kW2PTaxable + 4 * k);
      if (s.get_char(layout::kW2PDisability + k) == 'Y' && blank(box)) {
        // A disability pension before 65 counts as wages.
        if (!wages_collected) {
          // When no W-2 has cleared the wage lines, the first disability pension does it, once.
          // Otherwise a $5,000 pension would be added to the $5,000 left by the last computation
          // and grow with every pass.
          wages_collected = true;
          c.store_amount(kT, F::kTaxpayerWages, 0);
          c.store_amount(kT, F::kSpouseWages, 0);
        }
        const auto line = taxpayer ? F::kTaxpayerWages : F::kSpouseWages;
        c.store_amount(kT, line, add(c.amount(kT, line), taxable));
      } else {
        c.store_amount(kT, F::kPensions,
                       add(c.amount(kT, F::kPensions), s.get_long(layout::kW2PGross + 4 * k)));
        c.set_amount(kT, F::kPensionsTaxable, add(c.amount(kT, F::kPensionsTaxable), taxable));
      }
      // Tax withheld counts whether the pension went to wages or to the pension lines.
      v.withheld_total = add(v.withheld_total, s.get_long(layout::kW2PFederalWithheld + 4 * k));
    }
  }

  c.store_amount(kT, F::kWages,
                 sum({c.amount(kT, F::kOtherWages), c.amount(kT, F::kOtherWages2),
                      c.amount(kT, F::kTaxpayerWages), c.amount(kT, F::kSpouseWages)}));
}

// Step 12 for one pair: the taxable amount is limited by the total, and a
// total equal to the taxable amount is left off.
void limit_to_total(Calc& c, AmountField total, AmountField taxable) {
  const int32_t t = c.amount(kT, total);
  const int32_t x = c.amount(kT, taxable);
  // A total of 10000 with 12000 taxable gives 10000 taxable, and the total is then cleared. On the
  // next run the total is 0, and max keeps the 10000 instead of cutting it to 0. For a negative
  // total max is the limit too: -800 against -500 becomes -500.
  c.store_amount(kT, taxable, t > 0 ? std::min(x, t) : std::max(x, t));
  if (c.amount(kT, taxable) == t) c.store_amount(kT, total, 0);
}

// Steps 8-17: the schedules of lines 8 to 19 and self-employment income.
void schedules(Calc& c, F1040Values& v) {
  SummaryAccess s = c.summary();
  if (c.copies(kScheduleB) > 0) compute_schedule_b(c);

  if (c.copies(kScheduleC) > 0) {
    int64_t taxpayer = 0, spouse = 0;
    for (int k = 0; k < summary_copies(c, kScheduleC, kScheduleCCopies); ++k) {
      (s.get_char(layout::kSchCOwner + k) == '1' ? taxpayer : spouse) +=
          s.get_long(layout::kSchCNetProfit + 4 * k);
    }
    v.schedule_c_taxpayer = clamp_amount(taxpayer);
    v.schedule_c_spouse = clamp_amount(spouse);
    c.store_amount(kT, F::kBusinessIncome, clamp_amount(taxpayer + spouse));
  } else {
    // Without a Schedule C the amount on the line itself counts as the taxpayer's alone.
    v.schedule_c_taxpayer = c.amount(kT, F::kBusinessIncome);
    v.schedule_c_spouse = 0;
  }

  if (c.copies(kScheduleD) > 0) compute_schedule_d(c);

  // A flagged line keeps its amount. Otherwise an attached Schedule D sets it to 0, and only
  // without one does the Schedule B figure go here; with neither schedule the line stays as it is.
  if (!c.flagged(kT, F::kCapitalGainDistributions)) {
    if (c.copies(kScheduleD) > 0) {
      c.store_amount(kT, F::kCapitalGainDistributions, 0);
    } else if (c.copies(kScheduleB) > 0) {
      c.store_amount(kT, F::kCapitalGainDistributions,
                     s.get_long(layout::kSchBCapitalGainDistributions));
    }
  }

  // This has to follow wages(), which has just added up the pension lines from the W-2P
  // statements.
  limit_to_total(c, F::kIraDistributions, F::kIraTaxable);
  limit_to_total(c, F::kPensions, F::kPensionsTaxable);

  const int rentals = summary_copies(c, kScheduleE, kScheduleECopies);
  if (rentals > 0) {
    int64_t net = 0;
    for (int k = 0; k < rentals; ++k) net += s.get_long(layout::kSchENetAmount + 4 * k);
    c.store_amount(kT, F::kRentsRoyalties, clamp_amount(net));
  }
  c.store_amount(kT, F::kLine18,
                 sum({c.amount(kT, F::kPartnerships), c.amount(kT, F::kRentsRoyalties)}));
  // Line 18 above used each copy's result of the previous computation.
  if (c.copies(kScheduleE) > 0) {
    visit_copies(c.forms(), c.store(), kScheduleE, [&](int copy, int, bool) {
      compute_schedule_e(c, copy);
      return true;
    });
  }

  if (c.copies(kScheduleF) > 0) {
    compute_schedule_f(c);
    // The whole farm income line belongs to one person. The owner code is read after the schedule
    // has been computed, and a code other than 1 means the spouse.
    const bool taxpayer = c.ch(kScheduleF, fields::SchF::kOwner) == '1';
    v.farm_taxpayer = taxpayer ? c.amount(kT, F::kFarmIncome) : 0;
    v.farm_spouse = taxpayer ? 0 : c.amount(kT, F::kFarmIncome);
  } else {
    v.farm_taxpayer = c.amount(kT, F::kFarmIncome);
    v.farm_spouse = 0;
  }

  int64_t ptn_taxpayer = 0, ptn_spouse = 0;
  for (int k = 0; k < summary_copies(c, kPartnerships, kPartnershipCopies); ++k) {
    ptn_taxpayer += s.get_long(layout::kPartnershipTaxpayerSe + 4 * k);
    ptn_spouse += s.get_long(layout::kPartnershipSpouseSe + 4 * k);
  }
  v.partnership_se_taxpayer = clamp_amount(ptn_taxpayer);
  v.partnership_se_spouse = clamp_amount(ptn_spouse);
  // These sums need the business, farm and partnership shares set above, so they come last.
  // self_employment_tax() tests them against the threshold.
  v.se_income_taxpayer = sum({v.partnership_se_taxpayer, v.farm_taxpayer, v.schedule_c_taxpayer});
  v.se_income_spouse = sum({v.partnership_se_spouse, v.farm_spouse, v.schedule_c_spouse});
}

// Steps 18-21: who has a Schedule SE, the automatic one, and line 47.
void self_employment_tax(Calc& c, F1040Values& v) {
  SummaryAccess s = c.summary();
  v.taxpayer_has_se = false;
  v.spouse_has_se = false;
  for (int k = 0; k < summary_copies(c, kScheduleSE, kScheduleSECopies); ++k) {
    (s.get_char(layout::kSchSEOwner + k) == '1' ? v.taxpayer_has_se : v.spouse_has_se) = true;
  }

  // An automatic attachment and the visits below move the screen and the
  // held copies; the scope puts them back.
  HeldCopy keep(c.forms(), c.store());
  // The threshold itself attaches nothing: 40000 cents does not, 40001 does. The flag taken from
  // the owner codes keeps a person who already has a Schedule SE from getting another one on each
  // recalculation.
  if (v.se_income_taxpayer > kSelfEmploymentThreshold && !v.taxpayer_has_se &&
      c.ch(kT, F::kSeExempt) != 'Y') {
    c.attach_automatically(kScheduleSE);
  }
  if (v.se_income_spouse > kSelfEmploymentThreshold && !v.spouse_has_se &&
      c.ch(kT, F::kSpouseSeExempt) != 'Y') {
    c.attach_automatically(kScheduleSE);
  }

  const bool exempt = c.ch(kT, F::kSeExempt) == 'Y' || c.ch(kT, F::kSpouseSeExempt) == 'Y';
  c.store_text(kT, F::kForm4361Marker, exempt ? "Exempt F4361" : "", 12);

  if (c.copies(kScheduleSE) > 0) {
    // Cleared only when a Schedule SE is attached, since the copies are added up in the line;
    // without one an amount already there stays.
    c.store_amount(kT, F::kSeTax, 0);
    // The count is read again after the attachments above, so a schedule attached in this run is
    // computed in this run.
    for (int copy = 1; copy <= c.copies(kScheduleSE); ++copy) {
      c.switch_to(c.store().instance_of_copy(kScheduleSE, copy));
      compute_schedule_se(c, copy);
      // Copy numbers start at 1 and elements at 0, so copy 2 is read at + 4. A copy beyond the
      // places kept is computed but not added, as its offset would fall outside the array.
      if (copy <= kScheduleSECopies) {
        c.store_amount(
            kT, F::kSeTax,
            add(c.amount(kT, F::kSeTax), s.get_long(layout::kSchSETax + 4 * (copy - 1))));
      }
    }
  }
}

// Steps 22-26: earned income, IRA, adjustments and line 22.
void adjustments(Calc& c, F1040Values& v) {
  // Built from the wage lines before dependent care benefits; totals() adds those at its end,
  // after it has used these figures.
  c.set_amount(kT, F::kEarnedIncome,
               sum({v.partnership_se_taxpayer, v.farm_taxpayer, v.schedule_c_taxpayer,
                    c.amount(kT, F::kTaxpayerWages)}));
  c.set_amount(kT, F::kSpouseEarnedIncome,
               sum({v.partnership_se_spouse, v.farm_spouse, v.schedule_c_spouse,
                    c.amount(kT, F::kSpouseWages)}));

  SummaryAccess s = c.summary();
  // Cleared before the worksheet runs, so that without one no amounts from an earlier worksheet
  // remain in the summary block.
  s.set_long(layout::kIraNondeductible, 0);
  s.set_long(layout::kIraSpouseNondeductible, 0);
  if (c.copies(kIraWorksheet) > 0) {
    compute_ira_worksheet(c);
  } else {
    c.set_amount(kT, F::kIraDeduction,
                 std::min(c.amount(kT, F::kIraDeduction), kIraDeductionLimit));
    // Only a joint return, status 2, has a spouse's deduction; for any other status it is set to
    // 0.
    c.set_amount(kT, F::kSpouseIraDeduction,
                 v.filing_status == '2'
                     ? std::min(c.amount(kT, F::kSpouseIraDeduction), kIraDeductionLimit)
                     : 0);
  }

  c.set_amount(kT, F::kHalfSeTax, c.percent_of(c.amount(kT, F::kSeTax), 5000));
  c.store_amount(kT, F::kKeoghTotal, sum({c.amount(kT, F::kSpouseKeogh), c.amount(kT, F::kKeogh)}));
  if (!c.flagged(kT, F::kHealthInsuranceDeduction)) {
    int64_t d = c.percent_of(c.amount(kT, F::kHealthInsurancePaid), 2500);
    // Taking wages and Keogh payments from both earned incomes leaves the room for the deduction.
    // With $50,000 earned, $30,000 of it wages, and $2,000 Keogh the room is $18,000, so $4,000 of
    // premiums gives the full 25%, $1,000. Negative room gives 0.
    const int64_t room = int64_t{c.amount(kT, F::kEarnedIncome)} - c.amount(kT, F::kWages) -
                         c.amount(kT, F::kKeoghTotal) + c.amount(kT, F::kSpouseEarnedIncome);
    d = std::max<int64_t>(std::min(d, room), 0);
    c.store_amount(kT, F::kHealthInsuranceDeduction, clamp_amount(d));
  }

  if (c.flagged(kT, F::kOtherIncomeEntered))
    c.store_text(kT, F::kOtherIncomeType, "See Statement", 15);
  if (c.copies(kW2G) > 0) {
    c.store_amount(kT, F::kGamblingWinnings,
                   c.sum_attached_copies(kW2G, kT, 1, layout::kW2GWinnings));
    // The gambling statements add the last of the withholding, so the total is complete only after
    // this step.
    v.withheld_total =
        add(v.withheld_total, c.sum_attached_copies(kW2G, kT, 1, layout::kW2GFederalWithheld));
  }
  if (c.copies(kForm8814) > 0) {
    c.store_amount(kT, F::kForm8814Income,
                   c.sum_attached_copies(kForm8814, kT, 1, layout::kF8814Income));
  }
  c.store_amount(kT, F::kOtherIncome,
                 sum({c.amount(kT, F::kOtherIncomeEntered), c.amount(kT, F::kGamblingWinnings),
                      c.amount(kT, F::kForm8814Income)}));

  c.store_amount(kT, F::kTotalAdjustments,
                 sum({c.amount(kT, F::kHalfSeTax), c.amount(kT, F::kHealthInsuranceDeduction),
                      c.amount(kT, F::kIraDeduction), c.amount(kT, F::kSpouseIraDeduction),
                      c.amount(kT, F::kSpouseKeogh), c.amount(kT, F::kEarlyWithdrawalPenalty),
                      c.amount(kT, F::kAlimonyPaid), c.amount(kT, F::kKeogh),
                      c.amount(kT, F::kOtherAdjustment)}));
}

// Steps 27-30: taxable social security benefits, total income, adjusted
// gross income and the dependent care benefits.
void totals(Calc& c, F1040Values& v) {
  const int32_t benefits = c.amount(kT, F::kSocialSecurity);
  if (!c.flagged(kT, F::kSocialSecurityTaxable)) {
    const int64_t half = benefits / 2;
    // With $10,000 of benefits, $24,000 of other income, no adjustments and a $25,000 base, 5,000
    // + 24,000 - 25,000 leaves 4,000, and half of that, $2,000, is taxable because it is below
    // half the benefits. Tax-exempt interest counts here though it is not in total income, and the
    // taxable benefits line stays out because it is the result.
    int64_t t = half;
    for (AmountField f : std::initializer_list<AmountField>{
             F::kTaxExemptInterest, F::kDividends, F::kStateTaxRefunds, F::kWages,
             F::kTaxableInterest, F::kCapitalGain, F::kCapitalGainDistributions,
             F::kAlimonyReceived, F::kBusinessIncome, F::kIraTaxable, F::kLine18,
             F::kPensionsTaxable, F::kOtherGains, F::kOtherIncome, F::kFarmIncome,
             F::kUnemployment})
      t += c.amount(kT, f);
    t -= c.amount(kT, F::kTotalAdjustments);
    t -= v.constants.benefits_base;
    t = std::max<int64_t>(t, 0) / 2;
    c.store_amount(kT, F::kSocialSecurityTaxable, c.round(clamp_amount(std::min(half, t))));
  }
  const bool apart = benefits > 0 && v.filing_status == '3' && c.ch(kT, F::kLivedApart) == 'Y';
  c.store_ch(kT, F::kSocialSecurityMarker, apart ? 'D' : ' ');

  // Kept in 64 bits up to the stores, so total income, the unearned part and AGI are each clamped
  // from the full sum and not from a figure already cut.
  int64_t total = 0;
  for (AmountField f : std::initializer_list<AmountField>{
           F::kDividends, F::kStateTaxRefunds, F::kWages, F::kAlimonyReceived, F::kTaxableInterest,
           F::kIraTaxable, F::kCapitalGain, F::kCapitalGainDistributions, F::kOtherGains,
           F::kBusinessIncome, F::kSocialSecurityTaxable, F::kLine18, F::kFarmIncome,
           F::kPensionsTaxable, F::kUnemployment, F::kOtherIncome})
    total += c.amount(kT, f);
  c.store_amount(kT, F::kTotalIncome, clamp_amount(total));
  // Neither the total nor the earned incomes hold dependent care benefits yet, so this difference
  // has to be taken before they are added below.
  c.store_amount(
      kT, F::kOtherThanEarnedIncome,
      clamp_amount(total - c.amount(kT, F::kEarnedIncome) - c.amount(kT, F::kSpouseEarnedIncome)));
  c.store_amount(kT, F::kAgi, clamp_amount(total - c.amount(kT, F::kTotalAdjustments)));

  // Dependent care benefits count in wages, total income and AGI, but not in
  // the income that decides the taxable social security benefits.
  const int32_t care = c.amount(kT, F::kDependentCareBenefits);
  c.store_text(kT, F::kDcbMarker, care > 0 ? "DCB" : "", 3);
  // Adding to the stored lines is right only because each of the four was set afresh earlier in
  // this run; a line not rebuilt would gain the benefits again on every pass.
  c.store_amount(kT, F::kWages, add(c.amount(kT, F::kWages), care));
  c.store_amount(kT, F::kTotalIncome, add(c.amount(kT, F::kTotalIncome), care));
  c.store_amount(kT, F::kAgi, add(c.amount(kT, F::kAgi), care));
  c.set_amount(kT, F::kEarnedIncome, add(c.amount(kT, F::kEarnedIncome), care));
}

}  // namespace

void compute_f1040_income(Calc& c) {
  F1040Values& v = c.f1040;
  // Everything but the farm income shares is worked out afresh.
  const int32_t farm_taxpayer = v.farm_taxpayer;
  const int32_t farm_spouse = v.farm_spouse;
  // The reset leaves 0 in the totals of statements that are not attached. schedules() sets the
  // farm shares only after it has called Schedules B, D and E, so whatever reads them through the
  // context before that finds those of the previous computation.
  v = F1040Values{};
  v.farm_taxpayer = farm_taxpayer;
  v.farm_spouse = farm_spouse;

  // Each step reads what the earlier ones stored: the status sets the IRA limit and the benefits
  // base, the schedules give the self-employment income, its tax gives half to the adjustments,
  // and the totals subtract those.
  filing_status_and_dependents(c, v);
  wages(c, v);
  schedules(c, v);
  self_employment_tax(c, v);
  adjustments(c, v);
  totals(c, v);
}

}  // namespace orvika
