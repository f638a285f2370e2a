// The calculator over a form (F5). True when the user left with Save R;
// result then holds the value in cents.
#pragma once

#include <cstdint>

#include "editor/session.h"

namespace orvika {

bool calculator(Session& s, int32_t& result);

}  // namespace orvika
