// The row codes of the print run: the sales sheets' rows and totals on
// Schedule D, and the partnership table of Schedule E page 2. They print
// from other forms' copies, which each makes current for the time it reads
// them.
#include <optional>
#include <string>
#include <string_view>

#include "compute/summary_layout.h"
#include "form_fields.h"
#include "print/print_run.h"

namespace orvika {

std::optional<std::string> PrintRun::rows(std::string_view name) {
  namespace sheet = fields::SalesSheet;
  const InstanceRecord& r = s_.ret.instances.table[static_cast<size_t>(printing_)];
  const int copy = r.copy;
  if (name.size() == 3 && name[0] == 'D' && (name[1] == '1' || name[1] == '2') && name[2] >= 'A' &&
      name[2] <= 'C') {
    // D1: the short-term sheets, D2: the long-term ones; A to C this page's three.
    const int type = name[1] == '1' ? form_types::kShortTermSales : sheet::kFormType;
    sheet_rows(type, copy + (name[2] - 'A'));
    return "";
  }
  if (name == "D1S" || name == "D1L") {
    sheet_totals(r.form_type, copy);
    return "";
  }
  if (name.size() == 3 && name[0] == 'E' && name[1] == '2') {
    if (name[2] >= 'A' && name[2] <= 'E') return partnership_row(name[2] - 'A' + 1, false);
    if (name[2] >= 'a' && name[2] <= 'e') return partnership_row(name[2] - 'a' + 1, true);
  }
  return std::nullopt;
}

void PrintRun::sheet_rows(int sheet_type, int copy) {
  namespace sheet = fields::SalesSheet;
  constexpr int kRows = 15;
  constexpr int kColumns = 7;
  const bool separators = s_.options.print_flags[print_flag::kOtherMode] == '1';
  const bool whole = s_.options.whole_dollars();
  auto bars = [&] {
    if (!separators) return;
    for (char tab = 'B'; tab <= 'G'; ++tab) line_.place_text(codes_.tab(tab) - 1, "|");
  };
  line_.clear();
  line_.set_end(LineBuffer::kWidth);
  const int instance = s_.store.instance_of_copy(sheet_type, copy);
  const bool exists =
      copy <= s_.forms.type(sheet_type).instances && instance > 0 && instance < kMaxInstances;
  if (!exists) {
    bars();
    for (int row = 0; row < kRows; ++row) {
      line_.set_end(LineBuffer::kWidth);
      line_.print_line(callbacks_.send);
      bars();
    }
    line_.clear();
    return;
  }
  s_.forms.load_screen(sheet_type);
  s_.store.make_instance_current(sheet_type, instance);
  printed_[static_cast<size_t>(instance)] = 'Y';
  for (int row = 0; row < kRows; ++row) {
    for (int col = 0; col < kColumns; ++col) {
      const int f = sheet::kRow1Description.id + row * kColumns + col;
      line_.place_text(codes_.tab(static_cast<char>('A' + col)),
                       format_field(field_of(sheet_type, f), whole));
    }
    bars();
    line_.set_end(LineBuffer::kWidth);
    line_.print_line(callbacks_.send);
  }
  line_.clear();
  back_to_printed();
}

void PrintRun::sheet_totals(int sheet_type, int copy) {
  namespace d = fields::SchD;
  // Only on the page that holds the type's last sheet.
  if (s_.forms.type(sheet_type).instances > copy + 2) return;
  const bool short_term = sheet_type == form_types::kShortTermSales;
  const int first = s_.forms.type(d::kFormType).first;
  if (s_.forms.type(d::kFormType).instances == 0) return;
  s_.forms.load_screen(d::kFormType);
  s_.store.make_instance_current(d::kFormType, first);
  const bool whole = s_.options.whole_dollars();
  const int totals[3] = {(short_term ? d::kStSheetsPrice : d::kLtSheetsPrice).id,
                         (short_term ? d::kStSheetsLoss : d::kLtSheetsLoss).id,
                         (short_term ? d::kStSheetsGain : d::kLtSheetsGain).id};
  const char tabs[3] = {'D', 'F', 'G'};
  for (int k = 0; k < 3; ++k)
    line_.place_text(codes_.tab(tabs[k]), format_field(field_of(d::kFormType, totals[k]), whole));
  line_.set_end(LineBuffer::kWidth);
  line_.print_line(callbacks_.send);
  line_.clear();
  back_to_printed();
}

std::string PrintRun::partnership_row(int n, bool amounts) {
  namespace pe = fields::Partnerships;
  namespace e2 = fields::SchE2;
  constexpr int kEntryFields = pe::kE2Letter - pe::kE1Letter;
  // Modes 3 and 4 print the layout as it reads, not through the line buffer,
  // so the row comes back as the code's text; mode 4 starts it at column 1,
  // over what the layout printed before it, as its tabs do.
  const char mode = s_.options.print_flags[print_flag::kOtherMode];
  const bool sent = mode == '3' || mode == '4';
  if (sent) {
    line_.clear();
    line_.set_end(LineBuffer::kWidth);
  }
  auto result = [&]() -> std::string {
    if (!sent) return "";
    std::string text = mode == '4' ? "\r" : "";
    for (int i = 0; i < line_.end(); ++i) text += static_cast<char>(line_.at(i));
    return text;
  };
  // The 16-bit counts of entries in use, one per copy, before the next array.
  constexpr int kCounts = (layout::kPartnershipTaxpayerSe - layout::kPartnershipEntries) / 2;
  int entries = 0;
  for (int k = 0; k < kCounts; ++k)
    entries += s_.ret.summary.get_short(layout::kPartnershipEntries + 2 * k);
  if (entries > 5) {
    if (n == 1) line_.place_text(codes_.tab('A'), "See Statement");
    return result();
  }
  if (entries == 0 || n > entries) return result();

  const int copy = (n + 3) / 4;
  const int instance = s_.store.instance_of_copy(pe::kFormType, copy);
  if (copy > s_.forms.type(pe::kFormType).instances || instance <= 0 || instance >= kMaxInstances)
    return result();
  s_.forms.load_screen(pe::kFormType);
  s_.store.make_instance_current(pe::kFormType, instance);
  printed_[static_cast<size_t>(instance)] = 'Y';
  const int entry = n == 5 ? 0 : n - 1;
  const int f = pe::kE1Name.id + kEntryFields * entry;
  const bool whole = s_.options.whole_dollars();
  auto put = [&](char tab, int field) {
    line_.place_text(codes_.tab(tab), format_field(field_of(pe::kFormType, field), whole));
  };
  if (!amounts) {
    put('A', f);
    put('B', f + (pe::kE1Kind - pe::kE1Name));
    put('C', f + (pe::kE1Foreign - pe::kE1Name));
    put('D', f + (pe::kE1Id - pe::kE1Name));
    const FormView v = s_.forms.values().view(pe::kFormType);
    const bool at_risk = v.ch(CharField{f + (pe::kE1AllAtRisk - pe::kE1Name)}) != 'N';
    line_.place_text(codes_.tab('E'), at_risk ? "X" : " ");
    line_.place_text(codes_.tab('F'), at_risk ? " " : "X");
  } else {
    const char tabs[] = {'A', 'B', 'C', 'D', 'E'};
    for (int k = 0; k < 5; ++k) put(tabs[k], f + (pe::kE1PassiveLoss - pe::kE1Name) + k);
  }
  // Schedule E page 2 is current again for the rest of its layout.
  s_.forms.load_screen(e2::kFormType);
  s_.store.make_instance_current(e2::kFormType, s_.forms.type(e2::kFormType).first);
  s_.forms.select_form_type(e2::kFormType);
  return result();
}

}  // namespace orvika
