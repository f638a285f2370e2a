// Carries out a print layout: the text of a printed form mixed with
// one-byte control codes, in sections by print mode.
//
// Format. "//" and one byte c start section c; only the section of the
// instance's print mode ('1' to '4') is carried out, the others are read and
// skipped byte by byte. A "/" followed by anything else is a plain "/". In
// the active section a byte below 220 is text: placed on the line (modes 1,
// 2) or sent as it is (3, 4). 220 to 255 are control codes, some followed by
// operand bytes of any value:
//
//   220        carriage return            238, 239  underline on, off
//   221        line end                   240       page end
//   222, 224   sent as they are           241       printer reset
//   223 n      tab to column n            242 c n   c, n + 1 times
//   225 f      field f (also 243)         244 nm*   laser overlay nm
//   226 f x c  "X" when f starts with c   245-254   sent as they are
//   227 nm*    named value nm             255       nothing
//   228 p      page start, page p         229-237   printer commands 0 1 6 7 4 5 11 8 9
//
// A name ends at the next "*" and has at most 89 characters. The codes and
// limits are those of base/layout_language.h, which the compiler shares.
//
// Damage: a layout cut inside an operand ends where it is cut; a name
// without its "*" ends the layout there; a field that the form does not have
// prints nothing. None of them is an error of the print run.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "base/layout_language.h"
#include "print/line_buffer.h"
#include "print/print_format.h"
#include "print/print_settings.h"
#include "print/printer_commands.h"

namespace orvika {

inline constexpr int kLayoutDone = 1;
inline constexpr int kLayoutCancelled = 27;

struct LayoutCallbacks {
  // Every byte of output goes here.
  SendByte send;
  // Unset, or bytes in a row that send would take one by one: a printed
  // line or a text goes in one piece.
  SendBytes send_bytes;
  // Polled before every byte read; true ends the layout (Esc).
  std::function<bool()> cancelled;
  // Field f of the form being printed, or nothing when the form has no such field.
  std::function<std::optional<FieldValue>(int f)> field;
  // The text of a named value; next_byte reads the layout's bytes after the
  // name's "*" (-1 at its end), for the codes that take operands of their
  // own (the tab stops' two digits).
  std::function<std::string(std::string_view name, const std::function<int()>& next_byte)>
      named_value;
  // Mode 3: sends the laser overlay file of that name.
  std::function<void(std::string_view name)> overlay;
  // The screen side of a page start: the progress texts, the pause, and the
  // form type selected again. p is the page number as one character.
  std::function<void(uint8_t p)> page_start;
};

class LayoutInterpreter {
 public:
  // The line and the callbacks outlive the interpreter. One interpreter
  // serves a whole print run, since the current section carries over from
  // one layout to the next.
  LayoutInterpreter(LineBuffer& line, const LayoutCallbacks& callbacks)
      : line_(line), cb_(callbacks) {}

  // Prints one form instance from its layout. kLayoutCancelled when
  // cancelled() said so, otherwise kLayoutDone.
  int run(std::span<const uint8_t> layout, const PrintSettings& settings,
          const PrinterCommandTable& commands);

  uint8_t section() const { return section_; }
  bool underline_on() const { return underline_; }

 private:
  class Reader;

  bool control(uint8_t code, Reader& in);
  void printer_command(int n);
  // Into the line as a control byte (modes 1, 2) or sent (3, 4).
  void control_byte(uint8_t b);
  std::optional<FieldValue> field(int f) const;
  void emit(uint8_t c);
  void emit_text(std::string_view text);
  void send_text(std::string_view text);
  void print_layout_line();
  void page_start(uint8_t p);
  void page_end();
  void underline(bool on);
  bool buffered() const { return settings_->mode <= 2; }

  LineBuffer& line_;
  const LayoutCallbacks& cb_;
  const PrintSettings* settings_ = nullptr;
  const PrinterCommandTable* commands_ = nullptr;
  uint8_t section_ = 0;
  bool underline_ = false;
};

}  // namespace orvika
