// How a line of the return got its amount: typed, overridden, delivered by
// supporting forms, or calculated from other lines. The lines a calculated
// line came from are found by the computation itself (its reads, replayed),
// not by a list kept beside it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace orvika {

// One line of one copy of a form.
struct LineRef {
  int type = 0;      // form type
  int instance = 0;  // index in the instance table
  int field = 0;     // field number of the form type
  bool operator==(const LineRef&) const = default;
};

// A line as the printed form names it.
struct NamedLine {
  LineRef line;
  std::string form;    // "Form 1040", "Schedule A", "W-2"
  int copy = 0;        // 0 for a form that has one copy
  std::string number;  // the printed line number ("37", "7a"), may be empty
  std::string label;   // the line's label ("Taxable income")
  std::string name;    // the generated field name ("taxable_income")
  int32_t amount = 0;  // cents
};

struct Explanation {
  enum class How { kEmpty, kTyped, kOverridden, kDelivered, kCalculated };
  How how = How::kEmpty;
  NamedLine line;
  int32_t calculated = 0;       // kOverridden: what the calculation would give
  std::vector<NamedLine> from;  // kDelivered: the copies; kCalculated: the direct sources
  std::string rule;             // one sentence, e.g. "Taxable income: line 35 minus line 36"
};

class Driver;

// The line as the printed form names it, with its amount in the return in
// memory.
NamedLine name_line(Driver& driver, const LineRef& line);

// How the line got its amount. The return in memory is left as it was,
// byte for byte, and the form that was current stays current.
Explanation explain(Driver& driver, const LineRef& line);

// A line as the command line names it: a form by its printed name, a copy as
// "W-2#2", then a printed line number or a generated name ("1040:37",
// "W-2#2:1", "1040:taxable_income"). Without a value, error says why.
std::optional<LineRef> parse_line(Driver& driver, const std::string& text, std::string& error);

}  // namespace orvika
