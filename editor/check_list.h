// The list of the check of the return: one finding a row, one of them
// highlighted, to open its form at its line.
#pragma once

#include <optional>
#include <vector>

#include "forms/forms.h"
#include "review/checks.h"
#include "screen/ui.h"

namespace orvika {

// Rows of findings on a page; PgUp and PgDn move by as many.
inline constexpr int kCheckRows = 12;

// One finding as its row shows it: kind, form and copy, line, sentence,
// cut to the row.
std::string check_row(const Forms& forms, const Finding& f);

// Shows the findings until Esc or F10 (nothing) or Enter on one (that one).
// Leaves its own key bar up.
std::optional<Finding> check_list(Ui& ui, Forms& forms, const std::vector<Finding>& findings);

}  // namespace orvika
