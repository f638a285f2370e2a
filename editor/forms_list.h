// The forms list (F8): every instance of the return in the fixed form order,
// opened, deleted with everything chained under it, renumbered and
// compacted. The list screen also serves the print list.
#pragma once

#include "editor/session.h"

namespace orvika {

// -2 when left without Go; -1 after deletions or with nothing chosen;
// otherwise the instance to open.
int forms_list(Session& s);

// The shared list screen with its instruction page; returns the key that
// ended it. The marks are left in marks[0..list.last].
int list_screen(Session& s, int instruction_page, char* marks);

void build_instance_list(Session& s);
void delete_instance(Session& s, int instance);
void compact_instance_table(Session& s);

}  // namespace orvika
