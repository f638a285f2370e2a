// The forms list (F8): every instance of the return in the fixed form order,
// opened, deleted with everything chained under it, renumbered and
// compacted. The list screen also serves the print list.
#pragma once

#include "editor/session.h"

namespace orvika {

// Rows of the list page; PgUp and PgDn move by as many entries.
inline constexpr int kListRows = 14;

// -2 when left without Go; -1 after deletions or with nothing chosen;
// otherwise the instance to open.
int forms_list(Session& s);

// The shared list screen with its instruction page; returns the key that
// ended it. The marks are left in marks[0..list.last]; marks holds at least
// kMaxInstances characters. The caller sets the allowed mark letters.
int list_screen(Session& s, int instruction_page, char* marks);

void build_instance_list(Session& s);
void delete_instance(Session& s, int instance);
void compact_instance_table(Session& s);

// Which entries show the parent's list name and line label.
enum class ParentColumn { kAllButFirst, kFirstOnly };

// One view of s.list: entries first .. first + kListRows - 1 on the list page
// under the frame and the instruction page, each entry's mark bound to
// marks[entry]; runs the dialog loop on it and returns the key that ended
// it. The caller has set up the key bar and cleared the screen; the status
// row is left as it is, so a message stays in sight.
int show_list_page(Session& s, int instruction_page, char* marks, int first, ParentColumn parents);

}  // namespace orvika
