#include "platform/key_decoder.h"

#include <curses.h>
#include <gtest/gtest.h>

#include <vector>

#include "platform/terminal.h"

namespace orvika {
namespace {

constexpr int kCtrlEndCurses = KEY_MAX + 7;

// Feeds a sequence of inputs and collects every key code delivered.
std::vector<int> decode(std::initializer_list<CursesInput> inputs) {
  KeyDecoder d(kCtrlEndCurses);
  std::vector<int> out;
  for (const CursesInput& in : inputs) {
    const DecodedKeys k = d.feed(in);
    for (int i = 0; i < k.count; ++i) out.push_back(k.codes[static_cast<size_t>(i)]);
  }
  return out;
}

CursesInput ch(int c) { return CursesInput::character(c); }
CursesInput kc(int c) { return CursesInput::key(c); }
CursesInput tick() { return CursesInput::expired(); }

TEST(KeyDecoderTest, SingleKeys) {
  const struct {
    CursesInput in;
    int code;
  } cases[] = {
      {kc(KEY_F(1)), 181},
      {kc(KEY_F(10)), 190},
      {kc(KEY_BTAB), 137},
      {kc(KEY_HOME), 193},
      {kc(KEY_UP), 194},
      {kc(KEY_PPAGE), 195},
      {kc(KEY_LEFT), 197},
      {kc(KEY_RIGHT), 199},
      {kc(KEY_END), 201},
      {kc(KEY_DOWN), 202},
      {kc(KEY_NPAGE), 203},
      {kc(KEY_IC), 204},
      {kc(KEY_DC), 205},
      {kc(kCtrlEndCurses), 239},
      {ch(8), 8},
      {ch(127), 8},
      {kc(KEY_BACKSPACE), 8},
      {ch(10), 13},
      {ch(13), 13},
      {kc(KEY_ENTER), 13},
      {ch(9), 9},
      {ch('a'), 'a'},
      {ch('Q'), 'Q'},
      {ch('~'), '~'},
      {ch(3), 3},
      {ch(0x00E9), 0x82},
      {ch(0x00A3), 0x9C},
      {ch(0x2554), 0xC9},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(decode({c.in}), std::vector<int>{c.code}) << "input " << c.in.value;
  }
}

TEST(KeyDecoderTest, IgnoredInputs) {
  // Keys outside the table, characters code page 437 lacks, and the PC
  // glyphs of control characters (they would read as control keys).
  for (const CursesInput& in : {kc(KEY_F(11)), kc(KEY_F(13)), kc(KEY_MOUSE), kc(KEY_B2), ch(0x4E00),
                                ch(0x1F600), ch(0x263A), ch(0), tick()}) {
    EXPECT_TRUE(decode({in}).empty()) << "input " << in.value;
  }
  // Without a Ctrl-End key on this terminal, no key code stands for it.
  KeyDecoder plain(0);
  EXPECT_EQ(plain.feed(kc(0)).count, 0);
}

TEST(KeyDecoderTest, EscDigitIsFunctionKey) {
  EXPECT_EQ(decode({ch(27), ch('1')}), std::vector<int>{181});
  EXPECT_EQ(decode({ch(27), ch('9')}), std::vector<int>{189});
  EXPECT_EQ(decode({ch(27), ch('0')}), std::vector<int>{190});
  EXPECT_EQ(decode({ch(27), ch('5'), ch('5')}), (std::vector<int>{185, '5'}));
}

TEST(KeyDecoderTest, EscWithoutDigit) {
  EXPECT_EQ(decode({ch(27), tick()}), std::vector<int>{27});
  EXPECT_EQ(decode({ch(27), ch('a')}), (std::vector<int>{27, 'a'}));
  EXPECT_EQ(decode({ch(27), kc(KEY_UP)}), (std::vector<int>{27, 194}));
  EXPECT_EQ(decode({ch(27), ch(13)}), (std::vector<int>{27, 13}));
  // Two Escs: the first is delivered, the second waits for its own digit.
  EXPECT_EQ(decode({ch(27), ch(27), ch('2')}), (std::vector<int>{27, 182}));
  EXPECT_EQ(decode({ch(27), ch(27), tick()}), (std::vector<int>{27, 27}));
  // Nothing comes out until the Esc is resolved.
  EXPECT_TRUE(decode({ch(27)}).empty());
}

TEST(KeyDecoderTest, ResizeIsIgnoredEvenAfterEsc) {
  EXPECT_TRUE(decode({kc(KEY_RESIZE)}).empty());
  EXPECT_EQ(decode({ch(27), kc(KEY_RESIZE), ch('0')}), std::vector<int>{190});

  KeyDecoder d;
  d.feed(ch(27));
  EXPECT_TRUE(d.awaiting_after_esc());
  EXPECT_EQ(d.feed(kc(KEY_RESIZE)).count, 0);
  EXPECT_TRUE(d.awaiting_after_esc());
  EXPECT_EQ(d.feed(tick()).count, 1);
  EXPECT_FALSE(d.awaiting_after_esc());
}

}  // namespace
}  // namespace orvika
