#include "compute/copy_regions.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace orvika {

namespace {

constexpr CopyArray kScheduleC[] = {{30, 4, 5}, {50, 1, 5}};
constexpr CopyArray kLongTermSheet[] = {{1732, 4, 6}, {1756, 4, 6}, {1780, 4, 6}, {1804, 4, 6}};
constexpr CopyArray kShortTermSheet[] = {{1636, 4, 6}, {1660, 4, 6}, {1684, 4, 6}, {1708, 4, 6}};
constexpr CopyArray kScheduleE[] = {{56, 2, 5},  {66, 4, 5},  {86, 4, 5},  {106, 4, 5}, {126, 4, 5},
                                    {146, 4, 5}, {166, 4, 5}, {186, 4, 5}, {206, 4, 5}};
constexpr CopyArray kScheduleSE[] = {{226, 1, 2}, {228, 4, 2}};
constexpr CopyArray kF8814[] = {{710, 4, 5}, {730, 4, 5}};
constexpr CopyArray kW2[] = {{750, 1, 25},  {775, 1, 25},  {800, 4, 25},
                             {900, 4, 25},  {1000, 4, 25}, {1100, 4, 25},
                             {1200, 4, 25}, {1300, 4, 25}, {1400, 4, 25}};
constexpr CopyArray kW2P[] = {{1500, 1, 5}, {1505, 1, 5}, {1510, 4, 5},
                              {1530, 4, 5}, {1550, 4, 5}, {1570, 4, 5}};
constexpr CopyArray kW2G[] = {{1590, 4, 3}, {1602, 4, 3}, {1614, 4, 3}};
constexpr CopyArray kPartnerships[] = {{1828, 2, 5}, {1838, 4, 5}, {1858, 4, 5}, {1878, 4, 5},
                                       {1898, 4, 5}, {1918, 4, 5}, {1938, 4, 5}, {1958, 4, 5}};

uint8_t* element(CopySummary& summary, const CopyArray& a, int index) {
  return summary.bytes.data() + a.offset + a.size * index;
}

}  // namespace

std::span<const CopyArray> copy_arrays(int t) {
  switch (t) {
    case 5:
      return kScheduleC;
    case 7:
      return kLongTermSheet;
    case 8:
      return kShortTermSheet;
    case 9:
      return kScheduleE;
    case 14:
      return kScheduleSE;
    case 35:
      return kF8814;
    case 43:
      return kW2;
    case 44:
      return kW2P;
    case 45:
      return kW2G;
    case 46:
      return kPartnerships;
    default:
      return {};
  }
}

void blank_copy_elements(CopySummary& summary, int t, int copies) {
  for (const CopyArray& a : copy_arrays(t)) {
    const int n = std::clamp(copies, 0, static_cast<int>(a.count));
    // Codes are kept as characters, so their blank is a space.
    std::memset(element(summary, a, 0), a.size == 1 ? ' ' : 0, static_cast<size_t>(n * a.size));
  }
}

void move_copies_down(CopySummary& summary, int t, int copy, int copies) {
  for (const CopyArray& a : copy_arrays(t)) {
    const int last = std::min(copies, static_cast<int>(a.count));
    for (int c = copy + 1; c <= last; ++c) {
      if (c < 2) continue;
      std::memcpy(element(summary, a, c - 2), element(summary, a, c - 1), a.size);
    }
  }
}

}  // namespace orvika
