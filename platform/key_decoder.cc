#include "platform/key_decoder.h"

#include <curses.h>

#include "platform/cp437.h"
#include "platform/terminal.h"

namespace orvika {

DecodedKeys KeyDecoder::feed(CursesInput in) {
  DecodedKeys out;
  // A resize is the terminal's business; it neither ends nor starts an Esc.
  if (in.kind == CursesInput::Kind::kKey && in.value == KEY_RESIZE) return out;

  if (after_esc_) {
    after_esc_ = false;
    if (in.kind == CursesInput::Kind::kChar && in.value >= '0' && in.value <= '9') {
      out.push(in.value == '0' ? key::kF10 : key::F(in.value - '0'));
      return out;
    }
    out.push(key::kEsc);
    if (in.kind == CursesInput::Kind::kTimeout) return out;
  }

  int code = 0;
  switch (in.kind) {
    case CursesInput::Kind::kTimeout:
      return out;
    case CursesInput::Kind::kKey:
      code = map_key(in.value);
      break;
    case CursesInput::Kind::kChar:
      if (in.value == key::kEsc) {
        after_esc_ = true;
        return out;
      }
      code = map_char(in.value);
      break;
  }
  if (code != 0) out.push(code);
  return out;
}

int KeyDecoder::map_key(int k) const {
  if (k >= KEY_F(1) && k <= KEY_F(10)) return key::F(k - KEY_F(0));
  if (ctrl_end_key_ != 0 && k == ctrl_end_key_) return key::kCtrlEnd;
  switch (k) {
    case KEY_BTAB:
      return key::kShiftTab;
    case KEY_HOME:
    case KEY_A1:
    case KEY_FIND:
      return key::kHome;
    case KEY_UP:
      return key::kUp;
    case KEY_PPAGE:
    case KEY_A3:
      return key::kPgUp;
    case KEY_LEFT:
      return key::kLeft;
    case KEY_RIGHT:
      return key::kRight;
    case KEY_END:
    case KEY_C1:
    case KEY_SELECT:
      return key::kEnd;
    case KEY_DOWN:
      return key::kDown;
    case KEY_NPAGE:
    case KEY_C3:
      return key::kPgDn;
    case KEY_IC:
      return key::kIns;
    case KEY_DC:
      return key::kDel;
    case KEY_BACKSPACE:
      return key::kBackspace;
    case KEY_ENTER:
      return key::kEnter;
    default:
      return 0;
  }
}

int KeyDecoder::map_char(int ch) {
  if (ch == 8 || ch == 127) return key::kBackspace;
  if (ch == 10 || ch == 13) return key::kEnter;
  if (ch > 0 && ch < 127) return ch;  // ASCII and the control keys
  if (ch < 0) return 0;
  // Typed characters beyond ASCII count only where code page 437 has them;
  // its glyphs for the control range would read as control keys, so not those.
  auto byte = cp437_from_unicode(static_cast<char32_t>(ch));
  if (byte && *byte >= 0x80) return *byte;
  return 0;
}

}  // namespace orvika
