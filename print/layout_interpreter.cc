/*
 * Walks a layout one byte at a time and turns it into printer output. run() stores the settings
 * and command table that the helpers read, finds the active section, and hands its bytes to emit()
 * or control(), which takes operands from the same Reader. In modes 1 and 2 layout text collects
 * in the shared line buffer until a line end or page end prints it; in modes 3 and 4 it goes
 * straight to the send callbacks. A false from control() ends the loop, and the Reader then tells
 * a cut layout from a cancelled one.
 */
#include "print/layout_interpreter.h"

#include <algorithm>

namespace orvika {

// The layout's bytes in order; Esc is polled before each byte is taken.
class LayoutInterpreter::Reader {
 public:
  Reader(std::span<const uint8_t> bytes, const std::function<bool()>& cancelled)
      : bytes_(bytes), cancelled_(cancelled) {}

  std::optional<uint8_t> next() {
    // The end is tested before the poll, so an empty or fully read layout counts as done without
    // asking the callback. Once the callback has said true, the flag holds and it is not asked
    // again.
    if (cancelled_now_ || pos_ >= bytes_.size()) return std::nullopt;
    if (cancelled_ && cancelled_()) {
      cancelled_now_ = true;
      return std::nullopt;
    }
    return bytes_[pos_++];
  }
  std::optional<uint8_t> peek() const {
    if (pos_ >= bytes_.size()) return std::nullopt;
    return bytes_[pos_];
  }
  // A name up to its "*", or nothing when the layout ends first or the
  // "*" does not come within the name's longest length.
  std::optional<std::string> name() {
    std::string s;
    for (;;) {
      std::optional<uint8_t> b = next();
      if (!b) return std::nullopt;
      if (*b == '*') return s;
      if (s.size() == kMaxLayoutName) return std::nullopt;
      s += static_cast<char>(*b);
    }
  }
  bool cancelled() const { return cancelled_now_; }

