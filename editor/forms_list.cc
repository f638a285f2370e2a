#include "editor/forms_list.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <span>
#include <string>

#include "base/messages.h"
#include "compute/copy_regions.h"
#include "compute/summary_layout.h"
#include "form_fields.h"
#include "screen/binder.h"
#include "screen/navigation.h"
#include "screen/painter.h"

namespace orvika {

namespace {

constexpr int kSystem = fields::System::kFormType;
constexpr int kFramePage = 1;
constexpr int kListPage = 12;
constexpr int kFormsListHelpPage = 6;
constexpr int kPrintListHelpPage = 17;
// Offsets within a row: 0 the mark, 1 the form's name, 2 the parent's name, 3 the parent's line
// label, 4 the description.
constexpr int kFieldsPerRow = 5;
constexpr const char* kMoreNote = "More on next page...";

// The highest index is itself in use, hence the <= in the last test, while kMaxInstances is one
// past the end.
bool valid_index(const Session& s, int i) {
  return i >= 0 && i < kMaxInstances && i <= s.ret.instances.highest;
}

// A form type of 0 marks a free slot. The table and the chains can hold free or out-of-range
// indexes, so the walks below test each link here before following it.
bool holds_form(const Session& s, int i) {
  if (!valid_index(s, i)) return false;
  const int t = s.ret.instances.table[i].form_type;
  return t != 0 && t < kFormTypes;
}

const char* list_name(const Forms& forms, int t) {
  return t >= 0 && t < kFormTypes ? forms.type(t).list_name.c_str() : "";
}

// The instance whose line x supports, or -1.
int parent_of(Session& s, const InstanceRecord& x) {
  // The record names its parent by type and copy number, not by index. The index found is checked
  // against the table, so a stale or damaged record gives -1 instead of some other form.
  const int pt = x.parent_type;
  if (pt < 1 || pt >= kFormTypes) return -1;
  const int p = s.store.instance_of_copy(pt, x.parent_copy);
  if (!holds_form(s, p) || s.ret.instances.table[p].form_type != pt) return -1;
  return p;
}

// Text of at most `width` characters into a field buffer: blank-padded and
// zero-ended.
template <size_t N>
void put_text(std::array<char, N>& buf, const char* text, int width) {
  // One place is kept for the ending zero: a width of 40 in a 32-character buffer gives 31
  // characters of text. A null text gives a field of blanks only.
  const int w = std::min(width, static_cast<int>(N) - 1);
  int n = 0;
  for (; n < w && text != nullptr && text[n] != 0; ++n) buf[n] = text[n];
  for (; n < w; ++n) buf[n] = ' ';
  buf[w] = 0;
}

// A copy of the record's fixed-width text, which may lack its zero.
template <size_t M>
std::string record_text(const char (&field)[M]) {
  // The last byte of the field is never read as text, so at most M - 1 characters come back even
  // when no zero is found.
  return std::string(field, strnlen(field, M - 1));
}

// Accepts the letter in either case: for 'D' it takes 'D' and 'd'. The second argument must be a
// capital letter.
bool is_mark(char m, char upper) { return m == upper || m == upper - 'A' + 'a'; }

// An amount or count line of the held copy goes to 0; texts and one-character
// values stay.
void zero_line(FormView v, int line) {
  switch (v.kind(line)) {
    case kKindN:
    case kKindDollar:
    case kKindPercent:
    case kKindZ:
    case kKindRate:
    case kKindX:
      v.set_amount(AmountField{line}, 0);
      break;
    case kKindI:
      v.set_count(CountField{line}, 0);
      break;
    default:
      break;
  }
}

// Form 1040 totals kept for a supporting form type go with its copy (the
// catalogue's `keeps` lines).
void reset_main_totals(Session& s, int t) {
  if (t < 0 || t >= kFormTypes) return;
  FormView main = s.forms.values().view(fields::F1040::kFormType);
  for (AmountField f : fields::kKeptAmounts1040[static_cast<size_t>(t)]) main.set_amount(f, 0);
  for (CountField f : fields::kKeptCounts1040[static_cast<size_t>(t)]) main.set_count(f, 0);
}

// Form 1040 lines that only the copies of a form deliver (the catalogue's
// `delivers` lines, the wage forms'): when the last copy goes they are
// cleared, but for a line the user overrode. The recalculation fills line 54
// again from the wage forms that are left.
void clear_wage_lines(Session& s, const InstanceRecord& x) {
  namespace m = fields::F1040;
  const int t = x.form_type;
  if (t < 0 || t >= kFormTypes || s.forms.type(t).instances != 1) return;
  FormView main = s.forms.values().view(m::kFormType);
  auto clear = [&](std::span<const AmountField> lines) {
    for (AmountField f : lines)
      if (!main.flagged(f)) main.set_amount(f, 0);
  };
  clear(fields::kDelivers1040[static_cast<size_t>(t)]);
  // A disability pension was counted as wages while no W-2 was there.
  if (t == fields::W2P::kFormType && s.forms.type(fields::W2::kFormType).instances == 0 &&
      s.ret.summary.get_char(layout::kW2PDisability + x.copy - 1) == 'Y') {
    const AmountField wages[] = {m::kTaxpayerWages, m::kSpouseWages};
    clear(wages);
  }
}

// The forms chained under x, at every depth: what a deletion of x takes.
int attached_forms(const Session& s, int x) {
  const auto& table = s.ret.instances.table;
  std::array<bool, kMaxInstances> seen{};
  std::array<int, kMaxInstances> pending{};
  int n = 0, count = 0;
  seen[static_cast<size_t>(x)] = true;
  pending[static_cast<size_t>(n++)] = x;
  while (n > 0) {
    const int p = pending[static_cast<size_t>(--n)];
    for (int c = table[p].first_chained; holds_form(s, c) && !seen[static_cast<size_t>(c)];
         c = table[c].next_sibling) {
      seen[static_cast<size_t>(c)] = true;
      pending[static_cast<size_t>(n++)] = c;
      ++count;
    }
  }
  return count;
}

// Whether copy x holds an entry of the user's: a value on a line the cursor
// stops on, other than the owner code, a line that shows a supporting form,
// and a calculated line that is not overridden (the recalculation fills
// those). A copy that cannot be read counts as holding entries.
bool holds_entries(Session& s, int x) {
  constexpr uint8_t kOverrideBit = 0x80;
  const int t = s.ret.instances.table[x].form_type;
  Forms& forms = s.forms;
  if (!forms.load_screen(t)) return true;
  // With no copy held the areas hold none: a copy never written starts blank.
  if (forms.type(t).held == 0) s.store.clear_form_values(t);
  if (s.store.make_instance_current(t, x) != 1) return true;
  forms.select_form_type(t);
  const FormView v = forms.values().view(t);
  const FormSpec& schema = fields::kSchema[static_cast<size_t>(t)];
  const uint8_t* flags = forms.line_flags();
  const int last = std::min(forms.type(t).last_field, kMaxFields - 1);
  for (int f = 0; f <= last; ++f) {
    const FieldRec& r = forms.field(f);
    if ((r.kind & kKindProtected) || opens_its_form(r) || v.empty(f)) continue;
    if (f < schema.field_count && std::strcmp(schema.fields[f].name, "owner") == 0) continue;
    const uint8_t flag = flags != nullptr ? flags[f] : 0;
    if (flag != 0 && !(flag & kOverrideBit)) continue;
    if (!(flag & kOverrideBit) && r.col > 3 &&
        s.ui.painter.text_char(t, page_of_field(forms, t, f), r.row, r.col - 3) == 'C')
      continue;
    return true;
  }
  return false;
}

// Whether a form that x is attached to, at any depth, is to be deleted:
// x goes with it, without a question of its own.
bool goes_with_its_parent(Session& s, int x, const std::array<bool, kMaxInstances>& doomed) {
  const auto& table = s.ret.instances.table;
  int p = parent_of(s, table[x]);
  for (int guard = 0; p > 0 && guard < kMaxInstances; ++guard) {
    if (doomed[static_cast<size_t>(p)]) return true;
    p = parent_of(s, table[p]);
  }
  return false;
}

// A form with entries or forms attached goes only when the user says so.
bool confirm_delete(Session& s, int x) {
  const int attached = attached_forms(s, x);
  if (attached == 0 && !holds_entries(s, x)) return true;
  const InstanceRecord& rec = s.ret.instances.table[x];
  const FormType& ft = s.forms.type(rec.form_type);
  std::string question = "Delete " + ft.list_name;
  if (ft.max_copies > 1) question += " " + std::to_string(rec.copy);
  if (attached == 1) question += " and the form attached to it";
  if (attached > 1) question += " and the " + std::to_string(attached) + " forms attached to it";
  return yes_no_prompt(s.ui, question + "? (Y/N)");
}

}  // namespace

void build_instance_list(Session& s) {
  InstanceList& list = s.list;
  list.last = -1;
  const auto& table = s.ret.instances.table;
  for (uint8_t t : fields::kListOrder) {
    const FormType& ft = s.forms.type(t);
    int i = is_main_type(t) ? 0 : ft.first;
    for (int n = 0; n < ft.instances; ++n) {
      if (!holds_form(s, i) || list.last + 1 >= kMaxInstances) break;
      list.entries[static_cast<size_t>(++list.last)] = static_cast<uint8_t>(i);
      i = table[i].next_same;
    }
  }
}

// Paints one page of the list starting at entry `first`, runs the dialog on it and returns the key
// that ended it. Mark fields are bound straight to the caller's array, so what is typed there
// outlasts the page.
int show_list_page(Session& s, int instruction_page, char* marks, int first, ParentColumn parents) {
  Forms& forms = s.forms;
  Ui& ui = s.ui;
  forms.select_form_type(kSystem);
  ScreenTables& tables = forms.system_tables();
  const FormType& sys = forms.type(kSystem);
  const int base = sys.field_page[kListPage];
  const int end = std::min(static_cast<int>(sys.field_page[kListPage + 1]), sys.last_field + 1);
  // The number of rows follows from the fields defined for the page: 17 fields give 3 rows if
  // kListRows allows as many, and the field after them, base + 15, is the place for the note.
  const int rows = std::clamp((end - base) / kFieldsPerRow, 0, kListRows);
  const int more_field = base + rows * kFieldsPerRow;
  const auto& table = s.ret.instances.table;
  const int last = s.list.last;

  // The row fields are bound to these buffers, so they must live until the dialog has ended and
  // the fields are unbound below.
  std::array<std::array<char, 32>, kListRows> title{}, parent{}, line{}, description{};
  char spare_mark = '_';
  std::array<uint8_t, kListRows> mark_kind{};
  FieldBinder binder(tables);

  for (int r = 0; r < rows; ++r) {
    const int e = first + r;
    FieldRec* f = &tables.fields[base + r * kFieldsPerRow];
    // The protection bit of the mark fields is changed row by row for this page, so the original
    // kind is kept here and put back after the dialog.
    mark_kind[r] = f[0].kind;
    if (e > last || e < 0) {
      // An empty list still needs one place for the cursor.
      const bool spare = r == 0 && last < 0;
      f[0].kind = spare ? static_cast<uint8_t>(f[0].kind & ~kKindProtected)
                        : static_cast<uint8_t>(f[0].kind | kKindProtected);
      const int at = base + r * kFieldsPerRow;
      binder.unbind(at, at + kFieldsPerRow);
      if (spare) binder.bind(at, spare_mark);
      continue;
    }
    const InstanceRecord& rec = table[s.list.entries[static_cast<size_t>(e)]];
    // One setting shows parent details on every entry but the first, the other on the first entry
    // alone.
    const bool show_parent = parents == ParentColumn::kAllButFirst ? e != 0 : e == 0;
    put_text(title[r], list_name(forms, rec.form_type), f[1].width);
    put_text(parent[r], show_parent ? list_name(forms, rec.parent_type) : "", f[2].width);
    put_text(line[r], show_parent ? record_text(rec.parent_label).c_str() : "", f[3].width);
    put_text(description[r], record_text(rec.description).c_str(), f[4].width);
    // Cleared explicitly, since the field definition may carry the protection bit and an entry
    // must be able to take a mark.
    f[0].kind = static_cast<uint8_t>(f[0].kind & ~kKindProtected);
    const int at = base + r * kFieldsPerRow;
    binder.bind(at, marks[static_cast<size_t>(e)]);
    binder.bind(at + 1, title[r]);
    binder.bind(at + 2, parent[r]);
    binder.bind(at + 3, line[r]);
    binder.bind(at + 4, description[r]);
  }
  // With 10 rows from entry 0, a last entry of 9 fills the page exactly and gives no note, while a
  // last entry of 10 does.
  const bool entries_follow = first + rows <= last;
  // The print list shows the name of the return being printed.
  const int name_field = sys.field_page[kPrintListHelpPage];
  const bool name_shown =
      instruction_page == kPrintListHelpPage && name_field < sys.field_page[kPrintListHelpPage + 1];
  if (name_shown) binder.bind(name_field, s.ret.name);

  ui.clear_background(1, 22);
  ui.editor.forget_clock();
  ui.keybar.draw();
  // The pages are painted before the blanking below, which has to remove the empty fields that
  // painting puts in unused rows.
  ui.painter.paint_page(kSystem, kFramePage, true);
  ui.painter.paint_page(kSystem, kListPage, true);
  ui.painter.paint_page(kSystem, instruction_page, true);
  // Rows past the end of the list are blank, not empty fields.
  for (int r = 0; r < rows; ++r) {
    if (first + r > last && !(r == 0 && last < 0)) {
      const int row = tables.fields[base + r * kFieldsPerRow].row;
      ui.clear_background(row, row);
    }
  }
  // The note is one character wider than its field: it is written in the
  // field's place rather than through it.
  if (more_field < end) {
    // The place is cleared through column 80 even when no entries follow, which also removes the
    // field that painting the page left there.
    const FieldRec& f = tables.fields[more_field];
    ui.video.set_attr(s.options.colors.background);
    ui.video.clear_rect(0, f.row, f.col, f.row, 80);
    if (entries_follow) {
      ui.video.set_attr(s.options.colors.value);
      ui.video.write_text(f.row, f.col, kMoreNote);
    }
  }

  const int key = s.dialog.run(kSystem, kListPage);

  // The list's fields stay bound only while it is shown.
  for (int r = 0; r < rows; ++r) tables.fields[base + r * kFieldsPerRow].kind = mark_kind[r];
  binder.unbind(base, end);
  if (name_shown) binder.unbind(name_field);
  return key;
}

int list_screen(Session& s, int instruction_page, char* marks) {
  build_instance_list(s);
  std::fill(marks, marks + kMaxInstances, '_');
  int first = 0;

  KeyBar& bar = s.ui.keybar;
  bar.set_up(Keys::kFormsList);
  s.ui.clear_screen(s.options.colors.background);
  s.ui.editor.forget_clock();

  for (;;) {
    const int k = show_list_page(s, instruction_page, marks, first, ParentColumn::kAllButFirst);
    switch (k) {
      case key::kEsc:
      case '+':
      case key::F(2):
      case key::F(10):
        return k;
      case key::kF1:
        help_screen(s.ui);
        break;
      case key::kPgDn:
        if (first + kListRows <= s.list.last) first += kListRows;
        break;
      case key::kPgUp:
        if (first > 0) first -= kListRows;
        break;
      default:
        break;
    }
  }
}

int forms_list(Session& s) {
  std::array<char, kMaxInstances> marks{};
  s.dialog.set_allowed_letters("RrYyDd_ ");
  const int k = list_screen(s, kFormsListHelpPage, marks.data());
  if (k != '+' && k != key::F(2)) return -2;

  const InstanceList& list = s.list;
  const int last = list.last;
  bool deleted = false;
  if (last >= 0 && is_mark(marks[0], 'D')) s.ui.messages.show(msg::kCantDelete1040);
  // Every question comes before the first deletion, so that no key is read
  // while the instance table has the holes that the compaction closes.
  std::array<bool, kMaxInstances> doomed{};
  for (int e = 1; e <= last; ++e) {
    const int x = list.entries[static_cast<size_t>(e)];
    if (!is_mark(marks[static_cast<size_t>(e)], 'D') || !holds_form(s, x)) continue;
    if (goes_with_its_parent(s, x, doomed)) continue;
    doomed[static_cast<size_t>(x)] = confirm_delete(s, x);
  }
  for (int e = 1; e <= last; ++e) {
    const int x = list.entries[static_cast<size_t>(e)];
    // An earlier deletion may have taken this one with its parent.
    if (!doomed[static_cast<size_t>(x)] || !holds_form(s, x)) continue;
    s.ui.messages.show(msg::kWorking);
    delete_instance(s, x);
    deleted = true;
  }
  if (deleted) {
    compact_instance_table(s);
    return -1;
  }

  for (int e = 0; e <= last; ++e) {
    if (!is_mark(marks[static_cast<size_t>(e)], 'R')) continue;
    // An "R" on the main form makes every "R" count for nothing.
    if (e != 0) return list.entries[static_cast<size_t>(e)];
    break;
  }
  for (int e = 0; e <= last; ++e) {
    if (is_mark(marks[static_cast<size_t>(e)], 'Y'))
      return e == 0 ? 0 : list.entries[static_cast<size_t>(e)];
  }
  return -1;
}

void delete_instance(Session& s, int x) {
  if (!holds_form(s, x) || x == 0) return;
  ++s.ret.changes;
  auto& table = s.ret.instances.table;
  Forms& forms = s.forms;
  const int t = table[x].form_type;

  // Everything chained under x goes first.
  for (int guard = 0; guard < kMaxInstances && table[x].first_chained != kNone; ++guard) {
    const int child = table[x].first_chained;
    if (!holds_form(s, child) || child == x) {
      table[x].first_chained = kNone;
      break;
    }
    delete_instance(s, child);
    // A child that could not find its parent is unlinked here.
    if (table[x].first_chained == child) table[x].first_chained = table[child].next_sibling;
  }

  // Only x's own values go blank; another copy left held stays as it is.
  if (s.store.load_copy(t, x) == CopyIn::kReady) s.store.clear_form_values(t);

  InstanceRecord& rec = table[x];
  const int p = parent_of(s, rec);
  const int pt = rec.parent_type;
  if (p >= 0 && s.store.load_copy(pt, p) == CopyIn::kReady) {
    zero_line(forms.values().view(pt), rec.parent_line);
    zero_line(forms.values().view(pt), rec.paired_line);
  }
  if (table[0].form_type == fields::F1040::kFormType) {
    reset_main_totals(s, t);
    clear_wage_lines(s, rec);
  }

  FormType& ft = forms.type(t);
  move_copies_down(s.ret.summary, t, rec.copy, ft.instances);
  s.store.remove_instance(x, p);
  s.store.load_copy(t, ft.instances > 0 ? ft.first : 0);
}

void compact_instance_table(Session& s) { s.store.compact_table(); }

}  // namespace orvika
