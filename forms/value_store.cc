/*
 * Turns the schema's field specs into layouts, keeps the value bytes those layouts address, and
 * gives typed access to them. A layout must be installed before its fields can be reached, since
 * address() and the views find each value through it. Types may bind fields in the shared main
 * record as well as in their own area, so a write through one type can change what another reads.
 * Emptiness and blanking follow one rule per field kind.
 */
#include "forms/value_store.h"

#include <algorithm>
#include <cassert>
#include <cstring>

#include "base/bytes.h"

namespace orvika {

bool value_empty(const uint8_t* v, int kind, int width) {
  switch (kind) {
    case kKindA:
      // A zero byte ends the text early, so a text that starts with one is empty whatever follows
      // it.
      for (int i = 0; i < width && v[i] != 0; ++i)
        if (v[i] != ' ') return false;
      return true;
    case kKindB:
      return *v == ' ';
    case kKindY:
      return *v == '_';
    case kKindI:
      return load_i16(v) == 0;
    default:
      return load_i32(v) == 0;
  }
}

void blank_value(uint8_t* v, int kind, int width) {
  switch (kind) {
    case kKindA:
      std::memset(v, ' ', static_cast<size_t>(width));
      // The terminator goes after the width, so a text of width 25 takes 26 bytes.
      v[width] = 0;
      break;
    case kKindB:
      v[0] = ' ';
      break;
    case kKindY:
      v[0] = '_';
      break;
    case kKindI:
      std::memset(v, 0, 2);
      break;
    default:
      std::memset(v, 0, 4);
      break;
  }
}

FormLayout layout_of(const FormSpec& form_spec) {
  FormLayout layout;
  layout.data_size = form_spec.data_size;
  // Type 0 keeps flags even with no data of its own; for other types without data, flags read 0
  // and setting them does nothing.
  layout.keeps_flags = form_spec.form_type == 0 || form_spec.data_size > 0;
  layout.fields.reserve(form_spec.field_count);
  for (int f = 0; f < form_spec.field_count; ++f) {
    const FieldSpec& fs = form_spec.fields[f];
    layout.fields.push_back(FieldLayout{static_cast<uint8_t>(kind_of(fs.kind)), fs.width, fs.area,
                                        fs.offset, fs.kind_byte});
  }
  return layout;
}

ValueStore::ValueStore() : main_record_(kMainRecordSize, 0) {
  flags_[0].assign(kMaxFields, 0);
  layouts_[0].keeps_flags = true;
}

void ValueStore::install(int t, FormLayout layout) {
  if (!valid(t)) return;
  // A field whose value would run past its area binds nothing.
  const size_t own_size = t == kMainForm ? main_record_.size() : layout.data_size;
  for (FieldLayout& f : layout.fields) {
    const size_t area = f.area == Area::kMain ? main_record_.size() : own_size;
    // A 4-byte value at offset 96 of a 98-byte area would end at 100, so it is unbound.
    if (f.area != Area::kUnbound &&
        size_t{f.offset} + static_cast<size_t>(value_size(f.kind, f.width)) > area)
      f.area = Area::kUnbound;
  }
  layouts_[t] = std::move(layout);
  // This may move the storage, so addresses and views of t taken earlier must be fetched again.
  if (t != kMainForm) own_[t].assign(layouts_[t].data_size, 0);
  flags_[t].assign(layouts_[t].keeps_flags ? kMaxFields : 0, 0);
}

void ValueStore::install_schema(std::span<const FormSpec> schema) {
  for (const FormSpec& form_spec : schema) install(form_spec.form_type, layout_of(form_spec));
}

uint8_t* ValueStore::address(int t, int f) {
  if (!valid(t) || f < 0 || f >= field_count(t)) return nullptr;
  const FieldLayout& fl = layouts_[t].fields[static_cast<size_t>(f)];
  switch (fl.area) {
    case Area::kMain:
      return main_record_.data() + fl.offset;
    case Area::kOwn:
      return own(t).data() + fl.offset;
    case Area::kUnbound:
      break;
  }
  return nullptr;
}

void ValueStore::clear(int t) {
  if (!valid(t)) return;
  FormView v = view(t);
  // Fields bound to the main record are blanked there too, for every type that shares those bytes.
  for (int f = 0; f < field_count(t); ++f) v.blank(f);
  std::fill(flags_[t].begin(), flags_[t].end(), 0);
}

void FormView::kind_mismatch() { assert(false && "field read or written as another kind"); }

std::string FormView::text(TextField f) const {
  const int w = width(f.id);
  std::string s(static_cast<size_t>(w), ' ');
  if (const uint8_t* p = at(f.id, kTextKinds)) {
    // Stored "AB" and a zero byte at width 5 reads as "AB" and three blanks.
    for (int i = 0; i < w && p[i]; ++i) s[static_cast<size_t>(i)] = static_cast<char>(p[i]);
  }
  return s;
}

void FormView::set_text(TextField f, std::string_view s) {
  uint8_t* p = at(f.id, kTextKinds);
  if (!p) return;
  const auto w = static_cast<size_t>(width(f.id));
  const size_t n = std::min(s.size(), w);
  if (n > 0) std::memcpy(p, s.data(), n);
  std::memset(p + n, ' ', w - n);
  p[w] = 0;
}

bool FormView::empty(AnyField f) const {
  const uint8_t* v = at(f.id, kAnyKind);
  return v == nullptr || value_empty(v, kind(f), width(f));
}

void FormView::blank(AnyField f) {
  if (uint8_t* v = at(f.id, kAnyKind)) blank_value(v, kind(f), width(f));
}

std::span<uint8_t> FormView::bytes(AnyField f) {
  uint8_t* v = at(f.id, kAnyKind);
  if (v == nullptr) return {};
  return {v, static_cast<size_t>(value_size(kind(f), width(f)))};
}

}  // namespace orvika