 private:
  std::span<const uint8_t> bytes_;
  const std::function<bool()>& cancelled_;
  size_t pos_ = 0;
  bool cancelled_now_ = false;
};

namespace {

using layout_code::kFirstControl;
constexpr uint8_t kBlank = ' ';

}  // namespace

int LayoutInterpreter::run(std::span<const uint8_t> layout, const PrintSettings& settings,
                           const PrinterCommandTable& commands) {
  settings_ = &settings;
  commands_ = &commands;
  line_.start_form();
  underline_ = false;
  // Sections are known by a digit character: mode 2 gives '2', the byte that follows "//".
  // section_ is not reset here, while underline_ is.
  const uint8_t active = static_cast<uint8_t>('0' + settings.mode);

  Reader in(layout, cb_.cancelled);
  while (std::optional<uint8_t> b = in.next()) {
    if (*b == '/') {
      // Looked for before the section test, so that a skipped section can end. In "//2" the first
      // slash is *b, the second is peeked and taken, and '2' becomes the section; a lone slash
      // leaves the next byte unread.
      if (in.peek() == '/') {
        in.next();
        std::optional<uint8_t> c = in.next();
        if (!c) break;
        section_ = *c;
        continue;
      }
    }
    if (section_ != active) continue;
    if (*b < kFirstControl) {
      emit(*b);
    } else if (!control(*b, in)) {
      break;
    }
  }
  return in.cancelled() ? kLayoutCancelled : kLayoutDone;
}

std::optional<FieldValue> LayoutInterpreter::field(int f) const {
  if (!cb_.field) return std::nullopt;
  return cb_.field(f);
}

void LayoutInterpreter::emit(uint8_t c) {
  if (buffered()) {
    line_.put(c);
  } else {
    cb_.send(c);
  }
}

void LayoutInterpreter::emit_text(std::string_view text) {
  if (buffered()) {
    line_.put_text(text);
  } else {
    send_text(text);
  }
}

void LayoutInterpreter::send_text(std::string_view text) {
  if (cb_.send_bytes) {
    cb_.send_bytes(text);
    return;
  }
  for (char c : text) cb_.send(static_cast<uint8_t>(c));
}

void LayoutInterpreter::printer_command(int n) {
  for (uint8_t b : (*commands_)[static_cast<size_t>(n)]) {
    if (b != kBlank) control_byte(b);
  }
}

void LayoutInterpreter::control_byte(uint8_t b) {
  if (buffered()) {
    line_.insert_control(b);
  } else {
    cb_.send(b);
  }
}

void LayoutInterpreter::print_layout_line() {
  // Inserted control bytes take up buffer positions but no printed width, so the end moves right
  // by their count: 3 of them make it kWidth + 3. Callers therefore reset the count after this
  // call, not before.
  line_.set_end(LineBuffer::kWidth + line_.controls());
  if (cb_.send_bytes) {
    line_.print_line_at_once(cb_.send_bytes);
  } else {
    line_.print_line(cb_.send);
  }
}

void LayoutInterpreter::underline(bool on) {
  if (!settings_->underline && settings_->mode != 4) return;
  if (settings_->printer_type == '5') {
    std::string_view s = on ? kLaserUnderlineOn : kLaserUnderlineOff;
    // Modes 3 and 4 have no line to hold them: the laser printer gets them as they are.
    for (char c : s) control_byte(static_cast<uint8_t>(c));
  } else {
    printer_command(on ? 2 : 3);
  }
  underline_ = on;
}

void LayoutInterpreter::page_start(uint8_t p) {
  const PrintSettings& s = *settings_;
  line_.reset_controls();
  line_.set_column(0);
  line_.page_lines = 0;
  if (cb_.page_start) cb_.page_start(p);
  if (s.printer_type == '5' && !s.laser_data && s.mode != 3) {
    send_text(kLaserPageStart);
  }
  if (!s.laser_data) {
    send_text(s.setup);
  }
  if (s.mode == 2) {
    // A negative vadj moves the page down: -3 runs i through -3, -2, -1 and sends three line ends.
    // A positive one works at kLineEnd, by dropping lines.
    for (int i = s.vadj; i < 0; ++i) line_.line_end(cb_.send);
  }
  if (s.printer_type == '5' && buffered()) {
    line_.line_end(cb_.send);
    line_.line_end(cb_.send);
  }
}

void LayoutInterpreter::page_end() {
  const PrintSettings& s = *settings_;
  // The pending line goes out before the form feed (12), or it would land on the next page.
  if (buffered()) print_layout_line();
  if (s.printer_type == '5' && !s.laser_data && s.mode != 3) {
    send_text(kLaserPageEnd);
  }
  if (!s.laser_data) {
    cb_.send(12);
  } else {
    line_.line_end(cb_.send);
  }
  line_.reset_controls();
  line_.page_lines = 0;
}

bool LayoutInterpreter::control(uint8_t code, Reader& in) {
  const PrintSettings& s = *settings_;
  switch (code) {
    case layout_code::kCarriageReturn:
      if (!buffered()) cb_.send(13);
      line_.set_column(0);
      return true;
    case layout_code::kLineEnd:
      if (s.mode == 1) {
        print_layout_line();
      } else if (s.mode == 2) {
        // With vadj 2, the lines at page_lines 0 and 1 are cleared and the third is the first to
        // print, which moves the page up.
        if (s.vadj > 0 && line_.page_lines < s.vadj) {
          line_.clear();
        } else {
          print_layout_line();
        }
        ++line_.page_lines;
      } else {
        line_.line_end(cb_.send);
      }
      line_.reset_controls();
      line_.set_column(0);
      return true;
    case layout_code::kTab: {
      std::optional<uint8_t> n = in.next();
      if (!n) return false;
      if (s.mode == 1) {
        // Tabs count columns from 1 and the buffer from 0, so tab 10 is column 9; two control
        // bytes already in the line make it 11.
        line_.set_column(*n + line_.controls() - 1);
      } else if (s.mode == 2) {
        line_.set_column(*n + s.hadj + line_.controls() - 1);
      } else if (s.mode == 4) {
        // Without a buffer the tab returns to the margin and blanks forward: tab 10 sends a return
        // and 9 blanks. Mode 3 takes the operand and sends nothing.
        cb_.send(13);
        for (int i = 1; i < *n; ++i) cb_.send(' ');
      }
      return true;
    }
    case layout_code::kField:
    case layout_code::kFieldAlso: {
      std::optional<uint8_t> f = in.next();
      if (!f) return false;
      if (std::optional<FieldValue> v = field(*f)) {
        if (buffered()) {
          put_field(line_, *v, s.whole_dollars);
        } else {
          send_text(format_field(*v, s.whole_dollars));
        }
      }
      return true;
    }
    case layout_code::kCheck: {
      std::optional<uint8_t> f = in.next();
      std::optional<uint8_t> x = f ? in.next() : std::nullopt;
      std::optional<uint8_t> c = x ? in.next() : std::nullopt;
      if (!c) return false;
      std::optional<FieldValue> v = field(*f);
      if (v && v->first_byte() == *c) emit('X');
      return true;
    }
    case layout_code::kNamed: {
      std::optional<std::string> name = in.name();
      if (!name) return false;
      if (cb_.named_value) {
        // The callback reads through the same Reader, so bytes it takes are gone from the layout,
        // and a cancel reaches it as -1. The lambda refers to in and must not be kept past the
        // call.
        const std::function<int()> next_byte = [&in]() -> int {
          const std::optional<uint8_t> b = in.next();
          return b ? int{*b} : -1;
        };
        emit_text(cb_.named_value(*name, next_byte));
      }
      return true;
    }
    case layout_code::kPageStart: {
      std::optional<uint8_t> p = in.next();
      if (!p) return false;
      page_start(*p);
      return true;
    }
    case layout_code::kUnderlineOn:
      underline(true);
      return true;
    case layout_code::kUnderlineOff:
      underline(false);
      return true;
    case layout_code::kPageEnd:
      page_end();
      return true;
    case layout_code::kReset:
      if (!s.laser_data) {
        for (int n : {10, 1, 3, 5, 7, 8}) printer_command(n);
      }
      return true;
    case layout_code::kRepeat: {
      std::optional<uint8_t> c = in.next();
      std::optional<uint8_t> n = c ? in.next() : std::nullopt;
      if (!n) return false;
      uint8_t shown = *c == ' ' && underline_ && s.printer_type != '5' ? uint8_t{'_'} : *c;
      // The int counter matters: n = 255 gives 256 rounds, and a uint8_t would never pass 255.
      // With n = 0 the character goes out once.
      for (int i = 0; i <= *n; ++i) emit(shown);
      return true;
    }
    case layout_code::kOverlay: {
      std::optional<std::string> name = in.name();
      if (!name) return false;
      if (s.laser_data) {
        send_text("\\\\");
        send_text(*name);
        line_.line_end(cb_.send);
      } else if (s.mode == 3 && cb_.overlay) {
        cb_.overlay(*name);
      }
      return true;
    }
    case layout_code::kNothing:
      return true;
    default:
      if (code >= layout_code::kFirstCommand && code <= layout_code::kLastCommand) {
        printer_command(layout_command_of(code));
      } else {
        cb_.send(code);  // 222, 224, 245 to 254
      }
      return true;
  }
}

}  // namespace orvika
