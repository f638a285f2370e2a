// Code page 437, the character set of the screen definition files, and its
// Unicode equivalents. The control range 0x01..0x1F and 0x7F show their PC
// glyphs (smileys, arrows, the house), as the PC screen does.
#pragma once

#include <cstdint>
#include <optional>

namespace orvika {

// The character a cell with this byte shows. 0x00 shows as a blank.
char32_t cp437_to_unicode(uint8_t byte);

// The byte that shows this character, if any. Never yields 0x00.
std::optional<uint8_t> cp437_from_unicode(char32_t ch);

// For terminals without Unicode: either a plain ASCII character, or the
// letter of the VT100 line-drawing set (as terminfo's acsc names them) that
// looks closest. Bytes with no sensible look-alike give '?'.
struct AsciiGlyph {
  char ch = '?';
  bool line_drawing = false;
};
AsciiGlyph cp437_to_ascii(uint8_t byte);

}  // namespace orvika
