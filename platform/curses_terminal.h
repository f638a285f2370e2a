// The terminal on a real text terminal through curses (wide-character).
//
// start() sets LC_CTYPE from the environment (only the character type, so
// number formatting stays as the program expects) and takes over the
// terminal; stop() or the destructor gives it back and leaves the text of
// the last screen in the terminal, as the console kept it after a program
// ended. Both are safe to call when start() failed or never ran.
//
// The end of the session arrives as key::kHangUp: the terminal hangs up or
// its input ends, or an end signal comes: TERM, and HUP, INT and QUIT unless
// the program was started with that one ignored (nohup, a background job).
// The signals are read among the keys, never handled inside a signal
// handler; stop() gives them back, except after the session has ended: then
// they stay blocked until the exit, so that a second one (a second hang-up
// as a terminal window closes) cannot end the program before its exit
// status is given.
//
// Layout: on 80x25 or more the canvas sits at the top left; on 80x24 canvas
// row 2 (kept blank by every screen) is left out; anything smaller shows a
// notice until the window grows, and keys typed meanwhile are dropped.
#pragma once

#include <signal.h>

#include <array>
#include <cstddef>
#include <string>

#include "platform/cell_style.h"
#include "platform/key_decoder.h"
#include "platform/terminal.h"

struct screen;  // the curses screen, opaque here

namespace orvika {

class CursesTerminal : public Terminal {
 public:
  CursesTerminal() = default;
  ~CursesTerminal() override;
  CursesTerminal(const CursesTerminal&) = delete;
  CursesTerminal& operator=(const CursesTerminal&) = delete;

  // False, with the reason in *error, when there is no usable terminal.
  bool start(std::string* error);
  void stop();

  void present(const Canvas& cells, int cursor_row, int cursor_col, bool cursor_visible) override;
  void beep() override;
  int read_key(int timeout_ms) override;
  uint8_t shift_state() override;
  void set_keypad_numeric(bool numeric) override;

  // True once the session is to end (an end signal waits to be read, the
  // terminal has hung up or the end was read), without reading anything:
  // for waits outside the keyboard that must not outlast the session.
  bool end_pending();

 private:
  enum class Layout { kFull, kSkipRow2, kTooSmall };

  void choose_layout();
  void redraw_all();
  void draw_changes();
  void erase_plain() const;
  void draw_row(int canvas_row, int y, int from, int to);
  void place_cursor();
  void show_size_notice();
  void leave_last_screen() const;
  int find_ctrl_end_key();
  void watch_end_signals();
  void release_end_signals();
  bool end_signal_arrived();
  enum class InputWait { kReady, kTimeout, kGone };
  InputWait wait_for_input(int timeout_ms);

  ::screen* screen_ = nullptr;
  bool utf8_ = false;
  ColourMode colours_ = ColourMode::kMono;
  KeyDecoder decoder_;
  int esc_window_ms_ = 100;
  int lock_fd_ = -1;  // the Linux console, when the lock-key state can be read
  Layout layout_ = Layout::kFull;

  Canvas canvas_{};  // what the program last handed over
  Canvas shown_{};   // what is on the terminal
  bool shown_valid_ = false;
  bool have_canvas_ = false;
  int cursor_row_ = 1;
  int cursor_col_ = 1;
  bool cursor_visible_ = false;
  int pending_key_ = -1;  // second key of an Esc followed by another key
  bool ended_ = false;    // the session has ended: every read gives kHangUp
  int signal_fd_ = -1;    // the termination signals, read as input
  bool signals_blocked_ = false;
  sigset_t blocked_before_{};
};

}  // namespace orvika
