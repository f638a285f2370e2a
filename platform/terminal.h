// The text screen and keyboard as the program sees them: an 80x25 grid of
// code page 437 cells with PC attributes, and key codes of the PC key table
// (ordinary keys are their character, extended keys are 122 + scan code).
//
// Everything above this seam draws into a Canvas and hands it over whole;
// an implementation sends only what changed.
#pragma once

#include <array>
#include <cstdint>

namespace orvika {

inline constexpr int kScreenRows = 25;
inline constexpr int kScreenCols = 80;

struct Cell {
  uint8_t ch = ' ';  // code page 437 byte
  uint8_t attr = 7;  // background * 16 + foreground, bit 3 = bright
  bool operator==(const Cell&) const = default;
};

// Row-major, row 1 column 1 at index 0.
using Canvas = std::array<Cell, kScreenRows * kScreenCols>;

// Key codes of the PC key table.
namespace key {
inline constexpr int kBackspace = 8;
inline constexpr int kTab = 9;
inline constexpr int kEnter = 13;
inline constexpr int kEsc = 27;
inline constexpr int kShiftTab = 137;
inline constexpr int kF1 = 181;  // F1..F10 = 181..190
inline constexpr int kF10 = 190;
inline constexpr int kHome = 193;
inline constexpr int kUp = 194;
inline constexpr int kPgUp = 195;
inline constexpr int kLeft = 197;
inline constexpr int kRight = 199;
inline constexpr int kEnd = 201;
inline constexpr int kDown = 202;
inline constexpr int kPgDn = 203;
inline constexpr int kIns = 204;
inline constexpr int kDel = 205;
inline constexpr int kCtrlEnd = 239;
// Not a key: the terminal has gone (hang-up, end of input) or the program
// was told to end. Once given, every later read gives it again.
inline constexpr int kHangUp = 1000;
constexpr int F(int n) { return kF1 + n - 1; }
}  // namespace key

// Shift-state bits, as the PC keyboard flags byte has them.
inline constexpr uint8_t kCapsLockBit = 0x40;
inline constexpr uint8_t kNumLockBit = 0x20;

class Terminal {
 public:
  virtual ~Terminal() = default;

  // Shows the canvas and places the cursor (1-based). Called before every
  // wait for a key, so an implementation may defer all output to here.
  virtual void present(const Canvas& cells, int cursor_row, int cursor_col,
                       bool cursor_visible) = 0;

  virtual void beep() = 0;

  // Waits up to timeout_ms (negative: no limit) and returns a key code, or
  // -1 when the time ran out, or key::kHangUp. Window resizes are handled
  // inside.
  virtual int read_key(int timeout_ms) = 0;

  // kCapsLockBit / kNumLockBit where the platform can tell; 0 otherwise.
  virtual uint8_t shift_state() = 0;

  // Numeric keypad sends digits (true) or cursor keys (false).
  virtual void set_keypad_numeric(bool numeric) { (void)numeric; }
};

}  // namespace orvika
