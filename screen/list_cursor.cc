#include "screen/list_cursor.h"

#include <algorithm>

#include "platform/terminal.h"

namespace orvika {

ListCursor::Move ListCursor::on_key(int k, int count) {
  int to = selected;
  switch (k) {
    case key::kUp:
      --to;
      break;
    case key::kDown:
      ++to;
      break;
    case key::kPgUp:
      to -= page;
      break;
    case key::kPgDn:
      to += page;
      break;
    default:
      return Move::kNotAMove;
  }
  to = std::clamp(to, 0, std::max(count - 1, 0));
  if (to == selected) return Move::kAtEnd;
  selected = to;
  first = selected / page * page;
  return Move::kMoved;
}

}  // namespace orvika
