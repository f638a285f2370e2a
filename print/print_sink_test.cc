// The sinks on their own, over a disk in memory and fake printer ports: a
// file is built under its temporary name and takes the final name only from
// a whole run; a run abandoned or failed leaves the previous file as it was
// and nothing else.
#include "print/print_sink.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/messages.h"
#include "platform/fake_printer.h"
#include "platform/fake_terminal.h"
#include "platform/memory_dos.h"

namespace orvika {
namespace {

using ::testing::HasSubstr;

constexpr char kPage[] = "SMITH 1040\r\n\f";

void put_all(PrintSink& sink, const std::string& bytes) {
  for (char c : bytes) ASSERT_TRUE(sink.put(static_cast<uint8_t>(c)));
}

// A file sink and what it makes.
struct FileCase {
  const char* name;
  std::function<std::unique_ptr<PrintSink>(Dos&)> make;
  const char* path;
  // The first bytes of the whole file from kPage.
  std::string starts;
};

const FileCase kFiles[] = {
    {"laser",
     [](Dos& d) { return std::make_unique<LaserFileSink>(d, "C:\\SMITH.LDT", "C:\\SMITH.LD$"); },
     "C:\\SMITH.LDT", kPage},
    {"pdf",
     [](Dos& d) { return std::make_unique<PdfFileSink>(d, "C:\\SMITH.PDF", "C:\\SMITH.PD$"); },
     "C:\\SMITH.PDF", "%PDF-"},
};

TEST(PrintSinkTest, AWholeRunTakesTheFinalNameAnAbandonedOneLeavesThePreviousFile) {
  for (const FileCase& c : kFiles) {
    SCOPED_TRACE(c.name);
    for (const bool previous : {true, false}) {
      for (const bool whole : {true, false}) {
        SCOPED_TRACE(std::string(previous ? "over a file, " : "new, ") +
                     (whole ? "whole" : "abandoned"));
        MemoryDos dos;
        if (previous) {
          ASSERT_TRUE(dos.put_file(c.path, "the last run"));
        }
        const std::unique_ptr<PrintSink> sink = c.make(dos);
        EXPECT_TRUE(sink->builds_file());
        EXPECT_FALSE(sink->held());
        SinkFailure failure;
        ASSERT_TRUE(sink->open(failure)) << failure.text;
        put_all(*sink, kPage);
        std::string done;
        EXPECT_TRUE(sink->finish(whole, failure, done)) << failure.text;
        EXPECT_EQ(failure.message, 0);
        EXPECT_TRUE(failure.text.empty());
        const std::optional<std::string> file = dos.file_bytes(c.path);
        if (whole) {
          EXPECT_EQ(done, std::string("Written ") + c.path);
          ASSERT_TRUE(file.has_value());
          EXPECT_EQ(file->substr(0, c.starts.size()), c.starts);
        } else {
          EXPECT_TRUE(done.empty());
          EXPECT_EQ(file, previous ? std::optional<std::string>("the last run") : std::nullopt);
        }
        // Nothing besides the file, and no handle left open.
        const std::vector<std::string> names =
            file ? std::vector<std::string>{std::string(c.path).substr(3)}
                 : std::vector<std::string>{};
        EXPECT_EQ(dos.directory_names("C:\\"), names);
        EXPECT_EQ(dos.open_handles(), 0);
      }
    }
  }
}

// While the laser data file is being written, the bytes are under the
// temporary name and the previous file is still whole.
TEST(PrintSinkTest, TheLaserDataFileIsBuiltUnderItsTemporaryName) {
  MemoryDos dos;
  ASSERT_TRUE(dos.put_file("C:\\SMITH.LDT", "the last run"));
  LaserFileSink sink(dos, "C:\\SMITH.LDT", "C:\\SMITH.LD$");
  SinkFailure failure;
  ASSERT_TRUE(sink.open(failure));
  // More than one piece of the file, so that some of it is written before the end.
  const std::string bytes(10000, 'x');
  put_all(sink, bytes);
  EXPECT_EQ(dos.file_bytes("C:\\SMITH.LDT"), "the last run");
  const std::optional<std::string> building = dos.file_bytes("C:\\SMITH.LD$");
  ASSERT_TRUE(building.has_value());
  EXPECT_FALSE(building->empty());
  EXPECT_LT(building->size(), bytes.size());
  std::string done;
  ASSERT_TRUE(sink.finish(true, failure, done));
  EXPECT_EQ(dos.file_bytes("C:\\SMITH.LDT"), bytes);
  EXPECT_EQ(dos.file_bytes("C:\\SMITH.LD$"), std::nullopt);
}

// A file that may not be written is not replaced; a disk that fills up
// fails the run and leaves the previous file; both say why.
TEST(PrintSinkTest, AFileThatCannotBeWrittenLeavesThePreviousOne) {
  for (const FileCase& c : kFiles) {
    SCOPED_TRACE(c.name);
    {
      MemoryDos dos;
      ASSERT_TRUE(dos.put_file(c.path, "the last run"));
      ASSERT_TRUE(dos.set_file_read_only(c.path, true));
      const std::unique_ptr<PrintSink> sink = c.make(dos);
      SinkFailure failure;
      std::string done;
      // The laser data file is made at the start, the PDF at the end.
      if (sink->open(failure)) {
        put_all(*sink, kPage);
        EXPECT_FALSE(sink->finish(true, failure, done));
      }
      EXPECT_THAT(failure.text, HasSubstr(std::string("Cannot create ") + c.path));
      EXPECT_EQ(failure.message, msg::kInvalidFilename);
      EXPECT_TRUE(done.empty());
      EXPECT_EQ(dos.file_bytes(c.path), "the last run");
      EXPECT_EQ(dos.directory_names("C:\\").size(), 1u);
      EXPECT_EQ(dos.open_handles(), 0);
    }
    {
      // Room for the previous file and a few bytes more.
      MemoryDos dos(16);
      ASSERT_TRUE(dos.put_file(c.path, "the last run"));
      const std::unique_ptr<PrintSink> sink = c.make(dos);
      SinkFailure failure;
      ASSERT_TRUE(sink->open(failure));
      for (int i = 0; i < 1000; ++i)
        if (!sink->put('x')) break;
      std::string done;
      EXPECT_FALSE(sink->finish(true, failure, done));
      EXPECT_THAT(failure.text, HasSubstr("could not be written"));
      EXPECT_EQ(failure.message, msg::kDisketteError);
      EXPECT_TRUE(done.empty());
      EXPECT_EQ(dos.file_bytes(c.path), "the last run");
      EXPECT_EQ(dos.directory_names("C:\\").size(), 1u);
      EXPECT_EQ(dos.open_handles(), 0);
    }
  }
}

TEST(PrintSinkTest, APortPrintsAWholeRunAndAbandonsOneCutShort) {
  FakeClock clock;
  FakePrinterPorts ports(clock);
  FakePrinterPorts::Port& lpt1 = ports.port(PrinterPort::kLpt1);
  {
    PortSink sink(&ports, PrinterPort::kLpt1, false, [] { return false; });
    SinkFailure failure;
    ASSERT_TRUE(sink.open(failure));
    put_all(sink, std::string(kPage) + kPage);
    std::string done;
    ASSERT_TRUE(sink.finish(true, failure, done));
    EXPECT_EQ(done, "Printed 2 pages to LPT1");
    EXPECT_EQ(ports.text(PrinterPort::kLpt1), std::string(kPage) + kPage);
    EXPECT_EQ(lpt1.closes, 1);
  }
  {
    PortSink sink(&ports, PrinterPort::kLpt1, false, [] { return false; });
    SinkFailure failure;
    ASSERT_TRUE(sink.open(failure));
    put_all(sink, kPage);
    std::string done;
    EXPECT_TRUE(sink.finish(false, failure, done));
    EXPECT_TRUE(done.empty());
    EXPECT_EQ(lpt1.abandons, 1);
    EXPECT_EQ(lpt1.closes, 1);
    EXPECT_FALSE(lpt1.is_open);
  }
  // No ports, or a port that does not open: not ready, nothing printed.
  for (PrinterPorts* p :
       {static_cast<PrinterPorts*>(nullptr), static_cast<PrinterPorts*>(&ports)}) {
    lpt1.open_fails = true;
    PortSink sink(p, PrinterPort::kLpt1, false, [] { return false; });
    SinkFailure failure;
    EXPECT_FALSE(sink.open(failure));
    EXPECT_EQ(failure.message, msg::kPrinterNotReady);
    EXPECT_THAT(failure.text, HasSubstr("Nothing was printed"));
    lpt1.open_fails = false;
  }
}

// In a batch the port stays open from one return to the next, and closes at
// the batch's end.
TEST(PrintSinkTest, ABatchHoldsThePortUntilItsEnd) {
  FakeClock clock;
  FakePrinterPorts ports(clock);
  FakePrinterPorts::Port& lpt1 = ports.port(PrinterPort::kLpt1);
  PortSink sink(&ports, PrinterPort::kLpt1, true, [] { return false; });
  SinkFailure failure;
  std::string done;
  for (int k = 0; k < 2; ++k) {
    ASSERT_TRUE(sink.open(failure));
    put_all(sink, kPage);
    ASSERT_TRUE(sink.finish(true, failure, done));
    EXPECT_TRUE(sink.held());
    EXPECT_TRUE(lpt1.is_open);
  }
  EXPECT_EQ(lpt1.opens, 1);
  ASSERT_TRUE(sink.end_held(failure));
  EXPECT_FALSE(sink.held());
  EXPECT_FALSE(lpt1.is_open);
  EXPECT_EQ(lpt1.closes, 1);
  EXPECT_EQ(ports.text(PrinterPort::kLpt1), std::string(kPage) + kPage);
}

TEST(PrintSinkTest, MemoryTakesEveryByteAndMakesItsDocument) {
  struct Case {
    PageDocument kind;
    bool pages;
    std::string starts;
  } const cases[] = {{PageDocument::kBytes, false, kPage},
                     {PageDocument::kText, true, "SMITH 1040"},
                     {PageDocument::kPdf, true, "%PDF-"}};
  for (const Case& c : cases) {
    std::string bytes;
    bool made = false;
    MemorySink sink(bytes, c.kind, made);
    EXPECT_EQ(sink.takes_pages(), c.pages);
    EXPECT_FALSE(sink.builds_file());
    SinkFailure failure;
    ASSERT_TRUE(sink.open(failure));
    put_all(sink, kPage);
    std::string done;
    EXPECT_TRUE(sink.finish(true, failure, done));
    EXPECT_TRUE(made);
    EXPECT_EQ(bytes.substr(0, c.starts.size()), c.starts);
  }
}

}  // namespace
}  // namespace orvika
