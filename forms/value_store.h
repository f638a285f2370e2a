// The values of the return in memory: the main form record, each form
// type's own values (those of its held copy) and its line flag bytes.
//
// Every form type keeps its own area, sized by the schema, so selecting a
// screen never moves values. A line is read and written through a FormView
// by its generated name, typed by its kind, so reading an amount out of a
// text does not compile; a field number walked at run time is still checked
// against the schema.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/bytes.h"
#include "base/data_limits.h"
#include "forms/form_type.h"
#include "forms/schema.h"

namespace orvika {

inline constexpr int kMainRecordSize = limits::kMainRecord;

// The layout the schema gives a form type.
FormLayout layout_of(const FormSpec& form_spec);

class FormView;

class ValueStore {
 public:
  ValueStore();
  // Values are reached through pointers into this object's areas.
  ValueStore(const ValueStore&) = delete;
  ValueStore& operator=(const ValueStore&) = delete;

  // Replaces t's layout; t's values and flags become blank.
  void install(int t, FormLayout layout);
  // Every type of the schema.
  void install_schema(std::span<const FormSpec> schema);
  const FormLayout& layout(int t) const { return layouts_[valid(t) ? t : 0]; }
  static bool valid(int t) { return t >= 0 && t < kFormTypes; }
  int field_count(int t) const { return static_cast<int>(layout(t).fields.size()); }

  // t's own values: the main form record for Form 1040, empty for a type
  // without values.
  std::span<uint8_t> own(int t) {
    if (t == kMainForm) return main_record_;
    if (!valid(t)) return {};
    return own_[static_cast<size_t>(t)];
  }
  std::span<uint8_t> main_record() { return main_record_; }
  // t's line flags, one per field; empty when t keeps none.
  std::span<uint8_t> flags(int t) {
    if (!valid(t)) return {};
    return flags_[static_cast<size_t>(t)];
  }

  // Where field f of t keeps its value; nullptr when t binds no such field.
  uint8_t* address(int t, int f);

  // Every field of t blank, every line flag 0.
  void clear(int t);

  inline FormView view(int t);

 private:
  std::array<FormLayout, kFormTypes> layouts_{};
  std::array<std::vector<uint8_t>, kFormTypes> own_{};
  std::array<std::vector<uint8_t>, kFormTypes> flags_{};
  std::vector<uint8_t> main_record_;
};

// One form type's current values, read and written by the fields' generated
// names, whose kinds pick the accessor at compile time. Reads of a field that
// t does not bind, or (by a number walked at run time) of another kind, give
// the empty value; writes to it do nothing.
class FormView {
 public:
  FormView(ValueStore& store, int t)
      : t_(t),
        layout_(&store.layout(t)),
        own_(store.own(t).data()),
        main_(store.main_record().data()),
        flags_(store.flags(t)) {}

  int form_type() const { return t_; }
  int field_count() const { return static_cast<int>(layout_->fields.size()); }
  // The field's kind (FieldKind) and width; kind A and width 0 when unbound.
  int kind(AnyField f) const {
    const FieldLayout* fl = field(f.id);
    return fl ? int{fl->kind} : int{kKindA};
  }
  int width(AnyField f) const {
    const FieldLayout* fl = field(f.id);
    return fl ? int{fl->width} : 0;
  }
  bool bound(AnyField f) const { return field(f.id) != nullptr; }

  // Kinds N $ % Z @ X.
  int32_t amount(AmountField f) const { return load_i32(at(f.id, kAmountKinds)); }
  void set_amount(AmountField f, int32_t v) { store_i32(at(f.id, kAmountKinds), v); }
  // Kind I.
  int16_t count(CountField f) const { return load_i16(at(f.id, kCountKinds)); }
  void set_count(CountField f, int16_t v) { store_i16(at(f.id, kCountKinds), v); }
  // Kinds B and Y.
  char ch(CharField f) const {
    const uint8_t* p = at(f.id, kCharKinds);
    return p ? static_cast<char>(*p) : ' ';
  }
  void set_ch(CharField f, char c) {
    if (uint8_t* p = at(f.id, kCharKinds)) *p = static_cast<uint8_t>(c);
  }
  // Kind A: the width's characters, blank-padded; set pads or cuts to it.
  std::string text(TextField f) const;
  void set_text(TextField f, std::string_view s);

  // True when the value counts as empty: blanks, "_" for yes/no, zero.
  bool empty(AnyField f) const;
  // Blank value of the field's kind.
  void blank(AnyField f);

  // The value's bytes as the work file and the return file hold them.
  std::span<uint8_t> bytes(AnyField f);

  uint8_t flag(AnyField f) const {
    const auto i = static_cast<size_t>(f.id);
    return f.id >= 0 && i < flags_.size() ? flags_[i] : 0;
  }
  void set_flag(AnyField f, uint8_t v) {
    const auto i = static_cast<size_t>(f.id);
    if (f.id >= 0 && i < flags_.size()) flags_[i] = v;
  }
  bool flagged(AnyField f) const { return flag(f) != 0; }

 private:
  // Kinds as bit masks.
  static constexpr unsigned kAmountKinds = 1u << kKindN | 1u << kKindDollar | 1u << kKindPercent |
                                           1u << kKindZ | 1u << kKindRate | 1u << kKindX;
  static constexpr unsigned kCountKinds = 1u << kKindI;
  static constexpr unsigned kCharKinds = 1u << kKindB | 1u << kKindY;
  static constexpr unsigned kTextKinds = 1u << kKindA;
  static constexpr unsigned kAnyKind = 0xffffu;

  const FieldLayout* field(int f) const {
    if (f < 0 || static_cast<size_t>(f) >= layout_->fields.size()) return nullptr;
    const FieldLayout& fl = layout_->fields[static_cast<size_t>(f)];
    return fl.area == Area::kUnbound ? nullptr : &fl;
  }
  uint8_t* at(int f, unsigned kinds) const {
    const FieldLayout* fl = field(f);
    if (!fl) return nullptr;
    if ((kinds >> fl->kind & 1u) == 0) {
      kind_mismatch();
      return nullptr;
    }
    const bool main = fl->area == Area::kMain || t_ == kMainForm;
    return (main ? main_ : own_) + fl->offset;
  }
  // A read of another kind is a fault of the caller, found by the debug build.
  static void kind_mismatch();

  int t_;
  const FormLayout* layout_;
  uint8_t* own_;
  uint8_t* main_;
  std::span<uint8_t> flags_;
};

inline FormView ValueStore::view(int t) { return FormView(*this, t); }

// The empty value of a kind: blanks, "_" for yes/no, zero.
bool value_empty(const uint8_t* v, int kind, int width);
void blank_value(uint8_t* v, int kind, int width);

}  // namespace orvika
