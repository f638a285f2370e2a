/*
 * Checks the code page 437 tables in both directions, and the fallback for terminals without
 * Unicode. A few fixed glyphs cover the control range and both halves; the upper half is also
 * compared with iconv, and a round trip ties the reverse map to the forward one.
 */
#include "platform/cp437.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <cstring>

namespace orvika {
namespace {

TEST(Cp437Test, KnownGlyphs) {
  const struct {
    uint8_t byte;
    char32_t ch;
  } cases[] = {
      {0x00, U' '},   {0x01, 0x263A}, {0x0F, 0x263C}, {0x1F, 0x25BC}, {0x41, U'A'},
      {0x7F, 0x2302}, {0x80, 0x00C7}, {0xB3, 0x2502}, {0xC9, 0x2554}, {0xCD, 0x2550},
      {0xE1, 0x00DF}, {0xFA, 0x00B7}, {0xFF, 0x00A0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(cp437_to_unicode(c.byte), c.ch) << "byte " << int{c.byte};
  }
}

// The upper half must agree with the system's own conversion table.
TEST(Cp437Test, UpperHalfMatchesIconv) {
  iconv_t cd = iconv_open("UTF-32LE", "CP437");
  // iconv_open reports failure as -1 cast to its handle type, not as null; a system without this
  // conversion skips the test.
  if (cd == reinterpret_cast<iconv_t>(-1)) GTEST_SKIP() << "no CP437 conversion here";
  for (int b = 0x80; b <= 0xFF; ++b) {
    char in[1] = {static_cast<char>(b)};
    unsigned char out[4] = {};
    char* inp = in;
    char* outp = reinterpret_cast<char*>(out);
    size_t in_left = 1;
    size_t out_left = sizeof out;
    ASSERT_NE(iconv(cd, &inp, &in_left, &outp, &out_left), static_cast<size_t>(-1));
    // Naming the byte order keeps a byte order mark out of the output. Three bytes are enough, as
    // Unicode ends at 0x10FFFF.
    const char32_t expected = static_cast<char32_t>(out[0] | out[1] << 8 | out[2] << 16);
    EXPECT_EQ(cp437_to_unicode(static_cast<uint8_t>(b)), expected) << "byte " << b;
  }
  iconv_close(cd);
}

TEST(Cp437Test, ReverseMapRoundTrips) {
  // Starts at 1 because byte 0 shows as a blank, which maps back to 0x20. Passing for all 255
  // bytes also proves that no two of them share a character.
  for (int b = 1; b <= 0xFF; ++b) {
    const auto back = cp437_from_unicode(cp437_to_unicode(static_cast<uint8_t>(b)));
    ASSERT_TRUE(back.has_value()) << "byte " << b;
    EXPECT_EQ(*back, b);
  }
  EXPECT_FALSE(cp437_from_unicode(0).has_value());
  EXPECT_FALSE(cp437_from_unicode(0x4E00).has_value());
  EXPECT_FALSE(cp437_from_unicode(0x1F600).has_value());
  // The low 16 bits of 0x12554 are 0x2554, so a lookup that cut the character to 16 bits would
  // wrongly find byte 0xC9.
  EXPECT_FALSE(cp437_from_unicode(0x12554).has_value());  // not confused with 0x2554
}

TEST(Cp437Test, AsciiFallback) {
  const struct {
    uint8_t byte;
    char ch;
    bool line;
  } cases[] = {
      {'A', 'A', false}, {0x00, ' ', false}, {0xC9, 'l', true},  {0xBC, 'j', true},
      {0xC4, 'q', true}, {0xBA, 'x', true},  {0xCE, 'n', true},  {0xDB, '0', true},
      {0x18, '-', true}, {0xE9, '?', false}, {0x7F, '?', false},
  };
  for (const auto& c : cases) {
    const AsciiGlyph g = cp437_to_ascii(c.byte);
    // When line is true, ch is a letter of the line-drawing set and not text: 0xC9 gives 'l', its
    // upper left corner.
    EXPECT_EQ(g.ch, c.ch) << "byte " << int{c.byte};
    EXPECT_EQ(g.line_drawing, c.line) << "byte " << int{c.byte};
  }
}

}  // namespace
}  // namespace orvika
