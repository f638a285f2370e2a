/*
 * Keeps the screen as cells in memory and hands the whole canvas to the terminal in refresh, which
 * both key reads run before they ask for input. Writes and clears change the canvas alone and drop
 * cells that lie off the screen. A key found by key_waiting stays in pending_ until read_key takes
 * it.
 */
#include "screen/video.h"

namespace orvika {

void Video::set_cursor(int row, int col) {
  cursor_row_ = row;
  cursor_col_ = col;
}

void Video::write_char(int row, int col, uint8_t ch) {
  if (inside(row, col)) at(row, col) = Cell{ch, attr_};
  set_cursor(row, col);
}

void Video::write_repeated(int row, int col, uint8_t ch, int count) {
  for (int i = 0; i < count; ++i)
    if (inside(row, col + i)) at(row, col + i) = Cell{ch, attr_};
}

void Video::write_text(int row, int col, std::string_view text) {
  for (unsigned char ch : text) {
    if (inside(row, col)) at(row, col) = Cell{ch, attr_};
    ++col;
  }
}

uint8_t Video::read_char(int row, int col) const {
  if (!inside(row, col)) return ' ';
  return canvas_[(row - 1) * kScreenCols + (col - 1)].ch;
}

uint8_t Video::read_attr(int row, int col) const {
  if (!inside(row, col)) return 0;
  return canvas_[(row - 1) * kScreenCols + (col - 1)].attr;
}

void Video::clear_rect(int lines, int top, int left, int bottom, int right) {
  if (top < 1) top = 1;
  if (left < 1) left = 1;
  if (bottom > kScreenRows) bottom = kScreenRows;
  if (right > kScreenCols) right = kScreenCols;
  if (top > bottom || left > right) return;
  int height = bottom - top + 1;
  if (lines > 0 && lines < height) {
    for (int r = top; r <= bottom - lines; ++r)
      for (int c = left; c <= right; ++c) at(r, c) = at(r + lines, c);
    top = bottom - lines + 1;
  }
  for (int r = top; r <= bottom; ++r)
    for (int c = left; c <= right; ++c) at(r, c) = Cell{' ', attr_};
}

void Video::refresh() { terminal_.present(canvas_, cursor_row_, cursor_col_, cursor_visible_); }

bool Video::key_waiting(int timeout_ms) {
  if (gone_) return false;
  if (pending_ >= 0) return true;
  refresh();
  pending_ = terminal_.read_key(timeout_ms < 0 ? 0 : timeout_ms);
  session_goes_on();
  return pending_ >= 0;
}

int Video::read_key() {
  if (gone_) return key::kEsc;
  if (pending_ < 0) {
    refresh();
    pending_ = terminal_.read_key(-1);
    session_goes_on();
  }
  int k = pending_;
  pending_ = -1;
  return k;
}

void Video::session_goes_on() {
  if (pending_ != key::kHangUp) return;
  // Both fields must be set before the throw: later reads then see gone_ and give Esc.
  pending_ = -1;
  gone_ = true;
  throw TerminalGone();
}

}  // namespace orvika
