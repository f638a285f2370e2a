// The clears of the computations against the user's override: a line that
// a computation sets to 0 because it is not in use keeps an overridden value
// through the whole recalculation, as every calculated line does; only the
// lines that their form marks as always calculated are cleared all the same.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "compute/compute_rig.h"
#include "form_fields.h"

namespace orvika {
namespace {

namespace m = fields::F1040;
namespace se = fields::SchSE;
namespace d = fields::SchD;
namespace w = fields::IraWorksheet;
namespace a = fields::SchA;
namespace pe = fields::Partnerships;

constexpr int kMain = m::kFormType;
constexpr int kSE = se::kFormType;
constexpr int kD = d::kFormType;
constexpr int kW = w::kFormType;

// A new return of Form 1040 with cents kept, and copies added where the
// program attaches them.
struct ClearRig {
  ClearRig() {
    EXPECT_TRUE(rig.program->start_up());
    rig.program->prepare_new_return(kMain);
    rig.program->options().prefs[0] = 'N';
  }
  Calc& c() { return rig.program->driver().calc(); }
  // A copy of t, current, so that its lines can be set.
  void add(int t) {
    const int i = rig.program->store().attach_automatically(t);
    ASSERT_GT(i, 0) << "form type " << t;
    ASSERT_EQ(rig.program->store().make_instance_current(t, i), 1);
  }
  void amount(int t, auto f, int32_t v) { c().store_amount(t, f, v); }
  void ch(int t, auto f, char v) { c().store_ch(t, f, v); }
  // The override keeps the low seven bits: a supporting form stays attached.
  void override_line(int t, auto f, int32_t v) {
    rig.program->forms().type_flags(t)[AnyField(f).id] |= 0x80;
    amount(t, f, v);
  }

