// A print to the laser data file or the PDF, alone and in a batch, with
// every write, flush, close, rename and open of the run failed in turn,
// until a run sees no fault: a run that met a fault says so and claims
// nothing written, leaves no temporary, and leaves the previous file whole
// (or no file when there was none); the run that sees no fault writes the
// same file as a run on a sound disk.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "app/test_rig.h"
#include "form_fields.h"
#include "print/layout_interpreter.h"
#include "print/print_run.h"
#include "print/test_print_rig.h"
#include "returns/return_file.h"

namespace orvika {
namespace {

namespace m = fields::F1040;

using ::testing::HasSubstr;
using ::testing::Not;

struct Call {
  const char* what;
  std::function<int()> seen;
  std::function<void(int)> fail;
};

// The disk calls a print to a file makes, each failed in turn.
std::vector<Call> disk_calls(FaultyDos& dos) {
  return {
      {"write", [&] { return dos.writes_seen(); }, [&](int n) { dos.fail_write_number(n); }},
      {"flush", [&] { return dos.flushes_seen(); }, [&](int n) { dos.fail_flush_number(n); }},
      {"close", [&] { return dos.closes_seen(); }, [&](int n) { dos.fail_close_number(n); }},
      {"rename", [&] { return dos.renames_seen(); }, [&](int n) { dos.fail_rename_number(n); }},
      {"open", [&] { return dos.opens_seen(); }, [&](int n) { dos.fail_open_number(n); }},
  };
}

// The file of a host name, or none.
std::optional<std::string> file_of(TestRig& rig, const std::string& name) {
  if (!std::filesystem::exists(rig.host_path(name))) return std::nullopt;
  return host_file(rig, name);
}

bool blank(const std::string& row) { return row.find_first_not_of(' ') == std::string::npos; }

TEST(OutputFaultTest, AFailedDiskCallLeavesThePreviousFileOrNoneAndIsReported) {
  PrintRig t;
  ASSERT_TRUE(t.started);
  TestRig& rig = t.rig;
  Program& p = *rig.program;
  name_the_smiths(p.forms().values().view(m::kFormType));
  std::memcpy(p.return_state().name, "SMITH   ", 9);
  FaultyDos& dos = *rig.dos;
  struct Output {
    const char* file;
    const char* temporary;
    char to_file, port;
  } const outputs[] = {{"SMITH.LDT", "SMITH.LD$", 'Y', '1'}, {"SMITH.PDF", "SMITH.PD$", 'N', '4'}};
  // The file there before the run: an old one, or none.
  const std::optional<std::string> previous_files[] = {std::string("the last run"), std::nullopt};
  Options& o = p.options();
  for (const Output& out : outputs) {
    o.print_flags[print_flag::kToFile] = out.to_file;
    o.printer[1] = out.port;
    ASSERT_TRUE(PrintRun(p.session(), nullptr).print_return().is_done());
    const std::string whole = host_file(rig, out.file);
    ASSERT_FALSE(whole.empty());
    for (const std::optional<std::string>& previous : previous_files) {
      for (const Call& call : disk_calls(dos)) {
        int failed_runs = 0;
        for (int n = 1;; ++n) {
          SCOPED_TRACE(std::string(out.file) + (previous ? " over a file: " : " new: ") +
                       call.what + " " + std::to_string(n));
          std::filesystem::remove(rig.host_path(out.file));
          if (previous) write_host_file(rig.host_path(out.file), *previous);
          p.ui().video.clear_rect(0, 0, 0, 24, 79);  // nothing of the last run's report
          const int before = call.seen();
          call.fail(n);
          const Outcome result = PrintRun(p.session(), nullptr).print_return();
          const bool printed = result.is_done();
          const bool reached = call.seen() - before >= n;
          call.fail(0);
          dos.set_critical_error(kNoCriticalError);
          EXPECT_FALSE(std::filesystem::exists(rig.host_path(out.temporary)));
          if (printed) {
            // A fault the run could pass over (a layout's close): the whole file.
            EXPECT_EQ(file_of(rig, out.file), whole);
            EXPECT_TRUE(blank(rig.row(13))) << rig.row(13);
          } else {
            ++failed_runs;
            EXPECT_TRUE(result.is_failed());
            EXPECT_EQ(file_of(rig, out.file), previous);
            // Said on the screen: the report and its message.
            EXPECT_FALSE(blank(rig.row(13)));
            EXPECT_FALSE(blank(rig.row(24)));
            EXPECT_THAT(rig.row(24), Not(HasSubstr("Written")));
          }
          if (!reached) {
            EXPECT_TRUE(printed);
            break;
          }
        }
        // The file's own calls are among those failed.
        EXPECT_GT(failed_runs, 0) << call.what;
      }
    }
  }
}

// Main menu choice 3 over three saved returns, each printed to its own
// laser data file: a fault ends the batch, and each file is the whole new
// one or the previous one, never a part; the batch claims no returns
// printed that it did not print.
TEST(OutputFaultTest, AFailedDiskCallInABatchLeavesEachFileWholeOrAsItWas) {
  PrintRig t;
  ASSERT_TRUE(t.started);
  TestRig& rig = t.rig;
  Program& p = *rig.program;
  p.options().prefs[3] = 'N';  // no auto-advance: Tab moves on
  const char* const names[] = {"ALPHA", "BRAVO", "CHARLIE"};
  for (const char* name : names) {
    p.prepare_new_return(m::kFormType);
    p.forms().values().view(m::kFormType).set_text(m::kFirstName, name);
    ASSERT_TRUE(ReturnFile(p.session()).write(std::string("C:\\") + name + ".R90").is_done());
  }
  p.options().print_flags[print_flag::kToFile] = 'Y';
  FaultyDos& dos = *rig.dos;
  auto batch = [&] {
    for (const char* name : names)
      write_host_file(rig.host_path(std::string(name) + ".LDT"), "old");
    p.ui().video.clear_rect(0, 0, 0, 24, 79);
    PrintRun r(p.session(), nullptr);
    r.work_file_check = [&p](char c) { return p.work_file_check(c); };
    rig.terminal.keys({'y', key::kTab, 'y', key::kTab, 'y', '+', key::F(2)});
    // The key that ends a report, taken only when the report waits for it.
    rig.terminal.key_when_awaited(' ');
    EXPECT_EQ(r.print_returns_from_disk(), 1);
    if (rig.terminal.keys_left() > 0) p.ui().video.read_key();  // no report took it
  };
  batch();
  ASSERT_THAT(rig.row(24), HasSubstr("Printed 3 returns"));
  std::vector<std::string> wholes;
  for (const char* name : names) {
    wholes.push_back(host_file(rig, std::string(name) + ".LDT"));
    ASSERT_THAT(wholes.back(), HasSubstr(name));
  }
  for (const Call& call : disk_calls(dos)) {
    int failed_runs = 0;
    for (int n = 1;; ++n) {
      SCOPED_TRACE(std::string(call.what) + " " + std::to_string(n));
      const int before = call.seen();
      call.fail(n);
      batch();
      const bool reached = call.seen() - before >= n;
      call.fail(0);
      dos.set_critical_error(kNoCriticalError);
      bool all_whole = true;
      for (size_t i = 0; i < std::size(names); ++i) {
        const std::string name = names[i];
        EXPECT_FALSE(std::filesystem::exists(rig.host_path(name + ".LD$"))) << name;
        const std::optional<std::string> now = file_of(rig, name + ".LDT");
        EXPECT_TRUE(now == wholes[i] || now == "old") << name;
        all_whole = all_whole && now == wholes[i];
      }
      if (!all_whole) {
        ++failed_runs;
        // A return that cannot be read is passed over, and said so.
        EXPECT_THAT(rig.row(24), Not(HasSubstr("Printed 3 returns")));
      }
      if (!reached) {
        EXPECT_TRUE(all_whole);
        EXPECT_THAT(rig.row(24), HasSubstr("Printed 3 returns"));
        break;
      }
    }
    EXPECT_GT(failed_runs, 0) << call.what;
  }
}

}  // namespace
}  // namespace orvika
