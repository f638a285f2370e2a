#include "editor/calculator.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "editor/test_editor_world.h"

namespace orvika {
namespace {

constexpr const char* kLimits = "Calculator result exceeds Orvika limits";

// One step of a key script: a text typed key by key, or one key code.
// Implicit on purpose, so that the tables read as key scripts.
struct Step {
  Step(const char* t) : text(t) {}
  Step(int k) : code(k) {}
  std::string text;
  int code = 0;
};

struct CalcRig {
  explicit CalcRig(char rounding = 'N') {
    ok = world.start_up();
    world.options().prefs[0] = rounding;
  }
  void script(const std::vector<Step>& steps) {
    for (const Step& s : steps) {
      if (s.code) {
        world.terminal().keys({s.code});
      } else {
        world.terminal().type(s.text);
      }
    }
  }
  bool run(int32_t& result) { return calculator(world.session(), result); }

  EditorWorld world;
  bool ok = false;
};

TEST(CalculatorTest, Arithmetic) {
  struct Case {
    std::vector<Step> keys;
    int32_t result;
    bool limits_message;
  };
  using namespace key;
  const int F9 = F(9);
  const Case cases[] = {
      {{"12.5", kEnter, F9}, 1250, false},
      {{"12.5", '*', "3", '=', F9}, 3750, false},
      {{"40", kEnter, "5", F9}, 4000, false},          // the typed 5 never met an operator
      {{"20", kEnter, '/', kEnter, F9}, 2000, false},  // "/" by a blank entry
      {{"7", '/', "2", '=', F9}, 350, false},
      {{"10", '/', "3", '=', F9}, 333, false},  // the fraction of a cent goes
      {{"10", '-', "30", '=', F9}, -2000, false},
      {{"1.15", kEnter, F9}, 115, false},
      {{"2.3", '*', "1.15", '=', F9}, 264, false},
      {{"999999.99", kEnter, "0.01", '+', F9}, 99999999, true},
      {{"99999", '*', "99999", '=', F9}, 9999900, true},
      {{"99999.99", '-', "200000", '=', F9}, 9999999, true},
      // Mem + clears the accumulator; R Mem brings the memory back as the entry.
      {{"25", kEnter, F(5), F(7), kEnter, F9}, 2500, false},
      {{"25", kEnter, F(5), "5", kEnter, F(6), F(7), kEnter, F9}, 2000, false},
      {{"25", kEnter, F(5), F(3), F(7), kEnter, F9}, 0, false},  // C Mem
      // The memory is held to the same limits.
      {{"999999.99", kEnter, F(5), "999999.99", kEnter, F(5), F(4), F(7), kEnter, F9},
       99999999,
       true},
      {{"12", kEnter, F(4), "3", kEnter, F9}, 300, false},  // C All
      {{"12", F(2), "3", kEnter, F9}, 300, false},          // C Ent.
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    CalcRig r;
    ASSERT_TRUE(r.ok);
    r.script(c.keys);
    int32_t result = -1;
    EXPECT_TRUE(r.run(result)) << i;
    EXPECT_EQ(result, c.result) << i;
    // The limits message is an error: it beeps, and nothing else here does.
    EXPECT_EQ(r.world.terminal().beeps(), c.limits_message ? 1 : 0) << i;
    if (c.limits_message && c.keys.size() < 6) {  // the message was the last thing shown
      EXPECT_TRUE(r.world.terminal().contains(kLimits)) << i;
    }
  }
}

TEST(CalculatorTest, SaveRoundsWithTheOptionAndNoSaveHandsBackNothing) {
  struct Case {
    char rounding;
    std::vector<Step> keys;
    bool saved;
    int32_t result;
  };
  using namespace key;
  const Case cases[] = {
      {'Y', {"12.5", kEnter, F(9)}, true, 1300},   {'Y', {"12.49", kEnter, F(9)}, true, 1200},
      {'N', {"12.49", kEnter, F(9)}, true, 1249},  {'N', {"12.49", kEnter, F(10)}, false, 1249},
      {'Y', {"12.49", kEnter, kEsc}, false, 1249},
  };
  for (const Case& c : cases) {
    CalcRig r(c.rounding);
    ASSERT_TRUE(r.ok);
    r.script(c.keys);
    int32_t result = 0;
    EXPECT_EQ(r.run(result), c.saved);
    if (c.saved) {
      EXPECT_EQ(result, c.result);
    }
    EXPECT_EQ(r.world.options().prefs[0], c.rounding);
  }
}

TEST(CalculatorTest, KeypadTypesDigitsOnlyWhileOpen) {
  CalcRig r;
  ASSERT_TRUE(r.ok);
  r.world.terminal().keys({'4'});
  int32_t result = 0;
  EXPECT_THROW(r.run(result), KeysExhausted);
  EXPECT_TRUE(r.world.terminal().keypad_numeric());
  EXPECT_THAT(r.world.row(25), ::testing::HasSubstr("Save R"));
  EXPECT_THAT(r.world.row(25), ::testing::HasSubstr("NoSave"));

  CalcRig done;
  ASSERT_TRUE(done.ok);
  done.world.terminal().keys({key::F(10)});
  EXPECT_FALSE(done.run(result));
  EXPECT_FALSE(done.world.terminal().keypad_numeric());
}

}  // namespace
}  // namespace orvika
