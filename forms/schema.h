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
