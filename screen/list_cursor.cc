/*
 * Turns keys into moves of a highlight and runs the key loop around them. The cursor object keeps
 * the position, while the caller's two painters read it to draw, so a move is stored before
 * paint_rows() is called.
 */
#include "screen/list_cursor.h"

#include <algorithm>

#include "platform/terminal.h"
#include "screen/ui.h"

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
  // A jump past an end lands on the end: with 5 entries, PgDn from 3 gives 4. The inner max keeps
  // the bounds at 0 and 0 for an empty list.
  to = std::clamp(to, 0, std::max(count - 1, 0));
  if (to == selected) return Move::kAtEnd;
  selected = to;
  // Integer division finds the page's start, so entry 23 with 10 rows gives 20; page must not be
  // 0.
  first = selected / page * page;
  return Move::kMoved;
}

std::optional<int> run_list(Ui& ui, ListCursor& cursor, int count,
                            const std::function<void()>& paint,
                            const std::function<void()>& paint_rows) {
  ui.video.hide_cursor();
  paint();
  std::optional<int> chosen;
  for (bool open = true; open;) {
    const int k = ui.wait_key();
    switch (k) {
      case key::kEsc:
      case key::F(10):
        open = false;
        break;
      case key::kF1:
        help_screen(ui);
        ui.video.hide_cursor();
        paint();
        break;
      case key::kEnter:
        if (count == 0) {
          ui.video.beep();
          break;
        }
        chosen = cursor.selected;
        open = false;
        break;
      default:
        if (cursor.on_key(k, count) == ListCursor::Move::kMoved)
          paint_rows();
        else
          ui.video.beep();
        break;
    }
  }
  ui.video.show_cursor();
  return chosen;
}

}  // namespace orvika
