// Test support: the lines of Form 1040 that stand at fixed places of the main
// form record (the label's names, social security numbers and occupations,
// the six dependent rows and the preparer's date), where a fixture screen
// that stands in for the real Form 1040 must bind them too. The places come
// from the generated binding table, which the compiler checks against them.
#pragma once

#include "form_fields.h"

namespace orvika::main_record {

namespace f1040 = fields::F1040;

// The label's lines are fields 0 to 7.
static_assert(f1040::kFirstName == 0);
inline constexpr int kLabelLines = f1040::kSpouseOccupation + 1;

// Six dependent rows of six fields: code, name, under-2 box, social
// security number, relationship, months.
inline constexpr int kDependentRows = 6;
inline constexpr int kDependentRowFields = f1040::kDep2Code - f1040::kDep1Code;

// Schedule A's total is kept in the main form record as well.
inline constexpr int kScheduleATotal = fields::SchA::kBindings[fields::SchA::kTotalItemized].offset;
static_assert(fields::SchA::kBindings[fields::SchA::kTotalItemized].main_record);

// Where Form 1040 field f lives in the main form record.
constexpr int offset(int f) { return f1040::kBindings[f].offset; }

// Puts a shape with its fixed offset at every fixed line of `lines` (a map or
// vector by field number of anything with an `offset`): `label` for the
// label's lines, row[k] for field k of each dependent row, `date` for the
// preparer's date.
template <typename Lines, typename Shape>
void place_fixed_lines(Lines& lines, const Shape& label, const Shape (&row)[kDependentRowFields],
                       const Shape& date) {
  auto put = [&lines](int f, Shape shape) {
    shape.offset = offset(f);
    lines[f] = shape;
  };
  for (int f = 0; f < kLabelLines; ++f) put(f, label);
  for (int r = 0; r < kDependentRows; ++r)
    for (int k = 0; k < kDependentRowFields; ++k)
      put(f1040::kDep1Code + kDependentRowFields * r + k, row[k]);
  put(f1040::kPreparerDate, date);
}

}  // namespace orvika::main_record
