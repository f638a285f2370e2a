#include "print/print_run.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

#include "app/test_rig.h"
#include "compute/summary_layout.h"
#include "form_fields.h"
#include "platform/fake_printer.h"
#include "platform/faulty_dos.h"
#include "platform/host_printer.h"
#include "platform/system_clock.h"
#include "print/test_print_rig.h"
#include "returns/return_file.h"

namespace orvika {
namespace {

namespace m = fields::F1040;
namespace sc = fields::SchC;

// Saves ALPHA, BRAVO and CHARLIE as C:\NAME.R90, each its own first name;
// with_schc gives CHARLIE a Schedule C.
void save_abc_returns(PrintRig& t, bool with_schc) {
  Program& p = *t.rig.program;
  for (const char* name : {"ALPHA", "BRAVO", "CHARLIE"}) {
    p.prepare_new_return(m::kFormType);
    p.forms().values().view(m::kFormType).set_text(m::kFirstName, name);
    if (with_schc && std::string(name) == "CHARLIE") {
      ASSERT_GT(t.add(sc::kFormType), 0);
    }
    ReturnFile file(p.session());
    ASSERT_TRUE(file.write(std::string("C:\\") + name + ".R90").is_done());
  }
}

using ::testing::HasSubstr;

TEST(PrintRunTest, SetupTextConversion) {
  struct Case {
    const char* text;
    std::string want;
  } const cases[] = {
      {"\\27 E", std::string("\x1b"
                             "E\r")},
      // Without the blank the E counts as a digit worth 21: 27 * 10 + 21 = 291 = 35.
      {"\\27E", std::string("\x23\r")},
      {"                                        ", ""},
      {"", ""},
      {"AB\\1\\2", std::string("AB\x01\x02\r")},
  };
  for (const Case& c : cases) EXPECT_EQ(convert_setup_text(c.text), c.want) << c.text;
}

// A return of Form 1040 and two Schedule C copies, printed to the laser
// data file from small layouts that name what they print.
class PrintReturnTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(print_.started);
    Program& p = *rig.program;
    p.forms().values().view(m::kFormType).set_text(m::kFirstName, "JOHN");
    p.forms().values().view(m::kFormType).set_text(m::kLastName, "SMITH");
    for (int k = 0; k < 2; ++k) {
      const int i = p.store().attach_automatically(sc::kFormType);
      ASSERT_GT(i, 0);
      schedules_.push_back(i);
    }
    std::memcpy(p.return_state().name, "SMITH   ", 9);
    Options& o = p.options();
    o.print_flags[9] = 'Y';   // to the laser data file
    o.print_flags[10] = 'N';  // not the laser-forms data
    o.print_flags[11] = '1';
    o.print_flags[12] = 'Y';
    // Layouts: a line with the form's name and the named value, a page end.
    layout("1040.P90", "1040 ");
    layout("SCHC.P90", "C");
  }

  void layout(const std::string& name, const std::string& what) {
    std::string b = "//1" + what +
                    "\xe3"
                    "C0*\xdd\xf0";  // 227 C0 *, 221 line end, 240 page end
    write_host_file(rig.host_path(name), b);
  }

  std::string printed() { return host_file(rig, "SMITH.LDT"); }

  // The printed lines, trailing blanks and form feeds dropped.
  std::vector<std::string> lines() {
    std::vector<std::string> out;
    std::string cur;
    for (char c : printed()) {
      if (c == '\n') {
        while (!cur.empty() && (cur.back() == ' ' || cur.back() == '\r' || cur.back() == '\f'))
          cur.pop_back();
        while (!cur.empty() && cur.front() == '\f') cur.erase(0, 1);
        if (!cur.empty()) out.push_back(cur);
        cur.clear();
      } else {
        cur += c;
      }
    }
    return out;
  }

  PrintRun run() { return PrintRun(rig.program->session(), nullptr); }

  PrintRig print_;
  TestRig& rig = print_.rig;
  std::vector<int> schedules_;
};

