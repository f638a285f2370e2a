// How field values and amounts look on paper.
//
// Amounts get thousands separators, which the screen never shows. An amount
// prints in a slot one character wider than its text (after the cents are
// dropped), so that a column of amounts of up to six whole digits keeps its
// points in one column. Larger amounts (1,234,567.89) take as many separators
// as the slot has room for, the rightmost first: a digit is never given up
// for a separator. Only an amount with more digits than its slot holds at all
// is wider than its slot.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "forms/value_store.h"
#include "print/line_buffer.h"

namespace orvika {

// One field of the form being printed, as the caller reads it from the
// loaded screen's field record and the value store.
struct FieldValue {
  int kind = 0;        // FieldKind: low four bits of the kind byte
  int width = 0;       // the field's width on screen
  std::string text;    // kinds A, B and Y: the stored text or character
  int32_t number = 0;  // kind I (16 bits) and the amount kinds

  // The first byte of the stored value, which check marks compare.
  uint8_t first_byte() const;
};

// Field f of the type's current copy, with its kind and width in the value
// store.
FieldValue field_value(const FormView& view, int f);

std::string format_field(const FieldValue& field, bool whole_dollars);

// Adds the thousands separators to an amount formatted in `width`
// characters (dropping the cents first when whole_dollars) and pads it on
// the left to its slot, as above. A width below 0 stands for the text's own.
std::string add_thousands_separators(std::string_view text, bool whole_dollars, int width = -1);

// The width of an amount field's slot; 0 for a field of another kind.
int amount_slot(const FieldValue& field, bool whole_dollars);

// Puts the field's text at the line's column and moves the column past it.
// An amount too wide for its slot widens into the blanks before the slot.
void put_field(LineBuffer& line, const FieldValue& field, bool whole_dollars);

// The amount in cents with two decimals in 10 characters and separators,
// placed so that it ends after column + 11.
void format_amount_for_print(LineBuffer& line, int32_t amount, int column, bool whole_dollars);

}  // namespace orvika
