/*
 * Prints a wage summary by running one class over a table that gives each form type its title,
 * header, column positions and totals. print_wage_summary picks the table entry; print sends the
 * title block and then goes through the copies twice, once for the taxpayer and once for the
 * spouse. print_row prints a row and adds its amounts to that person's totals in the same step, so
 * a row that is left out is left out of the totals too. The lines are built in the caller's one
 * LineBuffer, which is cleared, filled, given its end and then printed, in that order.
 */
#include "print/wage_summaries.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "form_fields.h"
#include "print/print_format.h"

namespace orvika {

namespace {

namespace w2 = fields::W2;
namespace w2p = fields::W2P;
namespace w2g = fields::W2G;
namespace m = fields::F1040;

constexpr int kNoTotal = -1;
// The W-2 needs the most totals, indexes 0 to 4; a higher index in a table below would run past
// the totals array.
constexpr int kMaxTotals = 5;

// One field of a row at its line position, and the total it adds to.
struct Column {
  // Read as text when total is kNoTotal, otherwise as an amount.
  int field;
  int at;
  int total;
};

// The position must match the column that feeds the total, or the total will not stand under its
// amounts.
struct TotalAt {
  int total;
  int at;
};

// Placed in order: a later text overwrites an earlier one where they meet.
constexpr Column kW2Row[] = {
    {w2::kEmployerName.id, 0, kNoTotal}, {w2::kLocal1Tax.id, 69, 4},
    {w2::kLocality1.id, 62, kNoTotal},   {w2::kState1Tax.id, 50, 3},
    {w2::kState1Code.id, 49, kNoTotal},  {w2::kSsTax.id, 37, 2},
    {w2::kFederalWithheld.id, 28, 1},    {w2::kWages.id, 18, 0},
};
// Shares totals 3 and 4 with the first row, so both states and both localities end in one sum.
constexpr Column kW2SecondRow[] = {
    {w2::kLocal2Tax.id, 69, 4},
    {w2::kLocality2.id, 62, kNoTotal},
    {w2::kState2Tax.id, 50, 3},
    {w2::kState2Code.id, 49, kNoTotal},
};
// Right to left like the row, because the 11-character amounts overlap: federal tax at 28 runs to
// 38, while social security tax starts at 37.
constexpr TotalAt kW2Totals[] = {{4, 69}, {3, 50}, {2, 37}, {1, 28}, {0, 18}};

constexpr Column kW2PRow[] = {
    {w2p::kPayerName.id, 0, kNoTotal},  {w2p::kGross.id, 26, 0},
    {w2p::kTaxable.id, 38, 1},          {w2p::kFederalWithheld.id, 50, 2},
    {w2p::kStateCode.id, 64, kNoTotal}, {w2p::kStateTax.id, 68, 3},
};
constexpr TotalAt kW2PTotals[] = {{0, 26}, {1, 38}, {2, 50}, {3, 68}};

constexpr Column kW2GRow[] = {
    {w2g::kPayerName.id, 0, kNoTotal}, {w2g::kGrossWinnings.id, 26, 0},
    {w2g::kFederalWithheld.id, 37, 1}, {w2g::kState.id, 51, kNoTotal},
    {w2g::kStateTax.id, 55, 2},
};
constexpr TotalAt kW2GTotals[] = {{0, 26}, {1, 37}, {2, 55}};

struct Summary {
  int type;
  bool paper_change_first;
  std::string_view title;
  std::string_view header;
  std::span<const Column> row;
  std::span<const Column> second_row;  // W-2 only
  std::span<const TotalAt> totals;
};

constexpr Summary kSummaries[] = {
    {w2::kFormType, false, "(1990)  W-2 Summary   (Do not file this statement)",
     "Employer             Wages     Fed W/H   Soc Sec "
     "ST State W/H Locality Local W/H",
     kW2Row, kW2SecondRow, kW2Totals},
    {w2p::kFormType,
     true,
     "(1990)  W-2P Summary   (Do not file this statement)",
     "Payer                      Gross Amt  Taxable Amt "
     "Federal W/H   ST   State W/H  ",
     kW2PRow,
     {},
     kW2PTotals},
    {w2g::kFormType,
     true,
     "(1990)  W-2G Summary   (Do not file this statement)",
     "Payer                      Gross Amt "
     "Federal W/H   ST   State W/H  ",
     kW2GRow,
     {},
     kW2GTotals},
};

// Signed 32-bit totals that wrap as the stored amounts would, without
// undefined overflow.
int32_t wrapped_sum(int32_t a, int32_t b) {
  // Unsigned addition wraps modulo 2^32, so 2147483647 + 1 gives -2147483648.
  return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

class SummaryPrinter {
 public:
  SummaryPrinter(ReturnsContext& s, const Summary& summary, WageSummaryOutput& out)
      : s_(s), sum_(summary), out_(out), line_(out.line) {}

  void print() {
    // As for a printed form, t's screen is the loaded one while its copies
    // are visited.
    s_.forms.load_screen(sum_.type);
    // Counts of 31 to 98 change the paper; 30 and 99 do not. The counter restarts even when no
    // paper_change callback was given.
    if (sum_.paper_change_first && line_.printed_lines > 30 && line_.printed_lines < 99) {
      if (out_.paper_change) out_.paper_change();
      line_.printed_lines = 0;
    }
    for (int k = 0; k < 3; ++k) line_.line_end(out_.send);
    print_text_line(sum_.title);
    print_rule('=');
    line_.line_end(out_.send);
    line_.clear();
    for (char owner : {'1', '2'}) person(owner);
    line_.clear();
    line_.set_end(LineBuffer::kWidth);
  }

 private:
  void person(char owner) {
    std::array<int32_t, kMaxTotals> totals{};
    bool header = false;
    const int copies = s_.forms.type(sum_.type).instances;
    for (int c = 1; c <= copies; ++c) {
      const int i = s_.store.instance_of_copy(sum_.type, c);
      // The range test must come before the table lookup, which i indexes.
      if (i <= 0 || i >= kMaxInstances ||
          s_.ret.instances.table[static_cast<size_t>(i)].form_type != sum_.type)
        continue;
      const bool current = s_.store.make_instance_current(sum_.type, i) == 1;
      // Marked before the checks on reading and owner, so a copy that is then skipped still counts
      // as printed.
      if (static_cast<size_t>(i) < out_.printed.size()) out_.printed[static_cast<size_t>(i)] = 'Y';
      // A copy that could not be read would print the previous copy's values.
      if (!current) continue;
      const FormView view = s_.forms.values().view(sum_.type);
      if (view.ch(CharField{0}) != owner) continue;
      // The header waits for the person's first copy, so a person without copies gets no block.
      if (!header) person_header(owner);
      header = true;
      print_row(view, sum_.row, totals);
      // Either second wage amount brings the row; a second tax without wages does not. The W-2
      // fields are read only when the summary has a second row.
      if (!sum_.second_row.empty() &&
          (view.amount(w2::kLocal2Wages) > 0 || view.amount(w2::kState2Wages) > 0))
        print_row(view, sum_.second_row, totals);
    }
    // One total above zero is enough to print them all. If every total is zero or negative, the
    // block ends after its rows, without a closing rule.
    bool any = false;
    for (int32_t v : totals) any = any || v > 0;
    if (!any) return;
    line_.clear();
    line_.set_end(LineBuffer::kWidth);
    line_.print_line(out_.send);
    line_.place_text(8, "Totals");
    for (const TotalAt& t : sum_.totals)
      format_amount_for_print(line_, totals[static_cast<size_t>(t.total)], t.at,
                              out_.whole_dollars);
    line_.set_end(LineBuffer::kWidth);
    line_.print_line(out_.send);
    print_rule('=');
    line_.line_end(out_.send);
  }

  void person_header(char owner) {
    // Reset before the first header line is sent, so the four header lines are themselves counted.
    line_.printed_lines = 0;
    line_.clear();
    const FieldCodes& n = out_.names;
    line_.place_text(3, owner == '1' ? n.taxpayer_name() : n.spouse_name());
    std::string ssn =
        s_.forms.values().view(m::kFormType).text(owner == '1' ? m::kSsn : m::kSpouseSsn);
    // Pads or cuts to exactly 11 characters, which fill positions 67 to 77.
    ssn.resize(11, ' ');
    line_.place_text(67, ssn);
    line_.set_end(LineBuffer::kWidth);
    line_.print_line(out_.send);
    print_rule('-');
    print_text_line(sum_.header);
    print_rule('-');
  }

  // Amounts print as the totals do, in 11 characters, so that rows and
  // totals share their columns whatever width the screen gives the field.
  void print_row(const FormView& view, std::span<const Column> row,
                 std::array<int32_t, kMaxTotals>& totals) {
    line_.clear();
    for (const Column& col : row) {
      if (col.total == kNoTotal) {
        line_.place_text(col.at, view.text(TextField{col.field}));
        continue;
      }
      const int32_t amount = view.amount(AmountField{col.field});
      format_amount_for_print(line_, amount, col.at, out_.whole_dollars);
      int32_t& t = totals[static_cast<size_t>(col.total)];
      // Sums the stored amount, not the printed figure, so whole-dollar printing does not change
      // the total.
      t = wrapped_sum(t, amount);
    }
    line_.set_end(LineBuffer::kWidth);
    line_.print_line(out_.send);
  }

  // A title or column header: the text alone, without padding.
  void print_text_line(std::string_view text) {
    line_.clear();
    line_.place_text(0, text);
    line_.set_end(static_cast<int>(text.size()));
    line_.print_line(out_.send);
  }

  void print_rule(char c) {
    // The temporary string lives until the call returns, which is as long as the view of it is
    // used.
    print_text_line(std::string(static_cast<size_t>(LineBuffer::kWidth), c));
  }

  ReturnsContext& s_;
  const Summary& sum_;
  WageSummaryOutput& out_;
  LineBuffer& line_;
};

}  // namespace

void print_wage_summary(ReturnsContext& s, int t, WageSummaryOutput& out) {
  // A type without an entry falls through before anything is loaded, sent or marked.
  for (const Summary& summary : kSummaries)
    if (summary.type == t) SummaryPrinter(s, summary, out).print();
}

}  // namespace orvika