TEST_F(PrintReturnTest, FormsPrintInTheirOrderAndCopiesTogetherOrNot) {
  PrintRun r = run();
  ASSERT_TRUE(r.print_return().is_done());
  EXPECT_EQ(lines(), (std::vector<std::string>{"1040 ( 1)", "C( 1)", "C( 2)"}));

  rig.program->options().print_flags[11] = '2';
  ASSERT_TRUE(r.print_return().is_done());
  EXPECT_EQ(lines(), (std::vector<std::string>{"1040 ( 1)", "1040 ( 1)", "C( 1)", "C( 1)", "C( 2)",
                                               "C( 2)"}));

  rig.program->options().print_flags[12] = 'N';
  ASSERT_TRUE(r.print_return().is_done());
  EXPECT_EQ(lines(), (std::vector<std::string>{"1040 ( 1)", "C( 1)", "C( 2)", "1040 ( 1)", "C( 1)",
                                               "C( 2)"}));
}

TEST_F(PrintReturnTest, CopiesPrintInCopyNumberOrder) {
  // The second copy stands first in the table.
  Instances& in = rig.program->instances();
  std::swap(in.table[static_cast<size_t>(schedules_[0])].copy,
            in.table[static_cast<size_t>(schedules_[1])].copy);
  layout("SCHC.P90", "C");
  PrintRun r = run();
  ASSERT_TRUE(r.print_return().is_done());
  EXPECT_EQ(lines(), (std::vector<std::string>{"1040 ( 1)", "C( 1)", "C( 2)"}));
}

TEST_F(PrintReturnTest, OnlyTheMarkedFormsPrintWhenNotAllAre) {
  rig.program->options().print_flags[0] = 'N';
  PrintRun r = run();
  r.choose_forms = [this](std::array<char, 100>& marks) {
    marks.fill(' ');
    marks[static_cast<size_t>(schedules_[1])] = 'Y';  // the second copy alone, not the 1040
    return true;
  };
  ASSERT_TRUE(r.print_return().is_done());
  EXPECT_EQ(lines(), (std::vector<std::string>{"C( 2)"}));
  // Left without Go: nothing prints.
  std::filesystem::remove(rig.host_path("SMITH.LDT"));
  r.choose_forms = [](std::array<char, 100>&) { return false; };
  EXPECT_FALSE(r.print_return().is_done());
  EXPECT_FALSE(std::filesystem::exists(rig.host_path("SMITH.LDT")));
}

TEST_F(PrintReturnTest, Mode3SendsTheLaserOverlayFile) {
  Options& o = rig.program->options();
  o.print_flags[1] = '3';
  std::strcpy(o.laser_dir, "C:");
  write_host_file(rig.host_path("1040.P90"), std::string("//3\xf4"
                                                         "F1040P1*X"));
  write_host_file(rig.host_path("F1040P1.HP"), "<overlay>");
  write_host_file(rig.host_path("SCHC.P90"), "//1");
  PrintRun r = run();
  ASSERT_TRUE(r.print_return().is_done());
  EXPECT_EQ(printed(), "<overlay>X");
  // Without the overlay file: message 41, and the page goes on.
  std::filesystem::remove(rig.host_path("F1040P1.HP"));
  ASSERT_TRUE(r.print_return().is_done());
  EXPECT_EQ(printed(), "X");
  EXPECT_THAT(rig.row(24), HasSubstr("Laser Forms Software not installed"));
}

TEST_F(PrintReturnTest, AMissingLayoutStopsTheRun) {
  std::filesystem::remove(rig.host_path("SCHC.P90"));
  write_host_file(rig.host_path("SMITH.LDT"), "the last run\n");
  PrintRun r = run();
  EXPECT_FALSE(r.print_return().is_done());
  EXPECT_THAT(rig.row(13), HasSubstr("Error with"));
  EXPECT_THAT(rig.row(13), HasSubstr("SCHC.P90"));
  EXPECT_THAT(rig.row(24), HasSubstr("Print file for form not found"));
  // What was printed before the missing layout is not a printed return:
  // the file of the last whole run stays, no part of this one is left.
  EXPECT_EQ(printed(), "the last run\n");
  EXPECT_FALSE(std::filesystem::exists(rig.host_path("SMITH.LD$")));
}

