// The printer command table, chosen by the printer type, and the laser
// printer's strings.
//
// 13 commands of three places each; a blank place sends nothing. Types '5'
// (laser) and '6' have no commands: the laser printer is driven by the
// strings below instead.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace orvika {

inline constexpr int kPrinterCommands = 13;
using PrinterCommand = std::array<uint8_t, 3>;
using PrinterCommandTable = std::array<PrinterCommand, kPrinterCommands>;

PrinterCommandTable build_printer_commands(char printer_type);

// Portrait, 6 lines per inch, 66-line page without top margin or
// perforation skip, line ends as received, cursor to row 0 column 0.
inline constexpr std::string_view kLaserPageStart = "\x1b&l0O\x1b&l8c66p0e66f0L\x1b&k0G\x1b&a0r0C";
// Roman-8, fixed pitch 10 cpi, 12 point, upright, medium, typeface 3, home.
inline constexpr std::string_view kLaserPageEnd = "\x1b(8U\x1b(s0p10h12v0s0b3T\x1b&a0r0C";
inline constexpr std::string_view kLaserUnderlineOn = "\x1b&dD";
inline constexpr std::string_view kLaserUnderlineOff = "\x1b&d@";

}  // namespace orvika
