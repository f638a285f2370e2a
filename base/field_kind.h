// The field kinds: one vocabulary for the compiler, the screen, the
// computation and the print. Header-only and standard library only, since
// the form-data compiler builds before the program's libraries.
#pragma once

#include <cstdint>

namespace orvika {

// Field kinds, the low four bits of a kind byte.
enum FieldKind : uint8_t {
  kKindA = 0,  // text
  kKindB = 1,  // one character
  kKindY = 2,  // yes/no
  kKindI = 3,  // 16-bit number
  kKindN = 4,  // 32-bit number
  kKindDollar = 5,
  kKindPercent = 6,
  kKindZ = 7,
  kKindRate = 8,  // "@"
  kKindX = 9,     // whole amount
};
inline constexpr uint8_t kKindBright = 0x40;
inline constexpr uint8_t kKindProtected = 0x80;
constexpr int kind_of(uint8_t kind_byte) { return kind_byte & 0x0f; }

// The letters of the kinds in a screen definition, kind 0 first.
inline constexpr char kKindLetters[] = "ABYIN$%Z@X";

// The kind a screen definition's letter names; text for any other letter.
constexpr uint8_t kind_from_letter(int letter) {
  for (uint8_t k = 0; k < 10; ++k)
    if (kKindLetters[k] == letter) return k;
  return kKindA;
}

// The letter of a kind byte's kind: "A".."@" for kinds 0..8, "X" for 9..15.
constexpr char field_kind_letter(uint8_t kind_byte) {
  const int kind = kind_of(kind_byte);
  return kind <= kKindRate ? kKindLetters[kind] : 'X';
}

// The kind of a kind byte as the letters read it: kinds 9..15 are X.
constexpr FieldKind field_kind(uint8_t kind_byte) {
  const int kind = kind_of(kind_byte);
  return kind <= kKindRate ? static_cast<FieldKind>(kind) : kKindX;
}

// An amount kind: dollars, Z amounts and whole amounts, which print with
// thousands separators.
constexpr bool is_amount_kind(int kind) {
  return kind == kKindDollar || kind == kKindZ || kind == kKindX;
}

}  // namespace orvika
