// What the form-data compiler knows about every form type, in one shape that
// the compiler and the program share: the field kinds and their value sizes,
// and the records of the generated schema (form_fields.h, fields::kSchema).
// Nothing here may include more than the standard library and header-only
// headers of base/, since the compiler builds before the program's libraries.
#pragma once

#include <cstdint>
#include <vector>

#include "base/field_kind.h"

namespace orvika {

// Bytes one value of a kind takes in its area: text keeps its zero.
constexpr int value_size(int kind, int width) {
  switch (kind) {
    case kKindA:
      return width + 1;
    case kKindB:
    case kKindY:
      return 1;
    case kKindI:
      return 2;
    default:
      return 4;
  }
}

// A generated field name: the field's number in its form, typed by its
// kind, so that a view reads and writes it only as that kind. Code that
// walks fields by number takes .id, and goes back through the access groups
// below with an explicit construction (checked against the schema when used).
template <FieldKind K>
struct Field {
  int id;
  static constexpr FieldKind kind = K;
  friend constexpr bool operator==(Field, Field) = default;
  // Rows of a column: the fields after f of the same kind, and how far apart.
  friend constexpr Field operator+(Field f, int rows) { return Field{f.id + rows}; }
};
// How far apart two fields are, whatever their kinds: the stride of a row.
template <FieldKind A, FieldKind B>
constexpr int operator-(Field<A> a, Field<B> b) {
  return a.id - b.id;
}

constexpr bool is_amount_kind(FieldKind k) {
  return k == kKindN || k == kKindDollar || k == kKindPercent || k == kKindZ || k == kKindRate ||
         k == kKindX;
}
constexpr bool is_char_kind(FieldKind k) { return k == kKindB || k == kKindY; }

// The fields one accessor takes: a generated name of one of the group's kinds
// converts; a bare number needs the explicit constructor.
template <bool (*InGroup)(FieldKind)>
struct FieldGroup {
  int id;
  constexpr explicit FieldGroup(int field) : id(field) {}
  template <FieldKind K>
  requires(InGroup(K)) constexpr FieldGroup(Field<K> f)
      : id(f.id) {}  // NOLINT(google-explicit-constructor)
  friend constexpr FieldGroup operator+(FieldGroup f, int rows) { return FieldGroup{f.id + rows}; }
};
constexpr bool is_text_kind(FieldKind k) { return k == kKindA; }
constexpr bool is_count_kind(FieldKind k) { return k == kKindI; }
using AmountField = FieldGroup<is_amount_kind>;  // N $ % Z @ X: 32-bit
using CountField = FieldGroup<is_count_kind>;    // I: 16-bit
using CharField = FieldGroup<is_char_kind>;      // B Y: one character
using TextField = FieldGroup<is_text_kind>;      // A

// Any field, for what does not depend on the kind (flags, emptiness, bytes).
struct AnyField {
  int id;
  constexpr AnyField(int field) : id(field) {}  // NOLINT(google-explicit-constructor)
  template <FieldKind K>
  constexpr AnyField(Field<K> f) : id(f.id) {}  // NOLINT(google-explicit-constructor)
  template <bool (*G)(FieldKind)>
  constexpr AnyField(FieldGroup<G> f) : id(f.id) {}  // NOLINT(google-explicit-constructor)
};

// Where a field keeps its value: the form's own values (for Form 1040 that is
// the main form record), the main form record, or nowhere.
enum class Area : uint8_t { kOwn, kMain, kUnbound };

// Where one field's value lives, from a form type's binding table.
struct Binding {
  bool main_record = false;  // in the main form record instead of own area
  uint16_t offset = 0;
};

struct FieldSpec {
  const char* name;  // source name, e.g. "medical_expenses"; "" when unnamed
  uint8_t kind;      // FieldKind
  uint8_t width;
  Area area;
  uint16_t offset;    // in its area (0 when kUnbound)
  const char* label;  // the line label as on the screen, "" when none
  uint8_t kind_byte;  // the screen's kind byte: the kind with its bright and protected bits
};

struct FormSpec {
  uint8_t form_type;
  const char* name;       // catalogue name, "SCHA"
  const char* list_name;  // "Schedule A"
  char cls;               // catalogue class letter
  uint8_t copies;         // maximum copies
  uint16_t data_size;     // bytes of own values, 0 for none
  // Default parent (0: none), the parent's line that points at an
  // automatically attached copy, and the line flagged with it.
  uint8_t parent_type, parent_line, paired_line;
  int16_t description_offset;  // copy description in own values, -1 none
  uint8_t description_length;  // characters taken (the rest blank up to 20)
  const FieldSpec* fields;     // nullptr for a type without a screen
  uint16_t field_count;
};

// Where and how one field of a form type keeps its value, as the value store
// holds it.
struct FieldLayout {
  uint8_t kind = kKindA;  // FieldKind
  uint8_t width = 0;
  Area area = Area::kUnbound;
  uint16_t offset = 0;
  uint8_t kind_byte = 0;  // as the screen has it: the kind, bright and protected bits
};

struct FormLayout {
  uint16_t data_size = 0;
  bool keeps_flags = false;  // one flag byte per field, saved with the return
  std::vector<FieldLayout> fields;
};

}  // namespace orvika
