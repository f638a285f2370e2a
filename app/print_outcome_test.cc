// What the user sees when a print from the screens ends: a failure stays
// reported until a key, in words that say what happened; a print that works
// says where it went; leaving the print options changes nothing.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "app/test_rig.h"
#include "platform/host_printer.h"
#include "platform/system_clock.h"

namespace orvika {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

constexpr int kAnyKey = 'x';

// A new return in the editor, then F7: the print options.
void to_print_options(TestRig& rig) { rig.terminal.keys({kAnyKey, '1', key::kEnter, key::F(7)}); }

// The print options' port field, from the first field, set to digit.
void choose_port(TestRig& rig, int digit) {
  for (int i = 0; i < 9; ++i) rig.terminal.keys({key::kTab});
  rig.terminal.keys({digit});
}

// The text of rows from..to from column 26, each row's trailing blanks
// dropped, joined by blanks.
std::string rows_text(const TestRig& rig, int from, int to) {
  std::string text;
  for (int r = from; r <= to; ++r) {
    std::string row = rig.row(r).substr(25);
    row.erase(row.find_last_not_of(' ') + 1);
    if (row.empty()) continue;
    text += (text.empty() ? "" : " ") + row;
  }
  return text;
}

// A print that fails stays on the screen, whole, until a key, in the words
// of what happened; a port that cannot be opened is "not ready".
TEST(PrintOutcomeTest, AFailedPrintStaysReportedUntilAKey) {
  const std::string missing = "/nonexistent/orvika-printer-" + std::string(24, 'x');
  struct Case {
    const char* what;
    HostPrinterPorts::Settings settings;
    int port;                 // the port digit typed on the options, 0 for LPT1 as it is
    const char* layout_gone;  // a layout removed first
    std::string report;
    const char* status;
  } const cases[] = {
      {"a command that fails",
       {"command:false", "", ""},
       0,
       nullptr,
       "LPT1: false: exit status 1. Nothing was printed.",
       "The print failed."},
      {"a missing device, its reason longer than the row",
       {"", "", "device:" + missing},
       '3',
       nullptr,
       "COM1: " + missing + ": No such file or directory. Nothing was printed.",
       "Printer not ready. Correct and press any key."},
      {"a layout that is not there",
       {"command:cat", "", ""},
       0,
       "1040.P90",
       "Error with    1040.P90: not found",
       "Print file for form not found"},
  };
  SystemClock real_time;
  for (const Case& c : cases) {
    for (bool key_pressed : {false, true}) {
      TestRig rig;
      HostPrinterPorts ports(c.settings, real_time);
      rig.program = std::make_unique<Program>(Platform{rig.terminal, *rig.dos, rig.clock, &ports});
      if (c.layout_gone != nullptr) std::filesystem::remove(rig.host_path(c.layout_gone));
      to_print_options(rig);
      if (c.port != 0) choose_port(rig, c.port);
      rig.terminal.keys({key::F(2)});
      // Long waits with no key (more than the run's looks for Esc take),
      // then maybe one.
      for (int i = 0; i < 2000; ++i) rig.terminal.idle();
      // The key comes when the report waits for it: the run's looks for Esc
      // between bytes would take a key typed ahead.
      if (key_pressed) rig.terminal.key_when_awaited(kAnyKey);
      rig.run_script();
      if (!key_pressed) {
        EXPECT_EQ(rows_text(rig, 13, 21), c.report) << c.what << "\n" << rig.terminal.dump();
        EXPECT_THAT(rig.row(22), HasSubstr("Press any key to go on.")) << c.what;
        EXPECT_THAT(rig.row(24), HasSubstr(c.status)) << c.what;
        // No label of the print options is left under it.
        EXPECT_FALSE(rig.terminal.contains("Printer type")) << c.what;
      } else {
        // The key gives the editor back, with nothing of the report.
        EXPECT_THAT(rig.row(5), HasSubstr("Your first name")) << c.what;
        EXPECT_FALSE(rig.terminal.contains("Nothing was printed")) << c.what;
        EXPECT_FALSE(rig.terminal.contains("Press any key")) << c.what;
      }
    }
  }
}

// A print that works says where it went, and the note outlasts the editor's
// repaint until the next key.
TEST(PrintOutcomeTest, AWholePrintSaysWhereItWent) {
  struct Case {
    const char* what;
    std::vector<int> option_keys;
    std::string note;
  } const cases[] = {
      {"a printer port", {}, "Printed 2 pages to LPT1"},
      {"the PDF file", {'4'}, "Written C:ZEPTA.PDF"},
  };
  for (const Case& c : cases) {
    TestRig rig;
    to_print_options(rig);
    if (!c.option_keys.empty()) choose_port(rig, c.option_keys[0]);
    rig.terminal.keys({key::F(2)});
    for (int i = 0; i < 40; ++i) rig.terminal.idle();
    rig.run_script();
    EXPECT_THAT(rig.row(24), HasSubstr(c.note)) << c.what << "\n" << rig.terminal.dump();
  }
  // The pages are the form feeds the port was sent.
  TestRig rig;
  to_print_options(rig);
  rig.terminal.keys({key::F(2)});
  rig.run_script();
  const auto& bytes = rig.printers.port(PrinterPort::kLpt1).bytes;
  EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\f'), 2);
}

// Esc or F10 on the print options leaves the return unnamed and the print
// flags as they were; the options' last help row goes with the screen.
TEST(PrintOutcomeTest, LeavingThePrintOptionsChangesNothing) {
  for (int leave : {key::kEsc, key::F(10)}) {
    TestRig rig;
    to_print_options(rig);
    rig.terminal.keys({leave});
    rig.run_script();
    Program& p = *rig.program;
    EXPECT_EQ(std::string(p.return_state().name, 8), "        ") << leave;
    EXPECT_EQ(std::string(p.options().print_flags, 13), "Y1NN1YNYYNN1Y") << leave;
    EXPECT_THAT(rig.row(23), Not(HasSubstr("laser-forms data file"))) << leave;
    // F2 then saves under no made-up name.
    rig.terminal.keys({key::F(2)});
    rig.run_script();
    EXPECT_FALSE(rig.terminal.contains("ZEPTA")) << leave;
  }
}

}  // namespace
}  // namespace orvika