// A layout that is there and cannot be opened (here a directory of its name)
// is not reported missing: the disk message, and the cause beside its name.
TEST_F(PrintReturnTest, ALayoutThatCannotBeOpenedStopsTheRunWithItsCause) {
  std::filesystem::remove(rig.host_path("SCHC.P90"));
  std::filesystem::create_directory(rig.host_path("SCHC.P90"));
  PrintRun r = run();
  EXPECT_FALSE(r.print_return().is_done());
  EXPECT_THAT(rig.row(13), HasSubstr("Error with    SCHC.P90: Permission denied"));
  EXPECT_THAT(rig.row(24), HasSubstr("Disk drive error"));
}

// A form whose screen cannot be read stops the run and says why: the cause
// of a screen file that cannot be opened, or that the return cannot be
// loaded; the laser data file of the last run stays whole.
TEST_F(PrintReturnTest, AScreenThatCannotBeReadStopsTheRunAndSaysWhy) {
  struct Case {
    bool unopenable;  // a directory in the screen file's place, else damaged
    const char* row13;
    const char* status;
  } const cases[] = {
      {true, "Error with    ZEPTA.S90: Permission denied", "Disk drive error"},
      {false, "Error with    ZEPTA.S90: the screen of Schedule C", "Error loading tax return"},
  };
  Program& p = *rig.program;
  for (const Case& c : cases) {
    write_host_file(rig.host_path("SMITH.LDT"), "the last run\n");
    std::filesystem::remove_all(rig.host_path("ZEPTA.S90"));
    if (c.unopenable)
      std::filesystem::create_directory(rig.host_path("ZEPTA.S90"));
    else
      write_host_file(rig.host_path("ZEPTA.S90"), std::string(4096, '\x7f'));
    // Schedule C is read from the file again, not from the cache.
    ASSERT_EQ(p.forms().load_screen(m::kFormType), 1);
    p.forms().type(sc::kFormType).cache_offset = -1;
    PrintRun r = run();
    EXPECT_FALSE(r.print_return().is_done());
    EXPECT_THAT(rig.row(13), HasSubstr(c.row13)) << rig.terminal.dump();
    EXPECT_THAT(rig.row(24), HasSubstr(c.status));
    EXPECT_EQ(printed(), "the last run\n");
  }
}

TEST_F(PrintReturnTest, AnUnmappedPortIsNotReady) {
  Options& o = rig.program->options();
  o.print_flags[9] = 'N';
  o.printer[1] = '1';
  PrintRun r = run();
  rig.terminal.keys({key::kEsc});
  EXPECT_EQ(r.check_ready(), 0);
  EXPECT_THAT(rig.row(24), HasSubstr("Printer not ready"));
  rig.terminal.keys({'x'});
  EXPECT_EQ(r.check_ready(), 1);
  // To a file the check is not asked.
  o.print_flags[9] = 'Y';
  EXPECT_EQ(r.check_ready(), 1);
}

TEST_F(PrintReturnTest, APortGetsTheBytesAndAStalledOneEndsTheRun) {
  Options& o = rig.program->options();
  o.print_flags[9] = 'N';
  o.printer[1] = '2';
  FakePrinterPorts ports(rig.clock, 1000);
  PrintRun r(rig.program->session(), &ports);
  EXPECT_EQ(r.check_ready(), 1);
  ASSERT_TRUE(r.print_return().is_done());
  const std::string out = ports.text(PrinterPort::kLpt2);
  EXPECT_NE(out.find("1040 ( 1)"), std::string::npos);
  EXPECT_NE(out.find("C( 2)"), std::string::npos);
  EXPECT_EQ(ports.port(PrinterPort::kLpt2).closes, 1);

  // A printer that stops taking bytes: the wait is bounded, the run stops
  // and names why, and nothing claims it printed.
  ports.port(PrinterPort::kLpt2).stalled_until_ms = FakePrinterPorts::kForever;
  EXPECT_FALSE(r.print_return().is_done());
  EXPECT_EQ(ports.port(PrinterPort::kLpt2).abandons, 1);
  EXPECT_THAT(rig.row(13), HasSubstr("LPT2"));
  EXPECT_THAT(rig.row(24), HasSubstr("Printer not ready"));
}

