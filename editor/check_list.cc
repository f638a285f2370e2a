#include "editor/check_list.h"

#include <algorithm>
#include <cstdint>

#include "form_fields.h"
#include "screen/keybar.h"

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
constexpr int kWaitMs = 250;
constexpr const char* kMoreNote = "More on next page...";
constexpr const char* kNothing = "No problems or notices found.";

uint8_t reversed(uint8_t a) { return static_cast<uint8_t>(((a & 0x0f) << 4) | (a >> 4)); }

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
  int read_key();

  Ui& ui_;
  Forms& forms_;
  const std::vector<Finding>& findings_;
  int selected_ = 0;
  int first_ = 0;  // the finding on the first row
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
  if (count() == 0) {
    video.set_attr(colors.text);
    video.write_text(kFirstRow, kKindCol, kNothing);
    return;
  }
  for (int i = first_; i < std::min(count(), first_ + kCheckRows); ++i) {
    video.set_attr(i == selected_ ? reversed(colors.text) : colors.text);
    video.write_text(kFirstRow + i - first_, kKindCol,
                     check_row(forms_, findings_[static_cast<size_t>(i)]));
  }
  if (first_ + kCheckRows < count()) {
    video.set_attr(colors.value);
    video.write_text(kMoreRow, kKindCol, kMoreNote);
  }
  // The row cuts a long sentence: the highlighted one stands whole below.
  video.set_attr(colors.value);
  ui_.write_wrapped(kTextRow, kKindCol, kTextLastRow,
                    findings_[static_cast<size_t>(selected_)].text);
}

int CheckList::read_key() {
  Video& video = ui_.video;
  while (!video.key_waiting(kWaitMs)) {
    ui_.keybar.update_indicators(false);
    ui_.editor.refresh_clock();
  }
  const int k = video.read_key();
  if (ui_.messages.shown()) ui_.messages.clear();
  return k;
}

std::optional<Finding> CheckList::run() {
  ui_.keybar.set_up(Keys::kCheck);
  ui_.video.hide_cursor();
  paint();
  std::optional<Finding> chosen;
  for (bool open = true; open;) {
    const int k = read_key();
    int to = selected_;
    switch (k) {
      case key::kEsc:
      case key::F(10):
        open = false;
        break;
      case key::kF1:
        help_screen(ui_);
        ui_.video.hide_cursor();
        paint();
        break;
      case key::kEnter:
        if (count() == 0) {
          ui_.video.beep();
          break;
        }
        chosen = findings_[static_cast<size_t>(selected_)];
        open = false;
        break;
      case key::kUp:
        --to;
        break;
      case key::kDown:
        ++to;
        break;
      case key::kPgUp:
        to = first_ - kCheckRows;
        break;
      case key::kPgDn:
        to = first_ + kCheckRows;
        break;
      default:
        ui_.video.beep();
        break;
    }
    if (to == selected_) continue;
    to = std::clamp(to, 0, std::max(count() - 1, 0));
    if (to == selected_) {
      ui_.video.beep();
      continue;
    }
    selected_ = to;
    first_ = selected_ / kCheckRows * kCheckRows;
    paint_rows();
  }
  ui_.video.show_cursor();
  return chosen;
}

}  // namespace

std::string check_row(const Forms& forms, const Finding& f) {
  std::string form = form_title(forms, f.type);
  if (f.copy > 0) form += " #" + std::to_string(f.copy);
  const char* kind = f.severity == Finding::Severity::kProblem ? "Problem" : "Notice";
  return fitted(kind, kKindWidth) + "  " + fitted(form, kFormWidth) + "  " +
         fitted(f.line, kLineWidth) + "  " + fitted(f.text, kTextWidth);
}

std::optional<Finding> check_list(Ui& ui, Forms& forms, const std::vector<Finding>& findings) {
  return CheckList(ui, forms, findings).run();
}

}  // namespace orvika
