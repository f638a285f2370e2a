/*
 * Knows which arrays of the copy summary block belong to each form type, and keeps their elements
 * in step when copies are blanked or removed. The tables give every array's place, element size
 * and number of elements, and copy_arrays picks the table for a type. Both editing functions walk
 * that table, so an array left out of it would be neither blanked nor moved. They work on raw
 * bytes and never interpret a value beyond its size.
 */
#include "compute/copy_regions.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "base/data_limits.h"
#include "compute/summary_layout.h"
#include "form_fields.h"
#include "forms/form_type.h"

namespace orvika {

namespace {

namespace l = layout;

// The elements of each array: the copies the block is laid out for.
constexpr uint8_t copies(int t) { return static_cast<uint8_t>(limits::summary_copies(t)); }
// The counts are narrowed to one byte, so a limit above 255 would be cut without notice.
constexpr uint8_t kSchCCopies = copies(fields::SchC::kFormType);
constexpr uint8_t kLongSheetCopies = copies(fields::SalesSheet::kFormType);
constexpr uint8_t kShortSheetCopies = copies(form_types::kShortTermSales);
constexpr uint8_t kSchECopies = copies(fields::SchE::kFormType);
constexpr uint8_t kSchSECopies = copies(fields::SchSE::kFormType);
constexpr uint8_t kF8814Copies = copies(fields::F8814::kFormType);
constexpr uint8_t kW2Copies = copies(fields::W2::kFormType);
constexpr uint8_t kW2PCopies = copies(fields::W2P::kFormType);
constexpr uint8_t kW2GCopies = copies(fields::W2G::kFormType);
constexpr uint8_t kPartnershipCopies = copies(fields::Partnerships::kFormType);

// Each entry is offset, bytes per element and element count. The size must match how the block is
// read and written, 4 for get_long and 1 for get_char, because it sets both the step between
// copies and the kind of blank.
constexpr CopyArray kScheduleC[] = {{l::kSchCNetProfit, 4, kSchCCopies},
                                    {l::kSchCOwner, 1, kSchCCopies}};
constexpr CopyArray kLongTermSheet[] = {{l::kLongSheetPrice, 4, kLongSheetCopies},
                                        {l::kLongSheetCost, 4, kLongSheetCopies},
                                        {l::kLongSheetLosses, 4, kLongSheetCopies},
                                        {l::kLongSheetGains, 4, kLongSheetCopies}};
// Same four arrays as the long-term sheet, but at their own offsets and with their own count, as
// the two sheets are separate form types.
constexpr CopyArray kShortTermSheet[] = {{l::kShortSheetPrice, 4, kShortSheetCopies},
                                         {l::kShortSheetCost, 4, kShortSheetCopies},
                                         {l::kShortSheetLosses, 4, kShortSheetCopies},
                                         {l::kShortSheetGains, 4, kShortSheetCopies}};
// The first array holds two-byte values and steps by 2, while the others step by 4.
constexpr CopyArray kScheduleE[] = {
    {l::kSchEProperties, 2, kSchECopies}, {l::kSchERents, 4, kSchECopies},
    {l::kSchERoyalties, 4, kSchECopies},  {l::kSchEMortgageInterest, 4, kSchECopies},
    {l::kSchELine19, 4, kSchECopies},     {l::kSchEDepreciation, 4, kSchECopies},
    {l::kSchEIncome, 4, kSchECopies},     {l::kSchELosses, 4, kSchECopies},
    {l::kSchENetAmount, 4, kSchECopies}};
constexpr CopyArray kScheduleSE[] = {{l::kSchSEOwner, 1, kSchSECopies},
                                     {l::kSchSETax, 4, kSchSECopies}};
// The slots carry_f8814 fills, where copy n sits at 4 * (n - 1) from the start of its array.
constexpr CopyArray kF8814[] = {{l::kF8814Income, 4, kF8814Copies},
                                {l::kF8814Tax, 4, kF8814Copies}};
constexpr CopyArray kW2[] = {{l::kW2Owner, 1, kW2Copies},
                             {l::kW2BenefitsFlag, 1, kW2Copies},
                             {l::kW2Wages, 4, kW2Copies},
                             {l::kW2SocialSecurityWages, 4, kW2Copies},
                             {l::kW2SocialSecurityTax, 4, kW2Copies},
                             {l::kW2FederalWithheld, 4, kW2Copies},
                             {l::kW2StateLocalWithheld, 4, kW2Copies},
                             {l::kW2AdvanceEic, 4, kW2Copies},
                             {l::kW2DependentCare, 4, kW2Copies}};
constexpr CopyArray kW2P[] = {
    {l::kW2POwner, 1, kW2PCopies},           {l::kW2PDisability, 1, kW2PCopies},
    {l::kW2PGross, 4, kW2PCopies},           {l::kW2PTaxable, 4, kW2PCopies},
    {l::kW2PFederalWithheld, 4, kW2PCopies}, {l::kW2PStateWithheld, 4, kW2PCopies}};
constexpr CopyArray kW2G[] = {{l::kW2GWinnings, 4, kW2GCopies},
                              {l::kW2GFederalWithheld, 4, kW2GCopies},
                              {l::kW2GStateWithheld, 4, kW2GCopies}};
constexpr CopyArray kPartnerships[] = {{l::kPartnershipEntries, 2, kPartnershipCopies},
                                       {l::kPartnershipTaxpayerSe, 4, kPartnershipCopies},
                                       {l::kPartnershipSpouseSe, 4, kPartnershipCopies},
                                       {l::kPartnershipPassiveLoss, 4, kPartnershipCopies},
                                       {l::kPartnershipPassiveIncome, 4, kPartnershipCopies},
                                       {l::kPartnershipNonpassiveLoss, 4, kPartnershipCopies},
                                       {l::kPartnershipSection179, 4, kPartnershipCopies},
                                       {l::kPartnershipNonpassiveIncome, 4, kPartnershipCopies}};

// The index counts from 0 while copies count from 1, so callers pass copy - 1. It is not checked
// here.
uint8_t* element(CopySummary& summary, const CopyArray& a, int index) {
  return summary.bytes.data() + a.offset + a.size * index;
}

}  // namespace

// The spans point at constants that last as long as the program, so a caller may keep them. A type
// without arrays gets an empty span, which makes both functions below do nothing.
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
      return {};
  }
}