// The real Form 1040 layout, built from its source, printed on plain paper.
TEST(PrintForm1040Test, TheRealLayoutPrintsTheReturn) {
  PrintRig t;
  ASSERT_TRUE(t.started);
  TestRig& rig = t.rig;
  Program& p = *rig.program;
  FormView f = p.forms().values().view(m::kFormType);
  f.set_text(m::kFirstName, "JOHN Q");
  f.set_text(m::kLastName, "SMITH");
  f.set_text(m::kSsn, "123-45-6789");
  f.set_text(m::kCity, "FAIRVIEW");
  f.set_text(m::kState, "OH");
  f.set_text(m::kZip, "44101");
  f.set_amount(m::kWages, 4200000);  // line 7 as the computation leaves it
  std::memcpy(p.return_state().name, "SMITH   ", 9);
  p.options().print_flags[9] = 'Y';
  p.options().print_flags[1] = '1';
  PrintRun r(p.session(), nullptr);
  ASSERT_TRUE(r.print_return().is_done());
  const std::string out = host_file(rig, "SMITH.LDT");
  EXPECT_NE(out.find("U.S. Individual Income Tax Return"), std::string::npos);
  EXPECT_NE(out.find("JOHN Q SMITH"), std::string::npos);
  EXPECT_NE(out.find("123-45-6789"), std::string::npos);
  EXPECT_NE(out.find("FAIRVIEW, OH   44101"), std::string::npos);
  EXPECT_NE(out.find("42,000.00"), std::string::npos);
  // Both pages, each ended by a form feed.
  EXPECT_EQ(std::count(out.begin(), out.end(), '\f'), 2);
  // No printed line is wider than the page.
  for (const std::string& line : printed_lines(out)) EXPECT_LE(line.size(), 81u) << line;
}

// Every open, read, write and rename of a run failed in turn, until a run
// sees no fault: the laser data file and the PDF are either the whole new
// file or, after a run that failed, the previous one as it was; no
// temporary is left.
TEST(PrintToDiskTest, AFailingDiskLeavesThePreviousFileOrTheWholeNewOne) {
  // Form 1040 alone, from its real layout: no copy changes on the work file.
  PrintRig t;
  ASSERT_TRUE(t.started);
  TestRig& rig = t.rig;
  Program& p = *rig.program;
  name_the_smiths(p.forms().values().view(m::kFormType));
  std::memcpy(p.return_state().name, "SMITH   ", 9);
  FaultyDos& dos = *rig.dos;
  auto run = [&] { return PrintRun(p.session(), nullptr); };
  struct Output {
    const char* file;
    const char* temporary;
    char to_file, port;
  } const outputs[] = {{"SMITH.LDT", "SMITH.LD$", 'Y', '1'}, {"SMITH.PDF", "SMITH.PD$", 'N', '4'}};
  struct Call {
    const char* what;
    std::function<int()> seen;
    std::function<void(int)> fail;
  } const calls[] = {
      {"open", [&] { return dos.opens_seen(); }, [&](int n) { dos.fail_open_number(n); }},
      {"read", [&] { return dos.reads_seen(); }, [&](int n) { dos.fail_read_number(n); }},
      {"write", [&] { return dos.writes_seen(); }, [&](int n) { dos.fail_write_number(n); }},
      {"rename", [&] { return dos.renames_seen(); }, [&](int n) { dos.fail_rename_number(n); }},
  };
  Options& o = p.options();
  for (const Output& out : outputs) {
    o.print_flags[9] = out.to_file;
    o.printer[1] = out.port;
    ASSERT_TRUE(run().print_return().is_done());
    const std::string whole = host_file(rig, out.file);
    for (const Call& call : calls) {
      int failed_runs = 0;
      for (int n = 1;; ++n) {
        SCOPED_TRACE(std::string(out.file) + ": " + call.what + " " + std::to_string(n));
        write_host_file(rig.host_path(out.file), "the last run");
        const int before = call.seen();
        call.fail(n);
        const bool result = run().print_return().is_done();
        call.fail(0);
        dos.set_critical_error(kNoCriticalError);
        EXPECT_EQ(host_file(rig, out.file), result ? whole : "the last run");
        EXPECT_FALSE(std::filesystem::exists(rig.host_path(out.temporary)));
        if (call.seen() - before < n) {
          EXPECT_TRUE(result);
          break;
        }
        if (result != 1) ++failed_runs;
      }
      // The file's own calls are among those failed.
      EXPECT_GT(failed_runs, 0) << call.what;
    }
  }
}

