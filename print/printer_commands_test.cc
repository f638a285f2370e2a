/*
 * Compares whole three-byte entries, so a place that must stay blank is checked as strictly as a
 * command byte.
 */
#include "print/printer_commands.h"

#include <gtest/gtest.h>

namespace orvika {
namespace {

TEST(PrinterCommandsTest, TypesDifferOnlyWhereTheyShould) {
  const PrinterCommandTable one = build_printer_commands('1');
  const PrinterCommandTable two = build_printer_commands('2');
  const PrinterCommandTable three = build_printer_commands('3');
  EXPECT_EQ(one[9], (PrinterCommand{27, '3', 18}));
  EXPECT_EQ(two[9], (PrinterCommand{27, '3', 15}));
  EXPECT_EQ(one[10], (PrinterCommand{27, '@', ' '}));
  EXPECT_EQ(three[10], (PrinterCommand{27, '4', ' '}));
  EXPECT_EQ(one[4], (PrinterCommand{27, 'S', 1}));
  EXPECT_EQ(one[11], (PrinterCommand{27, 'S', 0}));
  EXPECT_EQ(one[12], (PrinterCommand{' ', ' ', ' '}));
  // Entry 9 is left out because it holds 18 for type '1' and 15 for type '2'. The loop shows that
  // the two tables agree everywhere else.
  for (int n = 0; n < kPrinterCommands; ++n) {
    if (n == 9) continue;
    EXPECT_EQ(one[n], two[n]) << n;
  }
}

// Both types leave the builder before an entry is set, so all 13 entries must still be blanks.
TEST(PrinterCommandsTest, LaserAndTypeSixHaveNoCommands) {
  for (char type : {'5', '6'}) {
    for (const PrinterCommand& c : build_printer_commands(type)) {
      EXPECT_EQ(c, (PrinterCommand{' ', ' ', ' '})) << type;
    }
  }
}

}  // namespace
}  // namespace orvika
