/*
 * Shows check findings as a paged, highlighted list and returns the one the user picks, or
 * nothing. A short-lived object holds references to the screen, the forms and the caller's
 * findings, plus the cursor that run_list shares with both paint callbacks. The full paint lays
 * down the frame and ends in the row paint, which can also run alone and reads the cursor to
 * choose the page and the highlight.
 */
#include "editor/check_list.h"

#include <algorithm>
#include <cstdint>

#include "form_fields.h"
#include "screen/keybar.h"
#include "screen/list_cursor.h"

namespace orvika {

namespace {

constexpr int kSystem = fields::System::kFormType;
constexpr int kFramePage = fields::System::kPageFrame;
constexpr int kCheckPage = fields::System::kPageCheck;
constexpr int kFirstRow = 6;
constexpr int kMoreRow = kFirstRow + kCheckRows;
constexpr int kTextRow = kMoreRow + 1, kTextLastRow = kTextRow + 1;
constexpr int kKindCol = 3, kKindWidth = 7;
constexpr int kFormWidth = 15;
constexpr int kLineWidth = 5;
constexpr int kTextWidth = 45;
constexpr const char* kMoreNote = "More on next page...";
constexpr const char* kNothing = "No problems or notices found.";

// Swaps the foreground and background halves of a colour attribute: 0x17 becomes 0x71.
uint8_t reversed(uint8_t a) { return static_cast<uint8_t>(((a & 0x0f) << 4) | (a >> 4)); }

// Pads with blanks or cuts to exactly width bytes, so the columns after it line up.
std::string fitted(std::string text, size_t width) {
  text.resize(width, ' ');
  return text;
}

class CheckList {
 public:
  CheckList(Ui& ui, Forms& forms, const std::vector<Finding>& findings)
      : ui_(ui), forms_(forms), findings_(findings) {}

  std::optional<Finding> run();

 private:
  int count() const { return static_cast<int>(findings_.size()); }
  void paint();
  void paint_rows();

  Ui& ui_;
  Forms& forms_;
  const std::vector<Finding>& findings_;
  ListCursor cursor_{kCheckRows};
};

void CheckList::paint() {
  ui_.clear_background(1, 23);
  ui_.editor.forget_clock();
  ui_.keybar.draw();
  forms_.select_form_type(kSystem);
  ui_.painter.paint_page(kSystem, kFramePage, true);
  ui_.painter.paint_page(kSystem, kCheckPage, true);
  paint_rows();
}

void CheckList::paint_rows() {
  const Colors& colors = ui_.options.colors;
  Video& video = ui_.video;
  ui_.clear_background(kFirstRow, kTextLastRow);
  // Returning here also keeps an empty list from reaching the findings_[selected] lookup at the
  // end.
  if (count() == 0) {
    video.set_attr(colors.text);
    video.write_text(kFirstRow, kKindCol, kNothing);
    return;
  }
  for (int i = cursor_.first; i < std::min(count(), cursor_.first + kCheckRows); ++i) {
    video.set_attr(i == cursor_.selected ? reversed(colors.text) : colors.text);
    video.write_text(kFirstRow + i - cursor_.first, kKindCol,
                     check_row(forms_, findings_[static_cast<size_t>(i)]));
  }
  // With 13 findings the first page shows the note (0 + 12 < 13); with exactly 12 it does not.
  if (cursor_.first + kCheckRows < count()) {
    video.set_attr(colors.value);
    video.write_text(kMoreRow, kKindCol, kMoreNote);
  }
  // The row cuts a long sentence: the highlighted one stands whole below.
  video.set_attr(colors.value);
  ui_.write_wrapped(kTextRow, kKindCol, kTextLastRow,
                    findings_[static_cast<size_t>(cursor_.selected)].text);
}

std::optional<Finding> CheckList::run() {
  // The bar is chosen before the list runs because paint() only draws the one already set up.
  ui_.keybar.set_up(Keys::kCheck);
  const std::optional<int> chosen = run_list(
      ui_, cursor_, count(), [this] { paint(); }, [this] { paint_rows(); });
  if (!chosen) return std::nullopt;
  return findings_[static_cast<size_t>(*chosen)];
}

}  // namespace

std::string check_row(const Forms& forms, const Finding& f) {
  std::string form = form_title(forms, f.type);
  if (f.copy > 0) form += " #" + std::to_string(f.copy);
  const char* kind = f.severity == Finding::Severity::kProblem ? "Problem" : "Notice";
  // The columns and gaps add up to 7+2+15+2+5+2+45 = 78, which from column 3 ends at column 80.
  return fitted(kind, kKindWidth) + "  " + fitted(form, kFormWidth) + "  " +
         fitted(f.line, kLineWidth) + "  " + fitted(f.text, kTextWidth);
}

std::optional<Finding> check_list(Ui& ui, Forms& forms, const std::vector<Finding>& findings) {
  return CheckList(ui, forms, findings).run();
}

}  // namespace orvika