// Main menu choice 3: three saved returns marked, the second damaged; the
// first and the third print, each to its own laser data file.
TEST(PrintFromDiskTest, MarkedReturnsPrintOneAfterTheOther) {
  PrintRig t;
  ASSERT_TRUE(t.started);
  TestRig& rig = t.rig;
  Program& p = *rig.program;
  p.options().prefs[3] = 'N';  // no auto-advance: Tab moves on
  ASSERT_NO_FATAL_FAILURE(save_abc_returns(t, false));
  write_host_file(rig.host_path("BRAVO.R90"), "damaged");
  p.options().print_flags[9] = 'Y';
  PrintRun r(p.session(), nullptr);
  r.work_file_check = [&p](char c) { return p.work_file_check(c); };
  rig.terminal.keys({'y', key::kTab, 'y', key::kTab, 'y', '+', key::F(2)});
  EXPECT_EQ(r.print_returns_from_disk(), 1);
  auto printed = [&](const char* name) { return host_file(rig, std::string(name) + ".LDT"); };
  EXPECT_NE(printed("ALPHA").find("ALPHA"), std::string::npos);
  EXPECT_TRUE(printed("BRAVO").empty());
  EXPECT_NE(printed("CHARLIE").find("CHARLIE"), std::string::npos);
  // The last printed return is the return in memory.
  EXPECT_EQ(std::string(p.return_state().name, 8), "CHARLIE ");
  EXPECT_THAT(rig.row(24), HasSubstr("Printed 2 returns (1 passed over)"));
}

// Main menu choice 3 onto a file: printer port. The batch is one print run:
// the file holds every printed return in order. A batch that stops short
// (CHARLIE's Schedule C has lost its layout) leaves the file of the last
// whole batch and no temporary.
TEST(PrintFromDiskTest, ABatchOnAFilePortIsOnePrintRun) {
  PrintRig t;
  ASSERT_TRUE(t.started);
  TestRig& rig = t.rig;
  Program& p = *rig.program;
  p.options().prefs[3] = 'N';  // no auto-advance: Tab moves on
  ASSERT_NO_FATAL_FAILURE(save_abc_returns(t, true));
  Options& o = p.options();
  o.print_flags[9] = 'N';
  o.printer[1] = '1';
  const std::filesystem::path prn = rig.host_path("print.prn");
  SystemClock clock;
  HostPrinterPorts ports({"file:" + prn.string(), "", ""}, clock);
  auto batch = [&](bool stops = false) {
    PrintRun r(p.session(), &ports);
    r.work_file_check = [&p](char c) { return p.work_file_check(c); };
    rig.terminal.keys({'y', key::kTab, 'y', key::kTab, 'y', '+', key::F(2)});
    if (stops) {
      // The key that ends its report, after the run's looks for Esc.
      for (int i = 0; i < 200000; ++i) rig.terminal.idle();
      rig.terminal.keys({' '});
    }
    EXPECT_EQ(r.print_returns_from_disk(), 1);
  };
  auto leftovers = [&] {
    int n = 0;
    for (const auto& e : std::filesystem::directory_iterator(rig.dir.path()))
      n += e.path().filename().string().rfind("print.prn.", 0) == 0;
    return n;
  };

  batch();
  const std::string all = read_host_file(prn);
  const size_t alpha = all.find("ALPHA"), bravo = all.find("BRAVO"), charlie = all.find("CHARLIE");
  ASSERT_NE(alpha, std::string::npos);
  ASSERT_NE(bravo, std::string::npos);
  ASSERT_NE(charlie, std::string::npos);
  EXPECT_LT(alpha, bravo);
  EXPECT_LT(bravo, charlie);
  EXPECT_EQ(leftovers(), 0);

  std::filesystem::remove(rig.host_path("SCHC.P90"));
  batch(true);
  EXPECT_THAT(rig.row(24), HasSubstr("Print file for form not found"));
  EXPECT_EQ(read_host_file(prn), all);
  EXPECT_EQ(leftovers(), 0);
}

