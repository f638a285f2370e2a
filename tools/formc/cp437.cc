/*
 * Brings source text to screen bytes in two steps: UTF-8 is first decoded to code points, then
 * each code point is looked up on its own. Both steps answer nullopt instead of putting in a
 * substitute, so the caller can refuse the text and name the character.
 */
#include "tools/formc/cp437.h"

#include <array>
#include <cstdio>
#include <utility>

namespace orvika::formc {

namespace {

// Allowed characters above ASCII and their CP437 bytes. 0xFF is left out: it
// ends a text in the definition files.
constexpr std::array<std::pair<char32_t, uint8_t>, 62> kTable = {{
    {U'─', 0xC4}, {U'│', 0xB3}, {U'┌', 0xDA}, {U'┐', 0xBF}, {U'└', 0xC0}, {U'┘', 0xD9},
    {U'├', 0xC3}, {U'┤', 0xB4}, {U'┬', 0xC2}, {U'┴', 0xC1}, {U'┼', 0xC5}, {U'═', 0xCD},
    {U'║', 0xBA}, {U'╔', 0xC9}, {U'╗', 0xBB}, {U'╚', 0xC8}, {U'╝', 0xBC}, {U'╠', 0xCC},
    {U'╣', 0xB9}, {U'╦', 0xCB}, {U'╩', 0xCA}, {U'╬', 0xCE}, {U'╒', 0xD5}, {U'╕', 0xB8},
    {U'╘', 0xD4}, {U'╛', 0xBE}, {U'╞', 0xC6}, {U'╡', 0xB5}, {U'╤', 0xD1}, {U'╧', 0xCF},
    {U'╪', 0xD8}, {U'╓', 0xD6}, {U'╖', 0xB7}, {U'╙', 0xD3}, {U'╜', 0xBD}, {U'╟', 0xC7},
    {U'╢', 0xB6}, {U'╥', 0xD2}, {U'╨', 0xD0}, {U'╫', 0xD7}, {U'░', 0xB0}, {U'▒', 0xB1},
    {U'▓', 0xB2}, {U'█', 0xDB}, {U'▀', 0xDF}, {U'▄', 0xDC}, {U'▌', 0xDD}, {U'▐', 0xDE},
    {U'■', 0xFE}, {U'→', 0x1A}, {U'←', 0x1B}, {U'↑', 0x18}, {U'↓', 0x19}, {U'►', 0x10},
    {U'◄', 0x11}, {U'▲', 0x1E}, {U'▼', 0x1F}, {U'•', 0x07}, {U'·', 0xFA}, {U'°', 0xF8},
    {U'±', 0xF1}, {U'½', 0xAB},
}};

}  // namespace

std::optional<std::u32string> decode_utf8(std::string_view text) {
  std::u32string out;
  size_t i = 0;
  while (i < text.size()) {
    // The high bits of the first byte tell how many bytes follow, and its low bits start the
    // value. For E2 94 80 the value grows from 2 to 0x94 to 0x2500, six bits at a time.
    const auto b = static_cast<unsigned char>(text[i]);
    int extra = 0;
    char32_t c = 0;
    if (b < 0x80) {
      c = b;
    } else if ((b & 0xE0) == 0xC0) {
      extra = 1;
      c = b & 0x1F;
    } else if ((b & 0xF0) == 0xE0) {
      extra = 2;
      c = b & 0x0F;
    } else if ((b & 0xF8) == 0xF0) {
      extra = 3;
      c = b & 0x07;
    } else {
      return std::nullopt;
    }
    // i + extra is the index of the last byte of the sequence; a text that ends before it is
    // refused, so the loop below stays inside the text.
    if (i + static_cast<size_t>(extra) >= text.size() && extra > 0) return std::nullopt;
    for (int k = 1; k <= extra; ++k) {
      const auto n = static_cast<unsigned char>(text[i + static_cast<size_t>(k)]);
      if ((n & 0xC0) != 0x80) return std::nullopt;
      c = (c << 6) | (n & 0x3F);
    }
    out.push_back(c);
    i += static_cast<size_t>(extra) + 1;
  }
  return out;
}

std::optional<uint8_t> to_cp437(char32_t c) {
  // Control characters and 0x7F fall through to the table, which has no entry for them. Bytes
  // below 0x20 come out only for symbols such as the arrows.
  if (c >= 0x20 && c < 0x7F) return static_cast<uint8_t>(c);
  for (const auto& [code, byte] : kTable) {
    if (code == c) return byte;
  }
  return std::nullopt;
}

std::string code_point_name(char32_t c) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "U+%04X", static_cast<unsigned>(c));
  return buf;
}

}  // namespace orvika::formc
