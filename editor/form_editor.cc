#include "editor/form_editor.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <span>
#include <string>

#include "base/amount_format.h"
#include "base/field_kind.h"
#include "base/messages.h"
#include "compute/calc.h"
#include "editor/calculator.h"
#include "editor/forms_list.h"
#include "editor/support.h"
#include "editor/validation.h"
#include "editor/why_window.h"
#include "form_fields.h"
#include "screen/navigation.h"
#include "screen/painter.h"

namespace orvika {

namespace {

constexpr const char* kQuitQuestion = "OK to quit w/o saving return (Y/N)? ==>";
constexpr const char* kNotAvailable = "(not available)";
constexpr const char* kCalculatedLineNote = "Calculated line: F9 overrides it";
// The title, centred on row 1, ends before the clock at column 66.
constexpr size_t kTitleRoom = 53;
constexpr uint8_t kOverrideBit = 0x80;
constexpr uint8_t kBright = 0x08;
constexpr int kMainInstance = 0;

// The first line of the forms the catalogue marks says whose they are: "1"
// the taxpayer's, "2" the spouse's.
constexpr int kOwnerLine = fields::SchC::kOwner.id;
static_assert(fields::SchSE::kOwner.id == kOwnerLine && fields::W2::kOwner.id == kOwnerLine &&
              fields::W2P::kOwner.id == kOwnerLine);

enum class Redraw { kNone, kValues, kPage };

bool is_navigation(int k) {
  switch (k) {
    case key::kTab:
    case key::kEnter:
    case key::kShiftTab:
    case key::kHome:
    case key::kUp:
    case key::kEnd:
    case key::kDown:
    case key::kPgUp:
    case key::kPgDn:
      return true;
    default:
      return false;
  }
}

// Form 1040's filing status, read from the main form record whichever screen
// is loaded.
char filing_status(Forms& forms) {
  return forms.values().view(fields::F1040::kFormType).ch(fields::F1040::kFilingStatus);
}

// One activation of the editor on one instance.
class Activation {
 public:
  Activation(Session& s, FormEditor& editor, int instance, int start_line)
      : s_(s),
        ui_(s.ui),
        forms_(s.forms),
        editor_(editor),
        instance_(instance),
        start_line_(start_line) {
    const InstanceRecord& r = s.ret.instances.table[instance];
    t_ = r.form_type;
    copy_ = r.copy;
  }

  void run();

 private:
  bool valid_line(int f) const {
    return f >= 0 && f <= forms_.type(t_).last_field && f < kMaxFields;
  }
  bool stopping_line(int f) { return valid_line(f) && !(forms_.field(f).kind & kKindProtected); }
  // The bytes of line f's value, to tell whether an entry changed it.
  std::string value_bytes(int f) {
    if (!valid_line(f)) return {};
    const FieldRec& r = forms_.field(f);
    if (r.value == nullptr) return {};
    return {reinterpret_cast<const char*>(r.value),
            static_cast<size_t>(value_size(kind_of(r.kind), r.width))};
  }
  void note_change() { ++s_.ret.changes; }
  // False once the forms list has deleted or moved this instance.
  bool still_here() const {
    const InstanceRecord& r = s_.ret.instances.table[instance_];
    return r.form_type == t_ && r.copy == copy_;
  }
  // A save counts only until the return changes again, here or in a nested
  // activation.
  bool saved() const { return saved_ && s_.ret.changes == changes_at_save_; }

  void prepare();
  bool paint();
  // Lines that stand for a form without a screen in this version say so.
  void mark_unavailable_forms();
  void show_tax_summary();
  int read_key();
  void statement_total();
  void refresh_description();
  // The copy description that the form's values give now; none for a form
  // of one copy or without a description.
  std::optional<std::string> copy_description();
  // The form's title on row 1; a form with copies adds which copy it is.
  std::string title();
  void override_toggle();
  // An entry on a calculated line that is not overridden lasts only until
  // the next recalculation: the user is told how to keep it.
  void note_calculated_line();
  // False when the editor is to be left.
  bool dispatch(int k);
  // What each function key does; false when the editor is to be left.
  struct Action {
    int label;
    bool (Activation::*run)();
  };
  static const std::array<Action, 10> kActions;
  bool help();
  bool save();
  bool recalc();
  bool calculate();
  bool open_supporting_form();
  bool print();
  bool open_forms_list();
  bool toggle_override();
  bool why();
  // Line `line` of copy `instance`: here, or that form opened as F6 opens one.
  bool go_to(int instance, int line);
  bool leave();
  bool leave_requested();
  // After a nested activation: false when this one is to give way to the
  // main form's activation below it.
  bool back_from_nested();
  // After another screen ran: the editor's bar again (drawn when another
  // screen's bar is showing, or always with force) and the whole page.
  void resume(bool force);
  // The nested screen may have swapped copies and screens: this form again.
  bool reload();