// Four short-term sales sheets printed from their layout's row codes: the
// page of copy 1 prints copies 1 to 3 and no totals; the page of copy 4
// prints it, two sheets of empty rows, then the totals of Schedule D.
TEST(PrintSheetsTest, SheetRowsAndTotals) {
  PrintRig t;
  ASSERT_TRUE(t.started);
  TestRig& rig = t.rig;
  Program& p = *rig.program;
  namespace sheet = fields::SalesSheet;
  for (int k = 1; k <= 4; ++k) {
    ASSERT_GT(t.add(form_types::kShortTermSales), 0);
    p.forms()
        .values()
        .view(form_types::kShortTermSales)
        .set_text(sheet::kRow1Description, "SALE " + std::to_string(k));
  }
  namespace d = fields::SchD;
  p.forms().values().view(d::kFormType).set_amount(d::kStSheetsPrice, 123400);
  std::memcpy(p.return_state().name, "SHEETS  ", 9);
  Options& o = p.options();
  o.print_flags[9] = 'Y';
  o.print_flags[4] = '1';  // other forms in mode 1: the column separators
  write_host_file(rig.host_path("1040.P90"), "//1");
  write_host_file(rig.host_path("SCHD.P90"), "//1");
  write_host_file(rig.host_path("SDS.P90"),
                  "//1\xe3TABA*01\xe3TABB*32\xe3TABC*42\xe3TABD*50"
                  "\xe3TABE*60\xe3TABF*66\xe3TABG*72"
                  "\xe3"
                  "D1A*\xe3"
                  "D1B*\xe3"
                  "D1C*\xe3"
                  "D1S*");
  PrintRun r(p.session(), nullptr);
  ASSERT_TRUE(r.print_return().is_done());
  const std::string out = host_file(rig, "SHEETS.LDT");
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t nl = out.find('\n'); nl != std::string::npos; nl = out.find('\n', start)) {
    lines.push_back(out.substr(start, nl - start - 1));  // without the carriage return
    start = nl + 1;
  }
  // Two pages of 45 sheet rows, the second with the totals line.
  ASSERT_EQ(lines.size(), 91u);
  for (int k = 0; k < 3; ++k)
    EXPECT_EQ(lines[static_cast<size_t>(15 * k)].substr(0, 6), "SALE " + std::to_string(k + 1));
  EXPECT_EQ(lines[45].substr(0, 6), "SALE 4");
  // Empty rows keep the separators; every row is 80 wide.
  EXPECT_EQ(lines[60].find_first_not_of(" |"), std::string::npos);
  EXPECT_EQ(lines[60][30], '|');  // one before tab stop B (column 32, 31 from 0)
  for (const std::string& l : lines) EXPECT_EQ(l.size(), 80u);
  EXPECT_NE(lines[90].find("1,234.00"), std::string::npos);
}

