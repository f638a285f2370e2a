// The fake ports, and through them the bounded wait that every send shares.
#include "platform/fake_printer.h"

#include "gtest/gtest.h"
#include "platform/fake_terminal.h"

namespace orvika {
namespace {

constexpr PrinterPort kLpt1 = PrinterPort::kLpt1;

class FakePrinterTest : public ::testing::Test {
 protected:
  // Stops at the first refused byte. The null callback means no cancelling.
  bool send_text(const std::string& text) {
    for (char c : text)
      if (!ports.send(kLpt1, static_cast<uint8_t>(c), nullptr)) return false;
    return true;
  }

  FakeClock clock;
  // Holds a reference to clock, so clock has to be declared first. Sends give up after 1000 ms.
  FakePrinterPorts ports{clock, 1000};
};

TEST_F(FakePrinterTest, RunCollectsBytesAndTheNextRunStartsAfresh) {
  // A send before any open records an error, which the open below must wipe.
  EXPECT_FALSE(ports.send(kLpt1, 'x', nullptr));
  EXPECT_EQ(ports.error(kLpt1), "LPT1: not open");

  ASSERT_TRUE(ports.open(kLpt1));
  EXPECT_EQ(ports.error(kLpt1), "");
  // The explicit length keeps the zero byte; without it the string would end after "A".
  ASSERT_TRUE(send_text(std::string("A\0\x1a\r\n", 5)));
  EXPECT_TRUE(ports.close(kLpt1));
  EXPECT_EQ(ports.text(kLpt1), std::string("A\0\x1a\r\n", 5));

  ASSERT_TRUE(ports.open(kLpt1));
  ASSERT_TRUE(send_text("B"));
  EXPECT_TRUE(ports.close(kLpt1));
  EXPECT_EQ(ports.text(kLpt1), "B");
  // The counters add up over both runs, while the bytes are only those of the last one.
  EXPECT_EQ(ports.port(kLpt1).opens, 2);
  EXPECT_TRUE(ports.port(PrinterPort::kCom1).bytes.empty());
}

TEST_F(FakePrinterTest, ScriptedStatusRefusesTheRun) {
  EXPECT_EQ(ports.status(kLpt1), kPrinterReady);
  EXPECT_EQ(ports.status(kLpt1) & kPrinterNotReadyBits, 0);
  // No open succeeds here, so each turn reaches the readiness check again and does not return
  // early as already open.
  for (uint8_t bit : {kPrinterTimeOut, kPrinterIoError, kPrinterOutOfPaper, kPrinterAcknowledge}) {
    ports.port(kLpt1).status = static_cast<uint8_t>(kPrinterSelected | bit);
    EXPECT_EQ(ports.status(kLpt1), kPrinterSelected | bit);
    EXPECT_FALSE(ports.open(kLpt1)) << int{bit};
    EXPECT_EQ(ports.error(kLpt1), "LPT1: not ready");
  }
}

TEST_F(FakePrinterTest, WriteErrorAfterNBytesFailsTheRestOfTheRun) {
  ports.port(kLpt1).fail_after = 3;
  ASSERT_TRUE(ports.open(kLpt1));
  EXPECT_TRUE(send_text("abc"));
  EXPECT_FALSE(ports.send(kLpt1, 'd', nullptr));
  EXPECT_EQ(ports.error(kLpt1), "LPT1: write error");
  // With the fault lifted, only the recorded failure can still refuse the next byte and make close
  // return false.
  ports.port(kLpt1).fail_after.reset();
  EXPECT_FALSE(ports.send(kLpt1, 'e', nullptr));
  EXPECT_FALSE(ports.close(kLpt1));
  EXPECT_EQ(ports.text(kLpt1), "abc");

  // A new run is not held to the old failure.
  ASSERT_TRUE(ports.open(kLpt1));
  EXPECT_TRUE(send_text("f"));
  EXPECT_TRUE(ports.close(kLpt1));
}

TEST_F(FakePrinterTest, StalledPortFailsAfterTheWaitLimit) {
  ports.port(kLpt1).stalled_until_ms = FakePrinterPorts::kForever;
  ASSERT_TRUE(ports.open(kLpt1));
  EXPECT_FALSE(ports.send(kLpt1, 'x', nullptr));
  // The wait has to last the full 1000 ms and may overrun it by less than 100.
  EXPECT_GE(clock.monotonic_ms(), 1000);
  EXPECT_LT(clock.monotonic_ms(), 1100);
  EXPECT_EQ(ports.error(kLpt1), "LPT1: no progress for 1 second");
  EXPECT_EQ(ports.status(kLpt1) & kPrinterTimeOut, kPrinterTimeOut);
  EXPECT_FALSE(ports.close(kLpt1));
  EXPECT_TRUE(ports.port(kLpt1).bytes.empty());
  // The scripted status was never touched, so once the port is closed nothing but kPrinterReady is
  // left.
  EXPECT_EQ(ports.status(kLpt1), kPrinterReady);
}

TEST_F(FakePrinterTest, SlowPortWithinTheLimitTakesTheByte) {
  // Just under the 1000 ms limit, so an attempt has to fall between 990 and the deadline for the
  // byte to be taken.
  ports.port(kLpt1).stalled_until_ms = 990;
  ASSERT_TRUE(ports.open(kLpt1));
  EXPECT_TRUE(ports.send(kLpt1, 'x', nullptr));
  EXPECT_TRUE(ports.close(kLpt1));
  EXPECT_EQ(ports.text(kLpt1), "x");
}

TEST_F(FakePrinterTest, CancelEndsTheWaitEarly) {
  ports.port(kLpt1).stalled_until_ms = FakePrinterPorts::kForever;
  ASSERT_TRUE(ports.open(kLpt1));
  int asked = 0;
  // Says yes on the third question, well before the time limit would end the wait.
  EXPECT_FALSE(ports.send(kLpt1, 'x', [&] { return ++asked == 3; }));
  EXPECT_EQ(asked, 3);
  EXPECT_LT(clock.monotonic_ms(), 1000);
  EXPECT_EQ(ports.error(kLpt1), "LPT1: cancelled");

  // Nobody is asked about a byte that goes straight through.
  ports.port(kLpt1).stalled_until_ms = 0;
  // Returns false because of the cancelled send. It has to come before the open, which on a port
  // still open would return true and leave the failure in place.
  EXPECT_FALSE(ports.close(kLpt1));
  ASSERT_TRUE(ports.open(kLpt1));
  // Would cancel at the first question, so a count still at 3 proves it was never called.
  EXPECT_TRUE(ports.send(kLpt1, 'y', [&] { return ++asked > 0; }));
  EXPECT_EQ(asked, 3);
}

TEST(PrinterWaitTextTest, NamesTheLimit) {
  EXPECT_EQ(printer_wait_text(10000), "no progress for 10 seconds");
  // Exactly one second takes the singular, and 150, being no whole second, stays in milliseconds.
  EXPECT_EQ(printer_wait_text(1000), "no progress for 1 second");
  EXPECT_EQ(printer_wait_text(150), "no progress for 150 ms");
}

TEST(FakePrinterCloseTest, FailingCloseFailsTheRun) {
  FakeClock clock;
  FakePrinterPorts ports(clock);
  ports.port(PrinterPort::kCom1).close_fails = true;
  ASSERT_TRUE(ports.open(PrinterPort::kCom1));
  EXPECT_TRUE(ports.send(PrinterPort::kCom1, 'z', nullptr));
  // The byte went through, so the failure comes from close_fails alone. The port still ends up
  // closed, which is why the second close succeeds despite the recorded error.
  EXPECT_FALSE(ports.close(PrinterPort::kCom1));
  EXPECT_EQ(ports.error(PrinterPort::kCom1), "COM1: closing failed");
  EXPECT_TRUE(ports.close(PrinterPort::kCom1));  // no longer open
}

}  // namespace
}  // namespace orvika
