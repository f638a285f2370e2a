// The facts of the print layout language that both its compiler and its
// reader hold: the control codes, the printer commands, the named values
// with their widest texts, and the limits. One table, so that the two cannot
// drift apart.
#pragma once

#include <cstdint>
#include <iterator>
#include <string_view>

namespace orvika {

// Bytes below kFirstControl are printed text; the rest are control codes.
namespace layout_code {
inline constexpr uint8_t kFirstControl = 220;
inline constexpr uint8_t kCarriageReturn = 220;
inline constexpr uint8_t kLineEnd = 221;
inline constexpr uint8_t kTab = 223;    // column
inline constexpr uint8_t kField = 225;  // field number
inline constexpr uint8_t kFieldAlso = 243;
inline constexpr uint8_t kCheck = 226;      // field number, blank, character
inline constexpr uint8_t kNamed = 227;      // name "*"
inline constexpr uint8_t kPageStart = 228;  // page digit
inline constexpr uint8_t kFirstCommand = 229;
inline constexpr uint8_t kLastCommand = 237;
inline constexpr uint8_t kUnderlineOn = 238;
inline constexpr uint8_t kUnderlineOff = 239;
inline constexpr uint8_t kPageEnd = 240;
inline constexpr uint8_t kReset = 241;
inline constexpr uint8_t kRepeat = 242;   // character, count less one
inline constexpr uint8_t kOverlay = 244;  // name "*"
inline constexpr uint8_t kNothing = 255;

// The codes sent to the printer as they are.
constexpr bool sent_as_is(int code) {
  return code == 222 || code == 224 || (code >= 245 && code <= 254);
}
}  // namespace layout_code

// A name (of a named value or an overlay) ends at its "*" within this many bytes.
inline constexpr int kMaxLayoutName = 89;
// The positions of the printed line, and the columns modes 1 and 2 print.
inline constexpr int kLayoutLineSize = 199;
inline constexpr int kLayoutColumns = 80;

// The printer commands a layout may run, by what they do on the usual
// dot-matrix printer: code, and the printer command table's entry it runs.
struct LayoutCommand {
  std::string_view name;
  uint8_t code;
  int command;
};
inline constexpr LayoutCommand kLayoutCommands[] = {
    {"condensed", 229, 0},         {"condensed_off", 230, 1}, {"double_strike", 231, 6},
    {"double_strike_off", 232, 7}, {"subscript", 233, 4},     {"script_off", 234, 5},
    {"superscript", 235, 11},      {"six_lpi", 236, 8},       {"close_lines", 237, 9},
};
static_assert(std::size(kLayoutCommands) ==
              layout_code::kLastCommand - layout_code::kFirstCommand + 1);

// The printer command table's entry that control code `code` runs
// (kFirstCommand to kLastCommand).
constexpr int layout_command_of(uint8_t code) {
  return kLayoutCommands[code - layout_code::kFirstCommand].command;
}

// The named values and the widest text of each (fields of their forms,
// fixed texts). A width of 0: a table name (sales sheet rows, partnership
// rows), which prints whole lines itself and takes no room on the line.
struct LayoutNamedValue {
  std::string_view name;
  int width;
};
inline constexpr int kLayoutAmountText = 11;  // an amount in 10 characters and its separator
inline constexpr LayoutNamedValue kLayoutNamedValues[] = {
    {"NAME", 52},
    {"YNAME", 46},
    {"SNAME", 46},
    {"CITY", 42},
    {"CTY", 25},
    {"STATE", 2},
    {"ZIP", 10},
    {"ADDR", 35},
    {"SSN", 11},
    {"SS2", 11},
    {"C1", 46},
    {"C2", 11},
    {"EIC", 2},
    {"NEI", 3},
    {"EICHLD", 15},
    {"SUPP", 34},
    {"C0", 4},
    {"S0", 3},
    {"Z1", 15},
    {"A1", 25},
    {"A2", kLayoutAmountText},
    {"A3", 25},
    {"A4", kLayoutAmountText},
    {"B1", 30},
    {"B2", kLayoutAmountText},
    {"B3", 30},
    {"B4", 30},
    {"B5", 30},
    {"B6", 30},
    {"B7", 30},
    {"B8", kLayoutAmountText},
    {"B9", 30},
    {"C3", kLayoutAmountText},
    {"F1", kLayoutAmountText},
    {"D1A", 0},
    {"D1B", 0},
    {"D1C", 0},
    {"D2A", 0},
    {"D2B", 0},
    {"D2C", 0},
    {"D1S", 0},
    {"D1L", 0},
    {"E2A", 0},
    {"E2B", 0},
    {"E2C", 0},
    {"E2D", 0},
    {"E2E", 0},
    {"E2a", 0},
    {"E2b", 0},
    {"E2c", 0},
    {"E2d", 0},
    {"E2e", 0},
    {"P1", 1},
    {"P2", 11},
    {"P3", 30},
    {"P4", 30},
    {"P5", 20},
    {"P6", 10},
    {"P7", 11},
    {"P8", 2},
    {"P9", 30},
    {"K4", kLayoutAmountText},
    {"K6", kLayoutAmountText},
};

}  // namespace orvika
