#include "compute/tax.h"

#include <gtest/gtest.h>

namespace orvika {
namespace {

struct Case {
  int32_t income;
  char status;
  int16_t exemptions;
  char spouse_box;
  bool whole_dollars;
  int32_t tax;
  float marginal;
};

TEST(ComputeTaxTest, TableSchedulesAndPhaseOut) {
  const Case cases[] = {
      // Single, one exemption: the Tax Table's midpoints.
      {499, '1', 1, ' ', false, 0, 150.0f},
      {500, '1', 1, ' ', false, 100, 150.0f},        // midpoint $7.50
      {1000, '1', 1, ' ', false, 200, 150.0f},       // $12.50
      {2499, '1', 1, ' ', false, 300, 150.0f},       // $22.50
      {2500, '1', 1, ' ', false, 600, 150.0f},       // $37.50
      {299999, '1', 1, ' ', false, 44800, 150.0f},   // $2,987.50
      {300000, '1', 1, ' ', false, 45400, 150.0f},   // $3,025
      {2000000, '1', 1, ' ', false, 307900, 280.0f}, // $20,025: $3,078.50 rounds up
      {5000000, '1', 1, ' ', false, 1162700, 330.0f},
      // Above the table the schedule is exact.
      {5000001, '1', 1, ' ', false, 1161900, 330.0f},
      {5000001, '1', 1, ' ', true, 1161900, 330.0f},
      {6000050, '1', 1, ' ', false, 1491917, 330.0f},  // keeps its cents
      {6000050, '1', 1, ' ', true, 1491900, 330.0f},
      // Phase-out: $27,333.60 + $666.40 + $119.00.
      {10000000, '1', 1, ' ', false, 2811900, 330.0f},
      // Joint, two exemptions: the 5% part $1,861.50 is limited to $1,148.
      {20000000, '2', 2, ' ', false, 5714800, 330.0f},
      {20000000, '5', 2, ' ', false, 5714800, 330.0f},
      // Separate, $200,000, one exemption: d = 7,643,000; 28% = 2,140,040;
      // the 5% part 382,150 is limited to 2 x 57,400 with the spouse box blank
      // (5,925,725 -> $59,257) and to 57,400 with it checked (-> $58,683).
      {20000000, '3', 1, ' ', false, 5925700, 330.0f},
      {20000000, '3', 1, 'X', false, 5868300, 330.0f},
  };
  for (const Case& c : cases) {
    TaxResult r = compute_tax(c.income, TaxInputs{c.status, c.spouse_box, c.exemptions,
                                                  c.whole_dollars});
    EXPECT_EQ(r.tax, c.tax) << c.income << " " << c.status;
    EXPECT_FLOAT_EQ(r.marginal, c.marginal) << c.income;
  }
}

TEST(ComputeTaxTest, ThresholdUsesTheHigherRowWithTheSameTax) {
  // Head of household at the 28% threshold, above the Tax Table limit region
  // boundary the schedule is exact: both rows give the base at the threshold.
  TaxResult at = compute_tax(6720000, TaxInputs{'4', ' ', 1, false});
  EXPECT_EQ(at.tax, 1542950);
  EXPECT_FLOAT_EQ(at.marginal, 330.0f);
  TaxResult below = compute_tax(6719999, TaxInputs{'4', ' ', 1, false});
  EXPECT_EQ(below.tax, 1542950);  // 1542950 - 0.28 rounds back up
  EXPECT_FLOAT_EQ(below.marginal, 280.0f);
}

}  // namespace
}  // namespace orvika
