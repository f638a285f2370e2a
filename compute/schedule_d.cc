#include <algorithm>
#include <cstdint>
#include <initializer_list>

#include "compute/computations.h"
#include "compute/summary_layout.h"
#include "form_fields.h"

namespace orvika {

namespace {

namespace d = fields::SchD;
namespace s = fields::SalesSheet;
namespace m = fields::F1040;

constexpr int kD = d::kFormType;
constexpr int kMain = m::kFormType;
constexpr int kLongTermSheet = s::kFormType;
constexpr int kShortTermSheet = form_types::kShortTermSales;
constexpr int kScheduleB = fields::SchB::kFormType;
constexpr int kForm4797 = fields::F4797::kFormType;

// Every row of a sales sheet and of Schedule D has the same seven columns.
constexpr int kSheetRowStride = s::kRow2Description - s::kRow1Description;
constexpr int kSheetRows = 15;
static_assert(s::kRow15Gain == s::kRow1Gain + (kSheetRows - 1) * kSheetRowStride);
constexpr int kRowStride = d::kSt2Description - d::kSt1Description;
static_assert(d::kSt8Gain == d::kSt1Gain + 7 * kRowStride);
static_assert(d::kSt11Gain == d::kSt9Gain + 2 * kRowStride);
static_assert(d::kLt8Gain == d::kLt1Gain + 7 * kRowStride);
static_assert(d::kLt11Gain == d::kLt9Gain + 2 * kRowStride);
// compute_row uses the sheet's distances from price to cost, loss and gain on Schedule D too, so
// the two layouts must agree.
static_assert(d::kSt1Cost - d::kSt1Price == s::kRow1Cost - s::kRow1Price);
static_assert(d::kSt1Loss - d::kSt1Price == s::kRow1Loss - s::kRow1Price);
static_assert(d::kSt1Gain - d::kSt1Price == s::kRow1Gain - s::kRow1Price);

// The per-copy arrays of the two sheets hold this many copies.
constexpr int kSheetCopies = s::kMaxCopies;

// The part of a net capital loss that counts against other income.
constexpr int64_t kLossLimit = 300000;
// In cents, like the limit above: 1,500 dollars against 3,000.
constexpr int64_t kLossLimitSeparate = 150000;  // married filing separately

struct SheetTotals {
  int price, cost, losses, gains;  // offsets of the four arrays
};
constexpr SheetTotals kShortTotals{layout::kShortSheetPrice, layout::kShortSheetCost,
                                   layout::kShortSheetLosses, layout::kShortSheetGains};
constexpr SheetTotals kLongTotals{layout::kLongSheetPrice, layout::kLongSheetCost,
                                  layout::kLongSheetLosses, layout::kLongSheetGains};

// Clamps once, after the last term, so a large partial sum that later terms bring back down is not
// cut short.
int32_t sum_of(Calc& c, int t, std::initializer_list<AmountField> fs) {
  int64_t sum = 0;
  for (AmountField f : fs) sum += c.amount(t, f);
  return clamp_amount(sum);
}

// Takes 64 bits so that a caller can pass a difference not yet clamped.
int32_t at_least_zero(int64_t v) { return clamp_amount(std::max<int64_t>(v, 0)); }

// A line kept positive: a negative amount typed there changes sign.
void make_positive(Calc& c, int t, AmountField f) {
  const int32_t v = c.amount(t, f);
  if (v < 0) c.store_amount(t, f, clamp_amount(-int64_t{v}));
}

struct RowSums {
  int64_t price = 0, cost = 0, loss = 0, gain = 0;
};

// One transaction row whose price is at field `price` (cost, loss and gain
// follow): the difference goes to the loss column when cost reaches the
// price, otherwise to the gain column.
void compute_row(Calc& c, int t, AmountField price, RowSums& sums) {
  const AmountField cost = price + (s::kRow1Cost - s::kRow1Price);
  const AmountField loss = price + (s::kRow1Loss - s::kRow1Price);
  const AmountField gain = price + (s::kRow1Gain - s::kRow1Price);
  const int64_t p = c.amount(t, price);
  const int64_t k = c.amount(t, cost);
  // One column gets the difference and the other is set to 0, which also wipes an earlier result
  // there. Price 50000 and cost 80000 give a loss of 30000; equal amounts give 0 in both.
  c.set_amount(t, loss, k >= p ? clamp_amount(k - p) : 0);
  c.set_amount(t, gain, k >= p ? 0 : clamp_amount(p - k));
  sums.price += p;
  sums.cost += k;
  // Read back from the form, so the sums agree with the clamped amounts shown in the rows.
  sums.loss += c.amount(t, loss);
  sums.gain += c.amount(t, gain);
}

// Sales price, losses and gains of every copy of one sheet type.
RowSums sheet_totals(Calc& c, int t, const SheetTotals& at) {
  RowSums sums;
  const int n = std::min(c.copies(t), kSheetCopies);
  SummaryAccess summary = c.summary();
  for (int i = 0; i < n; ++i) {
    sums.price += summary.get_long(at.price + 4 * i);
    sums.loss += summary.get_long(at.losses + 4 * i);
    sums.gain += summary.get_long(at.gains + 4 * i);
  }
  return sums;
}

struct Part {
  AmountField sheets_price, sheets_loss, sheets_gain, total_price;
  AmountField first_price, more_price;  // price of rows 1 and 9
  AmountField total_loss, total_gain;
};
constexpr Part kShortTerm{d::kStSheetsPrice, d::kStSheetsLoss, d::kStSheetsGain, d::kStTotalPrice,
                          d::kSt1Price,      d::kSt9Price,     d::kStTotalLoss,  d::kStTotalGain};
constexpr Part kLongTerm{d::kLtSheetsPrice, d::kLtSheetsLoss, d::kLtSheetsGain, d::kLtTotalPrice,
                         d::kLt1Price,      d::kLt9Price,     d::kLtTotalLoss,  d::kLtTotalGain};

// The sheets' totals, rows 1-8 with their prices, rows 9-11; returns the
// losses and gains so far (the sheets' and the rows').
RowSums compute_part(Calc& c, const Part& p, const RowSums& sheets) {
  c.set_amount(kD, p.sheets_price, clamp_amount(sheets.price));
  c.set_amount(kD, p.sheets_loss, clamp_amount(sheets.loss));
  c.set_amount(kD, p.sheets_gain, clamp_amount(sheets.gain));
  RowSums rows;
  for (int r = 0; r < 8; ++r) compute_row(c, kD, p.first_price + r * kRowStride, rows);
  // Has to stand between the two loops, while `rows` holds just rows 1 to 8. With 200000 from the
  // sheets, 500000 in those rows and 100000 in row 9 the total price is 700000; after the second
  // loop it would be 800000.
  c.set_amount(kD, p.total_price, clamp_amount(rows.price + c.amount(kD, p.sheets_price)));
  for (int r = 0; r < 3; ++r) compute_row(c, kD, p.more_price + r * kRowStride, rows);
  RowSums out;
  out.loss = int64_t{c.amount(kD, p.sheets_loss)} + rows.loss;
  out.gain = int64_t{c.amount(kD, p.sheets_gain)} + rows.gain;
  return out;
}

void clear(Calc& c, std::initializer_list<AmountField> fs) {
  for (AmountField f : fs) c.set_amount(kD, f, 0);
}

// What is left of a loss beyond the allowed part, short term and long term.
void compute_carryover(Calc& c) {
  c.set_amount(
      kD, d::kCwTaxableIncome,
      clamp_amount(int64_t{c.amount(kMain, m::kLine35)} - c.amount(kMain, m::kExemptionAmount)));
  c.set_amount(kD, d::kCwAllowedLoss, c.amount(kD, d::kAllowableLoss));
  c.set_amount(kD, d::kCwExemptions, c.amount(kMain, m::kExemptionAmount));
  c.set_amount(kD, d::kCwCombined,
               at_least_zero(int64_t{c.amount(kD, d::kCwTaxableIncome)} +
                             c.amount(kD, d::kCwAllowedLoss) + c.amount(kD, d::kCwExemptions)));
  c.set_amount(kD, d::kCwSmaller,
               std::min(c.amount(kD, d::kCwCombined), c.amount(kD, d::kCwAllowedLoss)));

  const int32_t net_short = c.amount(kD, d::kNetShortTerm);
  const int32_t net_long = c.amount(kD, d::kNetLongTerm);
  // Without an allowable loss the two terms net to zero or more, so a loss in one is covered by
  // the gain in the other and nothing carries over.
  const bool allowed = c.amount(kD, d::kAllowableLoss) > 0;

  // A short-term loss of 800000, a long-term gain of 200000 and 300000 used up leave 800000 -
  // 500000 = 300000 to carry.
  if (net_short < 0 && allowed) {
    c.set_amount(kD, d::kCwStLoss, clamp_amount(-int64_t{net_short}));
    c.set_amount(kD, d::kCwLtGain, std::max(net_long, 0));
    c.set_amount(kD, d::kCwStLine26, c.amount(kD, d::kCwSmaller));
    c.set_amount(kD, d::kCwStSum, sum_of(c, kD, {d::kCwLtGain, d::kCwStLine26}));
    c.set_amount(kD, d::kStCarryover1991,
                 at_least_zero(int64_t{c.amount(kD, d::kCwStLoss)} - c.amount(kD, d::kCwStSum)));
  } else {
    clear(c, {d::kCwStLoss, d::kCwLtGain, d::kCwStLine26, d::kCwStSum, d::kStCarryover1991});
  }

  // Has to follow the short-term block, whose kCwStLoss (0 when cleared) is read here: the used-up
  // part goes against the short-term loss first. With losses of 100000 short and 700000 long and
  // 300000 used, 200000 is left for long term and 500000 carries over.
  if (net_long < 0 && allowed) {
    c.set_amount(kD, d::kCwLtLoss, clamp_amount(-int64_t{net_long}));
    c.set_amount(kD, d::kCwStGain, std::max(net_short, 0));
    c.set_amount(kD, d::kCwLtLine26, c.amount(kD, d::kCwSmaller));
    c.set_amount(kD, d::kCwLtLine27, c.amount(kD, d::kCwStLoss));
    c.set_amount(
        kD, d::kCwLtRemaining,
        at_least_zero(int64_t{c.amount(kD, d::kCwLtLine26)} - c.amount(kD, d::kCwLtLine27)));
    c.set_amount(kD, d::kCwLtSum, sum_of(c, kD, {d::kCwStGain, d::kCwLtRemaining}));
    c.set_amount(kD, d::kLtCarryover1991,
                 at_least_zero(int64_t{c.amount(kD, d::kCwLtLoss)} - c.amount(kD, d::kCwLtSum)));
  } else {
    clear(c, {d::kCwLtLoss, d::kCwStGain, d::kCwLtLine26, d::kCwLtLine27, d::kCwLtRemaining,
              d::kCwLtSum, d::kLtCarryover1991});
  }
}

}  // namespace

// Works on the current copy of the sheet, so `copy` must be the number of that copy; other form
// types are ignored.
void compute_sales_sheet(Calc& c, int form_type, int copy) {
  if (form_type != kLongTermSheet && form_type != kShortTermSheet) return;
  RowSums sums;
  for (int r = 0; r < kSheetRows; ++r)
    compute_row(c, form_type, s::kRow1Price + r * kSheetRowStride, sums);
  if (copy < 1 || copy > kSheetCopies) return;
  const SheetTotals& at = form_type == kShortTermSheet ? kShortTotals : kLongTotals;
  const int element = 4 * (copy - 1);
  SummaryAccess summary = c.summary();
  summary.set_long(at.price + element, clamp_amount(sums.price));
  summary.set_long(at.cost + element, clamp_amount(sums.cost));
  summary.set_long(at.losses + element, clamp_amount(sums.loss));
  summary.set_long(at.gains + element, clamp_amount(sums.gain));
}

void compute_schedule_d(Calc& c) {
  const RowSums short_sheets = sheet_totals(c, kShortTermSheet, kShortTotals);
  const RowSums long_sheets = sheet_totals(c, kLongTermSheet, kLongTotals);
  const RowSums short_term = compute_part(c, kShortTerm, short_sheets);
  const RowSums long_term = compute_part(c, kLongTerm, long_sheets);

  // Needs both compute_part calls, which write the two prices; rows 9 to 11 are not in them.
  c.set_amount(kD, d::kTotalSales1099b, sum_of(c, kD, {d::kStTotalPrice, d::kLtTotalPrice}));

  // Short-term lines 4 to 9.
  for (AmountField f : std::initializer_list<AmountField>{
           d::kStInstallmentGain, d::kStPartnershipLoss, d::kStCarryoverLoss})
    make_positive(c, kD, f);
  c.set_amount(kD, d::kStTotalLoss,
               clamp_amount(short_term.loss + c.amount(kD, d::kStPartnershipLoss) +
                            c.amount(kD, d::kStCarryoverLoss)));
  // Partnership and home gains keep their sign, unlike the installment gain, so a negative one
  // lowers the total.
  c.set_amount(kD, d::kStTotalGain,
               clamp_amount(short_term.gain + c.amount(kD, d::kStPartnershipGain) +
                            c.amount(kD, d::kStHomeGain) + c.amount(kD, d::kStInstallmentGain)));
  c.set_amount(
      kD, d::kNetShortTerm,
      clamp_amount(int64_t{c.amount(kD, d::kStTotalGain)} - c.amount(kD, d::kStTotalLoss)));

  // Long-term lines 12 to 19; capital gain distributions count here.
  make_positive(c, kD, d::kLtInstallmentGain);
  make_positive(c, kD, d::kLtPartnershipLoss);
  // With a Schedule B in the return its figure replaces what the line holds; without one the line
  // is left as it is. Form 4797 below works the same way.
  if (c.copies(kScheduleB) > 0)
    c.set_amount(kD, d::kCapitalGainDistributions,
                 c.summary().get_long(layout::kSchBCapitalGainDistributions));
  if (c.copies(kForm4797) > 0)
    c.set_amount(kD, d::kForm4797Gain, c.summary().get_long(layout::kF4797ScheduleDGain));
  make_positive(c, kD, d::kForm4797Gain);
  make_positive(c, kD, d::kLtCarryoverLoss);
  c.set_amount(kD, d::kLtTotalLoss,
               clamp_amount(long_term.loss + c.amount(kD, d::kLtCarryoverLoss) +
                            c.amount(kD, d::kLtPartnershipLoss)));
  c.set_amount(
      kD, d::kLtTotalGain,
      clamp_amount(long_term.gain + c.amount(kD, d::kLtInstallmentGain) +
                   c.amount(kD, d::kLtPartnershipGain) + c.amount(kD, d::kLtHomeGain) +
                   c.amount(kD, d::kForm4797Gain) + c.amount(kD, d::kCapitalGainDistributions)));
  c.set_amount(
      kD, d::kNetLongTerm,
      clamp_amount(int64_t{c.amount(kD, d::kLtTotalGain)} - c.amount(kD, d::kLtTotalLoss)));
  c.set_amount(kD, d::kNetCapital, sum_of(c, kD, {d::kNetLongTerm, d::kNetShortTerm}));

  // A net loss counts only up to the limit of the filing status.
  const int32_t net = c.amount(kD, d::kNetCapital);
  if (net < 0) {
    const int64_t limit = c.ch(kMain, m::kFilingStatus) == '3' ? kLossLimitSeparate : kLossLimit;
    // A net of -450000 allows 300000, or 150000 when filing separately; a net of -120000 is
    // allowed in full. The allowed amount is positive here and negative on Form 1040.
    c.set_amount(kD, d::kAllowableLoss, clamp_amount(std::min(-int64_t{net}, limit)));
    c.store_amount(kMain, m::kCapitalGain, clamp_amount(-int64_t{c.amount(kD, d::kAllowableLoss)}));
  } else {
    c.set_amount(kD, d::kAllowableLoss, 0);
    c.store_amount(kMain, m::kCapitalGain, net);
  }

  // True when the limit cut something off: -300000 > -450000. A loss allowed in full gives equal
  // sides and a gain gives 0 against a positive net, both false.
  const bool loss_limited =
      -int64_t{c.amount(kD, d::kAllowableLoss)} > c.amount(kD, d::kNetCapital);
  // At zero taxable income the worksheet runs even within the limit, since part of the allowed
  // loss may not have been used.
  if (loss_limited || c.amount(kMain, m::kTaxableIncome) == 0) {
    compute_carryover(c);
  } else {
    // Clears the whole worksheet, so no carryover from an earlier run stays behind.
    clear(c, {d::kCwTaxableIncome, d::kCwAllowedLoss, d::kCwExemptions, d::kCwCombined,
              d::kCwSmaller, d::kCwStLoss, d::kCwLtGain, d::kCwStLine26, d::kCwStSum,
              d::kStCarryover1991, d::kCwLtLoss, d::kCwStGain, d::kCwLtLine26, d::kCwLtLine27,
              d::kCwLtRemaining, d::kCwLtSum, d::kLtCarryover1991});
  }

  // Bartering income reconciliation.
  c.set_amount(kD, d::kBarterOtherTotal,
               sum_of(c, kD, {d::kBarterOther1, d::kBarterOther2, d::kBarterOther3}));
  // Comes after the sum of the three other amounts, which it reads back; nothing above depends on
  // these bartering lines.
  c.set_amount(kD, d::kBarterTotal,
               sum_of(c, kD,
                      {d::kBarterOtherTotal, d::kBarterSchF, d::kBarterF1040, d::kBarterSchC,
                       d::kBarterSchD, d::kBarterSchE}));
}

}  // namespace orvika