  Session& s_;
  Ui& ui_;
  Forms& forms_;
  FormEditor& editor_;
  int instance_;
  int start_line_;
  int t_ = 0;
  int copy_ = 0;
  int page_ = 1;
  int line_ = 0;
  Redraw redraw_ = Redraw::kPage;
  bool saved_ = false;
  int title_col_ = 1;
  size_t title_len_ = 0;
  uint32_t changes_at_save_ = 0;
  bool help_fault_told_ = false;
};

void Activation::run() {
  const Colors& colors = s_.options.colors;
  ui_.clear_screen(colors.background);
  saved_ = false;
  ui_.editor.forget_clock();
  ui_.keybar.set_up(Keys::kEditor);
  if (t_ <= 0 || t_ >= kFormTypes) return;
  if (!forms_.load_screen(t_)) {
    // A form that cannot be opened gives way to the screen it came from,
    // which tells why once it stands again.
    ui_.messages.show_later(forms_.load_failure());
    return;
  }
  ui_.keybar.draw();
  if (forms_.type(t_).held == 0 && !is_main_type(t_)) s_.store.clear_form_values(t_);
  // Another copy that cannot be swapped out keeps the screen (message 19).
  if (s_.store.make_instance_current(t_, instance_) != 1) return;
  prepare();

  page_ = 1;
  line_ = valid_line(start_line_) ? start_line_ : first_input_field(forms_, t_, 1);
  redraw_ = Redraw::kPage;
  for (;;) {
    if (!field_on_page(forms_, t_, page_, line_)) {
      page_ = page_of_field(forms_, t_, line_);
      redraw_ = Redraw::kPage;
      ui_.clear_background(3, 22);
    }
    if (redraw_ != Redraw::kNone && !paint()) return;
    const bool entered = stopping_line(line_);
    const std::string before = entered ? value_bytes(line_) : std::string();
    const int k = read_key();
    const bool changed = entered && value_bytes(line_) != before;
    if (changed) note_change();
    if (entered && !check_line(s_, t_, line_)) continue;
    if (changed) note_calculated_line();
    if (t_ == fields::Statement::kFormType) statement_total();
    if (!dispatch(std::abs(k))) return;
  }
}

void Activation::prepare() {
  const FormType& ft = forms_.type(t_);
  if (ft.last_field < 0) return;
  if (fields::kOwnerLine[static_cast<size_t>(t_)]) {
    const char status = filing_status(forms_);
    forms_.select_form_type(t_);
    FieldRec& first = forms_.field(kOwnerLine);
    if (status == '2') {
      first.kind = static_cast<uint8_t>(first.kind & ~kKindProtected);
    } else {
      forms_.values().view(t_).set_ch(CharField{kOwnerLine}, '1');
      first.kind = static_cast<uint8_t>(first.kind | kKindProtected);
    }
  }
  if (t_ == fields::Statement::kFormType) {
    // The heading: the parent form's title, " Line " and the parent line label.
    const InstanceRecord& r = s_.ret.instances.table[instance_];
    std::string heading = r.parent_type < kFormTypes ? forms_.type(r.parent_type).list_name : "";
    heading += " Line ";
    heading.append(r.parent_label, strnlen(r.parent_label, 3));
    heading.resize(40, ' ');
    forms_.select_form_type(t_);
    forms_.values().view(t_).set_text(fields::Statement::kHeading, heading);
  }
}

bool Activation::paint() {
  const Colors& colors = s_.options.colors;
  Video& video = ui_.video;
  s_.hooks.recalculate_chain(instance_);
  // The recalculation visits other copies; this one must be back in memory.
  if (!reload()) return false;
  const bool whole = redraw_ == Redraw::kPage;
  if (whole) {
    // What another screen left in the title area goes (the clock stays).
    video.set_attr(colors.background);
    video.clear_rect(0, 1, 1, 1, 65);
  }
  ui_.painter.paint_page(t_, page_, whole);
  mark_unavailable_forms();

  const FormType& ft = forms_.type(t_);
  const std::string now = title();
  // A values-only redraw keeps the row: a longer title shown before goes.
  video.set_attr(colors.background);
  video.write_text(1, title_col_, std::string(title_len_, ' '));
  title_col_ = (80 - static_cast<int>(now.size())) / 2;
  title_len_ = now.size();
  video.set_attr(static_cast<uint8_t>(colors.text | kBright));
  video.write_text(1, title_col_, now);

  char number[8];
  video.set_attr(static_cast<uint8_t>(colors.heading | kBright));
  video.write_text(24, 67, "PAGE ");
  std::snprintf(number, sizeof number, "%2d", page_ % 100);
  video.write_text(24, 72, number);
  video.write_text(24, 74, " of ");
  std::snprintf(number, sizeof number, "%2d", ft.pages % 100);
  video.write_text(24, 78, number);
  // A standing message keeps the row, and a note of the command that ran (a
  // save) outlasts the repaint; the summary comes back when the next key
  // clears them.
  if (!ui_.messages.standing()) show_tax_summary();
  ui_.messages.repeat_note();
  // What a form opened from here could not do is told here.
  ui_.messages.show_pending();
  redraw_ = Redraw::kNone;
  return true;
}

void Activation::mark_unavailable_forms() {
  const FormType& ft = forms_.type(t_);
  if (page_ < 0 || page_ + 1 >= kPageSlots) return;
  const int end = std::min<int>(ft.field_page[page_ + 1], ft.last_field + 1);
  ui_.video.set_attr(s_.options.colors.text);
  for (int i = ft.field_page[page_]; i < end; ++i) {
    const FieldRec& f = forms_.field(i);
    if (!opens_its_form(f) || forms_.type(f.supp).screen_offset != 0) continue;
    // Clear of the blank that the field's highlight paints after it.
    const int col = f.col + f.width + 1;
    if (col + static_cast<int>(std::strlen(kNotAvailable)) - 1 <= 80)
      ui_.video.write_text(f.row, col, kNotAvailable);
  }
}

void Activation::show_tax_summary() {
  s_.hooks.show_tax_summary();
  forms_.select_form_type(t_);
}

int Activation::read_key() {
  StatusRowScope summary(ui_.messages, [this] { show_tax_summary(); });
  if (stopping_line(line_)) return ui_.editor.edit(line_);
  // No line to stop on here: only commands and movement keys act.
  for (;;) {
    const int k = ui_.wait_key();
    if (ui_.keybar.is_exit(k)) return -k;
    if (is_navigation(k)) return k;
    ui_.video.beep();
  }
}

void Activation::statement_total() {
  namespace st = fields::Statement;
  if (forms_.type(t_).last_field < st::kAmount45.id) return;
  FormView v = forms_.values().view(t_);
  int64_t sum = 0;
  for (int k = 0; k < 15; ++k)
    for (auto first : {st::kAmount1, st::kAmount16, st::kAmount31})
      sum += v.amount(first + (st::kAmount2 - st::kAmount1) * k);
  const int32_t total = clamp_amount(sum);
  const FieldRec& f = forms_.field(st::kTotal.id);
  v.set_amount(st::kTotal, total);
  ui_.video.set_attr(s_.options.colors.value);
  ui_.video.write_text(f.row, f.col, format_amount(total, f.width, 2));
}

std::optional<std::string> Activation::copy_description() {
  if (forms_.type(t_).max_copies <= 1) return std::nullopt;
  forms_.select_form_type(t_);
  const FormSpec& form_spec = fields::kSchema[static_cast<size_t>(t_)];
  if (form_spec.description_offset < 0) return std::nullopt;
  const std::span<uint8_t> own = forms_.values().own(t_);
  const size_t n = form_spec.description_length;
  if (static_cast<size_t>(form_spec.description_offset) + n > own.size() || n > 20)
    return std::nullopt;
  std::string text(reinterpret_cast<const char*>(own.data()) + form_spec.description_offset, n);
  text.resize(20, ' ');
  return text;
}

void Activation::refresh_description() {
  const std::optional<std::string> text = copy_description();
  if (!text) return;
  char* out = s_.ret.instances.table[instance_].description;
  std::memcpy(out, text->data(), 20);
  out[20] = 0;
}

std::string Activation::title() {
  const FormType& ft = forms_.type(t_);
  std::string title = ft.list_name;
  if (ft.max_copies > 1) {
    // Which copy this is, and how the lists name it.
    title += "  " + std::to_string(copy_) + " of " + std::to_string(ft.instances);
    if (std::optional<std::string> text = copy_description()) {
      text->resize(strnlen(text->data(), text->size()));
      while (!text->empty() && text->back() == ' ') text->pop_back();
      if (!text->empty()) title += "  " + *text;
    }
    forms_.select_form_type(t_);
  }
  return title.substr(0, kTitleRoom);
}

void Activation::override_toggle() {
  if (redraw_ == Redraw::kNone) redraw_ = Redraw::kValues;
  if (!valid_line(line_)) return;
  const FieldRec& f = forms_.field(line_);
  const int col = f.col - 3;
  uint8_t* flags = forms_.line_flags();
  if (flags == nullptr) return;
  const uint8_t shown = shown_line_mark(ui_.video, f);
  if (shown != 'C' && shown != 'O') return;
  const uint8_t text = s_.options.colors.text;
  note_change();
  if (!(flags[line_] & kOverrideBit)) {
    flags[line_] = static_cast<uint8_t>(flags[line_] | kOverrideBit);
    ui_.video.set_attr(static_cast<uint8_t>(text | kBright));
    ui_.video.write_char(f.row, col, 'O');
    ui_.messages.show(msg::kOverriding);
  } else {
    flags[line_] = static_cast<uint8_t>(flags[line_] & ~kOverrideBit);
    ui_.video.set_attr(text);
    ui_.video.write_char(f.row, col, 'C');
    ui_.messages.show(msg::kCalculated);
  }
}

void Activation::note_calculated_line() {
  if (!valid_line(line_)) return;
  const FieldRec& f = forms_.field(line_);
  // The marker cell shows "C" only while the recalculation owns the line.
  if (shown_line_mark(ui_.video, f) == 'C') ui_.messages.note(kCalculatedLineNote);
}

void Activation::resume(bool force) {
  KeyBar& bar = ui_.keybar;
  const bool other = !bar.shows(Keys::kEditor);
  bar.set_up(Keys::kEditor);
  if (other || force) bar.draw();
  redraw_ = Redraw::kPage;
}

bool Activation::reload() {
  if (!forms_.load_screen(t_)) {
    // The editor is left for the screen below, which tells why.
    ui_.messages.show_later(forms_.load_failure());
    return false;
  }
  if (s_.store.make_instance_current(t_, instance_) != 1) return false;
  forms_.select_form_type(t_);
  return true;
}

bool Activation::back_from_nested() {
  if (!editor_.main_form_requested()) return true;
  if (instance_ == kMainInstance) {
    const int line = editor_.main_form_reached();
    if (valid_line(line)) line_ = line;
    return true;
  }
  s_.hooks.recalculate_chain(instance_);
  refresh_description();
  return false;
}

bool Activation::leave_requested() {
  s_.hooks.recalculate_chain(instance_);
  refresh_description();
  if (!is_main_type(t_) || saved()) return true;
  const bool yes = yes_no_prompt(ui_, kQuitQuestion);
  forms_.select_form_type(t_);
  if (yes) return true;
  resume(true);
  return false;
}

// The editor's function keys by the label the editor's key bar gives them:
// the bar's table says which key, this one what it does.
const std::array<Activation::Action, 10> Activation::kActions = {{
    {label::kHelp, &Activation::help},
    {label::kSave, &Activation::save},
    {label::kRecalc, &Activation::recalc},
    {label::kCalc, &Activation::calculate},
    {label::kSupp, &Activation::open_supporting_form},
    {label::kPrint, &Activation::print},
    {label::kStatus, &Activation::open_forms_list},
    {label::kOverride, &Activation::toggle_override},
    {label::kWhy, &Activation::why},
    {label::kReturn, &Activation::leave},
}};

bool Activation::help() {
  const std::string text(forms_.line_help().text(t_, line_));
  help_screen(ui_, text);
  // A damaged help file is told of once; the key help stands without it.
  if (const std::string& fault = forms_.line_help_fault(); !fault.empty() && !help_fault_told_) {
    help_fault_told_ = true;
    ui_.messages.show(fault);
  }
  ui_.clear_background(3, 22);
  forms_.select_form_type(t_);
  redraw_ = Redraw::kPage;
  return true;
}

bool Activation::save() {
  s_.hooks.recalculate_chain(instance_);
  saved_ = s_.hooks.save_command() == 1;
  changes_at_save_ = s_.ret.changes;
  if (!reload()) return false;
  resume(false);
  return true;
}

bool Activation::recalc() {
  if (redraw_ == Redraw::kNone) redraw_ = Redraw::kValues;
  return true;
}

bool Activation::calculate() {
  int32_t result = 0;
  if (calculator(s_, result)) {
    forms_.select_form_type(t_);
    if (valid_line(line_)) {
      const FieldRec& f = forms_.field(line_);
      const char kind = field_kind_letter(f.kind);
      const std::string before = value_bytes(line_);
      FormView v = forms_.values().view(t_);
      if (kind == '$' || kind == 'Z' || kind == 'X') v.set_amount(AmountField{line_}, result);
      if (kind == 'N') v.set_amount(AmountField{line_}, result / 100);
      if (value_bytes(line_) != before) note_change();
    }
  }
  forms_.select_form_type(t_);
  resume(true);
  return true;
}

bool Activation::open_supporting_form() {
  s_.hooks.recalculate_chain(instance_);
  if (!reload()) return false;
  refresh_description();
  const int j = supporting_form_of_line(s_, instance_, line_);
  const bool nested = j >= 0;
  if (nested) editor_.edit(j);
  // The form opened here may have deleted this one through its forms list.
  if (!still_here()) return false;
  if (!back_from_nested()) return false;
  if (!reload()) return false;
  resume(nested);
  return true;
}

bool Activation::print() {
  // The print names an unnamed return, and only when it goes ahead.
  s_.hooks.print_from_editor();
  if (!reload()) return false;
  resume(false);
  return true;
}

bool Activation::open_forms_list() {
  refresh_description();
  const int r = forms_list(s_);
  if (r == -1) s_.hooks.recalculate_all();
  // The main form is open below every other form: go back to it.
  const bool nested = r > kMainInstance;
  if (r == kMainInstance && instance_ != kMainInstance) editor_.request_main_form();
  if (nested) editor_.edit(r);
  if (!still_here()) return false;
  if (!back_from_nested()) return false;
  if (!reload()) return false;
  resume(nested || r == kMainInstance);
  return true;
}

bool Activation::toggle_override() {
  override_toggle();
  return true;
}

bool Activation::why() {
  if (!s_.hooks.explain || !valid_line(line_)) {
    ui_.video.beep();
    return true;
  }
  // The explanation reads the amounts the recalculation leaves.
  s_.hooks.recalculate_chain(instance_);
  if (!reload()) return false;
  const Explanation e = s_.hooks.explain(LineRef{t_, instance_, line_});
  if (!reload()) return false;
  const std::optional<LineRef> to = why_window(ui_, e);
  ui_.clear_background(3, 22);
  forms_.select_form_type(t_);
  resume(true);
  if (!to) return true;
  return go_to(to->instance, to->field);
}

bool Activation::go_to(int instance, int line) {
  const bool held = instance >= 0 && instance < kMaxInstances &&
                    instance <= s_.ret.instances.highest &&
                    s_.ret.instances.table[instance].form_type != 0;
  if (!held) {
    ui_.video.beep();
    return true;
  }
  if (instance == instance_) {
    if (valid_line(line)) line_ = line;
    return true;
  }
  refresh_description();
  // The main form is open below every other form: go back to it there.
  if (instance == kMainInstance) {
    editor_.request_main_form(line);
    return back_from_nested();
  }
  editor_.edit(instance, line);
  if (!still_here()) return false;
  if (!back_from_nested()) return false;
  if (!reload()) return false;
  resume(true);
  return true;
}

bool Activation::leave() { return !leave_requested(); }

bool Activation::dispatch(int k) {
  if (k >= key::kF1 && k <= key::kF10) {
    const int label = key_set(Keys::kEditor).labels[static_cast<size_t>(k - key::kF1)];
    for (const Action& a : kActions)
      if (a.label == label) return (this->*a.run)();
    ui_.video.beep();
    return true;
  }
  switch (k) {
    case key::kTab:
    case key::kEnter:
      line_ = next_input_field(forms_, t_, page_, line_);
      return true;
    case key::kShiftTab:
    case key::kUp:
      line_ = previous_input_field(forms_, t_, page_, line_);
      return true;
    case key::kDown:
      line_ = next_field_down(forms_, t_, page_, line_);
      return true;
    case key::kHome:
      line_ = first_input_field(forms_, t_, page_);
      return true;
    case key::kEnd:
      line_ = last_input_field(forms_, t_, page_);
      return true;
    case key::kPgDn:
      line_ = first_input_field(forms_, t_, next_page(forms_, t_, page_));
      return true;
    case key::kPgUp:
      line_ = first_input_field(forms_, t_, previous_page(forms_, t_, page_));
      return true;
    case key::kEsc:
      return leave();
    default:
      ui_.video.beep();
      return true;
  }
}

}  // namespace

void FormEditor::edit(int instance, int line) {
  if (instance < 0 || instance >= kMaxInstances) return;
  Activation(s_, *this, instance, line).run();
}

}  // namespace orvika
