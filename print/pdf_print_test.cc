// Port "4" of the print options: the run's pages as a PDF, read back with
// the poppler tools that the test install step brings.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "form_fields.h"
#include "platform/fake_printer.h"
#include "print/pdf_pages.h"
#include "print/print_run.h"
#include "print/printed_pages.h"
#include "print/test_print_rig.h"

namespace orvika {
namespace {

namespace m = fields::F1040;
namespace w2 = fields::W2;
namespace w2p = fields::W2P;

// Runs a command; false when it failed.
bool run(const std::string& command) { return std::system(command.c_str()) == 0; }

std::vector<std::string> split(const std::string& text, char at) {
  std::vector<std::string> out(1);
  for (char c : text) {
    if (c == at) {
      out.emplace_back();
    } else {
      out.back() += c;
    }
  }
  return out;
}

// The lines of a page that hold something, trailing blanks dropped, less
// `margin` leading columns: what the text file and the text read back from
// the PDF share. The reader finds no blank lines (they hold no word) and
// counts columns from the page's edge, where the PDF has a margin.
std::vector<std::string> page_lines(const std::string& page, size_t margin = 0) {
  std::vector<std::string> lines;
  for (std::string l : split(page, '\n')) {
    l.erase(l.find_last_not_of(' ') + 1);
    if (l.empty()) continue;
    lines.push_back(l.substr(0, margin).find_first_not_of(' ') == std::string::npos
                        ? l.substr(std::min(margin, l.size()))
                        : "margin not blank: " + l);
  }
  return lines;
}

// The PDF as text, read at the PDF's column width of 7.2 points; empty when
// the reader failed.
std::string pdf_text(const std::filesystem::path& pdf, const std::string& options = "") {
  const std::filesystem::path text = pdf.string() + ".txt";
  if (!run("pdftotext -layout -fixed 7.2 " + options + " '" + pdf.string() + "' '" + text.string() +
           "'"))
    return "";
  return read_host_file(text);
}

constexpr size_t kMargin = 3;  // the PDF's left margin in columns

// A return of many pages: Form 1040, Schedules A and B, two copies of
// Schedule C, 25 W-2s and 5 W-2Ps, whose summary runs over more than one
// page, and other income listed on a statement.
struct LargeReturn {
  LargeReturn() {
    Program& p = *t.rig.program;
    ok = t.started;
    if (!ok) return;
    name_the_smiths(p.forms().values().view(m::kFormType));
    for (int n = 0; n < 25; ++n) {
      const int i = t.add(w2::kFormType);
      ok = ok && i > 0;
      FormView w = p.forms().values().view(w2::kFormType);
      w.set_ch(w2::kOwner, n % 2 == 0 ? '1' : '2');
      w.set_text(w2::kEmployerName, "EMPLOYER NUMBER " + std::to_string(n + 1));
      w.set_amount(w2::kWages, 1'000'00 * (n + 1) + 37);
      w.set_amount(w2::kFederalWithheld, 100'00 * (n + 1));
    }
    for (int n = 0; n < 5; ++n) {
      const int i = t.add(w2p::kFormType);
      ok = ok && i > 0;
      FormView w = p.forms().values().view(w2p::kFormType);
      w.set_ch(w2p::kOwner, '1');
      w.set_text(w2p::kPayerName, "PENSION PLAN " + std::to_string(n + 1));
      w.set_amount(w2p::kGross, 2'500'00 * (n + 1));
    }
    ok = ok && t.other_income({{"JURY DUTY", 150'00}});
    // Schedules A and B, and two businesses on Schedule C.
    struct Entry {
      int type, line;
      int32_t amount;
    };
    for (const Entry& e :
         {Entry{fields::SchA::kFormType, fields::SchA::kRealEstateTaxes.id, 3'100'00},
          Entry{fields::SchB::kFormType, fields::SchB::kInterest2.id, 720'00},
          Entry{fields::SchC::kFormType, fields::SchC::kGrossReceipts.id, 18'000'00},
          Entry{fields::SchC::kFormType, fields::SchC::kGrossReceipts.id, 9'500'00}}) {
      const int i = t.add(e.type);
      ok = ok && i > 0;
      p.forms().values().view(e.type).set_amount(AmountField{e.line}, e.amount);
    }
    p.driver().recalculate_all();
    std::memcpy(p.return_state().name, "LARGE   ", 9);
    Options& o = p.options();
    o.print_flags[1] = o.print_flags[4] = '1';  // plain paper
    o.print_flags[6] = 'Y';                     // underlines
    o.print_flags[10] = 'N';
  }

  // The bytes of a run to the laser data file, or "" when it failed.
  std::string plain_run() {
    Options& o = t.rig.program->options();
    o.print_flags[9] = 'Y';
    PrintRun run(t.rig.program->session(), nullptr);
    return run.print_return().is_done() ? host_file(t.rig, "LARGE.LDT") : "";
  }
  // A run to port 4; true when it ended well.
  bool pdf_run() {
    Options& o = t.rig.program->options();
    o.print_flags[9] = 'N';
    o.printer[1] = '4';
    PrintRun run(t.rig.program->session(), nullptr);
    return run.print_return().is_done();
  }

  PrintRig t;
  bool ok = true;
};

TEST(PdfPrintTest, ThePdfHoldsThePlainPaperPagesPageByPage) {
  LargeReturn r;
  ASSERT_TRUE(r.ok);
  const std::string bytes = r.plain_run();
  ASSERT_FALSE(bytes.empty());
  ASSERT_TRUE(r.pdf_run());
  const std::filesystem::path pdf = r.t.rig.host_path("LARGE.PDF");
  ASSERT_TRUE(std::filesystem::exists(pdf));

  // One PDF page a printed page: the form feeds end the pages, and the run
  // ends with one, so no blank page follows it.
  const auto feeds = static_cast<size_t>(std::count(bytes.begin(), bytes.end(), '\f'));
  ASSERT_EQ(bytes.back(), '\f');
  // Form 1040's two pages, the schedules', the statement and the summaries.
  ASSERT_GE(feeds, 10u);
  const std::vector<std::string> want = split(pages_as_text(pages_from_bytes(bytes)), '\f');
  ASSERT_EQ(want.size(), feeds);

  // The reader closes every page with a form feed.
  std::vector<std::string> got = split(pdf_text(pdf), '\f');
  ASSERT_EQ(got.back(), "");
  got.pop_back();
  ASSERT_EQ(got.size(), feeds);
  for (size_t p = 0; p < feeds; ++p) {
    EXPECT_FALSE(page_lines(want[p]).empty());
    EXPECT_EQ(page_lines(got[p], kMargin), page_lines(want[p])) << "page " << p + 1;
  }

  // The first page as a picture, kept beside the build for a person to look at.
  const std::filesystem::path out = std::filesystem::path(ORVIKA_BUILD_DIR) / "test-output";
  std::filesystem::create_directories(out);
  ASSERT_TRUE(run("pdftoppm -png -r 100 -f 1 -l 1 -singlefile '" + pdf.string() + "' '" +
                  (out / "large_return_page1").string() + "'"));
  EXPECT_GT(std::filesystem::file_size(out / "large_return_page1.png"), 10'000u);
}

// From the editor's print key: port 4 typed on the print options screen, F2.
// The PDF is named after the return in the returns directory; no printer
// port is opened and nothing else is written there.
TEST(PdfPrintTest, Port4OnThePrintOptionsScreenWritesThePdf) {
  LargeReturn r;
  ASSERT_TRUE(r.ok);
  Options& o = r.t.rig.program->options();
  o.print_flags[9] = 'N';
  FakePrinterPorts ports(r.t.rig.clock);
  PrintRun run(r.t.rig.program->session(), &ports);
  // The port is the tenth field of the page.
  for (int k = 0; k < 9; ++k) r.t.rig.terminal.keys({key::kTab});
  r.t.rig.terminal.type("4");
  r.t.rig.terminal.keys({key::F(2)});
  run.print_from_editor();
  EXPECT_EQ(o.printer[1], '4');
  for (PrinterPort port : {PrinterPort::kLpt1, PrinterPort::kLpt2, PrinterPort::kCom1})
    EXPECT_EQ(ports.port(port).opens, 0);
  const std::filesystem::path pdf = r.t.rig.host_path("LARGE.PDF");
  ASSERT_TRUE(std::filesystem::exists(pdf));
  EXPECT_EQ(read_host_file(pdf).substr(0, 5), "%PDF-");
  EXPECT_FALSE(std::filesystem::exists(r.t.rig.host_path("LARGE.LDT")));
  EXPECT_NE(pdf_text(pdf).find("JOHN Q & MARY A SMITH"), std::string::npos);
}

// A run that stops at a form without its layout leaves no PDF behind.
TEST(PdfPrintTest, ARunThatStopsWritesNoPdf) {
  LargeReturn r;
  ASSERT_TRUE(r.ok);
  std::filesystem::remove(r.t.rig.host_path("1040.P90"));
  EXPECT_FALSE(r.pdf_run());
  EXPECT_NE(r.t.rig.row(24).find("Print file for form not found"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(r.t.rig.host_path("LARGE.PDF")));
}

TEST(PdfPrintTest, PagesAreLetterSizeWithEightyColumnsAndSixtySixLines) {
  // A full page: 66 lines whose last column is 80, the first underlined.
  std::string bytes = "\x1b-1UNDER\x1b-0" + std::string(72, ' ') + "END\r\n";
  for (int n = 2; n <= 66; ++n) {
    char line[96];
    std::snprintf(line, sizeof line, "L%-76dEND\r\n", n);
    bytes += line;
  }
  const std::optional<std::string> pdf = render_pdf(pages_from_bytes(bytes));
  ASSERT_TRUE(pdf.has_value());
  TempDir dir;
  const std::filesystem::path file = dir.path() / "page.pdf";
  write_host_file(file, *pdf);
  const std::filesystem::path info = dir.path() / "info.txt";
  ASSERT_TRUE(run("pdfinfo '" + file.string() + "' > '" + info.string() + "'"));
  const std::string i = read_host_file(info);
  EXPECT_NE(i.find("Pages:           1\n"), std::string::npos) << i;
  EXPECT_NE(i.find("612 x 792 pts (letter)"), std::string::npos) << i;

  const std::vector<std::string> lines = page_lines(split(pdf_text(file), '\f')[0], kMargin);
  ASSERT_EQ(lines.size(), 66u);
  EXPECT_EQ(lines[0], "UNDER" + std::string(72, ' ') + "END");
  EXPECT_EQ(lines[65], "L66" + std::string(74, ' ') + "END");

  // Where the words stand: each line 12 points (1/6 inch) below the one
  // before, "END" in columns 78 to 80 at 7.2 points (1/10 inch) a column.
  const std::string boxes = pdf_text(file, "-bbox");
  std::vector<double> tops, bottoms;
  for (size_t at = boxes.find("<word "); at != std::string::npos;
       at = boxes.find("<word ", at + 1)) {
    double x0, y0, x1, y1;
    char word[16];
    if (std::sscanf(boxes.c_str() + at,
                    "<word xMin=\"%lf\" yMin=\"%lf\" xMax=\"%lf\" yMax=\"%lf\">%15[^<]", &x0, &y0,
                    &x1, &y1, word) != 5 ||
        std::strcmp(word, "END") != 0)
      continue;
    EXPECT_NEAR(x0, (kMargin + 77) * 7.2, 0.01);
    EXPECT_NEAR(x1 - x0, 3 * 7.2, 0.01);
    tops.push_back(y0);
    bottoms.push_back(y1);
  }
  ASSERT_EQ(tops.size(), 66u);
  for (size_t n = 1; n < tops.size(); ++n) EXPECT_NEAR(tops[n] - tops[n - 1], 12.0, 0.01) << n;
  // The 66 lines fill the page and stay on it.
  EXPECT_GE(tops[0], 0);
  EXPECT_LE(bottoms[65], 792);
  EXPECT_GT(bottoms[65], 792 - 12);
}

}  // namespace
}  // namespace orvika
