#include "compute/eic.h"

#include <gtest/gtest.h>

namespace orvika {
namespace {

TEST(EarnedIncomeCreditTest, CreditTable) {
  struct Case {
    int32_t earned, agi, credit;
  };
  // Head of household with one child at home; the AGI equals the earned
  // income unless given.
  const Case cases[] = {
      {1000, 1000, 200},          // bracket 0: 150 cents, rounded
      {2500, 2500, 500},
      {679900, 679900, 95000},
      {679901, 679901, 95300},
      {1074999, 1074999, 95300},
      {1075000, 1075000, 95000},
      {1077500, 1077500, 94800},
      {2025001, 2025001, 0},      // the AGI's phase-out amount is 0
      {2025001, 1500000, 100},
      {2026401, 2026401, 0},
      {500000, 2026401, 0},       // AGI above the limit
      {0, 0, 0},
      {-5000, 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(earned_income_credit(EicInputs{'4', c.earned, c.agi, 1, ' '}), c.credit)
        << c.earned << " " << c.agi;
  }
}

TEST(EarnedIncomeCreditTest, WhoQualifies) {
  EXPECT_EQ(earned_income_credit(EicInputs{'1', 500000, 500000, 1, 'Y'}), 0);
  EXPECT_EQ(earned_income_credit(EicInputs{'3', 500000, 500000, 1, 'Y'}), 0);
  EXPECT_EQ(earned_income_credit(EicInputs{'4', 500000, 500000, 0, ' '}), 0);
  EXPECT_EQ(earned_income_credit(EicInputs{'4', 500000, 500000, 0, 'Y'}), 70200);
  EXPECT_EQ(earned_income_credit(EicInputs{'2', 500000, 500000, 2, ' '}), 70200);
}

}  // namespace
}  // namespace orvika
