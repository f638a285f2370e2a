// The checks of a form line when its entry ends, by line label and form
// type, with their normalising side effects. False: a message was shown and
// the line is edited again.
#pragma once

#include "editor/session.h"

namespace orvika {

bool check_line(Session& s, int t, int line);

}  // namespace orvika
