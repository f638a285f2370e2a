/*
 * Paints a page of a form type from the tables that Forms holds, going from each page's first
 * index to the next page's. Texts go first, then the line marks and field values on top of them,
 * so a cell without a mark keeps what the text put there. text_char() walks the same text codes
 * without drawing, and its steps must stay in line with those of paint_texts().
 */
#include "screen/painter.h"

#include <algorithm>
#include <cstring>

#include "base/amount_format.h"
#include "base/field_kind.h"
#include "form_fields.h"

namespace orvika {

std::string Painter::display_form(int t, const FieldRec& f) const {
  const int w = f.width;
  const uint8_t* v = f.value;
  switch (field_kind_letter(f.kind)) {
    case '$':
    case '%': {
      int32_t x = load_i32(v);
      // An empty amount shows as underscores on these two form types and as blanks on the others.
      const bool sheet = t == fields::SalesSheet::kFormType || t == form_types::kShortTermSales;
      if (x == 0) return std::string(w, sheet ? '_' : ' ');
      return format_amount(x, w, 2);
    }
    case 'Z':
    case '@': {
      int32_t x = load_i32(v);
      if (x == 0) {
        std::string s = "0.00";
        return s.size() < static_cast<size_t>(w) ? std::string(w - s.size(), ' ') + s : s;
      }
      return format_amount(x, w, 2);
    }
    case 'N':
      return format_amount(load_i32(v), w, 0);
    case 'X':
      return format_whole_amount(load_i32(v), w);
    case 'I':
      return format_integer(load_i16(v), w);
    case 'A': {
      std::string s(w, ' ');
      if (v) {
        for (int i = 0; i < w && v[i]; ++i) s[i] = static_cast<char>(v[i]);
      }
      // Going backwards to the first nonblank marks the unused tail alone: "AB C  " becomes "AB
      // C__", and a wholly blank field becomes all underscores.
      for (int i = w - 1; i >= 0 && s[i] == ' '; --i) s[i] = '_';
      return s;
    }
    default: {  // 'B', 'Y'
      char c = v && *v ? static_cast<char>(*v) : ' ';
      // An empty check box of a form shows the blank marker of every empty
      // field, so that it can be seen as a field; a line the cursor does not
      // stop on stays blank.
      if (c == ' ' && t != fields::System::kFormType && !(f.kind & kKindProtected)) c = '_';
      return std::string(1, c);
    }
  }
}

void Painter::paint_page(int t, int page, bool with_texts) {
  video_.hide_cursor();
  if (with_texts) paint_texts(t, page);
  const FormType& ft = forms_.type(t);
  // The end of a page is read from the slot after it, so the last slot cannot be a page of its
  // own.
  if (page >= 0 && page + 1 < kPageSlots) {
    const uint8_t* flags = forms_.line_flags();
    int end = ft.field_page[page + 1];
    // Keeps the loop within this form type when the next slot points past its last field.
    if (end > ft.last_field + 1) end = ft.last_field + 1;
    for (int i = ft.field_page[page]; i < end; ++i) {
      const FieldRec& f = forms_.field(i);
      uint8_t g = flags ? flags[i] : 0;
      if (g != 0) {
        video_.set_attr(static_cast<uint8_t>(options_.colors.text | 0x08));
        // Flags 1 to 127 give '*' and 128 upwards 'O', so 3 is a supporting form and 131 an
        // override. With 0 nothing is written.
        video_.write_char(f.row, f.col - 3, g < 128 ? '*' : 'O');
      }
      uint8_t a = options_.colors.value;
      if (f.kind & kKindBright) a = static_cast<uint8_t>(a | 0x08);
      video_.set_attr(a);
      video_.write_text(f.row, f.col, display_form(t, f));
    }
  }
  video_.show_cursor();
}

void Painter::paint_texts(int t, int page) {
  const FormType& ft = forms_.type(t);
  if (page < 0 || page + 1 >= kPageSlots) return;
  const ScreenTables& tables = forms_.tables();
  int end = ft.text_page[page + 1];
  if (end > ft.last_text + 1) end = ft.last_text + 1;
  for (int i = ft.text_page[page]; i < end; ++i) {
    const TextItem& item = tables.texts[i];
    int r = item.row;
    // The column byte carries two values: 0x8a is column 10 with the bright bit set.
    int c = item.col & 0x7f;
    bool bright = item.col & 0x80;
    uint8_t a;
    if (r == 1) {
      a = options_.colors.title;
      video_.set_attr(a);
      // A title may be shorter than the one before it, so its part of row 1 is wiped first.
      video_.clear_rect(0, 1, 20, 1, 58);
    } else if (r == 24) {
      a = options_.colors.status;
    } else {
      a = options_.colors.text;
    }
    if (bright) a = static_cast<uint8_t>(a | 0x08);
    video_.set_attr(a);
    const char* s = tables.text(i);
    const char* pool_end = tables.pool.data() + tables.pool.size();
    while (s < pool_end && *s) {
      auto ch = static_cast<uint8_t>(*s);
      // '<' is followed by a count byte and the character to repeat: '<', 5, '-' draws five dashes
      // and takes three bytes of the pool. A code cut off by a zero byte or the pool's end stops
      // the text.
      if (ch == '<') {
        if (s + 2 >= pool_end || !s[1] || !s[2]) break;
        int n = static_cast<uint8_t>(s[1]);
        video_.write_repeated(r, c, static_cast<uint8_t>(s[2]), n);
        c += n;
        s += 3;
      } else if (ch == '^') {
        video_.write_text(r, c, "==>");
        c += 3;
        ++s;
      } else {
        video_.write_char(r, c, ch);
        ++c;
        ++s;
      }
    }
  }
}

char Painter::text_char(int t, int page, int row, int col) const {
  const FormType& ft = forms_.type(t);
  if (page < 0 || page + 1 >= kPageSlots) return ' ';
  const ScreenTables& tables = forms_.tables();
  const int end = std::min<int>(ft.text_page[page + 1], ft.last_text + 1);
  char found = ' ';
  for (int i = ft.text_page[page]; i < end; ++i) {
    const TextItem& item = tables.texts[i];
    if (item.row != row) continue;
    int c = item.col & 0x7f;
    const char* s = tables.text(i);
    const char* pool_end = tables.pool.data() + tables.pool.size();
    // A later text over the same cell wins, as on the screen.
    while (s < pool_end && *s && c <= col) {
      if (*s == '<') {
        if (s + 2 >= pool_end || !s[1] || !s[2]) break;
        const int n = static_cast<uint8_t>(s[1]);
        // The loop condition already ensures c <= col, so the upper bound is enough: a run of 5
        // from column 10 covers column 14 but not 15.
        if (col < c + n) found = s[2];
        c += n;
        s += 3;
      } else if (*s == '^') {
        if (col < c + 3) found = "==>"[col - c];
        c += 3;
        ++s;
      } else {
        if (col == c) found = *s;
        ++c;
        ++s;
      }
    }
  }
  return found;
}

uint8_t shown_line_mark(const Video& video, const FieldRec& f) {
  // The test keeps the column read at 1 or more; a field in column 4 has its mark in column 1.
  return f.col > 3 ? video.read_char(f.row, f.col - 3) : 0;
}

}  // namespace orvika
