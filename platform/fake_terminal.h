// A terminal for tests: keeps the last canvas shown and plays a script of
// keys. When the script runs out the program cannot go on; read_key throws
// KeysExhausted carrying a dump of the screen, which ends the test run.
#pragma once

#include <deque>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/terminal.h"

namespace orvika {

struct KeysExhausted : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class FakeClock;

class FakeTerminal : public Terminal {
 public:
  static constexpr int kIdle = -1;     // one wait that times out
  static constexpr int kQuiet = -2;    // see no_key_for
  static constexpr int kLook = -3;     // see look
  static constexpr int kAwaited = -4;  // see key_when_awaited

  void present(const Canvas& cells, int cursor_row, int cursor_col, bool visible) override;
  void beep() override { ++beeps_; }
  int read_key(int timeout_ms) override;
  bool idle_when_empty_ = false;
  uint8_t shift_state() override { return shift_; }
  void set_keypad_numeric(bool numeric) override { keypad_numeric_ = numeric; }

  // Script.
  void keys(std::initializer_list<int> codes);
  void type(const std::string& text);  // each character as a key
  void idle() { script_.push_back(kIdle); }
  // A key that only a blocking read takes: every poll before it finds no
  // key, as when the user presses it only once a screen waits for it.
  void key_when_awaited(int code) {
    script_.push_back(kAwaited);
    script_.push_back(code);
  }
  // No key for ms of the clock's time: every wait until then times out and
  // moves the clock on by its time-out (a look of 0 ms by 1 ms, a blocking
  // wait by what is left).
  void no_key_for(FakeClock& clock, int64_t ms);
  // Keeps the screen as shown when the program comes to look for the key
  // after this point: what the user sees while typing it.
  void look() { script_.push_back(kLook); }
  const std::vector<Canvas>& looks() const { return looks_; }
  std::string looked_row(size_t look, int r) const;
  // Polls (a wait with a time-out) find no key once the script is empty,
  // for code that checks for Esc between steps; a blocking read still ends
  // the test. A look of 0 ms finds no key in an empty script even without it.
  void set_idle_when_empty(bool on) { idle_when_empty_ = on; }
  size_t keys_left() const { return script_.size(); }
  void set_shift_state(uint8_t s) { shift_ = s; }

  // What was shown last.
  const Canvas& canvas() const { return canvas_; }
  std::string row(int r) const;  // 80 characters, CP437 bytes as they are
  std::string dump() const;      // all 25 rows, numbered
  bool contains(const std::string& text) const;
  uint8_t attr_at(int r, int c) const { return canvas_[(r - 1) * kScreenCols + c - 1].attr; }
  int cursor_row() const { return cursor_row_; }
  int cursor_col() const { return cursor_col_; }
  bool cursor_visible() const { return cursor_visible_; }
  int beeps() const { return beeps_; }
  int presents() const { return presents_; }
  bool keypad_numeric() const { return keypad_numeric_; }

 private:
  Canvas canvas_{};
  std::deque<int> script_;
  struct Quiet {
    FakeClock* clock;
    int64_t ms;
    int64_t until = -1;  // the clock's time it ends, from the first wait
  };
  std::deque<Quiet> quiet_;  // one for each kQuiet in the script, in order
  std::vector<Canvas> looks_;
  int cursor_row_ = 1;
  int cursor_col_ = 1;
  bool cursor_visible_ = true;
  int beeps_ = 0;
  int presents_ = 0;
  uint8_t shift_ = 0;
  bool keypad_numeric_ = false;
};

// A clock that moves only when told to, or when the program sleeps.
class FakeClock : public Clock {
 public:
  DateTime now() override;
  int64_t monotonic_ms() override { return ms_; }
  void sleep_ms(int ms) override { ms_ += ms; }
  void advance_ms(int64_t ms) { ms_ += ms; }
  void set(const DateTime& t) {
    base_ = t;
    base_ms_ = ms_;
  }

 private:
  DateTime base_{1991, 4, 10, 9, 30, 0};
  int64_t base_ms_ = 0;
  int64_t ms_ = 0;
};

}  // namespace orvika
