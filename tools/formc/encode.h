// Screen definitions as the loader reads them (SCREENS.S90 holds the system
// screen at position 0; ZEPTA.S90 starts with 52 little-endian uint32 screen
// offsets, the first for form type 1, the 52nd unused, 0 = form not present).
//
// A definition is a sequence of items, ended by "~":
//   "-" p                       page marker
//   row col flag "T" chars 255  text; flag nonzero = bright
//   row col flag kind y w s     field; flag "1" = bright, y "Y" = protected,
//     [label 255 | 255]         s = supporting form type (255: none, no label)
#pragma once

#include <string>
#include <vector>

#include "base/data_limits.h"
#include "tools/formc/source.h"

namespace orvika::formc {

inline constexpr int kOffsetEntries = limits::kFormTypes;

std::string encode_screen(const ScreenSrc& s);

struct ZeptaScreen {
  std::vector<int> types;  // form types that use this definition
  std::string bytes;
};

std::string zepta_file(const std::vector<ZeptaScreen>& screens);

}  // namespace orvika::formc
