// A print to a printer port with every open, send and close of the run
// failed in turn, until a run sees no fault: a run that met a fault says so
// and claims nothing printed, leaves the port closed, and the next run
// prints the whole return again.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "app/test_rig.h"
#include "form_fields.h"
#include "platform/fake_printer.h"
#include "print/layout_interpreter.h"
#include "print/print_run.h"
#include "print/test_print_rig.h"

namespace orvika {
namespace {

namespace m = fields::F1040;
namespace sc = fields::SchC;

using ::testing::AnyOf;
using ::testing::HasSubstr;
using ::testing::Not;

// Small layouts keep the loop short: a line naming the form and its copy,
// then a page end.
void small_layout(TestRig& rig, const std::string& file, const std::string& what) {
  write_host_file(rig.host_path(file), "//1" + what +
                                           "\xe3"
                                           "C0*\xdd\xf0");  // 227 C0 *, 221 line end, 240 page end
}

TEST(PrinterFaultTest, AFailedCallOfAPortEndsTheRunAndTheNextPrintsWhole) {
  PrintRig t;
  ASSERT_TRUE(t.started);
  TestRig& rig = t.rig;
  Program& p = *rig.program;
  p.forms().values().view(m::kFormType).set_text(m::kFirstName, "JOHN");
  std::memcpy(p.return_state().name, "SMITH   ", 9);
  ASSERT_GT(t.add(sc::kFormType), 0);
  small_layout(rig, "1040.P90", "1040 ");
  small_layout(rig, "SCHC.P90", "C");
  Options& o = p.options();
  o.print_flags[print_flag::kToFile] = 'N';

  FakePrinterPorts ports(rig.clock, 1000);
  struct Destination {
    char digit;
    PrinterPort port;
    const char* name;
  } const destinations[] = {{'1', PrinterPort::kLpt1, "LPT1"},
                            {'2', PrinterPort::kLpt2, "LPT2"},
                            {'3', PrinterPort::kCom1, "COM1"}};
  for (const Destination& d : destinations) {
    o.printer[1] = d.digit;
    FakePrinterPorts::Port& port = ports.port(d.port);
    struct Call {
      const char* what;
      int& seen;
      int& fail_number;
      bool sending;
    } const calls[] = {{"open", port.open_calls, port.fail_open_number, false},
                       {"send", port.sends, port.fail_send_number, true},
                       {"close", port.closes, port.fail_close_number, false}};
    ASSERT_TRUE(PrintRun(p.session(), &ports).print_return().is_done()) << d.name;
    const std::vector<uint8_t> whole = port.bytes;
    ASSERT_THAT(ports.text(d.port), HasSubstr("C( 1)"));
    for (const Call& call : calls) {
      int failed_runs = 0;
      for (int n = 1;; ++n) {
        SCOPED_TRACE(std::string(d.name) + ": " + call.what + " " + std::to_string(n));
        const int before = call.seen;
        const int abandons = port.abandons;
        p.ui().video.clear_rect(0, 0, 0, 24, 79);  // nothing of the last run's report
        call.fail_number = n;
        const bool result = PrintRun(p.session(), &ports).print_return().is_done();
        const bool reached = call.seen - before >= n;
        call.fail_number = 0;
        EXPECT_FALSE(port.is_open);
        if (!reached) {
          // The fault was never met: the whole print.
          EXPECT_TRUE(result);
          EXPECT_EQ(port.bytes, whole);
          EXPECT_THAT(rig.row(13), Not(HasSubstr(d.name)));
          break;
        }
        ++failed_runs;
        EXPECT_FALSE(result);
        EXPECT_THAT(rig.row(13), HasSubstr(d.name));
        EXPECT_THAT(rig.row(24), AnyOf(HasSubstr("Printer not ready"), HasSubstr("print failed")));
        // A run broken off while sending is abandoned, not closed as done.
        if (call.sending) {
          EXPECT_EQ(port.abandons, abandons + 1);
        }
      }
      EXPECT_GT(failed_runs, 0) << call.what;
      // Every byte of the run was a send that could fail.
      if (call.sending) {
        EXPECT_EQ(failed_runs, static_cast<int>(whole.size()));
      }
    }
  }
}

}  // namespace
}  // namespace orvika
