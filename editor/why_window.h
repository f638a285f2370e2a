// F3 in the form editor: a window over the work area that says how the
// highlighted line got its amount and lists the lines it came from, one of
// them highlighted, to go to.
#pragma once

#include <optional>
#include <string>

#include "review/explain.h"
#include "screen/ui.h"

namespace orvika {

// How e's line got its amount, in one sentence: "Typed by you", "Delivered
// by the 2 W-2s: 100.00 + 50.00", "Calculated: <rule>".
std::string how_sentence(const Explanation& e);

// Shows e until Esc or F10 (nothing) or Enter on one of the lines it came
// from (that line). Leaves its own key bar up and the work area painted.
std::optional<LineRef> why_window(Ui& ui, const Explanation& e);

}  // namespace orvika
