// Form 1040 from adjusted gross income on: deductions and exemptions, the
// tax of line 38, credits, other taxes, payments, the refund or amount owed
// with the estimated tax penalty, and the paid preparer block.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <initializer_list>
#include <string>

#include "compute/computations.h"
#include "compute/eic.h"
#include "compute/summary_layout.h"
#include "compute/tax.h"
#include "form_fields.h"

namespace orvika {

namespace {

namespace f = fields::F1040;
constexpr int k1040 = f::kFormType;

// Amounts are held in cents, so 50000 is $500: the least standard deduction a dependent gets
// before the age and blindness boxes add to it.
constexpr int32_t kDependentDeductionFloor = 50000;
constexpr int32_t kExemptionAmount = 205000;  // per exemption
constexpr int32_t kTaxTableLimit = 5000000;
// Copies with a tax slot in the summary block.
constexpr int kForm8814Slots = fields::F8814::kMaxCopies;

// The lines are added in 64 bits and only the finished total goes through clamp_amount, so several
// large lines cannot wrap on the way.
int32_t sum(Calc& c, std::initializer_list<AmountField> lines) {
  int64_t s = 0;
  for (AmountField line : lines) s += c.amount(k1040, line);
  return clamp_amount(s);
}

// Widened before subtracting for the same reason as sum. The result may be negative; callers that
// need a floor wrap it in at_least_zero.
int32_t difference(int32_t a, int32_t b) {
  return clamp_amount(static_cast<int64_t>(a) - static_cast<int64_t>(b));
}

int32_t at_least_zero(int32_t v) { return v < 0 ? 0 : v; }

bool checked(Calc& c, CharField line) { return c.ch(k1040, line) == 'X'; }

// An option text as held: up to its zero, at most its width.
std::string option_text(const char* text, size_t width) {
  // strnlen stops at the width, so an option that fills its whole array without a zero is not read
  // past its end.
  return std::string(text, strnlen(text, width));
}

void deductions(Calc& c) {
  const FilingConstants& k = c.f1040.constants;
  int16_t boxes = 0;
  for (CharField line : {f::kYou65, f::kYouBlind, f::kSpouse65, f::kSpouseBlind})
    if (checked(c, line)) ++boxes;
  c.store_count(k1040, f::kBoxes33a, boxes);

  if (!c.flagged(k1040, f::kStandardDeduction)) {
    int32_t standard = k.standard_deduction;
    // Earned income is first capped at the full standard deduction, then raised to the floor. For
    // a single dependent $300 earned gives $500, $2,000 gives $2,000 and $4,000 gives $3,250.
    if (c.ch(k1040, f::kClaimedAsDependent) == 'Y') {
      standard = std::min(standard, c.amount(k1040, f::kEarnedIncome));
      standard = std::max(standard, kDependentDeductionFloor);
    }
    // The boxes are added after the dependent's limits, so they are not cut by them: $500 plus two
    // boxes at $800 is $2,100.
    standard = clamp_amount(static_cast<int64_t>(standard) +
                            static_cast<int64_t>(boxes) * k.additional_per_box);
    // Field 135 is the box for a spouse who itemizes separately.
    if (checked(c, f::kBox33c)) standard = 0;
    c.store_amount(k1040, f::kStandardDeduction, standard);
  }

  const int32_t itemized = c.amount(k1040, f::kItemizedDeductions);
  const int32_t standard = c.amount(k1040, f::kStandardDeduction);
  // A tie goes to the itemized amount, which also decides the marker below. The test for more than
  // zero there keeps the marker blank when both amounts are zero.
  const int32_t line34 = itemized >= standard ? itemized : standard;
  c.store_amount(k1040, f::kDeductions, line34);
  c.store_ch(k1040, f::kItemizedMarker, line34 == itemized && itemized > 0 ? 'X' : ' ');

  // Line 34 is read back, just stored, so that line 35 is seen to come from it.
  c.set_amount(k1040, f::kLine35,
               difference(c.amount(k1040, f::kAgi), c.amount(k1040, f::kDeductions)));
}

void exemptions(Calc& c) {
  c.store_count(k1040, f::kBoxes6ab, 0);
  // Field 134 is the box for a taxpayer whom someone else can claim.
  if (c.ch(k1040, f::kClaimedAsDependent) == 'Y') {
    // Both branches write both boxes, so a changed answer leaves no mark behind from an earlier
    // run.
    c.store_ch(k1040, f::kBox6a, ' ');
    c.store_ch(k1040, f::kBox33b, 'X');
  } else {
    c.store_ch(k1040, f::kBox6a, 'X');
    c.store_ch(k1040, f::kBox33b, ' ');
  }
  // A joint return gets box 6b whatever was typed. With other statuses the box stays as found, so
  // an X typed by a separate filer counts as an exemption.
  if (c.f1040.filing_status == '2') c.store_ch(k1040, f::kBox6b, 'X');
  const int16_t boxes =
      static_cast<int16_t>((checked(c, f::kBox6a) ? 1 : 0) + (checked(c, f::kBox6b) ? 1 : 0));
  c.store_count(k1040, f::kBoxes6ab, boxes);

  const int total = boxes + c.count(k1040, f::kChildrenLivedWithYou) +
                    c.count(k1040, f::kOtherDependents) + c.count(k1040, f::kChildrenNotWithYou);
  c.store_count(k1040, f::kTotalExemptions, static_cast<int16_t>(total));
  c.store_amount(
      k1040, f::kExemptionAmount,
      clamp_amount(static_cast<int64_t>(c.count(k1040, f::kTotalExemptions)) * kExemptionAmount));

  c.set_amount(
      k1040, f::kTaxableIncome,
      at_least_zero(difference(c.amount(k1040, f::kLine35), c.amount(k1040, f::kExemptionAmount))));
}

void tax(Calc& c) {
  const int32_t taxable = c.amount(k1040, f::kTaxableIncome);
  if (!c.flagged(k1040, f::kTableTax)) {
    TaxInputs in;
    in.filing_status = c.f1040.filing_status;
    // Box 6b and the exemption count are results of exemptions(), which therefore has to run
    // before this step.
    in.spouse_box = c.ch(k1040, f::kBox6b);
    in.exemptions = c.count(k1040, f::kTotalExemptions);
    in.whole_dollars = c.options().whole_dollars();
    // An overridden line 37 may be negative; the tax of that is the tax of 0.
    const TaxResult r = compute_tax(at_least_zero(taxable), in);
    c.store_amount(k1040, f::kTableTax, r.tax);
    c.marginal = r.marginal;
  }

  // All three boxes are blanked first, because exactly one is marked below and the choice can
  // differ from the last run.
  c.store_ch(k1040, f::kBoxTaxTable, ' ');
  c.store_ch(k1040, f::kBoxRateSchedules, ' ');
  c.store_ch(k1040, f::kBoxSpecialTax, ' ');
  if (c.amount(k1040, f::kSpecialTax) > 0) {
    c.store_amount(k1040, f::kTax, c.amount(k1040, f::kSpecialTax));
    c.store_ch(k1040, f::kBoxSpecialTax, 'X');
  } else {
    c.store_amount(k1040, f::kTax, c.amount(k1040, f::kTableTax));
    // The limit itself still belongs to the Tax Table: $50,000.00 marks that box, $50,000.01 the
    // rate schedules.
    c.store_ch(k1040, taxable > kTaxTableLimit ? f::kBoxRateSchedules : f::kBoxTaxTable, 'X');
  }

  // Without copies the Form 8814 line is not touched. Otherwise the first n four-byte slots are
  // added, copy 2 being at offset 4; slots past the last copy are not read, nor copies past the
  // last slot.
  if (c.copies(fields::F8814::kFormType) > 0) {
    const int n = std::min(c.copies(fields::F8814::kFormType), kForm8814Slots);
    int64_t s = 0;
    for (int copy = 1; copy <= n; ++copy)
      s += c.summary().get_long(layout::kF8814Tax + 4 * (copy - 1));
    c.store_amount(k1040, f::kForm8814Tax, clamp_amount(s));
  }
  c.store_text(k1040, f::kForm8814Marker, c.amount(k1040, f::kForm8814Tax) > 0 ? "F8814" : "", 5);
  c.store_amount(k1040, f::kTax, sum(c, {f::kTax, f::kForm8814Tax}));
  c.store_amount(k1040, f::kLine40, sum(c, {f::kTax, f::kAdditionalTaxes}));
}

void credits_and_taxes(Calc& c) {
  if (c.copies(fields::SchR::kFormType) > 0) compute_schedule_r(c);
  c.store_amount(k1040, f::kTotalCredits,
                 sum(c, {f::kFurtherCredits, f::kChildCareCredit, f::kElderlyCredit,
                         f::kForeignTaxCredit, f::kOtherCredits}));
  c.store_amount(
      k1040, f::kLine46,
      at_least_zero(difference(c.amount(k1040, f::kLine40), c.amount(k1040, f::kTotalCredits))));
  c.store_amount(k1040, f::kTotalTax,
                 sum(c, {f::kLine46, f::kSeTax, f::kMinimumTax, f::kRecaptureTaxes,
                         f::kTipIncomeTax, f::kIraTax, f::kAdvanceEic}));
}

// The limit applies to each person separately, so two people below it have no excess however large
// their sum. $5,000 withheld from one person gives $1,075.55. Rounding is done once, on the total.
int32_t excess_social_security(Calc& c) {
  int64_t excess = 0;
  for (int32_t withheld : {c.f1040.ss_withheld_taxpayer, c.f1040.ss_withheld_spouse})
    if (withheld > kSocialSecurityTaxLimit) excess += withheld - kSocialSecurityTaxLimit;
  return c.round(clamp_amount(excess));
}

bool starts_with_nei(const std::string& s) {
  static constexpr char kNei[] = "NEI";
  // A text shorter than three characters fails at its end. The cast is needed because toupper is
  // undefined for negative char values.
  for (size_t i = 0; i < 3; ++i)
    if (i >= s.size() || std::toupper(static_cast<unsigned char>(s[i])) != kNei[i]) return false;
  return true;
}

// Whether the return holds copies of a form that delivers line f: the line is
// then their total, else what the user typed.
bool delivered(Calc& c, AmountField f) {
  for (int t = 0; t < kFormTypes; ++t)
    if (delivers(t, f) && c.copies(t) > 0) return true;
  return false;
}

void payments(Calc& c) {
  c.store_amount(k1040, f::kEstimatedPayments,
                 sum(c, {f::kPriorYearApplied, f::kEstimated1, f::kEstimated2, f::kEstimated3,
                         f::kEstimated4}));

  const int32_t excess = excess_social_security(c);
  // The two lines are tested one by one, since a form may deliver withholding without delivering
  // excess social security tax, as W-2P does.
  if (delivered(c, f::kTaxWithheld)) c.set_amount(k1040, f::kTaxWithheld, c.f1040.withheld_total);
  if (delivered(c, f::kExcessSsTax)) c.set_amount(k1040, f::kExcessSsTax, excess);

  EicInputs eic;
  eic.filing_status = c.f1040.filing_status;
  // The cast on the first term carries the whole expression in 64 bits up to the clamp.
  eic.earned =
      clamp_amount(static_cast<int64_t>(c.amount(k1040, f::kEarnedIncome)) -
                   c.amount(k1040, f::kHalfSeTax) + c.amount(k1040, f::kSpouseEarnedIncome));
  eic.agi = c.amount(k1040, f::kAgi);
  eic.children = c.count(k1040, f::kChildrenLivedWithYou);
  eic.answer = c.ch(k1040, f::kEicAnswer);
  c.set_amount(k1040, f::kEic, earned_income_credit(eic));

  // This must follow set_amount above: store_amount writes even over an overridden credit, so the
  // answer N wins. The note is blanked too unless it begins with NEI in any letter case.
  if (c.ch(k1040, f::kEicAnswer) == 'N') {
    c.store_amount(k1040, f::kEic, 0);
    if (!starts_with_nei(c.text(k1040, f::kEicNote, 15))) c.store_text(k1040, f::kEicNote, "", 15);
  }

  c.store_amount(k1040, f::kTotalPayments,
                 sum(c, {f::kExtensionPayment, f::kTaxWithheld, f::kEstimatedPayments, f::kEic,
                         f::kExcessSsTax, f::kFuelTaxCredit, f::kRicCredit}));
}

void refund_or_owed(Calc& c) {
  const int32_t total_tax = c.amount(k1040, f::kTotalTax);
  const int32_t paid = c.amount(k1040, f::kTotalPayments);
  const int32_t overpaid = at_least_zero(difference(paid, total_tax));
  c.store_amount(k1040, f::kOverpaid, overpaid);
  // No more than the overpayment can be applied: $150 typed against $100 overpaid becomes $100.
  // The refund below uses the line as just cut.
  c.store_amount(k1040, f::kAppliedTo1991, std::min(c.amount(k1040, f::kAppliedTo1991), overpaid));
  int32_t refund = difference(overpaid, c.amount(k1040, f::kAppliedTo1991));
  int32_t owed = at_least_zero(difference(total_tax, paid));

  const int32_t penalty = c.amount(k1040, f::kEstimatedTaxPenalty);
  if (penalty != 0) {
    // A refund smaller than the penalty turns into a debt: $20 against $30 leaves $10 owed. Plain
    // assignment loses nothing, since owed is 0 whenever there is a refund. An equal penalty takes
    // the next branch and leaves both at zero.
    if (refund > 0 && refund < penalty) {
      owed = difference(penalty, refund);
      refund = 0;
    } else if (refund > 0) {
      refund = difference(refund, penalty);
    } else {
      owed = clamp_amount(static_cast<int64_t>(owed) + penalty);
    }
  }
  c.store_amount(k1040, f::kRefund, refund);
  c.store_amount(k1040, f::kAmountOwed, owed);
}

void paid_preparer(Calc& c) {
  // With N the preparer lines are neither filled nor blanked.
  if (c.ch(k1040, f::kFillPreparer) == 'N') return;
  const Options& o = c.options();
  // An empty option becomes a blank, and anything other than Y puts the firm's name on the first
  // line instead of the preparer's.
  const char self_employed = o.self_employed[0] ? o.self_employed[0] : ' ';
  c.store_ch(k1040, f::kPreparerSelfEmployed, self_employed);
  const char* name = self_employed == 'Y' ? o.prep_name : o.firm_name;
  const size_t name_width = self_employed == 'Y' ? sizeof o.prep_name : sizeof o.firm_name;
  struct Copy {
    TextField line;
    std::string text;
    int width;
  };
  const Copy copies[] = {
      {f::kFirmName, option_text(name, name_width), 30},
      {f::kFirmEin, option_text(o.firm_id, sizeof o.firm_id), 11},
      {f::kPreparerName, option_text(o.prep_name, sizeof o.prep_name), 30},
      {f::kPreparerStreet, option_text(o.prep_street, sizeof o.prep_street), 30},
      {f::kPreparerCity, option_text(o.prep_city, sizeof o.prep_city), 20},
      {f::kPreparerState, option_text(o.prep_state, sizeof o.prep_state), 2},
      {f::kPreparerZip, option_text(o.prep_zip, sizeof o.prep_zip), 10},
      {f::kPreparerSsn, option_text(o.prep_id, sizeof o.prep_id), 11},
      {f::kPreparerOther, option_text(o.prep_r, sizeof o.prep_r), 12},
  };
  for (const Copy& copy : copies) c.store_text(k1040, copy.line, copy.text, copy.width);
}

}  // namespace

void compute_f1040_tax(Calc& c) {
  if (c.copies(fields::SchA::kFormType) > 0) compute_schedule_a(c);
  deductions(c);
  exemptions(c);
  tax(c);
  credits_and_taxes(c);
  payments(c);
  refund_or_owed(c);
  paid_preparer(c);
}

}  // namespace orvika
