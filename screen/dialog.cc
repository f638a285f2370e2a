#include "screen/dialog.h"

#include <cctype>
#include <cstring>

#include "form_fields.h"
#include "screen/navigation.h"

namespace orvika {

int Dialog::run(int t, int page) {
  Forms& forms = ui_.forms;
  forms.select_form_type(t);
  int p = page;
  int f = first_input_field(forms, t, p);
  for (;;) {
    if (!field_on_page(forms, t, p, f)) {
      p = page_of_field(forms, t, f);
      ui_.clear_background(3, 22);
      ui_.painter.paint_page(t, p, true);
    }
    int k = ui_.editor.edit(f);
    if (k != -key::kF1 && !check_field(f, p)) continue;
    switch (k) {
      case key::kTab:
      case key::kEnter:
        f = next_input_field(forms, t, p, f);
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
  Forms& forms = ui_.forms;
  if (std::strcmp(forms.field_label(f), "DIR") == 0) return check_directory(f);
  FieldRec& field = forms.field(f);
  const int first = forms.type(fields::System::kFormType).field_page[page];
  uint8_t* v = field.value;
  if (!v) return true;
  switch (page) {
    case 11:
      if (f - first < 7 && !(*v >= '0' && *v <= '7')) {
        ui_.messages.show(msg::kInvalidValue);
        return false;
      }
      return true;
    case 4:
      if ((f - first == 1 && !(*v >= '1' && *v <= '4')) ||
          (f - first == 2 && !(*v >= '1' && *v <= '3'))) {
        ui_.messages.show(msg::kInvalidValue);
        return false;
      }
      return true;
    case 12:
    case 13:
    case 21:
      *v = static_cast<uint8_t>(std::toupper(*v));
      if (allowed_.find(static_cast<char>(*v)) == std::string::npos) {
        ui_.messages.show(msg::kInvalidValue);
        return false;
      }
      return true;
    default:
      return true;
  }
}

bool Dialog::check_directory(int f) {
  FieldRec& field = ui_.forms.field(f);
  if (!field.value) return true;
  std::string text(reinterpret_cast<const char*>(field.value),
                   strnlen(reinterpret_cast<const char*>(field.value), field.width));
  while (!text.empty() && text.back() == ' ') text.pop_back();
  if (text.empty()) return true;
  if (text.size() == 1)
    text += ":\\";
  else if (text.size() == 2)
    text += "\\";
  ui_.dos.set_critical_error(kNoCriticalError);
  if (!ui_.dos.path_exists(text)) {
    ui_.messages.show(msg::kBadPath);
    return false;
  }
  size_t n = text.size() < field.width ? text.size() : field.width;
  std::memcpy(field.value, text.data(), n);
  field.value[n] = 0;
  return true;
}

}  // namespace orvika
