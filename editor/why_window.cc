/*
 * Draws a window that explains one amount and lets the user pick one of the lines behind it.
 * why_window wraps the caller's Explanation in a WhyWindow and runs it. The run puts up the key
 * bar, then hands run_list the cursor and two painters, one for the whole window and one for the
 * list alone. The list painter reads that same cursor for the first source shown and the selected
 * one. how_sentence words the reason without touching the screen, so it can be called by itself.
 */
#include "editor/why_window.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "base/amount_format.h"
#include "screen/keybar.h"
#include "screen/list_cursor.h"

namespace orvika {

namespace {

constexpr int kHeadingRow = 3;
constexpr int kLineRow = 5;
constexpr int kHowRow = 7, kHowLastRow = 9;
constexpr int kSourcesHeadingRow = 11;
constexpr int kFirstSourceRow = 12, kLastSourceRow = 21;
constexpr int kSourceRows = kLastSourceRow - kFirstSourceRow + 1;
constexpr int kHintRow = 22;
constexpr int kFormCol = 2, kFormWidth = 14;
constexpr int kNumberCol = 17, kNumberWidth = 5;
constexpr int kLabelCol = 23, kLabelWidth = 40;
// Two blanks part label and amount: 23 + 40 + 2 = 65. line_row writes that gap out itself, so
// change both together; the assertion below does not cover it.
constexpr int kAmountCol = 65, kAmountWidth = 14;
// A source row is its columns side by side, one blank between.
static_assert(kNumberCol == kFormCol + kFormWidth + 1 &&
              kLabelCol == kNumberCol + kNumberWidth + 1);
constexpr uint8_t kBright = 0x08;

// Swaps the two halves of the attribute byte: 0x17 becomes 0x71.
uint8_t reversed(uint8_t a) { return static_cast<uint8_t>(((a & 0x0f) << 4) | (a >> 4)); }

// Cuts a text that is too long as well as padding a short one, so the columns after it keep their
// place.
std::string fitted(std::string text, size_t width) {
  text.resize(width, ' ');
  return text;
}

// An amount inside a sentence: the display form without its padding.
std::string amount_words(int32_t cents) {
  // An amount that formats as blanks alone is erased whole, since find_first_not_of then gives
  // npos; the next line puts "0.00" in its place.
  std::string text = format_amount(cents, 1, 2);
  text.erase(0, text.find_first_not_of(' '));
  return text.empty() ? "0.00" : text;
}

// One line as a row: form and copy, number, label, amount.
std::string line_row(const NamedLine& n) {
  std::string form = n.form;
  if (n.copy > 0) form += " #" + std::to_string(n.copy);
  std::string row = fitted(form, kFormWidth) + " " + fitted(n.number, kNumberWidth) + " " +
                    fitted(n.label, kLabelWidth) + "  ";
  return row + format_amount(n.amount, kAmountWidth, 2).substr(0, kAmountWidth);
}

class WhyWindow {
 public:
  WhyWindow(Ui& ui, const Explanation& e) : ui_(ui), e_(e) {}

  std::optional<LineRef> run();

 private:
  int sources() const { return static_cast<int>(e_.from.size()); }
  void paint();
  void paint_sources();

  Ui& ui_;
  // Held by reference, so the explanation must outlive the window.
  const Explanation& e_;
  ListCursor cursor_{kSourceRows};
};

void WhyWindow::paint() {
  const Colors& colors = ui_.options.colors;
  Video& video = ui_.video;
  ui_.clear_background(kHeadingRow, kHintRow);
  video.set_attr(static_cast<uint8_t>(colors.heading | kBright));
  const std::string heading = "Why this amount";
  // Centred on 80 columns counted from 1: 15 characters start at (80 - 15) / 2 + 1 = 33.
  video.write_text(kHeadingRow, (80 - static_cast<int>(heading.size())) / 2 + 1, heading);
  video.set_attr(static_cast<uint8_t>(colors.value | kBright));
  video.write_text(kLineRow, kFormCol, line_row(e_.line));
  video.set_attr(colors.text);
  ui_.write_wrapped(kHowRow, kFormCol, kHowLastRow, how_sentence(e_));
  // With no sources the list heading and the Enter hint are left out too, as there is nothing to
  // go to.
  if (sources() == 0) return;
  video.set_attr(colors.heading);
  video.write_text(kSourcesHeadingRow, kFormCol,
                   e_.how == Explanation::How::kDelivered ? "The copies it comes from:"
                                                          : "The lines it comes from:");
  video.set_attr(colors.text);
  video.write_text(kHintRow, kFormCol, "Enter goes to the highlighted line.");
  paint_sources();
}

void WhyWindow::paint_sources() {
  const Colors& colors = ui_.options.colors;
  Video& video = ui_.video;
  // The last page can be shorter than the one before it. With 12 sources and first at 10, two rows
  // are written and the other eight must be blank.
  ui_.clear_background(kFirstSourceRow, kLastSourceRow);
  for (int i = cursor_.first; i < std::min(sources(), cursor_.first + kSourceRows); ++i) {
    video.set_attr(i == cursor_.selected ? reversed(colors.text) : colors.text);
    video.write_text(kFirstSourceRow + i - cursor_.first, kFormCol,
                     line_row(e_.from[static_cast<size_t>(i)]));
  }
  // Where more sources stand than the rows show.
  video.set_attr(colors.text);
  std::string more;
  if (cursor_.first > 0) more += "PgUp";
  if (cursor_.first + kSourceRows < sources()) more += more.empty() ? "PgDn" : ", PgDn";
  video.write_text(kHintRow, kAmountCol, fitted(more.empty() ? "" : "More: " + more, 14));
}

std::optional<LineRef> WhyWindow::run() {
  ui_.keybar.set_up(Keys::kWhy);
  ui_.keybar.draw();
  const std::optional<int> chosen = run_list(
      ui_, cursor_, sources(), [this] { paint(); }, [this] { paint_sources(); });
  if (!chosen) return std::nullopt;
  return e_.from[static_cast<size_t>(*chosen)].line;
}

}  // namespace

std::string how_sentence(const Explanation& e) {
  using How = Explanation::How;
  switch (e.how) {
    case How::kTyped:
      return "Typed by you";
    case How::kOverridden:
      return "Overridden: the calculation would give " + amount_words(e.calculated);
    case How::kDelivered: {
      // Must come before front() below, which needs at least one source.
      if (e.from.empty()) return "Delivered by its supporting forms";
      std::string text = "Delivered by the ";
      if (e.from.size() > 1) text += std::to_string(e.from.size()) + " ";
      // The first source's form names them all, so delivered sources are expected to share one
      // form. The count and the plural "s" appear from two sources up.
      text += e.from.front().form + (e.from.size() > 1 ? "s: " : ": ");
      for (size_t i = 0; i < e.from.size(); ++i)
        text += (i > 0 ? " + " : "") + amount_words(e.from[i].amount);
      return text;
    }
    case How::kCalculated:
      return e.rule.empty() ? "Calculated" : "Calculated: " + e.rule;
    case How::kEmpty:
      break;
  }
  return "Nothing typed or calculated on this line";
}

std::optional<LineRef> why_window(Ui& ui, const Explanation& e) { return WhyWindow(ui, e).run(); }

}  // namespace orvika
