/*
 * Shows the directory's entries a page at a time and lets the user mark them. run reads the
 * directory, then alternates between show, which binds one page of texts and marks to the system
 * form's fields and paints them, and the dialog, whose closing key decides what comes next. The
 * field tables are shared with the rest of the program, so every way out after a page has been
 * shown goes through unbind.
 */
#include "returns/picker.h"

#include <cctype>
#include <cstring>

#include "form_fields.h"
#include "screen/binder.h"

namespace orvika {

namespace {

constexpr int kSystem = fields::System::kFormType;
constexpr int kFramePage = 1;
constexpr int kListPage = 13;
// A row's fields are mark, name, date, time and description, in that order; the "more" line is the
// single field after the last row.
constexpr int kFieldsPerRow = 5;
constexpr int kFirstListRow = 5;

// Pads with blanks and cuts longer text, keeping the last place for the zero: an array of 9 takes
// 8 characters.
template <size_t N>
void set_text(std::array<char, N>& to, const std::string& text) {
  to.fill(' ');
  std::memcpy(to.data(), text.data(), text.size() < N - 1 ? text.size() : N - 1);
  to[N - 1] = 0;
}

}  // namespace

void ReturnPicker::unbind() {
  ScreenTables& tables = s_.forms.system_tables();
  const int base = s_.forms.type(kSystem).field_page[kListPage];
  FieldBinder(tables).unbind(base, base + kPickerRows * kFieldsPerRow + 1);
  for (int f = base; f <= base + kPickerRows * kFieldsPerRow && f < kMaxFields; ++f) {
    // Lifts the protection that show puts on the marks of unused rows. The "more" field lies 65
    // past base, also a multiple of 5, so the first test is needed to leave it out.
    if (f < base + kPickerRows * kFieldsPerRow && (f - base) % kFieldsPerRow == 0)
      tables.fields[f].kind = static_cast<uint8_t>(tables.fields[f].kind & ~kKindProtected);
  }
}

void ReturnPicker::show(int first, int instruction_page, Marks& marks) {
  Forms& forms = s_.forms;
  Ui& ui = s_.ui;
  forms.select_form_type(kSystem);
  ScreenTables& tables = forms.system_tables();
  FieldBinder binder(tables);
  const int base = forms.type(kSystem).field_page[kListPage];
  const int count = dir_.count();
  const bool with_descriptions = s_.options.picker_descriptions();
  for (int r = 0; r < kPickerRows; ++r) {
    const int e = first + r;
    const bool used = e < count;
    FieldRec* row = &tables.fields[base + r * kFieldsPerRow];
    set_text(names_[r], used ? dir_.entry(e).name : "");
    set_text(dates_[r], used ? packed_date_text(dir_.entry(e).date) : "");
    set_text(times_[r], used ? packed_time_text(dir_.entry(e).time) : "");
    // With descriptions on, each used row opens its file again every time the page is shown.
    set_text(descriptions_[r], used && with_descriptions ? dir_.description(e) : "");
    const int at = base + r * kFieldsPerRow;
    if (used) {
      // The field is bound to the caller's own element, so marks must not be resized while a page
      // is bound.
      binder.bind(at, marks[static_cast<size_t>(e)]);
    } else {
      binder.unbind(at);
    }
    // Rows past the last entry are skipped by the cursor.
    row[0].kind =
        static_cast<uint8_t>(used ? row[0].kind & ~kKindProtected : row[0].kind | kKindProtected);
    binder.bind(at + 1, names_[r]);
    binder.bind(at + 2, dates_[r]);
    binder.bind(at + 3, times_[r]);
    binder.bind(at + 4, descriptions_[r]);
  }
  set_text(more_, first + kPickerRows < count ? "More on next page..." : "");
  binder.bind(base + kPickerRows * kFieldsPerRow, more_);

  ui.clear_background(1, 24);
  ui.keybar.draw();
  ui.painter.paint_page(kSystem, kFramePage, true);
  ui.painter.paint_page(kSystem, kListPage, true);
  ui.painter.paint_page(kSystem, instruction_page, true);
  // Rows without an entry stay blank, and so does the "more" line at its end.
  ui.video.set_attr(s_.options.colors.background);
  const int shown = count - first < kPickerRows ? count - first : kPickerRows;
  // This has to follow the painting, which would otherwise fill the rows again. With 15 entries
  // and first at 13, two rows are shown and screen rows 7 to 17 are cleared.
  if (shown < kPickerRows)
    ui.video.clear_rect(0, kFirstListRow + shown, 1, kFirstListRow + kPickerRows - 1, 80);
  if (first + kPickerRows >= count) {
    const FieldRec& more = tables.fields[base + kPickerRows * kFieldsPerRow];
    ui.video.clear_rect(0, more.row, more.col, more.row, more.col + more.width - 1);
  }
}

int ReturnPicker::run(const std::string& extension, int instruction_page,
                      const std::string& allowed, Marks& marks) {
  const std::string directory = s_.options.returns_dir;
  if (dir_.read(directory, extension) == 0) return 0;
  KeyBar& bar = s_.ui.keybar;
  int result = 0;
  for (bool fresh = true; fresh;) {
    fresh = false;
    marks.assign(static_cast<size_t>(dir_.count()), '_');
    int first = 0;
    bar.set_up(Keys::kReturnFiles);
    s_.dialog.set_allowed_letters(allowed);
    bool repaint = true;
    for (bool open = true; open;) {
      if (repaint) show(first, instruction_page, marks);
      repaint = true;
      const int k = s_.dialog.run(kSystem, kListPage);
      switch (k) {
        case key::kEsc:
        case key::F(10):
          result = 27;
          open = false;
          break;
        case '+':
        case key::F(2):
          for (char& m : marks) m = static_cast<char>(std::toupper(static_cast<unsigned char>(m)));
          result = 1;
          open = false;
          break;
        case key::F(3):
          s_.ret.directory_stale = true;
          // The new list may have another length, and marks is then assigned afresh, so the
          // bindings into it go first. Marks made so far are lost.
          unbind();
          if (dir_.read(directory, extension) == 0) return 0;
          fresh = true;
          open = false;
          break;
        case key::kF1:
          help_screen(s_.ui);
          break;
        case key::kPgDn:
          // With 15 entries first goes from 0 to 13 and then stays, as 26 is past the end.
          if (first + kPickerRows < dir_.count()) first += kPickerRows;
          break;
        case key::kPgUp:
          if (first > 0) first = first >= kPickerRows ? first - kPickerRows : 0;
          break;
        default:
          // Other keys go back to the dialog without reading the descriptions and painting again.
          repaint = false;
          break;
      }
    }
  }
  unbind();
  return result;
}

}  // namespace orvika
