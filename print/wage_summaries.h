// The W-2, W-2P and W-2G summaries that the attached statements print in
// place of the wage forms themselves: one line for every copy (two for a W-2
// with a second state or locality), grouped under the taxpayer and then the
// spouse, each person's block closed by the person's totals.
//
// Everything is plain 80-column text made in the print run's line buffer,
// whatever the print mode. Row amounts take the totals' format (11
// characters, or 9 in whole dollars) rather than their screen field's width,
// so that a row and its totals line up under the column header. Each person header sets the
// printed-line counter to 0, so a summary leaves it at the lines printed since the last header; the
// W-2P and W-2G summaries start with a paper change when more than 30 (and fewer than 99) lines are
// on the page.
#pragma once

#include <functional>
#include <span>

#include "print/field_codes.h"
#include "print/line_buffer.h"
#include "returns/context.h"

namespace orvika {

// What a summary prints with; the print run owns all of it and it outlives
// the call.
struct WageSummaryOutput {
  LineBuffer& line;
  SendByte send;
  // A form feed, and the pause when the pause option asks for it.
  std::function<void()> paper_change;
  // The taxpayer's and the spouse's names of this pass.
  const FieldCodes& names;
  bool whole_dollars = false;
  // The printed marks by instance index; every copy the summary visits gets
  // "Y", whoever owns it.
  std::span<char> printed;
};

// Prints the summary of form type t (fields::W2, W2P or W2G); any other type
// prints nothing. Visits copies 1 to the type's number of instances, making
// each its type's current copy.
void print_wage_summary(ReturnsContext& s, int t, WageSummaryOutput& out);

}  // namespace orvika
