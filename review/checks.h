// The check of the return in memory before it is filed: problems that must
// be fixed and notices worth a look, each at a line of one copy of a form.
// The check only reads: the return in memory is the same afterwards, byte
// for byte, even where it recalculates a copy of it to tell what an
// overridden line would hold.
#pragma once

#include <string>
#include <vector>

#include "compute/driver.h"
#include "forms/forms.h"
#include "forms/instance_store.h"
#include "forms/return_state.h"
#include "platform/dos.h"

namespace orvika {

struct Finding {
  enum class Severity { kProblem, kNotice };
  Severity severity = Severity::kProblem;
  int type = 0;      // form type
  int copy = 0;      // copy number, 0 for the main form
  int instance = 0;  // index in the instance table
  int field = 0;     // field number of the form type
  std::string line;  // the line as the form prints it ("6c", "24a", "B"), may be empty
  std::string text;  // one sentence in plain words
};

// What the check reads, and what it recalculates a copy of.
struct ReviewContext {
  Forms& forms;
  InstanceStore& store;
  ReturnState& ret;
  Driver& driver;
  Dos& dos;
  const WorkFile& work;
};

// Every finding, by form in the print order, then copy, then line; empty
// when no return is in memory.
std::vector<Finding> check_return(const ReviewContext& c);

int count_problems(const std::vector<Finding>& findings);

// "Form 1040", "W-2" and so on: the form's title in the lists.
std::string form_title(const Forms& forms, int type);

// The line's generated name ("taxable_income"), "" when it has none.
std::string field_name(int type, int field);

// Cents as a form shows them: 392445 -> "3,924.45", -5 -> "-0.05".
std::string amount_text(int32_t cents);

}  // namespace orvika
