/*
 * Runs the entry of one field, from the first key to the value stored in the form or in a dialog's
 * variable. edit() takes its text from the screen, so the field must be painted first, and changes
 * only that working copy until an exit key, a navigation key or auto-advance ends the entry. Then
 * store() converts the text by the field's kind; when it refuses, the entry goes on. Insert mode
 * and the last clock text belong to the editor and carry over from field to field.
 */
#include "screen/field_editor.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/amount.h"
#include "base/amount_format.h"
#include "base/field_kind.h"
#include "form_fields.h"
#include "screen/painter.h"

namespace orvika {

namespace {

constexpr uint8_t kHighlight = 0x70;  // black on light grey
constexpr int kWaitMs = 250;

bool is_navigation(int k, bool page_keys) {
  switch (k) {
    case key::kTab:
    case key::kEnter:
    case key::kShiftTab:
    case key::kHome:
    case key::kUp:
    case key::kEnd:
    case key::kDown:
      return true;
    case key::kPgUp:
    case key::kPgDn:
      return page_keys;
    default:
      return false;
  }
}

bool clears_at_start(char kind) {
  return kind == '$' || kind == 'Z' || kind == 'N' || kind == 'I' || kind == 'X' || kind == '@' ||
         kind == '%';
}

// Standard decimal conversion: leading blanks, optional sign, digits up to
// the first other character. False when it does not fit 16 bits.
bool decimal_to_i16(const std::string& s, int16_t& out) {
  size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  bool neg = false;
  if (i < s.size() && (s[i] == '-' || s[i] == '+')) neg = s[i++] == '-';
  // Stays 0 when there is no digit, so a blank field is accepted as zero.
  int32_t v = 0;
  for (; i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])); ++i) {
    v = v * 10 + (s[i] - '0');
    // Tested at each digit, so v never passes 327689 and cannot overflow. 32768 itself gets
    // through because -32768 is valid; the test after the loop refuses it without the minus.
    if (v > 32768) return false;
  }
  if (neg) v = -v;
  if (v > 32767 || v < -32768) return false;
  out = static_cast<int16_t>(v);
  return true;
}

}  // namespace

std::string date_text(const DateTime& t) {
  char buf[16];
  // The remainders keep each part to two digits: 1991 is written as 91.
  std::snprintf(buf, sizeof buf, "%02d-%02d-%02d", t.month % 100, t.day % 100, t.year % 100);
  return buf;
}

std::string time_text(const DateTime& t) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d:%02d", t.hour % 100, t.minute % 100);
  return buf;
}

void FieldEditor::refresh_clock() {
  DateTime now = clock_.now();
  std::string t = time_text(now);
  // Writes nothing until the minute changes. The date needs no test of its own, as midnight
  // changes the time too.
  if (t == clock_text_) return;
  clock_text_ = t;
  uint8_t saved = video_.attr();
  video_.set_attr(options_.colors.title);
  video_.write_text(1, 66, date_text(now));
  video_.write_text(1, 75, t);
  video_.set_attr(saved);
}

void FieldEditor::show_insert() {
  if (insert_) {
    video_.set_attr(static_cast<uint8_t>(options_.colors.heading | 0x08));
    video_.write_text(24, 63, "INS");
  } else {
    video_.set_attr(options_.colors.background);
    video_.write_text(24, 63, "   ");
  }
}

void FieldEditor::draw_working(const FieldRec& f, const std::string& text, uint8_t attr) {
  video_.set_attr(attr);
  // The blanks on both sides carry the attribute too, so the highlight is one column wider at each
  // end, and the closing call in edit() must cover the same columns to remove it.
  video_.write_char(f.row, f.col - 1, ' ');
  video_.write_text(f.row, f.col, text);
  video_.write_char(f.row, f.col + f.width, ' ');
}

bool FieldEditor::store(const FieldRec& f, int field_index, std::string& text) {
  char kind = field_kind_letter(f.kind);
  // A form's line goes in through its form's view; a dialog's field is bound
  // to a variable of the dialog.
  const bool dialog = forms_.current_type() == fields::System::kFormType;
  FormView view = forms_.values().view(forms_.current_type());
  uint8_t* v = f.value;
  auto put_amount = [&](int32_t x) {
    if (dialog) {
      store_i32(v, x);
    } else {
      view.set_amount(AmountField{field_index}, x);
    }
  };
  switch (kind) {
    case '$':
    case '%':
    case '@':
    case 'X':
    case 'Z': {
      const std::string typed = text;
      normalise_amount_text(text, field_kind(f.kind), options_.whole_dollars());
      // Stars: the amount does not fit the line. Nothing is stored and the
      // digits stay as typed, to be put right.
      if (!text.empty() && text.find_first_not_of('*') == std::string::npos) {
        text = typed;
        return false;
      }
      int32_t x = 0;
      if (!parse_amount_text(text, field_kind(f.kind), x)) return false;
      put_amount(x);
      return true;
    }
    case 'A': {
      // Blanks the markers from the end back to the first other character, so an underscore inside
      // the text stays. The length remains the field's full width.
      for (int i = static_cast<int>(text.size()) - 1; i >= 0 && (text[i] == '_' || text[i] == ' ');
           --i)
        text[i] = ' ';
      if (!dialog) {
        view.set_text(TextField{field_index}, text);
      } else if (v) {
        std::memcpy(v, text.data(), text.size());
        v[text.size()] = 0;
      }
      return true;
    }
    case 'B':
    case 'Y': {
      uint8_t c = static_cast<uint8_t>(text.empty() ? ' ' : text[0]);
      // A form shows a blank check box as "_" (the painter's blank marker).
      if (kind == 'B' && c == '_' && !dialog) c = ' ';
      if (!dialog) {
        view.set_ch(CharField{field_index}, static_cast<char>(c));
      } else if (v) {
        *v = c;
      }
      return true;
    }
    case 'I': {
      right_align(text);
      int16_t x = 0;
      if (!decimal_to_i16(text, x)) return false;
      if (dialog) {
        store_i16(v, x);
      } else {
        view.set_count(CountField{field_index}, x);
      }
      return true;
    }
    default: {  // 'N'
      // Aligns the caller's own text, so 42 in a field 10 wide is drawn behind eight blanks. A
      // number beyond 32 bits, such as 99999999999, is refused.
      right_align(text);
      int32_t x = 0;
      if (!parse_amount_text(text, field_kind(f.kind), x)) return false;
      put_amount(x);
      return true;
    }
  }
}

