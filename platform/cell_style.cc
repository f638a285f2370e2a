/*
 * Turns PC attribute bytes into curses colour pairs and video attributes, then evens out the
 * styles along a row. The pair number is computed one way and taken apart the other, so both
 * directions must change together.
 */
#include "platform/cell_style.h"

#include <array>
#include <cstddef>

namespace orvika {
namespace {

constexpr std::array<int, 8> kCursesColour = {0, 4, 2, 6, 1, 5, 3, 7};

// How light each PC colour looks, darkest first, for the monochrome mapping.
constexpr std::array<int, 8> kLightness = {0, 1, 4, 5, 2, 3, 6, 7};

int columns(ColourMode mode) { return mode == ColourMode::kColour16 ? 16 : 8; }

}  // namespace

// The mask keeps the index inside the table: 9 is looked up as 1 and gives 4.
int curses_colour(int pc_colour) { return kCursesColour[static_cast<size_t>(pc_colour & 7)]; }

int pair_count(ColourMode mode) {
  switch (mode) {
    case ColourMode::kMono:
      return 0;
    case ColourMode::kColour8:
      return 64;
    case ColourMode::kColour16:
      return 128;
  }
  return 0;
}

// pair = (bg ^ 7) * n + fg: the xor puts black on light grey at 0.
PairColours pair_colours(int pair, ColourMode mode) {
  // 0x1F in 16 colours has foreground 7 + 8 = 15 and background 4, so its pair is (4 ^ 7) * 16 +
  // 15 = 63; here 63 splits back into 15 and 3 ^ 7 = 4.
  const int n = columns(mode);
  return {pair % n, (pair / n) ^ 7};
}

CellStyle cell_style(uint8_t attr, ColourMode mode) {
  const int fg = attr & 7;
  const bool bright = (attr & 8) != 0;
  const int bg = (attr >> 4) & 7;
  CellStyle s;
  s.blink = (attr & 0x80) != 0;
  if (mode == ColourMode::kMono) {
    const int fg_light = kLightness[static_cast<size_t>(fg)] + (bright ? 8 : 0);
    const int bg_light = kLightness[static_cast<size_t>(bg)];
    // Strictly lighter, so black on black (0 against 0) is not reversed.
    s.reverse = bg_light > fg_light;
    s.bold = bright;
    s.underline = bg == 0 && fg == 1;
    return s;
  }
  int cfg = curses_colour(fg);
  if (bright) {
    if (mode == ColourMode::kColour16) {
      cfg += 8;
    } else {
      s.bold = true;
    }
  }
  s.pair = (curses_colour(bg) ^ 7) * columns(mode) + cfg;
  return s;
}

bool shows_background_only(uint8_t ch) { return ch == ' ' || ch == 0 || ch == 0xFF; }

std::array<CellStyle, kScreenCols> row_styles(const Cell* row, ColourMode mode) {
  std::array<CellStyle, kScreenCols> own;
  for (size_t c = 0; c < own.size(); ++c) own[c] = cell_style(row[c].attr, mode);
  if (mode == ColourMode::kMono) return own;
  const auto bg = [mode](const CellStyle& s) { return pair_colours(s.pair, mode).bg; };
  // The style of the first cell after each one that is not blank.
  std::array<CellStyle, kScreenCols> next_solid = own;
  // Runs right to left because each entry builds on the one after it; the last cell has no
  // successor and keeps its own style.
  for (size_t c = own.size() - 1; c-- > 0;)
    next_solid[c] = shows_background_only(row[c + 1].ch) ? next_solid[c + 1] : own[c + 1];
  std::array<CellStyle, kScreenCols> styles = own;
  for (size_t c = 0; c < own.size(); ++c) {
    if (!shows_background_only(row[c].ch)) continue;
    // Compares with the style already chosen on the left, so one style carries through a whole run
    // of blanks.
    if (c > 0 && bg(styles[c - 1]) == bg(own[c])) {
      styles[c] = styles[c - 1];
    } else if (bg(next_solid[c]) == bg(own[c])) {
      styles[c] = next_solid[c];
    }
  }
  return styles;
}

}  // namespace orvika
