/*
 * Builds a line in fixed cells at a moving column, sends those before the end, then blanks them
 * all; column and control count outlast the printing.
 */
#include "print/line_buffer.h"

#include <algorithm>

namespace orvika {

namespace {
// 199 itself is allowed and means a full line, so writers test before indexing.
int clamp_position(int p) { return std::clamp(p, 0, LineBuffer::kSize); }
}  // namespace

void LineBuffer::clear() {
  cells_.fill(' ');
  end_ = kSize;
}

void LineBuffer::start_form() {
  // Cells from 80 on keep their contents and print if set_end later reaches them.
  std::fill_n(cells_.begin(), kWidth, uint8_t{' '});
  end_ = kWidth;
}

void LineBuffer::place_text(int col, std::string_view text) {
  if (col < 0) return;
  for (char c : text) {
    if (col >= kSize) return;
    cells_[static_cast<size_t>(col++)] = static_cast<uint8_t>(c);
  }
}

void LineBuffer::put_text(std::string_view text) {
  place_text(column_, text);
  set_column(column_ + static_cast<int>(std::min<size_t>(text.size(), kSize)));
}

void LineBuffer::put(uint8_t c) {
  if (column_ < kSize) cells_[static_cast<size_t>(column_)] = c;
  set_column(column_ + 1);
}

void LineBuffer::insert_control(uint8_t b) {
  if (column_ < kSize) {
    auto at = cells_.begin() + column_;
    // Backward because the ranges overlap: at column 10, cells 10 to 197 move to 11 to 198.
    std::move_backward(at, cells_.end() - 1, cells_.end());
    *at = b;
  }
  set_column(column_ + 1);
  controls_ = std::min(controls_ + 1, kSize);
}

void LineBuffer::set_column(int col) { column_ = clamp_position(col); }

void LineBuffer::set_end(int end) { end_ = clamp_position(end); }

void LineBuffer::line_end(const SendByte& send) {
  send(13);
  send(10);
  ++printed_lines;
}

void LineBuffer::print_line(const SendByte& send) {
  for (int i = 0; i < end_; ++i) send(cells_[static_cast<size_t>(i)]);
  line_end(send);
  clear();
}

void LineBuffer::print_line_at_once(const SendBytes& send) {
  // The view points into cells_, so send has to finish with it before clear() blanks them.
  send(std::string_view(reinterpret_cast<const char*>(cells_.data()), static_cast<size_t>(end_)));
  send("\r\n");
  ++printed_lines;
  clear();
}

}  // namespace orvika
