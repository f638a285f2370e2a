/*
 * Checks the line buffer at its edges: shifting, dropping, clamping, printing and blanking. Most
 * checks compare all 199 positions as one string, so a stray write shows wherever it lands.
 * Printed bytes are collected in a string through the send callback.
 */
#include "print/line_buffer.h"

#include <gtest/gtest.h>

#include <string>

namespace orvika {
namespace {

std::string contents(const LineBuffer& line) {
  std::string s;
  for (int i = 0; i < LineBuffer::kSize; ++i) s += static_cast<char>(line.at(i));
  return s;
}

// 199 distinct bytes, so a shift by one shows at every position.
std::string ramp() {
  std::string s;
  // Values run from 33 to 122 and then repeat, so neighbours differ and none is a blank.
  for (int i = 0; i < LineBuffer::kSize; ++i) s += static_cast<char>(33 + i % 90);
  return s;
}

TEST(LineBufferTest, ControlByteShiftsTheRestRightAndTheLastFallsOff) {
  LineBuffer line;
  const std::string before = ramp();
  line.place_text(0, before);
  line.set_column(5);
  line.insert_control(27);
  // Five bytes stay, the control byte takes position 5 and 193 bytes follow, 199 in all; the byte
  // from position 198 is gone.
  std::string expected = before.substr(0, 5) + '\x1b' + before.substr(5, 193);
  EXPECT_EQ(contents(line), expected);
  EXPECT_EQ(line.column(), 6);
  EXPECT_EQ(line.controls(), 1);
}

TEST(LineBufferTest, NothingIsWrittenAtOrBeyondPosition199) {
  LineBuffer line;
  line.place_text(195, "abcdefg");
  // Positions 195 to 198 take a to d; e, f and g are dropped.
  EXPECT_EQ(contents(line).substr(190), "     abcd");

  line.set_column(198);
  line.put('x');
  line.put('y');
  EXPECT_EQ(line.at(198), 'x');
  EXPECT_EQ(line.column(), LineBuffer::kSize);

  // A control byte at the very end is lost but still counted, so that tab
  // columns after it stay where the layout expects them.
  const std::string before = contents(line);
  line.insert_control(15);
  EXPECT_EQ(contents(line), before);
  EXPECT_EQ(line.controls(), 1);

  line.set_column(-4);
  EXPECT_EQ(line.column(), 0);
  line.set_end(500);
  EXPECT_EQ(line.end(), LineBuffer::kSize);
}

TEST(LineBufferTest, PrintLineSendsUpToTheEndThenClears) {
  LineBuffer line;
  std::string out;
  SendByte send = [&](uint8_t b) { out += static_cast<char>(b); };
  line.put_text("AB");
  line.place_text(100, "far");
  // The end is set after the text because writing does not move it; position 2 is still blank,
  // hence the space sent after AB, and the text at 100 is cleared unsent.
  line.set_end(3);
  line.print_line(send);
  EXPECT_EQ(out, "AB \r\n");
  EXPECT_EQ(line.printed_lines, 1);
  EXPECT_EQ(contents(line), std::string(LineBuffer::kSize, ' '));
  EXPECT_EQ(line.end(), LineBuffer::kSize);

  line.line_end(send);
  EXPECT_EQ(line.printed_lines, 2);
}

TEST(LineBufferTest, FormStartBlanksTheFirst80AndEndsAfterThem) {
  LineBuffer line;
  line.place_text(0, ramp());
  line.set_column(30);
  line.start_form();
  std::string s = contents(line);
  EXPECT_EQ(s.substr(0, 80), std::string(80, ' '));
  // Bytes from position 80 on are kept, merely outside the end, so raising the end again would
  // print them.
  EXPECT_EQ(s.substr(80), ramp().substr(80));
  EXPECT_EQ(line.end(), 80);
  EXPECT_EQ(line.column(), 30);
}

}  // namespace
}  // namespace orvika
