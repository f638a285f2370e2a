// Byte offsets of the regions of the copy summary block. An array has one
// element per copy in copy-number order; element c - 1 of copy c is at
// offset + size * (c - 1). One block per form; the form that fills a region
// owns its block.
#pragma once

#include "base/data_limits.h"
#include "form_fields.h"
#include "forms/form_type.h"

namespace orvika::layout {

// Schedule A.
inline constexpr int kSchAMiscDeduction = 0;     // long, line 24 after the 2% floor
inline constexpr int kSchATotalTaxes = 4;        // long, line 8
inline constexpr int kSchAPersonalInterest = 8;  // long, line 12b

// Schedule B.
inline constexpr int kSchBCapitalGainDistributions = 12;  // long

// Schedule C: 5 copies.
inline constexpr int kSchCNetProfit = 30;  // longs
inline constexpr int kSchCOwner = 50;      // chars

// Schedule E page 1: 5 copies.
inline constexpr int kSchEProperties = 56;         // 16-bit counts of properties in use
inline constexpr int kSchERents = 66;              // longs
inline constexpr int kSchERoyalties = 86;          // longs
inline constexpr int kSchEMortgageInterest = 106;  // longs, line 11
inline constexpr int kSchELine19 = 126;            // longs
inline constexpr int kSchEDepreciation = 146;      // longs
inline constexpr int kSchEIncome = 166;            // longs, positive line 22 amounts
inline constexpr int kSchELosses = 186;            // longs, positive
inline constexpr int kSchENetAmount = 206;         // longs, for Form 1040 line 18

// Schedule SE: 2 copies.
inline constexpr int kSchSEOwner = 226;  // chars
inline constexpr int kSchSETax = 228;    // longs

// Form 4797 (form type 26), one copy: its gain for Schedule D.
inline constexpr int kF4797ScheduleDGain = 410;  // long

// Form 8814: 5 copies.
inline constexpr int kF8814Income = 710;  // longs, for Form 1040 line 22
inline constexpr int kF8814Tax = 730;     // longs

// Form W-2: 25 copies.
inline constexpr int kW2Owner = 750;         // chars
inline constexpr int kW2BenefitsFlag = 775;  // chars, "Y" or blank
inline constexpr int kW2Wages = 800;         // longs
inline constexpr int kW2SocialSecurityWages = 900;
inline constexpr int kW2SocialSecurityTax = 1000;
inline constexpr int kW2FederalWithheld = 1100;
inline constexpr int kW2StateLocalWithheld = 1200;
inline constexpr int kW2AdvanceEic = 1300;
inline constexpr int kW2DependentCare = 1400;

// Form W-2P: 5 copies.
inline constexpr int kW2POwner = 1500;       // chars
inline constexpr int kW2PDisability = 1505;  // chars
inline constexpr int kW2PGross = 1510;       // longs
inline constexpr int kW2PTaxable = 1530;
inline constexpr int kW2PFederalWithheld = 1550;
inline constexpr int kW2PStateWithheld = 1570;

// Form W-2G: 3 copies.
inline constexpr int kW2GWinnings = 1590;  // longs
inline constexpr int kW2GFederalWithheld = 1602;
inline constexpr int kW2GStateWithheld = 1614;

// IRA deduction worksheet (cleared by Form 1040 each time).
inline constexpr int kIraNondeductible = 1626;        // long, yours
inline constexpr int kIraSpouseNondeductible = 1630;  // long

// Schedule D sales sheets: 6 copies of each, longs.
inline constexpr int kShortSheetPrice = 1636;
inline constexpr int kShortSheetCost = 1660;
inline constexpr int kShortSheetLosses = 1684;
inline constexpr int kShortSheetGains = 1708;
inline constexpr int kLongSheetPrice = 1732;
inline constexpr int kLongSheetCost = 1756;
inline constexpr int kLongSheetLosses = 1780;
inline constexpr int kLongSheetGains = 1804;

// Partnership and S corporation entries: 5 copies.
inline constexpr int kPartnershipEntries = 1828;           // 16-bit counts of entries in use
inline constexpr int kPartnershipTaxpayerSe = 1838;        // longs
inline constexpr int kPartnershipSpouseSe = 1858;          // longs
inline constexpr int kPartnershipPassiveLoss = 1878;       // longs, column (g)
inline constexpr int kPartnershipPassiveIncome = 1898;     // longs, column (h)
inline constexpr int kPartnershipNonpassiveLoss = 1918;    // longs, column (i)
inline constexpr int kPartnershipSection179 = 1938;        // longs, column (j)
inline constexpr int kPartnershipNonpassiveIncome = 1958;  // longs, column (k)

// The arrays hold one element per copy the block is laid out for (the
// catalogue keeps those maximum copies); a change there must move the regions
// here (and so the block's bytes) with it.
static_assert(kSchCOwner - kSchCNetProfit == 4 * limits::summary_copies(fields::SchC::kFormType));
static_assert(kSchERoyalties - kSchERents == 4 * limits::summary_copies(fields::SchE::kFormType));
static_assert(kSchSETax - kSchSEOwner == limits::summary_copies(fields::SchSE::kFormType));
static_assert(kF8814Tax - kF8814Income == 4 * limits::summary_copies(fields::F8814::kFormType));
static_assert(kW2BenefitsFlag - kW2Owner == limits::summary_copies(fields::W2::kFormType));
static_assert(kW2SocialSecurityWages - kW2Wages ==
              4 * limits::summary_copies(fields::W2::kFormType));
static_assert(kW2PDisability - kW2POwner == limits::summary_copies(fields::W2P::kFormType));
static_assert(kW2PTaxable - kW2PGross == 4 * limits::summary_copies(fields::W2P::kFormType));
static_assert(kW2GFederalWithheld - kW2GWinnings ==
              4 * limits::summary_copies(fields::W2G::kFormType));
static_assert(kShortSheetCost - kShortSheetPrice ==
              4 * limits::summary_copies(form_types::kShortTermSales));
static_assert(kLongSheetCost - kLongSheetPrice ==
              4 * limits::summary_copies(fields::SalesSheet::kFormType));
static_assert(kPartnershipPassiveIncome - kPartnershipPassiveLoss ==
              4 * limits::summary_copies(fields::Partnerships::kFormType));

}  // namespace orvika::layout