// Blanks the elements of copies 1 to `copies` in each array of the type. With 3 copies of a W-2,
// the owner codes get 3 spaces and the wages 12 zero bytes, provided the array has room for that
// many.
void blank_copy_elements(CopySummary& summary, int t, int copies) {
  for (const CopyArray& a : copy_arrays(t)) {
    // A negative count becomes 0 and one above the array's length is cut, so the fill cannot run
    // into the neighbouring array.
    const int n = std::clamp(copies, 0, static_cast<int>(a.count));
    // Codes are kept as characters, so their blank is a space.
    std::memset(element(summary, a, 0), a.size == 1 ? ' ' : 0, static_cast<size_t>(n * a.size));
  }
}

// Closes the gap left by `copy`, where `copies` is the number before the removal. With copy 2 of
// 4, element 3 goes to place 2 and element 4 to place 3. Place 4 keeps its old content, as nothing
// here blanks it.
void move_copies_down(CopySummary& summary, int t, int copy, int copies) {
  for (const CopyArray& a : copy_arrays(t)) {
    const int last = std::min(copies, static_cast<int>(a.count));
    // Goes upwards so that each element is read before the next step overwrites it; downwards, the
    // last one would spread over all the others.
    for (int c = copy + 1; c <= last; ++c) {
      // Copy 1 has no place below it, and index c - 2 would lie before the array.
      if (c < 2) continue;
      std::memcpy(element(summary, a, c - 2), element(summary, a, c - 1), a.size);
    }
  }
}

}  // namespace orvika
