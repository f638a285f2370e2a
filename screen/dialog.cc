/*
 * Drives one dialog from its first input field until an exit key or the completion value ends it.
 * Each turn repaints if the field lies on another page, hands the field to the line editor, checks
 * what was stored and then picks the next field from the key. The editor stores before the check
 * runs, so a refused value already sits in the bound variable.
 */
#include "screen/dialog.h"

#include <cctype>
#include <cstring>
#include <vector>

#include "form_fields.h"
#include "screen/navigation.h"

namespace orvika {

int Dialog::run(int t, int page) {
  Forms& forms = ui_.forms;
  forms.select_form_type(t);
  int p = page;
  int f = first_input_field(forms, t, p);
  int tried = -1;
  std::vector<uint8_t> before;
  for (;;) {
    // The starting page must already be on screen: only a field that lies on another page leads to
    // painting here.
    if (!field_on_page(forms, t, p, f)) {
      p = page_of_field(forms, t, f);
      ui_.clear_background(3, 22);
      ui_.painter.paint_page(t, p, true);
    }
    const FieldRec& field = forms.field(f);
    // What the field held before its first try: a refused entry stays in the
    // field for the next try, and Esc puts this back.
    if (f != tried && field.value) {
      before.assign(field.value, field.value + value_size(kind_of(field.kind), field.width));
      tried = f;
    }
    int k = ui_.editor.edit(f);
    if (k == -key::kEsc) {
      // Esc always leaves; a refused entry gives way to what was there.
      if (tried == f && refusal(f, p) != kAccepted) {
        std::memcpy(field.value, before.data(), before.size());
        ui_.painter.paint_page(t, p, false);
      }
      return key::kEsc;
    }
    // The editor hands back exit keys negated. F1 leaves with the value unchecked; any other key
    // with a refused value starts another turn on the same field.
    if (k != -key::kF1 && !check_field(f, p)) continue;
    // Forgets the accepted field, so that coming back to it takes a fresh copy.
    tried = -1;
    switch (k) {
      case key::kTab:
      case key::kEnter:
        f = next_input_field(forms, t, p, f);
        // Landing on the first field means the move wrapped round, which ends the dialog when the
        // bar has a completion value. On a page with a single field the first Enter does this.
        if (f == first_input_field(forms, t, p) && ui_.keybar.completion() != 0)
          return ui_.keybar.completion();
        break;
      case key::kShiftTab:
      case key::kUp:
        f = previous_input_field(forms, t, p, f);
        break;
      case key::kHome:
        f = first_input_field(forms, t, p);
        break;
      case key::kEnd:
        f = last_input_field(forms, t, p);
        break;
      case key::kDown:
        f = next_field_down(forms, t, p, f);
        break;
      case key::kPgDn:
        f = first_input_field(forms, t, next_page(forms, t, p));
        break;
      case key::kPgUp:
        f = first_input_field(forms, t, previous_page(forms, t, p));
        break;
      default:
        return -k;
    }
  }
}

bool Dialog::check_field(int f, int page) {
  const int message = refusal(f, page);
  if (message == kAccepted) return true;
  ui_.messages.show(message);
  return false;
}

int Dialog::refusal(int f, int page) {
  Forms& forms = ui_.forms;
  if (std::strcmp(forms.field_label(f), "DIR") == 0) return check_directory(f);
  FieldRec& field = forms.field(f);
  const int first = forms.type(fields::System::kFormType).field_page[page];
  uint8_t* v = field.value;
  if (!v) return kAccepted;
  switch (page) {
    case 11:
      return f - first < 7 && !(*v >= '0' && *v <= '7') ? msg::kInvalidValue : kAccepted;
    case 4:
      return (f - first == 1 && !(*v >= '1' && *v <= '4')) ||
                     (f - first == 2 && !(*v >= '1' && *v <= '3'))
                 ? msg::kInvalidValue
                 : kAccepted;
    case 12:
    case 13:
    case 21:
      *v = static_cast<uint8_t>(std::toupper(*v));
      // The letter was upper-cased in the variable itself, so allowed_ must hold capitals for a
      // letter to match.
      return allowed_.find(static_cast<char>(*v)) == std::string::npos ? msg::kInvalidValue
                                                                       : kAccepted;
    default:
      return kAccepted;
  }
}

int Dialog::check_directory(int f) {
  FieldRec& field = ui_.forms.field(f);
  if (!field.value) return kAccepted;
  std::string text(reinterpret_cast<const char*>(field.value),
                   strnlen(reinterpret_cast<const char*>(field.value), field.width));
  while (!text.empty() && text.back() == ' ') text.pop_back();
  if (text.empty()) return kAccepted;
  // A lone drive letter C and C: both become the root, C:\, before the path is tested.
  if (text.size() == 1)
    text += ":\\";
  else if (text.size() == 2)
    text += "\\";
  ui_.dos.set_critical_error(kNoCriticalError);
  if (!ui_.dos.path_exists(text)) return msg::kBadPath;
  // Cuts the path to the width, so the end falls at most on byte number width, which a bound
  // variable has room for.
  size_t n = text.size() < field.width ? text.size() : field.width;
  std::memcpy(field.value, text.data(), n);
  field.value[n] = 0;
  return kAccepted;
}

}  // namespace orvika
