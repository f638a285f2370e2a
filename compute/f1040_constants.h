// Form 1040 constants shared by both halves of its computation, and the
// values the first half works out for the second half and for the
// schedules it calls (Schedule SE, the IRA worksheet). Amounts in cents.
#pragma once

#include <cstdint>

namespace orvika {

// Per-person employee social security tax limit: 7.65% of $51,300.
inline constexpr int32_t kSocialSecurityTaxLimit = 392445;
// IRA deduction limit per person without the worksheet.
inline constexpr int32_t kIraDeductionLimit = 200000;
// Self-employment income above this needs a Schedule SE.
inline constexpr int32_t kSelfEmploymentThreshold = 40000;

struct FilingConstants {
  int32_t standard_deduction = 0;
  int32_t additional_per_box = 0;  // per box checked on line 33a
  int32_t benefits_base = 0;       // base amount for taxable social security
};

// status is the filing status code "1" to "5" (anything else counts as
// single); lived_apart is field 17 ("Y" when married filing separately and
// apart from the spouse all year).
FilingConstants filing_constants(char status, char lived_apart);

// Kept in the Calc context for the length of one Form 1040 computation; the
// farm income shares also carry over to the next one.
struct F1040Values {
  char filing_status = '1';
  FilingConstants constants = filing_constants('1', ' ');
  // Social security tax withheld, each W-2 counted up to the limit.
  int32_t ss_withheld_taxpayer = 0;
  int32_t ss_withheld_spouse = 0;
  int32_t withheld_total = 0;  // federal income tax withheld, all statements
  int32_t dependent_care_total = 0;
  int32_t schedule_c_taxpayer = 0;
  int32_t schedule_c_spouse = 0;
  int32_t farm_taxpayer = 0;
  int32_t farm_spouse = 0;
  int32_t partnership_se_taxpayer = 0;
  int32_t partnership_se_spouse = 0;
  int32_t se_income_taxpayer = 0;
  int32_t se_income_spouse = 0;
  bool taxpayer_has_se = false;
  bool spouse_has_se = false;
};

}  // namespace orvika
