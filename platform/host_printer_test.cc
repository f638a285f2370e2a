// Printer ports on real host destinations: files, FIFOs, commands and a
// pseudo-terminal.
#include "platform/host_printer.h"

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "platform/system_clock.h"

namespace orvika {
namespace {

namespace fs = std::filesystem;

constexpr PrinterPort kLpt1 = PrinterPort::kLpt1;
constexpr PrinterPort kLpt2 = PrinterPort::kLpt2;
constexpr PrinterPort kCom1 = PrinterPort::kCom1;

TEST(PrinterDestinationTest, ReadsTheThreeKinds) {
  using Kind = PrinterDestination::Kind;
  PrinterDestination d;
  std::string error;
  ASSERT_TRUE(parse_printer_destination("file:out/print job.txt", d, error));
  EXPECT_EQ(d.kind, Kind::kFile);
  EXPECT_EQ(d.path, "out/print job.txt");
  ASSERT_TRUE(parse_printer_destination("device:/dev/usb/lp0", d, error));
  EXPECT_EQ(d.kind, Kind::kDevice);
  EXPECT_EQ(d.path, "/dev/usb/lp0");
  // Runs of blanks and a tab part the words, and the trailing blank adds none. ";echo" and "$HOME"
  // stay plain words because no shell reads them.
  ASSERT_TRUE(parse_printer_destination("command:  lp -d\toffice  ;echo $HOME ", d, error));
  EXPECT_EQ(d.kind, Kind::kCommand);
  EXPECT_EQ(d.argv, (std::vector<std::string>{"lp", "-d", "office", ";echo", "$HOME"}));
  // d still held the device path of the parse before, so this shows that a parse starts from a
  // cleared result.
  EXPECT_TRUE(d.path.empty());
}

TEST(PrinterDestinationTest, RejectsWhatItCannotUse) {
  struct Case {
    const char* setting;
    const char* error;
  };
  const Case cases[] = {
      {"/dev/usb/lp0", "not file:, device: or command:"},
      {"FILE:x", "not file:, device: or command:"},
      {"pipe:lp", "not file:, device: or command:"},
      {"file:", "file: names no path"},
      {"device:", "device: names no path"},
      {"command:", "command: names no program"},
      {"command: \t ", "command: names no program"},
  };
  for (const Case& c : cases) {
    PrinterDestination d;
    std::string error;
    EXPECT_FALSE(parse_printer_destination(c.setting, d, error)) << c.setting;
    EXPECT_EQ(error, c.error) << c.setting;
  }
}

// LPT2 is unset and gives an empty setting, the sign of an unmapped port. LPT3 is not asked for,
// since the names are built from the ports that exist.
TEST(PrinterDestinationTest, SettingsComeFromTheEnvironment) {
  std::map<std::string, const char*> env = {
      {"ORVIKA_LPT1", "file:a"}, {"ORVIKA_COM1", "device:/dev/ttyS0"}, {"ORVIKA_LPT3", "file:c"}};
  auto settings = HostPrinterPorts::settings_from_environment([&](const char* name) {
    auto it = env.find(name);
    return it == env.end() ? nullptr : it->second;
  });
  EXPECT_EQ(settings, (HostPrinterPorts::Settings{"file:a", "", "device:/dev/ttyS0"}));
}

// Gives each test a fresh directory for its files, FIFOs and command output, and a clock that runs
// in real time, which the bounded waits in send() and close() need.
class HostPrinterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "printer_XXXXXX").string();
    ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
    dir = tmpl;
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }

  static bool send_all(PrinterPorts& ports, PrinterPort port, const std::string& bytes) {
    for (char c : bytes)
      if (!ports.send(port, static_cast<uint8_t>(c), nullptr)) return false;
    return true;
  }
  // Sends until a byte is refused; the count sent, or -1 when all went.
  static long send_until_refused(PrinterPorts& ports, PrinterPort port,
                                 const PrinterPorts::Cancelled& cancelled = nullptr) {
    // The bound of 4 MiB lies far above what a pipe normally holds, so a destination that stops
    // reading is noticed, while one that takes everything gives -1.
    for (long i = 0; i < 4 * 1024 * 1024; ++i)
      if (!ports.send(port, 'x', cancelled)) return i;
    return -1;
  }
  std::string read(const std::string& name) {
    std::ifstream in(dir / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  std::string path(const std::string& name) { return (dir / name).string(); }

  // Includes NUL, XON, XOFF, newline and 0xFF, values that text handling on the way might drop or
  // change.
  static std::string all_bytes() {
    std::string bytes;
    for (int b = 0; b < 256; ++b) bytes += static_cast<char>(b);
    return bytes;
  }

  fs::path dir;
  SystemClock clock;
};

TEST_F(HostPrinterTest, FileGetsExactlyTheBytesAndIsReplacedByTheNextRun) {
  HostPrinterPorts ports({"file:" + path("PRN.TXT"), "", ""}, clock);
  EXPECT_EQ(ports.status(kLpt1), kPrinterReady);
  ASSERT_TRUE(ports.open(kLpt1));
  ASSERT_TRUE(send_all(ports, kLpt1, all_bytes() + "\r\n\x0c"));
  EXPECT_TRUE(ports.close(kLpt1));
  EXPECT_EQ(read("PRN.TXT"), all_bytes() + "\r\n\x0c");
  EXPECT_EQ(ports.error(kLpt1), "");

  // The second run sends 3 bytes after the first run's 259, so leftovers from a file that was not
  // emptied would show.
  ASSERT_TRUE(ports.open(kLpt1));
  ASSERT_TRUE(send_all(ports, kLpt1, "2nd"));
  EXPECT_TRUE(ports.close(kLpt1));
  EXPECT_EQ(read("PRN.TXT"), "2nd");
}

// A file destination takes a run's bytes only when the run ends whole, in
// one step: until then, and after a run that was given up, the previous file
// is as it was, and no temporary stays. The file keeps its permissions; a
// link to it stays a link; a device is written and stays.
TEST_F(HostPrinterTest, FileIsReplacedOnlyByAWholeRun) {
  auto names = [&] {
    std::vector<std::string> found;
    for (const auto& e : fs::directory_iterator(dir)) found.push_back(e.path().filename().string());
    std::sort(found.begin(), found.end());
    return found;
  };
  std::ofstream(dir / "PRN.TXT") << "the last run";
  fs::permissions(dir / "PRN.TXT",
                  fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  fs::create_symlink("PRN.TXT", dir / "LINK");
  const std::vector<std::string> before = names();
  HostPrinterPorts ports({"file:" + path("PRN.TXT"), "file:" + path("LINK"), ""}, clock);

  ASSERT_TRUE(ports.open(kLpt1));
  ASSERT_TRUE(send_all(ports, kLpt1, "given up"));
  EXPECT_EQ(read("PRN.TXT"), "the last run");
  ports.abandon(kLpt1);
  EXPECT_EQ(read("PRN.TXT"), "the last run");
  EXPECT_EQ(names(), before);

  ASSERT_TRUE(ports.open(kLpt1));
  ASSERT_TRUE(send_all(ports, kLpt1, "whole"));
  EXPECT_EQ(read("PRN.TXT"), "the last run");
  EXPECT_TRUE(ports.close(kLpt1));
  EXPECT_EQ(read("PRN.TXT"), "whole");
  EXPECT_EQ(fs::status(dir / "PRN.TXT").permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  EXPECT_EQ(names(), before);

  ASSERT_TRUE(ports.open(kLpt2));
  ASSERT_TRUE(send_all(ports, kLpt2, "through the link"));
  EXPECT_TRUE(ports.close(kLpt2));
  EXPECT_TRUE(fs::is_symlink(dir / "LINK"));
  EXPECT_EQ(read("PRN.TXT"), "through the link");
  EXPECT_EQ(names(), before);

  // A full device of its own, where the system lets us make one.
  if (::mknod(path("full").c_str(), S_IFCHR | 0666, makedev(1, 7)) == 0) {
    HostPrinterPorts full({"file:" + path("full"), "", ""}, clock);
    ASSERT_TRUE(full.open(kLpt1));
    EXPECT_FALSE(send_all(full, kLpt1, "x"));
    EXPECT_FALSE(full.close(kLpt1));
    EXPECT_TRUE(fs::is_character_file(dir / "full"));
  }
}

TEST_F(HostPrinterTest, PortsThatCannotPrintAreNotReady) {
  struct Case {
    std::string setting;
    std::string error;
  };
  const std::string missing = path("no/such/dir/PRN.TXT");
  const std::string no_device = path("lp0");
  const Case cases[] = {
      {"", "LPT1 is not mapped (ORVIKA_LPT1)"},
      {"lp", "ORVIKA_LPT1: not file:, device: or command:"},
      {"file:" + missing, "LPT1: " + missing + ": No such file or directory"},
      {"device:" + no_device, "LPT1: " + no_device + ": No such file or directory"},
      {"command:no-such-program-here -x", "LPT1: no-such-program-here -x: command not found"},
  };
  for (const Case& c : cases) {
    HostPrinterPorts ports({c.setting, "", ""}, clock);
    EXPECT_EQ(ports.status(kLpt1) & kPrinterNotReadyBits, kPrinterIoError) << c.setting;
    EXPECT_EQ(ports.error(kLpt1), c.error) << c.setting;
    EXPECT_FALSE(ports.open(kLpt1)) << c.setting;
    // The wording is left open, since open() may put it otherwise: for the missing program
    // status() says "command not found", while open() reports the errno from execvp().
    EXPECT_FALSE(ports.error(kLpt1).empty()) << c.setting;
    EXPECT_FALSE(ports.send(kLpt1, 'x', nullptr)) << c.setting;
  }
  // The other ports of a map are unmapped, whatever LPT1 is.
  HostPrinterPorts ports({"file:" + path("PRN.TXT"), "", ""}, clock);
  EXPECT_EQ(ports.status(kLpt2), kPrinterIoError);
  EXPECT_EQ(ports.error(kLpt2), "LPT2 is not mapped (ORVIKA_LPT2)");
  EXPECT_FALSE(ports.open(kCom1));
}

TEST_F(HostPrinterTest, CommandGetsTheBytesOnItsInput) {
  // No shell sees the words: a shell would end tee's file name at the ";"
  // and make "$x" empty.
  HostPrinterPorts ports({"", "command:tee  " + path("spooled;$x"), ""}, clock);
  EXPECT_EQ(ports.status(kLpt2), kPrinterReady);
  ASSERT_TRUE(ports.open(kLpt2)) << ports.error(kLpt2);
  ASSERT_TRUE(send_all(ports, kLpt2, all_bytes()));
  // close() waits for tee to exit, so the file is complete when it is read below.
  EXPECT_TRUE(ports.close(kLpt2)) << ports.error(kLpt2);
  EXPECT_EQ(read("spooled;$x"), all_bytes());
  EXPECT_FALSE(fs::exists(dir / "spooled"));
}

TEST_F(HostPrinterTest, FailingCommandIsAFailedPrint) {
  HostPrinterPorts ports({"command:false", "", ""}, clock);
  ASSERT_TRUE(ports.open(kLpt1));
  ports.send(kLpt1, 'x', nullptr);  // may already see the command gone
  // Whether or not the send above met a closed pipe, the exit status is what the error names in
  // the end.
  EXPECT_FALSE(ports.close(kLpt1));
  EXPECT_EQ(ports.error(kLpt1), "LPT1: false: exit status 1");

  // The next run starts clean.
  ASSERT_TRUE(ports.open(kLpt1));
  EXPECT_EQ(ports.error(kLpt1), "");
  EXPECT_FALSE(ports.close(kLpt1));
}

TEST_F(HostPrinterTest, CommandThatEndsEarlyFailsTheSendWithoutSigpipe) {
  HostPrinterPorts ports({"command:true", "", ""}, clock, 5000);
  ASSERT_TRUE(ports.open(kLpt1));
  // true exits without reading, so the pipe takes bytes until its reading end closes; how many is
  // a matter of timing, and 0 is allowed. Under the default SIGPIPE action the test program would
  // end here.
  EXPECT_GE(send_until_refused(ports, kLpt1), 0);
  EXPECT_EQ(ports.error(kLpt1), "LPT1: true: ended before the output was sent");
  EXPECT_FALSE(ports.close(kLpt1));
  // true exits with 0, so close() has no worse status to report and keeps the reason from the
  // send.
  EXPECT_EQ(ports.error(kLpt1), "LPT1: true: ended before the output was sent");
}

// A failing command that is gone before the print is sent: the run is
// given up, and how the command ended is the reason, not the broken pipe.
TEST_F(HostPrinterTest, ACommandThatFailedEarlyIsToldByItsExitStatus) {
  HostPrinterPorts ports({"command:false", "", ""}, clock, 5000);
  ASSERT_TRUE(ports.open(kLpt1));
  EXPECT_GE(send_until_refused(ports, kLpt1), 0);
  ports.abandon(kLpt1);
  EXPECT_EQ(ports.error(kLpt1), "LPT1: false: exit status 1");
  EXPECT_FALSE(ports.partly_printed(kLpt1));
}

TEST_F(HostPrinterTest, CancelledCommandIsKilledNotWaitedFor) {
  HostPrinterPorts ports({"command:sleep 60", "", ""}, clock, 60000);
  ASSERT_TRUE(ports.open(kLpt1));
  const int64_t start = clock.monotonic_ms();
  EXPECT_GE(send_until_refused(ports, kLpt1, [] { return true; }), 0);
  EXPECT_FALSE(ports.close(kLpt1));
  // Both the wait limit and the command last 60 seconds, so finishing within 30 shows that neither
  // was waited out.
  EXPECT_LT(clock.monotonic_ms() - start, 30000);
  EXPECT_EQ(ports.error(kLpt1), "LPT1: sleep 60: cancelled");
}

// A run given up between sends (Esc read by the run, a form it could not
// print) stops the command: sort, which writes only at the end of its
// input, never writes.
TEST_F(HostPrinterTest, AbandonedCommandPrintsNothing) {
  HostPrinterPorts ports({"command:sort -o " + path("sorted"), "", ""}, clock);
  ASSERT_TRUE(ports.open(kLpt1));
  ASSERT_TRUE(send_all(ports, kLpt1, "b\na\n"));
  ports.abandon(kLpt1);
  // sort makes its output file when it starts; it holds nothing.
  EXPECT_EQ(read("sorted"), "");
  // The port is free for the next run.
  ASSERT_TRUE(ports.open(kLpt1));
  ASSERT_TRUE(send_all(ports, kLpt1, "b\na\n"));
  EXPECT_TRUE(ports.close(kLpt1)) << ports.error(kLpt1);
  EXPECT_EQ(read("sorted"), "a\nb\n");
}

// The end of the session stops a print that waits on its command, in a send
// (sleep takes nothing) or at the close (sleep does not finish), long before
// the wait limit, and kills the command.
TEST_F(HostPrinterTest, TheEndOfTheSessionStopsTheWaitOnACommand) {
  for (const bool in_send : {true, false}) {
    SCOPED_TRACE(in_send ? "in a send" : "at the close");
    HostPrinterPorts ports({"command:sleep 60", "", ""}, clock, 60000);
    bool ending = false;
    ports.set_session_ending([&] { return ending; });
    ASSERT_TRUE(ports.open(kLpt1));
    ASSERT_TRUE(send_all(ports, kLpt1, "x"));
    ending = true;
    const int64_t start = clock.monotonic_ms();
    if (in_send) {
      EXPECT_GE(send_until_refused(ports, kLpt1, [] { return false; }), 0);
    }
    EXPECT_FALSE(ports.close(kLpt1));
    EXPECT_LT(clock.monotonic_ms() - start, 30000);
    EXPECT_EQ(ports.error(kLpt1), "LPT1: sleep 60: the program is ending");
  }
}

// Ports that go with a run still open (the session ended in the middle of
// it) abandon it: sort never writes.
TEST_F(HostPrinterTest, ARunLeftOpenPrintsNothing) {
  {
    HostPrinterPorts ports({"command:sort -o " + path("sorted"), "", ""}, clock);
    ASSERT_TRUE(ports.open(kLpt1));
    ASSERT_TRUE(send_all(ports, kLpt1, "b\na\n"));
  }
  // sort makes its output file when it starts; it holds nothing.
  EXPECT_EQ(read("sorted"), "");
}

TEST_F(HostPrinterTest, FifoNobodyReadsEndsTheSendAfterTheWait) {
  const std::string fifo = path("fifo");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  HostPrinterPorts ports({"device:" + fifo, "", ""}, clock, 150);

  // No reader at all: it cannot be opened.
  EXPECT_EQ(ports.status(kLpt1), kPrinterReady);
  EXPECT_FALSE(ports.open(kLpt1));
  EXPECT_EQ(ports.error(kLpt1), "LPT1: " + fifo + ": No such device or address");

  // A reader that reads nothing: the pipe fills, then the wait runs out.
  const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  ASSERT_TRUE(ports.open(kLpt1));
  const int64_t start = clock.monotonic_ms();
  EXPECT_GT(send_until_refused(ports, kLpt1), 0);
  EXPECT_GE(clock.monotonic_ms() - start, 150);
  EXPECT_EQ(ports.error(kLpt1), "LPT1: " + fifo + ": no progress for 150 ms");
  // The port is still open, so the answer comes from the timeout mark and not from a new probe.
  EXPECT_EQ(ports.status(kLpt1), kPrinterTimeOut);
  EXPECT_FALSE(ports.send(kLpt1, 'x', nullptr));
  EXPECT_FALSE(ports.close(kLpt1));

  // Cancelled while waiting.
  HostPrinterPorts patient({"device:" + fifo, "", ""}, clock, 60000);
  ASSERT_TRUE(patient.open(kLpt1));
  bool full = false;
  // The FIFO is still full from the first run, so even the first byte may be refused; hence 0 is
  // allowed. The assignment in the callback records that it was asked and answers true at once.
  EXPECT_GE(send_until_refused(patient, kLpt1, [&] { return full = true; }), 0);
  EXPECT_TRUE(full);
  EXPECT_EQ(patient.error(kLpt1), "LPT1: " + fifo + ": cancelled");
  EXPECT_FALSE(patient.close(kLpt1));
  ::close(reader);
}

TEST_F(HostPrinterTest, Com1OnATerminalLineIs9600EightNoneOne) {
  const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  ASSERT_EQ(::grantpt(master), 0);
  ASSERT_EQ(::unlockpt(master), 0);
  const std::string slave_name = ::ptsname(master);
  // This second descriptor lets the test read the line settings back, and keeps the slave side
  // open after the port closes, so that the bytes can still be read from the master.
  const int slave = ::open(slave_name.c_str(), O_RDWR | O_NOCTTY);
  ASSERT_GE(slave, 0);
  termios before{};
  ASSERT_EQ(::tcgetattr(slave, &before), 0);
  // Starts from another speed, parity, stop bits and newline handling, so that the checks below
  // show that open() changes them.
  cfsetospeed(&before, B38400);
  before.c_cflag |= PARENB | CSTOPB;
  before.c_oflag |= OPOST | ONLCR;
  ASSERT_EQ(::tcsetattr(slave, TCSANOW, &before), 0);

  HostPrinterPorts ports({"", "", "device:" + slave_name}, clock);
  EXPECT_EQ(ports.status(kCom1), kPrinterReady);
  ASSERT_TRUE(ports.open(kCom1)) << ports.error(kCom1);
  termios t{};
  ASSERT_EQ(::tcgetattr(slave, &t), 0);
  EXPECT_EQ(cfgetospeed(&t), static_cast<speed_t>(B9600));
  EXPECT_EQ(cfgetispeed(&t), static_cast<speed_t>(B9600));
  EXPECT_EQ(t.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
  EXPECT_EQ(t.c_cflag & (PARENB | CSTOPB | CRTSCTS), 0u);
  EXPECT_EQ(t.c_oflag & OPOST, 0u);

  // The bytes arrive as sent: no newline made into CR LF.
  ASSERT_TRUE(send_all(ports, kCom1, "A\nB\x0c"));
  EXPECT_TRUE(ports.close(kCom1));
  // A pty may hand the bytes over in more than one read.
  std::string got;
  // Gives up after 100 tries of 100 ms, about 10 seconds, so lost bytes fail the comparison below
  // instead of hanging the test.
  for (int tries = 0; got.size() < 4 && tries < 100; ++tries) {
    pollfd p{master, POLLIN, 0};
    if (::poll(&p, 1, 100) <= 0) continue;
    char buf[16];
    const ssize_t n = ::read(master, buf, sizeof buf);
    if (n > 0) got.append(buf, static_cast<size_t>(n));
  }
  EXPECT_EQ(got, "A\nB\x0c");
  ::close(slave);
  ::close(master);
}

}  // namespace
}  // namespace orvika
