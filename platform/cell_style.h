// How a PC attribute byte (background * 16 + foreground, bit 3 bright,
// bit 7 blink) looks on a curses terminal: a colour pair plus video
// attributes, or video attributes alone on a monochrome terminal.
#pragma once

#include <array>
#include <cstdint>

#include "platform/terminal.h"

namespace orvika {

enum class ColourMode {
  kMono,      // no colours (or NO_COLOR): reverse, bold, underline
  kColour8,   // 8 colours: bright foreground shown bold
  kColour16,  // 16 colours: bright foreground in its bright colour
};

struct CellStyle {
  int pair = 0;  // colour pair; 0 in monochrome
  bool bold = false;
  bool reverse = false;
  bool underline = false;
  bool blink = false;
  bool operator==(const CellStyle&) const = default;
};

// curses colour number of a PC colour 0..7 (PC 1 is blue, curses 1 is red).
int curses_colour(int pc_colour);

// Pairs a mode needs, numbered from 0. Black on light grey, the field being
// typed in, is pair 0: curses ends every refresh in pair 0, so a typed
// character costs no colour change before it and no reset after it.
int pair_count(ColourMode mode);

// Foreground and background curses colours of a pair.
struct PairColours {
  int fg = 7;
  int bg = 0;
};
PairColours pair_colours(int pair, ColourMode mode);

CellStyle cell_style(uint8_t attr, ColourMode mode);

// Whether a cell of this character shows only its background: its
// foreground (and so its pair's foreground, bold, blink) can be anyone's.
bool shows_background_only(uint8_t ch);

// The styles a row of cells is drawn with. On colours a blank takes the
// style of a neighbour of its background, so that no colour change comes
// between them: its left neighbour's, or, when that one's background
// differs (or at the row's start), that of the first cell after it that
// is not blank. A cell's style depends on the whole row, never on the part
// that is redrawn.
std::array<CellStyle, kScreenCols> row_styles(const Cell* row, ColourMode mode);

}  // namespace orvika
