// The line that modes 1 and 2 build before it is printed, shared with the
// summaries and statements.
//
// 199 positions; only those before the end are printed. Control bytes are
// inserted at the column so that tab columns keep counting printable
// characters: the rest of the line moves right and its last position falls
// off. Anything that would land at or beyond position 199 is dropped.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string_view>

#include "base/layout_language.h"

namespace orvika {

using SendByte = std::function<void(uint8_t)>;
// Bytes in a row, sent as SendByte would send them one by one.
using SendBytes = std::function<void(std::string_view)>;

class LineBuffer {
 public:
  static constexpr int kSize = kLayoutLineSize;
  static constexpr int kWidth =
      kLayoutColumns;  // printed positions of a line without control bytes

  LineBuffer() { clear(); }

  // All 199 positions blank, the end after them.
  void clear();
  // At the start of each form instance: the first 80 positions blank and
  // the end after them; column and control count stay.
  void start_form();

  // Copies the text at col without moving the column.
  void place_text(int col, std::string_view text);
  // Places the text at the column and moves the column past it.
  void put_text(std::string_view text);
  void put(uint8_t c);
  void insert_control(uint8_t b);

  void set_column(int col);
  int column() const { return column_; }
  int controls() const { return controls_; }
  void reset_controls() { controls_ = 0; }
  void set_end(int end);
  int end() const { return end_; }
  uint8_t at(int pos) const { return cells_[static_cast<size_t>(pos)]; }

  // Sends 13, 10 and counts the printed line.
  void line_end(const SendByte& send);
  // Sends the line up to its end, a line end, and clears the line.
  void print_line(const SendByte& send);
  // The same bytes, the line in one piece.
  void print_line_at_once(const SendBytes& send);

  // Line ends sent through line_end; the summaries and statements set it
  // for their page breaks.
  int printed_lines = 0;
  // Line ends of the current page in mode 2.
  int page_lines = 0;

 private:
  std::array<uint8_t, kSize> cells_{};
  int end_ = kSize;
  int column_ = 0;
  int controls_ = 0;
};

}  // namespace orvika
