#include "editor/support.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <string_view>

#include "base/messages.h"
#include "editor/forms_list.h"
#include "form_fields.h"

namespace orvika {

namespace {

constexpr int kPickerHelpPage = 5;
constexpr int kMaxChainDepth = 9;
constexpr int64_t kWorkSpaceNeeded = 20000;

// Index 0 can pass, so a caller for whom 0 means "no copy" has to test that separately.
bool holds_form(const Session& s, int i) {
  if (i < 0 || i >= kMaxInstances || i > s.ret.instances.highest) return false;
  const int t = s.ret.instances.table[i].form_type;
  return t != 0 && t < kFormTypes;
}

// Free bytes on the drive of the temporary work file; -1 when unknown.
int64_t work_drive_free_space(Session& s) {
  const std::string& path = s.work.path;
  // A path starting "C:" gives C; without a drive letter the current drive is used, where 1 stands
  // for A.
  char letter = path.size() > 1 && path[1] == ':'
                    ? path[0]
                    : static_cast<char>('A' + s.ui.dos.current_drive() - 1);
  return s.ui.dos.drive_free_space(letter);
}

// Instance i the held copy of t with t's screen loaded; false after the
// message that says why not.
bool bring_in(Session& s, int t, int i) {
  const CopyIn in = s.store.load_copy(t, i);
  if (in == CopyIn::kNoScreen) s.ui.messages.show(s.forms.load_failure());
  return in == CopyIn::kReady;
}

// The second parent line that shows and opens the new copy.
int paired_line(int t, int line, const char* label, int last_field) {
  // A form without a pair keeps the line itself, so the caller just sets the same flag twice.
  int paired = line;
  if (t == fields::SchB::kFormType || t == form_types::kF1040ASch1)
    paired = std::strcmp(label, "8a") == 0 ? line + 2 : line - 2;
  if (t == fields::W2::kFormType) paired = std::strcmp(label, "7a") == 0 ? line + 1 : line - 1;
  // The IRA worksheet works out both deductions, yours and your spouse's.
  if (t == fields::IraWorksheet::kFormType)
    paired = std::strcmp(label, "24a") == 0 ? line + 1 : line - 1;
  // A partner outside the form falls back to the line, which keeps the caller's write to the flags
  // in range.
  return paired >= 0 && paired <= last_field ? paired : line;
}

// The dependent rows: six on Form 1040, fifteen on the statement, six
// fields each in the same order and widths.
constexpr int kFormDependentRows = 6;
constexpr int kStatementDependentRows = 15;
constexpr int kDependentColumns = 6;
constexpr int kFormRowStep = fields::F1040::kDep2Code - fields::F1040::kDep1Code;
constexpr int kStatementRowStep = fields::Dependents::kDep2Code - fields::Dependents::kDep1Code;
// Rows are copied by offset from their first field, so both forms must step by exactly one row's
// fields.
static_assert(kFormRowStep == kDependentColumns && kStatementRowStep == kDependentColumns);

// What the recalculation leaves in the form's rows while a statement holds
// them: a row that is blank but for this name.
constexpr std::string_view kSeeStatement = "See Statement";

bool row_typed(FormView form, int first) {
  constexpr int kName = fields::F1040::kDep1Name.id - fields::F1040::kDep1Code.id;
  for (int k = 0; k < kDependentColumns; ++k) {
    if (form.empty(first + k)) continue;
    if (k != kName) return true;
    std::string name = form.text(TextField{first + k});
    name.erase(name.find_last_not_of(' ') + 1);
    if (name != kSeeStatement) return true;
  }
  return false;
}

// A new dependents statement starts with the rows typed on Form 1040, which
// the recalculation then clears there.
void carry_dependent_rows(Session& s, int statement) {
  Forms& forms = s.forms;
  const int t = fields::Dependents::kFormType;
  if (s.ret.instances.table[0].form_type != fields::F1040::kFormType) return;
  s.store.make_instance_current(t, statement);
  s.store.clear_form_values(t);
  FormView form = forms.values().view(fields::F1040::kFormType);
  FormView rows = forms.values().view(t);
  int to = 0;
  for (int r = 0; r < kFormDependentRows && to < kStatementDependentRows; ++r) {
    const int from = fields::F1040::kDep1Code.id + r * kFormRowStep;
    if (!row_typed(form, from)) continue;
    const int into = fields::Dependents::kDep1Code.id + to * kStatementRowStep;
    for (int k = 0; k < kDependentColumns; ++k) {
      if (form.kind(from + k) == kKindA) {
        rows.set_text(TextField{into + k}, form.text(TextField{from + k}));
      } else {
        rows.set_ch(CharField{into + k}, form.ch(CharField{from + k}));
      }
    }
    ++to;
  }
}

}  // namespace

int supporting_form_of_line(Session& s, int instance, int line) {
  if (!holds_form(s, instance)) return -1;
  Forms& forms = s.forms;
  const int t = s.ret.instances.table[instance].form_type;
  if (!bring_in(s, t, instance)) return -1;

  const int st = line >= 0 && line <= forms.type(t).last_field ? forms.field(line).supp : 0;
  if (st <= 0 || st >= kFormTypes) {
    s.ui.messages.show(msg::kNoSupportingDetail);
    return -1;
  }
  const FormType& sft = forms.type(st);
  if ((st == fields::Statement::kFormType || st == fields::Wks::kFormType) &&
      sft.instances >= sft.max_copies) {
    s.ui.messages.show(msg::kMaxCopies);
    return -1;
  }
  const uint8_t* flags = forms.type_flags(t);
  int c = flags != nullptr ? flags[line] & 0x7f : 0;
  // A flag that names no copy of the line's form counts as none.
  if (c != 0 && (!holds_form(s, c) || s.ret.instances.table[c].form_type != st)) c = 0;
  if (c == 0) {
    // More copies than the form allows would overrun its per-copy results.
    if (sft.instances >= sft.max_copies) {
      s.ui.messages.show(msg::kMaxCopies);
      return -1;
    }
    return add_supporting_instance(s, st, instance, line);
  }
  if (sft.max_copies <= 1 || st == fields::Statement::kFormType) return c;
  return copy_picker(s, st, instance, line);
}

int add_supporting_instance(Session& s, int t, int parent, int line) {
  if (t < 1 || t >= kFormTypes || !holds_form(s, parent) || line < 0 || line >= kMaxFields)
    return -1;
  Forms& forms = s.forms;
  Instances& inst = s.ret.instances;
  FormType& ft = forms.type(t);
  const InstanceRecord& p = inst.table[parent];

  // Every refusal is tested; the last that applies is the one shown.
  int refusal = -1;
  if (ft.screen_offset == 0) refusal = msg::kNotAvailable;
  if (ft.max_copies > 1 && work_drive_free_space(s) < kWorkSpaceNeeded) refusal = msg::kNoTempSpace;
  if (inst.highest >= kMaxInstances - 1) refusal = msg::kTooManyForms;
  if (p.depth >= kMaxChainDepth) refusal = msg::kChainTooDeep;
  if (refusal >= 0) {
    s.ui.messages.show(refusal);
    return -1;
  }

  const int pt = p.form_type;
  // The parent's line flags name the new copy: the parent must be in memory.
  if (!bring_in(s, pt, parent)) return -1;
  const int last_field = forms.type(pt).last_field;
  if (line > last_field) return -1;
  const char* label = forms.field_label(line);

  const int paired = paired_line(t, line, label, last_field);
  const int n =
      s.store.append_instance(NewCopy{t, parent, p.form_type, p.copy, line, paired, label});
  if (n < 0) return -1;
  ++s.ret.changes;
  if (t == fields::Dependents::kFormType) carry_dependent_rows(s, n);
  return n;
}

int copy_picker(Session& s, int t, int parent, int line) {
  if (t < 1 || t >= kFormTypes || !holds_form(s, parent)) return -1;
  const InstanceRecord& p = s.ret.instances.table[parent];
  const auto& table = s.ret.instances.table;
  InstanceList& list = s.list;
  list.last = -1;
  for (int c = 1; c <= s.forms.type(t).instances; ++c) {
    const int i = s.store.instance_of_copy(t, c);
    if (!holds_form(s, i)) break;
    const InstanceRecord& r = table[i];
    if (r.parent_type == p.form_type && r.parent_copy == p.copy &&
        (r.parent_line == line || r.paired_line == line))
      list.entries[static_cast<size_t>(++list.last)] = static_cast<uint8_t>(i);
  }

  std::array<char, kMaxInstances> marks;
  marks.fill('_');
  int first = 0;
  s.dialog.set_allowed_letters("Yy_ ");
  s.ui.keybar.set_up(Keys::kCopies);
  s.ui.clear_screen(s.options.colors.background);
  s.ui.editor.forget_clock();

  for (;;) {
    const int k = show_list_page(s, kPickerHelpPage, marks.data(), first, ParentColumn::kFirstOnly);
    switch (k) {
      case key::kEsc:
      case key::F(10):
        return -1;
      case key::kF1:
        help_screen(s.ui);
        break;
      case '+':
      case key::F(2):
        for (int e = 0; e <= list.last; ++e) {
          const char m = marks[static_cast<size_t>(e)];
          if (m == 'Y' || m == 'y') return list.entries[static_cast<size_t>(e)];
        }
        break;
      case key::kPgDn:
        if (first + kListRows <= list.last) first += kListRows;
        break;
      case key::kPgUp:
        if (first > 0) first -= kListRows;
        break;
      case key::kIns: {
        const FormType& ft = s.forms.type(t);
        if (ft.instances < ft.max_copies) return add_supporting_instance(s, t, parent, line);
        s.ui.messages.show(msg::kMaxCopies);
        break;
      }
      default:
        break;
    }
  }
}

}  // namespace orvika
