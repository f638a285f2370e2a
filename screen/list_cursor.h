// The highlight of a list shown a page of rows at a time, as the check's list
// and the Why window move it: Up and Down by one, PgUp and PgDn by a page,
// the first row shown always at a page's start.
#pragma once

#include <functional>
#include <optional>

namespace orvika {

struct Ui;

struct ListCursor {
  enum class Move { kMoved, kAtEnd, kNotAMove };

  int page = 1;      // rows shown at a time
  int selected = 0;  // the highlighted entry
  int first = 0;     // the entry on the first row

  // Moves for key k over count entries; kAtEnd when k would leave the list
  // (the caller beeps), kNotAMove for any other key.
  Move on_key(int k, int count);
};

// A list's keys until Enter on an entry (its index) or Esc or F10 (none):
// the moves above repaint the rows, F1 shows the key help and then the whole
// list again; Enter on an empty list, a move past an end and any other key
// beep. The cursor is hidden meanwhile.
std::optional<int> run_list(Ui& ui, ListCursor& cursor, int count,
                            const std::function<void()>& paint,
                            const std::function<void()>& paint_rows);

}  // namespace orvika
