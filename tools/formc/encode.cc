/*
 * Writes screens as flat bytes, in the page, text and field order of the source, and joins the
 * form screens behind a table of offsets.
 */
#include "tools/formc/encode.h"

#include <cstdint>

namespace orvika::formc {

namespace {

void put_u32(std::string* out, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i)
    (*out)[at + static_cast<size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

}  // namespace

std::string encode_screen(const ScreenSrc& s) {
  std::string out;
  auto byte = [&](int b) { out.push_back(static_cast<char>(b)); };
  for (const auto& page : s.pages) {
    byte('-');
    byte(page.number);
    for (const auto& t : page.texts) {
      byte(t.row);
      byte(t.col);
      byte(t.bright ? 1 : 0);
      byte('T');
      out += t.bytes;
      byte(255);
    }
    for (const auto& f : page.fields) {
      byte(f.row);
      byte(f.col);
      // The flag is a character here, while a text has the number 1 or 0.
      byte(f.bright ? '1' : '0');
      byte(f.kind);
      byte(f.protect ? 'Y' : 'N');
      byte(f.width);
      byte(f.supp);
      // An empty label still gets its end byte.
      if (f.supp != kNoSupport) {
        out += f.label;
        byte(255);
      }
    }
  }
  byte('~');
  return out;
}

std::string zepta_file(const std::vector<ZeptaScreen>& screens) {
  std::string out(4 * kOffsetEntries, '\0');
  for (const auto& screen : screens) {
    // Taken before the bytes are added and counted from the file start, so the first screen is at
    // 208.
    const auto offset = static_cast<uint32_t>(out.size());
    for (int t : screen.types) {
      if (t >= 1 && t <= kOffsetEntries - 1) put_u32(&out, 4 * static_cast<size_t>(t - 1), offset);
    }
    out += screen.bytes;
  }
  return out;
}

}  // namespace orvika::formc
