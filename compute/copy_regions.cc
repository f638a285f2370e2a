/*
 * Describes, per form type, where the copy summary block keeps one value per copy, and edits those
 * values without knowing what they mean. copy_arrays picks the table for a type;
 * blank_copy_elements and move_copies_down walk that table, so an array missing from it would be
 * neither cleared nor shifted. Element k of an array belongs to copy k + 1, which is why the
 * arrays of one type have to move together.
 */
#include "compute/copy_regions.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "compute/summary_layout.h"
#include "form_fields.h"
#include "forms/form_type.h"

namespace orvika {

namespace {

namespace l = layout;

constexpr CopyArray kScheduleC[] = {{l::kSchCNetProfit, 4, 5}, {l::kSchCOwner, 1, 5}};
constexpr CopyArray kLongTermSheet[] = {{l::kLongSheetPrice, 4, 6},
                                        {l::kLongSheetCost, 4, 6},
                                        {l::kLongSheetLosses, 4, 6},
                                        {l::kLongSheetGains, 4, 6}};
constexpr CopyArray kShortTermSheet[] = {{l::kShortSheetPrice, 4, 6},
                                         {l::kShortSheetCost, 4, 6},
                                         {l::kShortSheetLosses, 4, 6},
                                         {l::kShortSheetGains, 4, 6}};
constexpr CopyArray kScheduleE[] = {
    {l::kSchEProperties, 2, 5},       {l::kSchERents, 4, 5},  {l::kSchERoyalties, 4, 5},
    {l::kSchEMortgageInterest, 4, 5}, {l::kSchELine19, 4, 5}, {l::kSchEDepreciation, 4, 5},
    {l::kSchEIncome, 4, 5},           {l::kSchELosses, 4, 5}, {l::kSchENetAmount, 4, 5}};
constexpr CopyArray kScheduleSE[] = {{l::kSchSEOwner, 1, 2}, {l::kSchSETax, 4, 2}};
constexpr CopyArray kF8814[] = {{l::kF8814Income, 4, 5}, {l::kF8814Tax, 4, 5}};
// The count of 25 equals kW2Copies in compute/f1040_income.cc, which reads these elements by copy
// index; the two limits have to change together.
constexpr CopyArray kW2[] = {{l::kW2Owner, 1, 25},
                             {l::kW2BenefitsFlag, 1, 25},
                             {l::kW2Wages, 4, 25},
                             {l::kW2SocialSecurityWages, 4, 25},
                             {l::kW2SocialSecurityTax, 4, 25},
                             {l::kW2FederalWithheld, 4, 25},
                             {l::kW2StateLocalWithheld, 4, 25},
                             {l::kW2AdvanceEic, 4, 25},
                             {l::kW2DependentCare, 4, 25}};
constexpr CopyArray kW2P[] = {{l::kW2POwner, 1, 5},           {l::kW2PDisability, 1, 5},
                              {l::kW2PGross, 4, 5},           {l::kW2PTaxable, 4, 5},
                              {l::kW2PFederalWithheld, 4, 5}, {l::kW2PStateWithheld, 4, 5}};
constexpr CopyArray kW2G[] = {
    {l::kW2GWinnings, 4, 3}, {l::kW2GFederalWithheld, 4, 3}, {l::kW2GStateWithheld, 4, 3}};
constexpr CopyArray kPartnerships[] = {
    {l::kPartnershipEntries, 2, 5},       {l::kPartnershipTaxpayerSe, 4, 5},
    {l::kPartnershipSpouseSe, 4, 5},      {l::kPartnershipPassiveLoss, 4, 5},
    {l::kPartnershipPassiveIncome, 4, 5}, {l::kPartnershipNonpassiveLoss, 4, 5},
    {l::kPartnershipSection179, 4, 5},    {l::kPartnershipNonpassiveIncome, 4, 5}};

// index counts from 0 and is not checked, so callers bound it first. With W-2 wages at byte 800
// and 4 bytes an amount, index 2 gives byte 808.
uint8_t* element(CopySummary& summary, const CopyArray& a, int index) {
  return summary.bytes.data() + a.offset + a.size * index;
}

}  // namespace

std::span<const CopyArray> copy_arrays(int t) {
  switch (t) {
    case fields::SchC::kFormType:
      return kScheduleC;
    case fields::SalesSheet::kFormType:
      return kLongTermSheet;
    case form_types::kShortTermSales:
      return kShortTermSheet;
    case fields::SchE::kFormType:
      return kScheduleE;
    case fields::SchSE::kFormType:
      return kScheduleSE;
    case fields::F8814::kFormType:
      return kF8814;
    case fields::W2::kFormType:
      return kW2;
    case fields::W2P::kFormType:
      return kW2P;
    case fields::W2G::kFormType:
      return kW2G;
    case fields::Partnerships::kFormType:
      return kPartnerships;
    default:
      // An empty span makes the loops below run zero times for such a type.
      return {};
  }
}

void blank_copy_elements(CopySummary& summary, int t, int copies) {
  for (const CopyArray& a : copy_arrays(t)) {
    // For a W-2, 99 copies become 25 and -1 becomes 0, which keeps the length given to memset
    // within the array.
    const int n = std::clamp(copies, 0, static_cast<int>(a.count));
    // Codes are kept as characters, so their blank is a space.
    std::memset(element(summary, a, 0), a.size == 1 ? ' ' : 0, static_cast<size_t>(n * a.size));
  }
}

void move_copies_down(CopySummary& summary, int t, int copy, int copies) {
  for (const CopyArray& a : copy_arrays(t)) {
    const int last = std::min(copies, static_cast<int>(a.count));
    // Going upward reads an element before it is overwritten; going downward would spread the last
    // one over the others. Removing copy 2 of 3 runs only c = 3 and copies element 2 to element 1.
    for (int c = copy + 1; c <= last; ++c) {
      // A copy number below 1 would otherwise reach c = 1 and write to element -1.
      if (c < 2) continue;
      std::memcpy(element(summary, a, c - 2), element(summary, a, c - 1), a.size);
    }
  }
}

}  // namespace orvika
