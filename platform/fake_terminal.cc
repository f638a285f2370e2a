/*
 * Plays a test's key script and keeps what the program shows. read_key works from the front of the
 * script: keys are returned, while negative markers keep a copy of the screen, hold back a key or
 * use up time on a FakeClock, so no real waiting takes place. present stores the canvas that the
 * row, search and dump methods read.
 */
#include "platform/fake_terminal.h"

#include <algorithm>

namespace orvika {

void FakeTerminal::present(const Canvas& cells, int cursor_row, int cursor_col, bool visible) {
  canvas_ = cells;
  cursor_row_ = cursor_row;
  cursor_col_ = cursor_col;
  cursor_visible_ = visible;
  ++presents_;
}

int FakeTerminal::read_key(int timeout_ms) {
  while (!script_.empty()) {
    int k = script_.front();
    if (k == kLook) {
      looks_.push_back(canvas_);
      script_.pop_front();
      continue;
    }
    if (k == kAwaited) {
      // The marker stays for a poll, so further polls stop here too; a blocking read drops it and
      // goes on to the key behind it.
      if (timeout_ms >= 0) return -1;
      script_.pop_front();
      continue;
    }
    if (k == kQuiet) {
      // Quiet until the clock reaches the end of the time from the first wait.
      Quiet& q = quiet_.front();
      if (q.until < 0) q.until = q.clock->monotonic_ms() + q.ms;
      const int64_t left = q.until - q.clock->monotonic_ms();
      if (left <= 0) {
        quiet_.pop_front();
        script_.pop_front();
        continue;
      }
      if (timeout_ms < 0) {
        q.clock->advance_ms(left);
        continue;
      }
      // Moves at least 1 ms, so a loop that polls with 0 still gets to the end. With 30 left and a
      // time-out of 50 it moves 30; the next call finds nothing left and drops the marker.
      q.clock->advance_ms(std::min<int64_t>(left, std::max(timeout_ms, 1)));
      return -1;
    }
    script_.pop_front();
    if (k != kIdle) return k;
    if (timeout_ms >= 0) return -1;  // a blocking wait skips idle passes
  }
  if (idle_when_empty_ && timeout_ms >= 0) return -1;
  // A look without waiting finds no key; only a wait ends the test.
  if (timeout_ms == 0) return -1;
  throw KeysExhausted("key script ran out; screen:\n" + dump());
}

void FakeTerminal::keys(std::initializer_list<int> codes) {
  for (int k : codes) script_.push_back(k);
}

void FakeTerminal::no_key_for(FakeClock& clock, int64_t ms) {
  // Nothing goes into either queue, as read_key relies on one quiet_ entry for each kQuiet.
  if (ms <= 0) return;
  script_.push_back(kQuiet);
  quiet_.push_back({&clock, ms});
}

std::string FakeTerminal::looked_row(size_t look, int r) const {
  std::string s(kScreenCols, ' ');
  if (look >= looks_.size() || r < 1 || r > kScreenRows) return s;
  for (int c = 0; c < kScreenCols; ++c)
    s[c] = static_cast<char>(looks_[look][(r - 1) * kScreenCols + c].ch);
  return s;
}

void FakeTerminal::type(const std::string& text) {
  // Unsigned, so byte 0xFF goes in as 255 and not as -1, which is kIdle.
  for (unsigned char c : text) script_.push_back(c);
}

std::string FakeTerminal::row(int r) const {
  std::string s(kScreenCols, ' ');
  for (int c = 0; c < kScreenCols; ++c)
    s[c] = static_cast<char>(canvas_[(r - 1) * kScreenCols + c].ch);
  return s;
}

std::string FakeTerminal::dump() const {
  std::string out;
  for (int r = 1; r <= kScreenRows; ++r) {
    std::string num = std::to_string(r);
    if (num.size() < 2) num = " " + num;
    out += num + "|" + row(r) + "|\n";
  }
  return out;
}

bool FakeTerminal::contains(const std::string& text) const {
  for (int r = 1; r <= kScreenRows; ++r)
    if (row(r).find(text) != std::string::npos) return true;
  return false;
}

DateTime FakeClock::now() {
  DateTime t = base_;
  // Seconds since midnight: 9:30:00 is 34200, and 61 seconds later 34261 gives 9:31:01.
  int64_t secs = (ms_ - base_ms_) / 1000 + t.hour * 3600 + t.minute * 60 + t.second;
  secs %= 86400;
  t.hour = static_cast<int>(secs / 3600);
  t.minute = static_cast<int>(secs / 60 % 60);
  t.second = static_cast<int>(secs % 60);
  return t;
}

}  // namespace orvika
