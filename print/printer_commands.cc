/*
 * Starts from an all-blank table, which types '5' and '6' get unchanged. The others get entries 0
 * to 11; only 9 and 10 depend on the type, and entry 12 stays blank.
 */
#include "print/printer_commands.h"

namespace orvika {

PrinterCommandTable build_printer_commands(char printer_type) {
  constexpr uint8_t kEsc = 27;
  constexpr uint8_t b = ' ';  // no byte in this place
  PrinterCommandTable t;
  for (PrinterCommand& c : t) c = {b, b, b};
  if (printer_type == '5' || printer_type == '6') return t;
  t[0] = {15, b, b};
  t[1] = {18, b, b};
  t[2] = {kEsc, '-', '1'};
  t[3] = {kEsc, '-', '0'};
  t[4] = {kEsc, 'S', 1};
  t[5] = {kEsc, 'T', b};
  t[6] = {kEsc, 'G', b};
  t[7] = {kEsc, 'H', b};
  t[8] = {kEsc, '2', b};
  // The third byte is the number itself, not a digit character as in entries 2 and 3.
  t[9] = {kEsc, '3', printer_type == '2' ? uint8_t{15} : uint8_t{18}};
  t[10] = printer_type == '3' ? PrinterCommand{kEsc, '4', b} : PrinterCommand{kEsc, '@', b};
  t[11] = {kEsc, 'S', 0};
  return t;
}

}  // namespace orvika
