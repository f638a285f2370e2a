/*
 * Finds fields and pages by walking a form type's field table, whose indexes run on through all
 * its pages. A page is the range from its entry in field_page up to the next entry. The moves
 * search the whole table, then ask field_on_page() about the result, and fall back to the page's
 * first or last input field, which makes the cursor wrap.
 */
#include "screen/navigation.h"

namespace orvika {

namespace {

int field_count(Forms& forms, int t) { return forms.type(t).last_field + 1; }

int page_begin(Forms& forms, int t, int page) {
  if (page < 0 || page >= kPageSlots) return 0;
  return forms.type(t).field_page[page];
}

// One past the page's last field. The limit is the next page's entry, cut to the field count: with
// 12 fields an entry of 15 gives 12.
int page_end(Forms& forms, int t, int page) {
  if (page < 0 || page + 1 >= kPageSlots) return 0;
  int end = forms.type(t).field_page[page + 1];
  return end > field_count(forms, t) ? field_count(forms, t) : end;
}

bool is_input(Forms& forms, int f) { return !(forms.field(f).kind & kKindProtected); }

}  // namespace

bool field_on_page(Forms& forms, int t, int page, int f) {
  return f >= page_begin(forms, t, page) && f < page_end(forms, t, page);
}

// With no input field from here to the table's end it returns the page's first index, which may be
// protected.
int first_input_field(Forms& forms, int t, int page) {
  int n = field_count(forms, t);
  int f = page_begin(forms, t, page);
  // Past the page's end the search goes on, as far as the screen's fields.
  for (int i = f; i < n; ++i)
    if (is_input(forms, i)) return i;
  return f;
}

// The search does not stop at the page's start, so a wholly protected page can yield an earlier
// page's field.
int last_input_field(Forms& forms, int t, int page) {
  int begin = page_begin(forms, t, page);
  for (int i = page_end(forms, t, page) - 1; i >= 0; --i)
    if (is_input(forms, i)) return i;
  return begin;
}

int next_input_field(Forms& forms, int t, int page, int f) {
  int n = field_count(forms, t);
  if (n <= 0) return f;
  int g = f;
  for (int i = 0; i < n; ++i) {
    // At most n steps: with n = 4, going on from field 3 tries 0, 1, 2, then 3 itself.
    g = g + 1 >= n ? 0 : g + 1;
    if (is_input(forms, g)) break;
  }
  if (!field_on_page(forms, t, page, g)) return first_input_field(forms, t, page);
  return g;
}

int previous_input_field(Forms& forms, int t, int page, int f) {
  for (int g = f - 1; g >= 0; --g) {
    if (!is_input(forms, g)) continue;
    if (!field_on_page(forms, t, page, g)) break;
    return g;
  }
  return last_input_field(forms, t, page);
}

int next_field_down(Forms& forms, int t, int page, int f) {
  int n = field_count(forms, t);
  int row = (f >= 0 && f < n) ? forms.field(f).row : -1;
  // "Down" means later in the table on a different row; row numbers are not compared for order.
  for (int g = f + 1; g < n; ++g) {
    if (!is_input(forms, g) || forms.field(g).row == row) continue;
    if (!field_on_page(forms, t, page, g)) break;
    return g;
  }
  return first_input_field(forms, t, page);
}

int next_page(Forms& forms, int t, int page) {
  return page + 1 > forms.type(t).pages ? 1 : page + 1;
}

int previous_page(Forms& forms, int t, int page) {
  return page - 1 < 1 ? forms.type(t).pages : page - 1;
}

int page_of_field(Forms& forms, int t, int f) {
  int pages = forms.type(t).pages;
  for (int q = 1; q <= pages; ++q)
    if (field_on_page(forms, t, q, f)) return q;
  return pages;
}

}  // namespace orvika