// Schedule E page 2's partnership rows from the entries forms.
TEST(PrintPartnershipsTest, RowsOrSeeStatement) {
  PrintRig t;
  ASSERT_TRUE(t.started);
  TestRig& rig = t.rig;
  Program& p = *rig.program;
  namespace pe = fields::Partnerships;
  ASSERT_GT(t.add(pe::kFormType), 0);
  FormView e = p.forms().values().view(pe::kFormType);
  e.set_text(pe::kE1Name, "ACME LP");
  e.set_ch(pe::kE1AllAtRisk, 'N');
  e.set_amount(pe::kE1PassiveLoss, 150000);
  e.set_text(pe::kE2Name, "BETA LP");
  e.set_ch(pe::kE2AllAtRisk, 'Y');
  std::memcpy(p.return_state().name, "PARTNERS", 9);
  p.options().print_flags[9] = 'Y';
  write_host_file(rig.host_path("1040.P90"), "//1");
  write_host_file(rig.host_path("SCHE2.P90"),
                  "//1\xe3TABA*01\xe3TABB*20\xe3TABC*25\xe3TABD*30\xe3TABE*45\xe3TABF*50"
                  "\xe3"
                  "E2A*\xdd\xe3"
                  "E2B*\xdd\xe3"
                  "E2C*\xdd\xe3"
                  "E2a*\xdd");
  auto print = [&](int entries) {
    p.return_state().summary.set_short(layout::kPartnershipEntries, static_cast<int16_t>(entries));
    PrintRun r(p.session(), nullptr);
    EXPECT_TRUE(r.print_return().is_done());
    return printed_lines(host_file(rig, "PARTNERS.LDT"));
  };
  std::vector<std::string> two = print(2);
  ASSERT_EQ(two.size(), 4u);
  EXPECT_EQ(two[0].substr(0, 7), "ACME LP");
  EXPECT_EQ(two[0].substr(44, 6), "     X");  // not all at risk: the X under F
  EXPECT_EQ(two[1].substr(0, 7), "BETA LP");
  EXPECT_EQ(two[1][44], 'X');
  EXPECT_EQ(two[2], "");  // only two entries in use
  EXPECT_NE(two[3].find("1,500.00"), std::string::npos);

  // Five entries still fit the form's rows.
  std::vector<std::string> five = print(5);
  ASSERT_GE(five.size(), 4u);
  EXPECT_EQ(five[0].substr(0, 7), "ACME LP");
  EXPECT_EQ(five[3].find("See Statement"), std::string::npos);

  std::vector<std::string> six = print(6);
  // The page of Schedule E page 2; the statements of the entries follow it.
  ASSERT_GT(six.size(), 4u);
  six.resize(4);
  // E2A and E2a say "See Statement"; every other row code prints nothing.
  EXPECT_EQ(six, (std::vector<std::string>{"See Statement", "", "", "See Statement"}));
}

// A W-2 is not printed as a form: its summary closes the attached statements.
TEST(PrintWagesTest, TheW2SummaryFollowsTheForms) {
  PrintRig t;
  ASSERT_TRUE(t.started);
  TestRig& rig = t.rig;
  Program& p = *rig.program;
  p.forms().values().view(m::kFormType).set_text(m::kFirstName, "JOHN");
  p.forms().values().view(m::kFormType).set_text(m::kLastName, "SMITH");
  namespace w2 = fields::W2;
  ASSERT_GT(t.add(w2::kFormType), 0);
  FormView w = p.forms().values().view(w2::kFormType);
  w.set_ch(w2::kOwner, '1');
  w.set_text(w2::kEmployerName, "ACME TOOL");
  w.set_amount(w2::kWages, 4200000);
  std::memcpy(p.return_state().name, "WAGES   ", 9);
  p.options().print_flags[9] = 'Y';
  write_host_file(rig.host_path("1040.P90"),
                  "//1"
                  "FORM 1040\xdd\xf0");
  PrintRun r(p.session(), nullptr);
  ASSERT_TRUE(r.print_return().is_done());
  const std::string out = host_file(rig, "WAGES.LDT");
  const size_t form = out.find("FORM 1040");
  const size_t employer = out.find("ACME TOOL");
  ASSERT_NE(form, std::string::npos);
  ASSERT_NE(employer, std::string::npos);
  EXPECT_LT(form, employer);
  EXPECT_NE(out.find("42,000.00", employer), std::string::npos);
  EXPECT_NE(out.find("JOHN SMITH"), std::string::npos);
}

}  // namespace
}  // namespace orvika