int FieldEditor::edit(int field_index) {
  const FieldRec f = forms_.field(field_index);
  const char kind = field_kind_letter(f.kind);
  const int w = f.width;
  std::string text(w, ' ');
  for (int i = 0; i < w; ++i) text[i] = static_cast<char>(video_.read_char(f.row, f.col + i));
  int cursor = 0;
  // While this is false nothing is stored, and leaving the field keeps its value as it was.
  bool changed = false;
  const uint8_t* flags = forms_.line_flags();
  const uint8_t flag = flags ? flags[field_index] : 0;
  // Flags 1 to 127 close the line to entry; 0, and 128 or more, leave it open.
  const bool supported = flag != 0 && flag < 128;

  // Stores what was typed; false (the entry goes on) when the value is refused.
  auto finish = [&]() -> bool {
    if (changed && !store(f, field_index, text)) {
      messages_.show(msg::kInvalidValue);
      return false;
    }
    if (w != 0) draw_working(f, text, options_.colors.value);
    return true;
  };

  for (;;) {
    if (w != 0) {
      video_.hide_cursor();
      draw_working(f, text, kHighlight);
      video_.set_cursor(f.row, f.col + cursor);
      video_.show_cursor();
    }
    while (!video_.key_waiting(kWaitMs)) {
      keybar_.update_indicators(false);
      refresh_clock();
      // The clock and the indicators are written elsewhere on the screen, so the cursor is set
      // back to the edited position.
      video_.set_cursor(f.row, f.col + cursor);
    }
    const int k = video_.read_key();
    if (messages_.shown()) messages_.clear();

    const bool digit = k >= '0' && k <= '9';
    const bool letter = (k >= 'a' && k <= 'z') || (k >= 'A' && k <= 'Z');
    const bool space = k == ' ';
    // Only plain ASCII is typed: codes above 127 are extended keys.
    const bool printable = k > 32 && k < 127;
    // Digits, letters and the space are text even if the key bar lists them as exits. A key that
    // is both exit and navigation counts as an exit.
    if (!digit && !letter && !space && keybar_.is_exit(k)) {
      if (finish()) return -k;
      continue;
    }
    const bool typed = digit || letter || space || printable;
    if (!typed && is_navigation(k, keybar_.page_keys())) {
      if (finish()) return k;
      continue;
    }
    // Comes after the exit and navigation keys, so the user can still leave a closed line.
    if (supported) {
      messages_.show(msg::kSupportPresent);
      continue;
    }
    // With no width the text is empty, and the indexing below would run outside it.
    if (w == 0) continue;
    if (opens_its_form(f)) {
      video_.beep();
      continue;
    }

    if (typed) {
      int ch = k;
      bool ok;
      switch (kind) {
        case 'A':
        case 'B':
          ok = true;
          break;
        case 'Y':
          if (ch == 'y') ch = 'Y';
          if (ch == 'n') ch = 'N';
          ok = ch == 'Y' || ch == 'N';
          break;
        case '$':
        case 'Z':
        case 'X':
          ok = digit || ch == '$' || ch == '.' || ch == '-';
          break;
        case '%':
        case '@':
          ok = digit || ch == '.';
          break;
        default:  // 'I', 'N'
          ok = digit;
          break;
      }
      if (!ok) {
        video_.beep();
        continue;
      }
      changed = true;
      if (cursor == 0 && clears_at_start(kind)) text.assign(w, ' ');
      if (insert_) {
        text.insert(text.begin() + cursor, static_cast<char>(ch));
        // Drops the character pushed past the width: x inserted before abcdefghij leaves
        // xabcdefghi.
        text.resize(w);
      } else {
        text[cursor] = static_cast<char>(ch);
      }
      if (cursor == w - 1 && options_.auto_advance()) {
        if (finish()) return key::kTab;
        continue;
      }
      // At the last position the cursor stays, so without auto-advance abc typed in a field 2 wide
      // leaves ac.
      if (cursor < w - 1) ++cursor;
      continue;
    }

    switch (k) {
      case key::kBackspace:
        if (cursor > 0) --cursor;
        text[cursor] = ' ';
        break;
      case key::kLeft:
        if (cursor > 0) --cursor;
        break;
      case key::kRight:
        if (cursor < w - 1) ++cursor;
        break;
      case key::kIns:
        insert_ = !insert_;
        show_insert();
        break;
      case key::kDel:
        text.erase(text.begin() + cursor);
        // Keeps the text at the field's width after the rest has moved left.
        text.push_back(' ');
        break;
      case key::kCtrlEnd:
        for (int i = cursor; i < w; ++i) text[i] = ' ';
        break;
      default:
        video_.beep();
        continue;
    }
    // Cursor moves and Ins count as changes too, so Right, Left and Tab on an empty text field
    // store blanks over its whole width.
    changed = true;
  }
}

}  // namespace orvika
