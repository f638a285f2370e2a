// Supporting forms of a line (F6), the copy picker, and adding a new copy
// chained under the line it supports.
#pragma once

#include "editor/session.h"

namespace orvika {

// Instance to edit, or -1 (a message was shown, or the user gave up).
int supporting_form_of_line(Session& s, int instance, int line);
// New instance index, or -1 after a message.
int add_supporting_instance(Session& s, int t, int parent, int line);
// Instance index, or -1.
int copy_picker(Session& s, int t, int parent, int line);

}  // namespace orvika
