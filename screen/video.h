// The 80x25 character-cell screen and the keyboard of the program: every
// write and clear uses the current attribute; rows and columns are 1-based.
// Output reaches the terminal whenever the program waits for a key.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string_view>

#include "platform/terminal.h"

namespace orvika {

// Thrown out of the key reads when the terminal reports the end of the
// session (key::kHangUp), once; the program object catches it at the top.
struct TerminalGone : std::runtime_error {
  TerminalGone() : std::runtime_error("the terminal has gone") {}
};

class Video {
 public:
  explicit Video(Terminal& terminal) : terminal_(terminal) {}

  void set_attr(uint8_t attr) { attr_ = attr; }
  uint8_t attr() const { return attr_; }

  void set_cursor(int row, int col);
  void write_char(int row, int col, uint8_t ch);
  void write_repeated(int row, int col, uint8_t ch, int count);
  void write_text(int row, int col, std::string_view text);
  uint8_t read_char(int row, int col) const;
  uint8_t read_attr(int row, int col) const;
  // lines 0: fill with blanks; lines n > 0: scroll the contents up n rows.
  void clear_rect(int lines, int top, int left, int bottom, int right);

  void save_cursor_shape() { saved_visible_ = cursor_visible_; }
  void hide_cursor() { cursor_visible_ = false; }
  void show_cursor() { cursor_visible_ = saved_visible_; }
  void beep() { terminal_.beep(); }

  // Shows the screen as it is now.
  void refresh();

  // True when a key is available; waits up to timeout_ms for one. After
  // the end of the session (TerminalGone thrown) no key is available and
  // read_key gives Esc, so whatever the program does on its way out does
  // not wait.
  bool key_waiting(int timeout_ms);
  // Waits for a key and returns its code.
  int read_key();
  uint8_t shift_state() { return terminal_.shift_state(); }

  Terminal& terminal() { return terminal_; }
  const Canvas& canvas() const { return canvas_; }

 private:
  static bool inside(int row, int col) {
    return row >= 1 && row <= kScreenRows && col >= 1 && col <= kScreenCols;
  }
  Cell& at(int row, int col) { return canvas_[(row - 1) * kScreenCols + (col - 1)]; }
  // Throws TerminalGone when the key read was the end of the session.
  void session_goes_on();

  Terminal& terminal_;
  Canvas canvas_{};
  uint8_t attr_ = 7;
  int cursor_row_ = 1;
  int cursor_col_ = 1;
  bool cursor_visible_ = true;
  bool saved_visible_ = true;
  int pending_ = -1;
  bool gone_ = false;
};

}  // namespace orvika