  ComputeRig rig;
};

// One line and its value after the recalculation.
struct Line {
  int type;
  AmountField field;
  int32_t cents;
};

// A line of the cleared form and the value typed over it.
struct Typed {
  AnyField field;
  int32_t cents;
};

struct ClearCase {
  const char* name;
  // A return in which the clear runs; the clear's form is current after it.
  std::function<void(ClearRig&)> build;
  int type;
  std::vector<Typed> overridden;  // the cleared lines, each overridden first
  // Always calculated: stored whatever the flag, with this value after the
  // recalculation; kKept: each line keeps the value typed over it.
  std::optional<int32_t> always;
  std::vector<Line> also;  // other lines the kept values lead to
};

constexpr std::optional<int32_t> kKept;

// Lines first to last but those of `but`, each with a value of its own,
// none of them 0.
std::vector<Typed> lines(AmountField first, AmountField last,
                         std::initializer_list<AnyField> but = {}) {
  std::vector<Typed> out;
  for (int f = first.id; f <= last.id; ++f)
    if (std::none_of(but.begin(), but.end(), [f](AnyField x) { return x.id == f; }))
      out.push_back({f, 100000 + 1111 * f});
  return out;
}

// Schedule SE with $10,000 of business income of the taxpayer on Form 1040.
void se_return(ClearRig& r, char status, char owner, char long_schedule) {
  r.ch(kMain, m::kFilingStatus, status);
  r.amount(kMain, m::kBusinessIncome, 1000000);
  r.add(kSE);
  r.ch(kSE, se::kOwner, owner);
  r.ch(kSE, se::kUseLongSchedule, long_schedule);
}

// Schedule D with short-term and long-term loss carryovers from 1989 and
// $20,000 of wages.
void d_return(ClearRig& r, int32_t short_loss, int32_t long_loss) {
  r.ch(kMain, m::kFilingStatus, '1');
  r.amount(kMain, m::kTaxpayerWages, 2000000);
  r.add(kD);
  r.amount(kD, d::kStCarryoverLoss, short_loss);
  r.amount(kD, d::kLtCarryoverLoss, long_loss);
}

// The IRA worksheet of a return with $30,000 of the taxpayer's wages.
void ira_return(ClearRig& r, char status, char covered, char spouse_has_comp) {
  r.ch(kMain, m::kFilingStatus, status);
  r.amount(kMain, m::kTaxpayerWages, 3000000);
  r.add(kW);
  r.ch(kW, w::kCovered, covered);
  r.ch(kW, w::kSpouseHasComp, spouse_has_comp);
  r.amount(kW, w::kYourContrib, 200000);
}

const std::vector<ClearCase>& cases() {
  static const std::vector<ClearCase> all = {
      // The recalculation computes the copy before Form 1040 has found the
      // taxpayer's income: it is still owner 2's, and the spouse is exempt.
      // Then it is the taxpayer's, from line 2 as typed: 10,000 x 92.35% x
      // 15.3% = 1,412.96; income tax on 20,000 - 706.48 - 9,550 = 1,459.
      {"joint, spouse exempt: owner 2's short line 2",
       [](ClearRig& r) {
         se_return(r, '2', '2', ' ');
         r.amount(kMain, m::kTaxpayerWages, 1000000);
         r.ch(kMain, m::kSpouseSeExempt, 'Y');
       },
       kSE,
       {{se::kShortBusinessProfit, 1000000}},
       kKept,
       {{kSE, se::kShortTax, 141296}, {kMain, m::kSeTax, 141296}, {kMain, m::kTotalTax, 287196}}},
      {"single, long schedule: short line 7",
       [](ClearRig& r) { se_return(r, '1', '1', 'Y'); },
       kSE,
       {{se::kShortSsWages, 100000}},
       kKept,
       {}},
      // Every line of both sections but the wage bases, which are set first
      // and always.
      {"exempt: both sections",
       [](ClearRig& r) {
         se_return(r, '1', '1', 'Y');
         r.ch(kMain, m::kSeExempt, 'Y');
       },
       kSE,
       lines(se::kShortFarmProfit, se::kTax,
             {se::kShortWageBase, se::kExemptWithOtherEarnings, se::kWageBase}),
       kKept,
       {}},
      // The wage bases are set before the clear, whatever their flags.
      {"exempt: the wage bases",
       [](ClearRig& r) {
         se_return(r, '1', '1', 'Y');
         r.ch(kMain, m::kSeExempt, 'Y');
       },
       kSE,
       {{se::kShortWageBase, 100000}, {se::kWageBase, 100000}},
       5130000,
       {}},
      {"short schedule: the long section",
       [](ClearRig& r) { se_return(r, '1', '1', ' '); },
       kSE,
       lines(se::kFarmProfit, se::kTax, {se::kWageBase}),
       kKept,
       {}},
      {"long schedule: the short section",
       [](ClearRig& r) { se_return(r, '1', '1', 'Y'); },
       kSE,
       lines(se::kShortFarmProfit, se::kShortTax, {se::kShortWageBase}),
       kKept,
       {}},
      {"long schedule without the optional methods: lines 13 to 15",
       [](ClearRig& r) { se_return(r, '1', '1', 'Y'); },
       kSE,
       lines(se::kFarmOptional, se::kNonfarmOptional),
       kKept,
       {}},

      {"no net loss: line 24 and the carryover worksheet",
       [](ClearRig& r) { d_return(r, 0, 0); },
       kD,
       lines(d::kAllowableLoss, d::kLtCarryover1991, {d::kSpare}),
       kKept,
       {}},
      {"long-term loss only: the short-term carryover",
       [](ClearRig& r) { d_return(r, 0, 500000); },
       kD,
       lines(d::kCwStLoss, d::kStCarryover1991),
       kKept,
       {}},
      {"short-term loss only: the long-term carryover",
       [](ClearRig& r) { d_return(r, 500000, 0); },
       kD,
       lines(d::kCwLtLoss, d::kLtCarryover1991),
       kKept,
       {}},

      {"not covered: the phase-out",
       [](ClearRig& r) { ira_return(r, '1', 'N', ' '); },
       kW,
       lines(w::kPhaseoutEnd, w::kPhaseoutLimit),
       kKept,
       {}},
      {"not joint: the spouse's lines",
       [](ClearRig& r) { ira_return(r, '1', 'N', ' '); },
       kW,
       lines(w::kSpouseComp, w::kSpousalNonded),
       kKept,
       {}},
      {"spouse without compensation: the spouse's own lines",
       [](ClearRig& r) { ira_return(r, '2', 'N', 'N'); },
       kW,
       lines(w::kSpouseComp, w::kSpouseNonded),
       kKept,
       {}},
      {"spouse with compensation: the spousal IRA",
       [](ClearRig& r) { ira_return(r, '2', 'N', 'Y'); },
       kW,
       lines(w::kCompLimited, w::kSpousalNonded),
       kKept,
       {}},

      {"Schedule A without miscellaneous deductions: lines 20 and 21",
       [](ClearRig& r) { r.add(a::kFormType); },
       a::kFormType,
       lines(a::kMiscAgi, a::kMiscFloor),
       kKept,
       {}},
      {"not joint: the spouse's share of a partnership",
       [](ClearRig& r) {
         r.ch(kMain, m::kFilingStatus, '1');
         r.add(pe::kFormType);
       },
       pe::kFormType,
       {{pe::kE1SpouseShare, 2500}},  // 25%
       kKept,
       {}},

      // Form 1040 clears these whatever their flags.
      {"W-2s: lines 7a and 7b and the advance payments",
       [](ClearRig& r) { r.add(fields::W2::kFormType); },
       kMain,
       {{m::kTaxpayerWages, 100000}, {m::kSpouseWages, 100000}, {m::kAdvanceEic, 100000}},
       0,
       {}},
      {"W-2Ps: line 17a",
       [](ClearRig& r) { r.add(fields::W2P::kFormType); },
       kMain,
       {{m::kPensions, 100000}},
       0,
       {}},
      {"Schedule SE: line 47 before the copies are added",
       [](ClearRig& r) {
         r.ch(kMain, m::kFilingStatus, '1');
         r.add(kSE);
       },
       kMain,
       {{m::kSeTax, 100000}},
       0,
       {}},
      {"no earned income credit: line 56",
       [](ClearRig& r) {
         r.ch(kMain, m::kFilingStatus, '1');
         r.ch(kMain, m::kEicAnswer, 'N');
       },
       kMain,
       {{m::kEic, 100000}},
       0,
       {}},
  };
  return all;
}

TEST(OverrideClearsTest, AnOverriddenLineSurvivesEveryClearUnlessAlwaysCalculated) {
  for (const ClearCase& k : cases()) {
    SCOPED_TRACE(k.name);
    ClearRig r;
    k.build(r);
    if (::testing::Test::HasFatalFailure()) return;
    for (const Typed& l : k.overridden) r.override_line(k.type, AmountField{l.field.id}, l.cents);
    r.rig.program->driver().recalculate_all();
    if (k.type != kMain) {
      Forms& forms = r.rig.program->forms();
      ASSERT_EQ(r.rig.program->store().make_instance_current(k.type, forms.type(k.type).first), 1);
    }
    for (const Typed& l : k.overridden) {
      EXPECT_EQ(r.c().amount(k.type, AmountField{l.field.id}), k.always.value_or(l.cents))
          << "line " << l.field.id;
      EXPECT_NE(r.rig.program->forms().type_flags(k.type)[l.field.id] & 0x80, 0)
          << "line " << l.field.id;
    }
    for (const Line& l : k.also)
      EXPECT_EQ(r.c().amount(l.type, l.field), l.cents)
          << "type " << l.type << " line " << AnyField(l.field).id;
  }
}

}  // namespace
}  // namespace orvika
