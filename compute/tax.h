// The tax on taxable income: the Tax Table's bracket midpoints below $50,000,
// the Tax Rate Schedules above, and the phase-out of personal exemptions
// beyond the 33% bracket.
#pragma once

#include <cstdint>

namespace orvika {

struct TaxInputs {
  char filing_status = '1';  // Form 1040 line 1-5 choice
  char spouse_box = ' ';     // line 6b box, "X" when checked
  int16_t exemptions = 0;    // line 6e
  bool whole_dollars = false;  // the user's rounding option
};

struct TaxResult {
  int32_t tax = 0;         // cents
  float marginal = 0.0f;   // marginal rate times 1000 (150, 280 or 330)
};

// income in cents, not negative.
TaxResult compute_tax(int32_t income, const TaxInputs& in);

}  // namespace orvika
