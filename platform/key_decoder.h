// Turns what curses reads (characters, curses key codes, time-outs) into key
// codes of the PC key table. Kept apart from the terminal so that the whole
// mapping, including the Esc-digit fallback for function keys that a
// terminal keeps for itself, is testable without one.
//
// Esc followed within the Esc window by '1'..'9' or '0' is F1..F9 or F10;
// any other key after Esc delivers Esc and then that key; a time-out while
// waiting delivers a lone Esc.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace orvika {

struct CursesInput {
  enum class Kind { kTimeout, kChar, kKey };
  Kind kind = Kind::kTimeout;
  int value = 0;  // the character (kChar) or the curses key code (kKey)

  static CursesInput expired() { return {Kind::kTimeout, 0}; }
  static CursesInput character(int ch) { return {Kind::kChar, ch}; }
  static CursesInput key(int code) { return {Kind::kKey, code}; }
};

// Up to two key codes produced by one input.
struct DecodedKeys {
  std::array<int, 2> codes{};
  int count = 0;
  void push(int code) { codes[static_cast<size_t>(count++)] = code; }
};

class KeyDecoder {
 public:
  // ctrl_end_key: the curses key code that Ctrl-End arrives as on this
  // terminal, or 0 when there is none.
  explicit KeyDecoder(int ctrl_end_key = 0) : ctrl_end_key_(ctrl_end_key) {}

  DecodedKeys feed(CursesInput in);

  // True after an Esc: the next read should wait only the Esc window.
  bool awaiting_after_esc() const { return after_esc_; }

 private:
  int map_key(int curses_key) const;  // 0 = ignored
  static int map_char(int ch);        // 0 = ignored

  int ctrl_end_key_;
  bool after_esc_ = false;
};

}  // namespace orvika
