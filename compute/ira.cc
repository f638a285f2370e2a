/*
 * Works out how much of the IRA contributions can be deducted, leaving every step on a worksheet
 * line and carrying the results to Form 1040 and the summary. The phase-out comes first because
 * its limit caps both persons' deductions; your own lines follow, then the branch for the spouse,
 * which builds on them. Steps read their operands back with c.amount, so a line that kept an
 * overridden value feeds the lines after it. Sums are formed in int64_t before clamp_amount
 * narrows them to int32_t cents.
 */
#include <algorithm>
#include <cstdint>

#include "compute/computations.h"
#include "compute/summary_layout.h"
#include "form_fields.h"

namespace orvika {

namespace {

namespace w = fields::IraWorksheet;
namespace m = fields::F1040;

constexpr int kW = w::kFormType;
constexpr int kMain = m::kFormType;

// Amounts in cents.
constexpr int32_t kPhaseOutWidth = 1000000;
constexpr int32_t kDeductionLimit = 200000;
constexpr int32_t kSpousalLimit = 225000;
constexpr int32_t kLimitFloor = 20000;
constexpr int32_t kLimitStep = 1000;
// Rates count hundredths of a percent. Over the whole 10,000 width they give 2,000 and 2,250, so
// the share meets the full limits where the range starts.
constexpr int32_t kYourRate = 2000;     // 20%
constexpr int32_t kSpousalRate = 2250;  // 22.5%

// Where the deduction reaches 0, by filing status: 50,000 for '2' and '5', 10,000 for '3'; every
// other value, a blank one too, gets 35,000.
int32_t phase_out_end(char filing_status) {
  switch (filing_status) {
    case '2':
    case '5':
      return 5000000;
    case '3':
      return 1000000;
    default:
      return 3500000;
  }
}

int32_t at_least_zero(int64_t v) { return clamp_amount(std::max<int64_t>(v, 0)); }

// The deduction limit left inside the phase-out range: a share of what is
// left of the range, at least $200 when anything is left, in whole $10 steps.
int32_t phase_out_limit(const Calc& c, int32_t room, int32_t rate) {
  // With the whole-dollar option the share is rounded here, so 1,000.40 becomes 1,000 and needs no
  // step up, while in cents it goes on to 1,010. A room of 0 gives 0, which the floor must not
  // lift.
  const int32_t limit = c.percent_of(room, rate);
  if (limit > 0 && limit < kLimitFloor) return kLimitFloor;
  const int32_t rest = limit % kLimitStep;
  if (rest == 0) return limit;
  return clamp_amount(int64_t{limit} - rest + (rest > 0 ? kLimitStep : 0));
}

// Compensation: positive self-employment income plus wages, less the Keogh
// deduction, not below 0.
int32_t compensation(int32_t se_income, int32_t wages, int32_t keogh) {
  return at_least_zero(int64_t{std::max(se_income, 0)} + wages - keogh);
}

// Zeroes each field id from the first to the last, both included, so the ranges passed in rely on
// how the worksheet fields are numbered. An overridden line keeps its value.
void clear(Calc& c, AmountField from, AmountField to) {
  for (int f = from.id; f <= to.id; ++f) c.set_amount(kW, AmountField{f}, 0);
}

// A Form 1040 line the worksheet fills: its own attachment flags the line
// with the worksheet's instance, which must not keep the result out (as a
// statement's total reaches its flagged line); any other flag does.
void set_main_amount(Calc& c, AmountField f, int32_t v) {
  const uint8_t flag = c.forms().values().view(kMain).flag(f);
  const auto& table = c.ret().instances.table;
  if (flag == 0 || (flag < kMaxInstances && table[flag].form_type == kW))
    c.store_amount(kMain, f, v);
}

}  // namespace

// Needs the worksheet copy current and the self-employment incomes in c.f1040 already set. Form
// 1040 lines are read as they stand at the call, so a total income added up later counts only on
// the next run.
void compute_ira_worksheet(Calc& c) {
  const bool covered = c.ch(kW, w::kCovered) == 'Y';
  const char status = c.ch(kMain, m::kFilingStatus);

  // Phase-out for a person covered by a retirement plan.
  if (!covered) {
    clear(c, w::kPhaseoutEnd, w::kPhaseoutLimit);
  } else {
    c.set_amount(kW, w::kTotalIncome, c.amount(kMain, m::kTotalIncome));
    c.set_amount(kW, w::kPhaseoutEnd, phase_out_end(status));
    int64_t other = int64_t{c.amount(kMain, m::kHalfSeTax)} + c.amount(kMain, m::kKeoghTotal) +
                    c.amount(kMain, m::kEarlyWithdrawalPenalty) +
                    c.amount(kMain, m::kHealthInsuranceDeduction) +
                    c.amount(kMain, m::kAlimonyPaid);
    c.set_amount(kW, w::kOtherAdjust, clamp_amount(other));
    c.set_amount(
        kW, w::kModifiedAgi,
        at_least_zero(int64_t{c.amount(kW, w::kTotalIncome)} - c.amount(kW, w::kOtherAdjust)));
    c.set_amount(
        kW, w::kPhaseoutRoom,
        at_least_zero(int64_t{c.amount(kW, w::kPhaseoutEnd)} - c.amount(kW, w::kModifiedAgi)));
    const int32_t room = c.amount(kW, w::kPhaseoutRoom);
    c.set_amount(kW, w::kPhaseoutLimit,
                 room > kPhaseOutWidth ? kDeductionLimit : phase_out_limit(c, room, kYourRate));
  }
  // Without coverage a 0 here means that no limit applies, not a limit of 0; hence the uses below
  // are guarded by covered.
  const int32_t covered_limit = c.amount(kW, w::kPhaseoutLimit);

  // Yours.
  c.set_amount(kW, w::kYourComp,
               compensation(c.f1040.se_income_taxpayer, c.amount(kMain, m::kTaxpayerWages),
                            c.amount(kMain, m::kKeogh)));
  c.set_amount(kW, w::kYourContrib, std::min(c.amount(kW, w::kYourContrib), kDeductionLimit));
  int32_t yours = std::min(c.amount(kW, w::kYourComp), c.amount(kW, w::kYourContrib));
  if (covered) yours = std::min(yours, covered_limit);
  c.set_amount(kW, w::kYourDeduction, yours);
  c.set_amount(
      kW, w::kYourNondeduct,
      clamp_amount(int64_t{c.amount(kW, w::kYourContrib)} - c.amount(kW, w::kYourDeduction)));

  // The spouse's own lines and the spousal IRA lines are alternatives. Each branch clears what it
  // does not use, typed contributions included, so that an earlier answer leaves nothing in the
  // sums at the end. A blank answer counts as a spouse with compensation.
  if (status != '2') {
    clear(c, w::kSpouseComp, w::kSpousalNonded);
  } else if (c.ch(kW, w::kSpouseHasComp) == 'N') {
    // Spousal IRA: what is left of $2,250 of your compensation after your
    // own contributions.
    clear(c, w::kSpouseComp, w::kSpouseNonded);
    c.set_amount(kW, w::kCompLimited, std::min(c.amount(kW, w::kYourComp), kSpousalLimit));
    c.set_amount(
        kW, w::kContribTotal,
        clamp_amount(int64_t{c.amount(kW, w::kYourNondeduct)} + c.amount(kW, w::kYourDeduction)));
    c.set_amount(
        kW, w::kSpousalRoom,
        at_least_zero(int64_t{c.amount(kW, w::kCompLimited)} - c.amount(kW, w::kContribTotal)));
    // Caps the input line in place: after 2,000 of your own contributions only 250 of the 2,250 is
    // left, so an entry of 2,000 becomes 250.
    c.set_amount(kW, w::kSpousalContrib,
                 std::min({c.amount(kW, w::kSpousalRoom), c.amount(kW, w::kSpousalContrib),
                           kDeductionLimit}));
    const int32_t room = c.amount(kW, w::kPhaseoutRoom);
    c.set_amount(kW, w::kSpousalLimit,
                 covered ? phase_out_limit(c, room, kSpousalRate) : kSpousalLimit);
    c.set_amount(kW, w::kYourDedAgain, c.amount(kW, w::kYourDeduction));
    c.set_amount(
        kW, w::kSpousalLeft,
        at_least_zero(int64_t{c.amount(kW, w::kSpousalLimit)} - c.amount(kW, w::kYourDedAgain)));
    c.set_amount(kW, w::kSpousalAllowed,
                 std::min(c.amount(kW, w::kSpousalLeft), c.amount(kW, w::kSpousalContrib)));
    int32_t spousal = std::min(c.amount(kW, w::kYourComp), c.amount(kW, w::kSpousalAllowed));
    if (covered) spousal = std::min(spousal, covered_limit);
    c.set_amount(kW, w::kSpousalDeduct, spousal);
    c.set_amount(
        kW, w::kSpousalNonded,
        clamp_amount(int64_t{c.amount(kW, w::kSpousalContrib)} - c.amount(kW, w::kSpousalDeduct)));
  } else {
    // A spouse with compensation of their own.
    clear(c, w::kCompLimited, w::kSpousalNonded);
    c.set_amount(kW, w::kSpouseComp,
                 compensation(c.f1040.se_income_spouse, c.amount(kMain, m::kSpouseWages),
                              c.amount(kMain, m::kSpouseKeogh)));
    c.set_amount(kW, w::kSpouseContrib, std::min(c.amount(kW, w::kSpouseContrib), kDeductionLimit));
    int32_t spouse = std::min(c.amount(kW, w::kSpouseComp), c.amount(kW, w::kSpouseContrib));
    if (covered) spouse = std::min(spouse, covered_limit);
    c.set_amount(kW, w::kSpouseDeduct, spouse);
    c.set_amount(
        kW, w::kSpouseNonded,
        clamp_amount(int64_t{c.amount(kW, w::kSpouseContrib)} - c.amount(kW, w::kSpouseDeduct)));
  }

  set_main_amount(c, m::kIraDeduction, c.amount(kW, w::kYourDeduction));
  // The branch above cleared at least one of the two amounts, so the sum is simply the one in use
  // unless a cleared line was overridden.
  set_main_amount(
      c, m::kSpouseIraDeduction,
      clamp_amount(int64_t{c.amount(kW, w::kSpousalDeduct)} + c.amount(kW, w::kSpouseDeduct)));
  c.summary().set_long(layout::kIraNondeductible, c.amount(kW, w::kYourNondeduct));
  c.summary().set_long(
      layout::kIraSpouseNondeductible,
      clamp_amount(int64_t{c.amount(kW, w::kSpouseNonded)} + c.amount(kW, w::kSpousalNonded)));
}

}  // namespace orvika
