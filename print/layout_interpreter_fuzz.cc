// Arbitrary bytes as a layout, in every print mode: nothing may read or write
// outside the line or the layout, the line's positions stay within it, and
// after Esc not one more byte goes out. The first byte of an input picks the
// settings (printer type, underline, laser data, rounding, adjustments); the
// rest is the layout.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <span>
#include <string>

#include "print/layout_interpreter.h"

namespace {

// A form of 40 fields of every kind, some wider than any line.
std::optional<orvika::FieldValue> fake_field(int f) {
  if (f >= 40) return std::nullopt;
  orvika::FieldValue v;
  v.kind = f % 10;
  v.width = f * 7;
  v.text = std::string(static_cast<size_t>(f), static_cast<char>('A' + f % 26));
  v.number = f % 2 ? -2147483647 - 1 : f * 123457;
  return v;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const uint8_t flags = data[0];
  std::span<const uint8_t> layout(data + 1, size - 1);

  orvika::LineBuffer line;
  int polls = 0;
  int cancel_after = -1;
  bool cancelled = false;
  size_t sent = 0;
  orvika::LayoutCallbacks cb;
  cb.send = [&](uint8_t) {
    if (cancelled) std::abort();
    ++sent;
  };
  cb.cancelled = [&] {
    cancelled = cancel_after >= 0 && ++polls > cancel_after;
    return cancelled;
  };
  cb.field = fake_field;
  cb.named_value = [](std::string_view name, const std::function<int()>&) {
    return std::string(name) + std::string(name);
  };
  cb.overlay = [](std::string_view name) {
    if (name.size() > orvika::kMaxLayoutName) std::abort();
  };
  orvika::LayoutInterpreter interp(line, cb);

  orvika::PrintSettings s;
  s.printer_type = static_cast<char>('1' + flags % 6);
  s.underline = flags & 0x08;
  s.laser_data = flags & 0x10;
  s.whole_dollars = flags & 0x20;
  s.hadj = flags & 0x40 ? -300 : 5;
  s.vadj = flags & 0x80 ? -3 : 2;
  s.setup = "\x1b@\r";
  const orvika::PrinterCommandTable commands = orvika::build_printer_commands(s.printer_type);

  for (int mode = 1; mode <= 4; ++mode) {
    s.mode = mode;
    // Each layout begins in its own section, as a real one does.
    for (int pass = 0; pass < 2; ++pass) {
      polls = 0;
      cancelled = false;
      cancel_after = pass == 0 ? -1 : static_cast<int>(layout.size() / 2);
      int r = interp.run(layout, s, commands);
      if (r != orvika::kLayoutDone && r != orvika::kLayoutCancelled) std::abort();
      if ((r == orvika::kLayoutCancelled) != cancelled) std::abort();
      if (line.column() < 0 || line.column() > orvika::LineBuffer::kSize) std::abort();
      if (line.end() < 0 || line.end() > orvika::LineBuffer::kSize) std::abort();
      if (line.controls() < 0 || line.controls() > orvika::LineBuffer::kSize) std::abort();
    }
  }
  (void)sent;
  return 0;
}
