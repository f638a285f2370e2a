// The earned income credit: the credit table in $25 brackets, limited by
// adjusted gross income.
#pragma once

#include <cstdint>

namespace orvika {

struct EicInputs {
  char filing_status = '1';
  int32_t earned = 0;  // taxpayer's earned income - half the SE tax + spouse's
  int32_t agi = 0;
  int16_t children = 0;  // children who lived with you
  char answer = ' ';     // "Y": claim without a child at home
};

// The largest credit of the year, in cents.
inline constexpr int32_t kEicMaximum = 95300;

// The credit in cents, whole dollars.
int32_t earned_income_credit(const EicInputs& in);

}  // namespace orvika
