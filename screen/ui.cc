/*
 * Draws help, prompts and status notices over the shared Video and collects the keys that answer
 * them. help_screen and yes_no_prompt both select the system form type, paint one of its pages and
 * then work on top of it, so the painting has to come before the page's own text is written. Video
 * keeps one current attribute, so the colour is set ahead of the clears and writes that depend on
 * it. Long text goes through wrapped_rows, which only computes the rows, and write_wrapped, which
 * puts them on the screen.
 */
#include "screen/ui.h"

#include <algorithm>
#include <cstring>

#include "form_fields.h"
#include "screen/binder.h"
#include "screen/navigation.h"

namespace orvika {

namespace {
constexpr int kSystem = fields::System::kFormType;
constexpr int kYesNoPage = 16;
constexpr int kHelpPage = 0;
}  // namespace

void Ui::clear_background(int top, int bottom) {
  video.set_attr(options.colors.background);
  video.clear_rect(0, top, 1, bottom, 80);
}

void Ui::clear_screen(uint8_t attr) {
  video.set_attr(attr);
  video.clear_rect(0, 1, 1, 25, 80);
}

int Ui::write_wrapped(int row, int col, int last_row, std::string_view text) {
  for (const std::string& line : wrapped_rows(last_row - row + 1, col, text))
    video.write_text(row++, col, line);
  return row;
}

std::vector<std::string> Ui::wrapped_rows(int rows, int col, std::string_view text) {
  const size_t width = static_cast<size_t>(80 - col + 1);
  std::vector<std::string> out;
  for (int row = 1; !text.empty() && row <= rows; ++row) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    // Leading blanks were dropped first, so the blank a row was broken at does not indent the next
    // one, and text of blanks alone yields no row.
    if (text.empty()) break;
    size_t n = text.size();
    if (n > width) {
      // The search includes index width itself, so a word that ends exactly at column 80 stays
      // whole. With col 71 the width is 10, and "0123456789 ab" breaks at the blank at index 10,
      // giving a full row of ten characters.
      const size_t blank = text.rfind(' ', width);
      n = blank != std::string_view::npos && blank > 0 ? blank : width;
    }
    std::string line(text.substr(0, n));
    text.remove_prefix(n);
    if (row == rows && !text.empty()) {
      // Three places are given up for the dots, so the shortened row still ends by column 80.
      line.resize(std::min(line.size(), width - 3));
      line += "...";
    }
    out.push_back(std::move(line));
  }
  return out;
}

namespace {

constexpr int kLineHelpFirstRow = 14, kLineHelpLastRow = 20;

// Rows 14 to 20 of the help screen: the editing keys in two columns, what
// typing a field's last place does, and on a form the marks beside its lines.
void write_editing_help(Ui& ui) {
  constexpr int kFirstRow = 14, kKeyWidth = 15, kColumns[] = {2, 42};
  const bool pages = ui.keybar.page_keys() || ui.keybar.is_exit(key::kPgUp);
  // slot counts only the keys shown, so a skipped one leaves no gap. Slots 0 and 1 share row 14 at
  // columns 2 and 42, and slot 2 starts row 15.
  int slot = 0;
  for (const EditingKey& k : editing_keys()) {
    if (k.pages && !pages) continue;
    const int row = kFirstRow + slot / 2, col = kColumns[slot % 2];
    ui.video.write_text(row, col, k.keys);
    ui.video.write_text(row, col + kKeyWidth, k.help);
    ++slot;
  }
  ui.video.write_text(
      kFirstRow + 5, kColumns[0],
      ui.options.auto_advance()
          ? "Typing a field's last place moves on to the next field (auto-advance)."
          : "Typing a field's last place stays in the field (auto-advance is off).");
  // Only the form editor moves between pages, and only forms mark lines.
  if (!ui.keybar.page_keys()) return;
  int col = kColumns[0];
  for (const LineMark& m : line_marks()) {
    std::string text = std::string(1, m.mark) + " " + m.meaning;
    for (int f = 1; f <= 10; ++f) {
      // The mark's label is looked up on the current key bar, so the F number shown follows
      // whatever the bar holds now; a label on no key adds nothing to the text.
      if (ui.keybar.label_of(f) != m.label) continue;
      std::string name = key_label(m.label);
      name.erase(0, name.find_first_not_of(' '));
      name.erase(name.find_last_not_of(' ') + 1);
      text += ", F" + std::to_string(f) + " " + name;
    }
    ui.video.write_text(kFirstRow + 6, col, text);
    col += static_cast<int>(text.size()) + 4;
  }
}

}  // namespace

