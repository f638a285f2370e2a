/*
 * Compares a parsed screen definition with fixed numbers and field lists and reports what differs,
 * without changing the screen. Limits come from the pools, form facts from the tables below, and
 * the system screen's pages from lists written out in its check. The form check needs the layout
 * already worked out for the same screen, because it compares the computed slots with known
 * offsets. Totals and missing pages are reported at the last page's line, other faults at the
 * field, page or declaration concerned.
 */
#include "tools/formc/checks.h"

#include <map>
#include <string>
#include <vector>

namespace orvika::formc {

namespace {

struct BoundForm {
  int fields;
  int data_size;
};

// Form types with value areas: their field counts and data sizes.
const std::map<int, BoundForm> kBound = {
    {1, {211, 1284}}, {2, {45, 340}},  {3, {52, 870}},   {5, {71, 444}},  {6, {219, 1462}},
    {7, {105, 780}},  {8, {105, 780}}, {9, {114, 552}},  {10, {55, 294}}, {11, {83, 424}},
    {13, {26, 70}},   {14, {34, 124}}, {41, {99, 1662}}, {42, {90, 760}}, {43, {34, 314}},
    {44, {13, 138}},  {45, {19, 254}}, {46, {80, 288}},  {47, {26, 98}},
};

// Form types that may keep values: their results reach the copy summary
// block through their lines. Without 'data' they stay screens of text.
const std::map<int, BoundForm> kMayBind = {{26, {2, 8}}, {35, {4, 46}}};

// One known position: field is counted from 0, and offset is into the main record when main_record
// is set, otherwise into the form's own values.
struct Fixed {
  int type;
  int field;
  bool main_record;
  int offset;
};

// Builds a selection of positions, not a full table: fields without an entry here go unchecked.
std::vector<Fixed> fixed_offsets() {
  std::vector<Fixed> v;
  const int f1040_head[] = {0, 52, 94, 200, 26, 73, 106, 221};
  for (int i = 0; i < 8; ++i) v.push_back({1, i, true, f1040_head[i]});
  // Six rows of six fields, 25 to 60. Fields run along a row but values are stored column by
  // column, so a column steps by its own width: for r = 2, field 37 is at 295, field 38 at 299 +
  // 42 = 341 and field 42 at 575 + 6 = 581. A column ends where the next begins, such as 299 + 6 *
  // 21 = 425.
  for (int r = 0; r < 6; ++r) {
    v.push_back({1, 25 + 6 * r, true, 293 + r});
    v.push_back({1, 26 + 6 * r, true, 299 + 21 * r});
    v.push_back({1, 27 + 6 * r, true, 425 + r});
    v.push_back({1, 28 + 6 * r, true, 431 + 12 * r});
    v.push_back({1, 29 + 6 * r, true, 503 + 12 * r});
    v.push_back({1, 30 + 6 * r, true, 575 + 3 * r});
  }
  v.push_back({1, 210, true, 1246});
  for (int i = 0; i < 8; ++i) v.push_back({2, i, false, 196 + 4 * i});
  v.push_back({2, 44, true, 880});
  v.push_back({3, 21, true, 648});
  v.push_back({3, 48, true, 656});
  v.push_back({10, 0, false, 0});
  for (int i = 1; i < 8; ++i) v.push_back({10, i, false, 2 + 4 * (i - 1)});
  for (int i = 0; i <= 10; ++i) v.push_back({13, i, false, i});
  // Pairs of field and offset, needed because the order is broken: field 19 lies at 66, past field
  // 24 at 62.
  const int r_rest[][2] = {{11, 19}, {12, 20}, {13, 22}, {14, 26}, {15, 30}, {16, 34}, {17, 38},
                           {18, 42}, {19, 66}, {20, 46}, {21, 50}, {22, 54}, {23, 58}, {24, 62}};
  for (const auto& p : r_rest) v.push_back({13, p[0], false, p[1]});
  v.push_back({13, 25, true, 948});
  const int w2p[] = {117, 0, 26, 57, 88, 100, 118, 134, 122, 126, 130, 112, 121};
  for (int i = 0; i < 13; ++i) v.push_back({44, i, false, w2p[i]});
  return v;
}

std::string describe(const FieldSrc& f) {
  std::string s(1, f.kind);
  s += " " + std::to_string(f.width);
  if (f.protect) s += " protected";
  return s;
}

}  // namespace

// Repeated texts are counted each time, and an empty text still takes one byte for its zero.
int text_pool_bytes(const ScreenSrc& s) {
  int n = 0;
  for (const auto& p : s.pages) {
    for (const auto& t : p.texts) n += static_cast<int>(t.bytes.size()) + 1;
  }
  return n;
}

int label_pool_bytes(const ScreenSrc& s) {
  int n = 0;
  for (const auto* f : s.all_fields()) {
    if (f->supp != kNoSupport) n += static_cast<int>(f->label.size()) + 1;
  }
  return n;
}

void check_limits(const ScreenSrc& s, Diagnostics* errors) {
  const int fields = s.field_count(), texts = s.text_count();
  // Totals belong to no single line, so they are reported at the last page, or at the type line
  // when there are no pages.
  const int last_line = s.pages.empty() ? s.type_line : s.pages.back().line;
  if (fields > kMaxItems) {
    errors->push_back({s.file, last_line, std::to_string(fields) + " fields; a screen holds 255"});
  }
  if (texts > kMaxItems) {
    errors->push_back(
        {s.file, last_line, std::to_string(texts) + " text items; a screen holds 255"});
  }
  const int pool = s.system ? kSystemTextPool : kFormTextPool;
  const int used = text_pool_bytes(s);
  if (used > pool) {
    errors->push_back({s.file, last_line,
                       "texts take " + std::to_string(used) +
                           " bytes with their zeros; the text pool holds " + std::to_string(pool)});
  }
}

// Checks the declared facts first, then each form type the screen serves, then the fixed offsets.
// Types sharing a screen must each agree with it, so one screen can give several errors.
void check_form_facts(const ScreenSrc& s, const Layout& layout, Diagnostics* errors) {
  auto error = [&](int line, std::string m) { errors->push_back({s.file, line, std::move(m)}); };
  const int count = s.field_count();
  if (s.declared_fields && *s.declared_fields != count) {
    error(s.fields_line, "form declares " + std::to_string(*s.declared_fields) +
                             " fields but has " + std::to_string(count));
  }
  if (s.describe_line != 0) {
    // The size must be known before the range is tested. The end may equal it: offset 90 with
    // length 8 just fits 98 bytes.
    if (!s.data_size) {
      error(s.describe_line, "a copy description is taken from the values: declare 'data'");
    } else if (s.describe_offset + s.describe_length > *s.data_size) {
      error(s.describe_line, "copy description " + std::to_string(s.describe_offset) + "+" +
                                 std::to_string(s.describe_length) + " runs past the data size " +
                                 std::to_string(*s.data_size));
    }
  }
  for (int t : s.types()) {
    auto it = kBound.find(t);
    if (it == kBound.end()) {
      it = kMayBind.find(t);
      // Type 26 without 'data' is passed over here; with it, the same checks as for bound types
      // apply, asking for 8 bytes and 2 fields. A type in neither table may not declare data.
      if (it == kMayBind.end() || !s.data_size) {
        if (s.data_size)
          error(s.data_line, "form type " + std::to_string(t) + " has no value area");
        continue;
      }
    }
    if (!s.data_size) {
      error(s.type_line, "form type " + std::to_string(t) + " is bound: declare 'data " +
                             std::to_string(it->second.data_size) + "'");
      continue;
    }
    if (*s.data_size != it->second.data_size) {
      error(s.data_line, "form type " + std::to_string(t) + " has " +
                             std::to_string(it->second.data_size) + " bytes of data");
    }
    if (count != it->second.fields) {
      error(s.fields_line ? s.fields_line : s.type_line,
            "form type " + std::to_string(t) + " binds " + std::to_string(it->second.fields) +
                " fields; the screen has " + std::to_string(count));
    }
  }
  if (!layout.bound) return;
  const auto fields = s.all_fields();
  for (const Fixed& fx : fixed_offsets()) {
    // Only entries for s.type are compared, not those of other types that share the screen. Fields
    // past the end of the table are skipped, as they have no slot.
    if (fx.type != s.type || fx.field >= static_cast<int>(layout.table.size())) continue;
    const Slot& got = layout.table[static_cast<size_t>(fx.field)];
    if (got.main_record != fx.main_record || got.offset != fx.offset) {
      // The table and the field list share one numbering, so the slot's index finds the field's
      // source line. The prefix is shown for types other than 1, as in main:880 for field 44 of
      // type 2.
      error(fields[static_cast<size_t>(fx.field)]->line,
            "field " + std::to_string(fx.field) + " belongs at " +
                (fx.main_record && s.type != 1 ? "main:" : "") + std::to_string(fx.offset));
    }
  }
}

// Each list below gives the fields of one page in order, so swapping two unlike fields is an
// error.
void check_system_contract(const ScreenSrc& s, Diagnostics* errors) {
  std::map<int, const PageSrc*> pages;
  // Should a number appear twice, the later page is the one checked. The pointers hold while
  // s.pages is unchanged.
  for (const auto& p : s.pages) pages[p.number] = &p;
  auto error = [&](int line, std::string m) { errors->push_back({s.file, line, std::move(m)}); };
  const int end_line = s.pages.empty() ? s.type_line : s.pages.back().line;
  // 14 is left out, so a screen without that page passes.
  for (int n : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 15, 16, 17, 18, 19, 20, 21}) {
    if (!pages.count(n)) error(end_line, "system screen page " + std::to_string(n) + " is missing");
  }
  struct Want {
    char kind;
    int width;
    bool protect;
    const char* label;  // nullptr: no supporting form, no label
  };
  auto expect = [&](int page, const std::vector<Want>& want, bool exact) {
    auto it = pages.find(page);
    if (it == pages.end()) return;
    const PageSrc& p = *it->second;
    if (exact ? p.fields.size() != want.size() : p.fields.size() < want.size()) {
      error(p.line, "page " + std::to_string(page) + " needs " + (exact ? "" : "at least ") +
                        std::to_string(want.size()) + " fields, has " +
                        std::to_string(p.fields.size()));
      // With a wrong count the fields would be compared with the wrong places, so a single error
      // is enough.
      return;
    }
    for (size_t i = 0; i < want.size(); ++i) {
      const FieldSrc& f = p.fields[i];
      const Want& w = want[i];
      // A wanted label also demands supporting form 0; without one, the field must have no
      // supporting form at all.
      bool label_ok = w.label ? (f.supp == 0 && f.label == w.label) : f.supp == kNoSupport;
      if (f.kind != w.kind || f.width != w.width || f.protect != w.protect || !label_ok) {
        std::string need = std::string(1, w.kind) + " " + std::to_string(w.width) +
                           (w.protect ? " protected" : "") +
                           (w.label ? std::string(" supp 0 label ") + w.label : "");
        error(f.line, "page " + std::to_string(page) + " field " + std::to_string(i + 1) +
                          " must be " + need + " (is " + describe(f) + ")");
      }
    }
  };
  for (int n : {0, 1, 9}) {
    auto it = pages.find(n);
    if (it != pages.end() && !it->second->fields.empty()) {
      error(it->second->fields[0].line, "page " + std::to_string(n) + " has no input fields");
    }
  }
  // Field 0 of the system screen is the main menu's choice.
  expect(2, {{'B', 1, false, nullptr}}, true);
  const Want dir{'A', 25, false, "DIR"};
  expect(10,
         {dir,
          dir,
          dir,
          dir,
          {'Y', 1, false, nullptr},
          {'B', 1, false, nullptr},
          {'Y', 1, false, nullptr},
          {'Y', 1, false, nullptr}},
         true);
  const Want digit{'B', 1, false, nullptr};
  expect(11,
         {digit,
          digit,
          digit,
          digit,
          digit,
          digit,
          digit,
          {'Y', 1, false, nullptr},
          {'A', 30, false, nullptr},
          {'A', 11, false, nullptr},
          {'A', 30, false, nullptr},
          {'A', 30, false, nullptr},
          {'A', 20, false, nullptr},
          {'A', 2, false, nullptr},
          {'A', 10, false, nullptr},
          {'A', 11, false, nullptr},
          {'A', 12, false, nullptr}},
         true);
  const Want yn{'Y', 1, false, nullptr}, ch{'B', 1, false, nullptr};
  expect(4,
         {yn,
          ch,
          ch,
          yn,
          yn,
          {'A', 40, false, nullptr},
          ch,
          yn,
          ch,
          ch,
          yn,
          {'A', 3, false, nullptr},
          {'A', 3, false, nullptr},
          yn},
         true);
  expect(8, {{'A', 25, false, nullptr}, {'A', 8, false, nullptr}, {'A', 25, false, nullptr}}, true);
  expect(15,
         {{'Z', 12, true, nullptr},
          {'Z', 12, true, nullptr},
          {'A', 10, false, nullptr},
          {'B', 1, true, nullptr}},
         true);
  expect(16, {{'Y', 1, false, nullptr}}, true);
  expect(17, {{'A', 8, true, nullptr}}, true);
  expect(18, {{'B', 1, false, nullptr}}, true);
  std::vector<Want> list;
  // 14 rows of five fields and one closing field: 71 in all.
  for (int r = 0; r < 14; ++r) {
    list.insert(list.end(), {{'B', 1, false, nullptr},
                             {'A', 24, true, nullptr},
                             {'A', 24, true, nullptr},
                             {'A', 3, true, nullptr},
                             {'A', 20, true, nullptr}});
  }
  list.push_back({'A', 20, true, nullptr});
  expect(12, list, true);
  std::vector<Want> picker;
  // 13 rows of five fields and one closing field: 66 in all.
  for (int r = 0; r < 13; ++r) {
    picker.insert(picker.end(), {{'B', 1, false, nullptr},
                                 {'A', 8, true, nullptr},
                                 {'A', 8, true, nullptr},
                                 {'A', 5, true, nullptr},
                                 {'A', 25, true, nullptr}});
  }
  picker.push_back({'A', 20, true, nullptr});
  expect(13, picker, true);
  for (int n : {3, 5, 6, 7, 19, 20}) {
    auto it = pages.find(n);
    if (it != pages.end() && !it->second->fields.empty()) {
      error(it->second->fields[0].line, "instruction page " + std::to_string(n) + " has no fields");
    }
  }
  if (auto it = pages.find(16); it != pages.end()) {
    const PageSrc& p = *it->second;
    // The text must be the page's first and blank throughout; find_first_not_of gives npos when no
    // other character occurs, and more than 60 blanks also pass.
    const bool ok = !p.texts.empty() && p.texts[0].row == 24 && p.texts[0].col == 3 &&
                    p.texts[0].bytes.size() >= 60 &&
                    p.texts[0].bytes.find_first_not_of(' ') == std::string::npos;
    if (!ok) {
      error(p.line, "page 16 starts with the question: a text of 60 blanks at row 24, column 3");
    }
    // An absent answer field is left to the expect call for page 16, which has reported it.
    if (!p.fields.empty() && p.fields[0].row != 24) {
      error(p.fields[0].line, "page 16's answer stands on row 24 with the question");
    }
  }
}

}  // namespace orvika::formc