int Ui::wait_key() {
  constexpr int kWaitMs = 250;
  // Waiting in slices of 250 ms lets the indicators and the clock move about four times a second
  // while no key comes.
  while (!video.key_waiting(kWaitMs)) {
    keybar.update_indicators(false);
    editor.refresh_clock();
  }
  const int k = video.read_key();
  if (messages.shown()) messages.clear();
  return k;
}

void help_screen(Ui& ui, std::string_view line_text) {
  ui.forms.select_form_type(kSystem);
  ui.clear_background(3, 22);
  ui.painter.paint_page(kSystem, kHelpPage, true);
  ui.video.hide_cursor();
  ui.video.set_attr(ui.options.colors.text);
  for (int i = 1; i <= 10; ++i)
    ui.video.write_text(i + 2, 17, key_help_text(ui.keybar.label_of(i)));
  if (line_text.empty())
    write_editing_help(ui);
  else
    ui.write_wrapped(kLineHelpFirstRow, 2, kLineHelpLastRow, line_text);
  ui.video.read_key();
  ui.video.show_cursor();
}

bool yes_no_prompt(Ui& ui, const std::string& question) {
  Forms& forms = ui.forms;
  forms.select_form_type(kSystem);
  ScreenTables& tables = forms.system_tables();
  const FormType& sys = forms.type(kSystem);
  int item = sys.text_page[kYesNoPage];
  int field = sys.field_page[kYesNoPage];
  if (item <= sys.last_text) {
    // The question goes into the item's own room in the pool.
    size_t start = tables.texts[item].offset;
    size_t room = tables.pool.size() - start - 1;
    // The room ends one byte before the next text's offset, which leaves a place for the closing
    // zero. A longer question is cut there, so the neighbouring text in the pool stays intact.
    if (item + 1 <= sys.last_text && tables.texts[item + 1].offset > start)
      room = tables.texts[item + 1].offset - start - 1;
    size_t n = question.size() < room ? question.size() : room;
    std::memcpy(tables.pool.data() + start, question.data(), n);
    tables.pool[start + n] = 0;
  }
  uint8_t answer[2] = {' ', 0};
  FieldBinder binder(tables);
  binder.bind(field, answer);
  tables.fields[field].col = static_cast<uint8_t>(question.size() + 7);

  ui.keybar.set_up(Keys::kYesNo);
  ui.keybar.draw();
  forms.select_form_type(kSystem);
  ui.painter.paint_page(kSystem, kYesNoPage, true);
  ui.video.beep();
  bool result = false;
  for (bool asking = true; asking;) {
    int k = ui.editor.edit(field);
    if (k < 0) k = -k;
    ui.video.set_attr(ui.options.colors.status);
    ui.video.clear_rect(0, 24, 1, 24, 53);
    switch (k) {
      case key::kTab:
      case key::kEnter:
        // Tab and Enter take what the field holds, and anything but 'Y' counts as no. F9 means yes
        // whatever was typed, while Esc and F10 leave result false.
        result = answer[0] == 'Y';
        asking = false;
        break;
      case key::kEsc:
      case key::F(10):
        asking = false;
        break;
      case key::F(9):
        result = true;
        asking = false;
        break;
      default:
        // The question stays for the next try.
        ui.video.beep();
        ui.painter.paint_page(kSystem, kYesNoPage, true);
    }
  }
  binder.unbind(field);  // the answer lived here only
  return result;
}

void Ui::recalculating(const std::function<void()>& work) {
  // Bit 0x08 brightens the foreground of a text attribute: 0x17 becomes 0x1F.
  video.set_attr(static_cast<uint8_t>(options.colors.status | 0x08));
  video.clear_rect(0, 24, 1, 24, 54);
  video.write_text(24, 3, "Re-calculating..");
  // Output otherwise waits for the next key read, so without this the notice would not show while
  // work runs.
  video.refresh();
  work();
  video.set_attr(options.colors.background);
  video.clear_rect(0, 24, 1, 24, 54);
}

void Ui::show_tax_summary(std::string_view text) {
  video.clear_rect(0, 24, 1, 24, 54);
  video.set_attr(options.colors.status);
  video.write_text(24, 1, text);
}

}  // namespace orvika
