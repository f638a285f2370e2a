// Wage statements (W-2, W-2P, W-2G) pass each copy's amounts to the copy
// summary block so that Form 1040 and the schedules can total every copy
// without visiting it; the dependents statement takes over the dependent
// rows of line 6c; a statement adds up its amounts into the line it supports.
#include <cstdint>
#include <string>

#include "base/amount.h"
#include "compute/computations.h"
#include "compute/summary_layout.h"
#include "form_fields.h"

namespace orvika {

namespace {

namespace w2 = fields::W2;
namespace w2p = fields::W2P;
namespace w2g = fields::W2G;
namespace dep = fields::Dependents;
namespace stmt = fields::Statement;
namespace f1040 = fields::F1040;

constexpr int kW2Copies = w2::kMaxCopies;
constexpr int kW2PCopies = w2p::kMaxCopies;
constexpr int kW2GCopies = w2g::kMaxCopies;

constexpr int kF1040Type = f1040::kFormType;
constexpr int kStatementType = stmt::kFormType;

// Element copy - 1 of an array: one byte per code, four per amount.
int code_at(int offset, int copy) { return offset + (copy - 1); }
int long_at(int offset, int copy) { return offset + 4 * (copy - 1); }

int32_t sum(std::initializer_list<int32_t> values) {
  int64_t total = 0;
  for (int32_t v : values) total += v;
  return clamp_amount(total);
}

// The dependent rows: six on Form 1040, fifteen on the statement, each row
// six fields on from the one before.
constexpr int kF1040Rows = 6;
constexpr int kStatementRows = 15;
constexpr int kF1040RowStep = f1040::kDep2Code - f1040::kDep1Code;
constexpr int kStatementRowStep = dep::kDep2Code - dep::kDep1Code;
constexpr int kNameWidth = 20;
constexpr int kSsnWidth = 11;
constexpr int kRelationshipWidth = 11;
constexpr int kMonthsWidth = 2;

// The statement's 45 amounts, in three groups of 15 rows.
constexpr AmountField kStatementGroups[] = {stmt::kAmount1, stmt::kAmount16, stmt::kAmount31};
constexpr int kStatementGroupRows = 15;
constexpr int kStatementRowFields = stmt::kAmount2 - stmt::kAmount1;

bool holds_32_bits(uint8_t kind_byte) {
  switch (kind_of(kind_byte)) {
    case kKindN:
    case kKindDollar:
    case kKindPercent:
    case kKindZ:
    case kKindRate:
    case kKindX:
      return true;
    default:
      return false;
  }
}

}  // namespace

void compute_w2(Calc& c, int copy) {
  if (copy < 1 || copy > kW2Copies) return;
  const int t = w2::kFormType;
  SummaryAccess s = c.summary();
  s.set_char(code_at(layout::kW2Owner, copy), c.ch(t, w2::kOwner));
  s.set_char(code_at(layout::kW2BenefitsFlag, copy),
             c.amount(t, w2::kFringeBenefits) > 0 ? 'Y' : ' ');
  s.set_long(long_at(layout::kW2Wages, copy),
             sum({c.amount(t, w2::kWages), c.amount(t, w2::kAddedToWages)}));
  s.set_long(long_at(layout::kW2SocialSecurityWages, copy),
             sum({c.amount(t, w2::kSsTips), c.amount(t, w2::kSsWages)}));
  s.set_long(long_at(layout::kW2SocialSecurityTax, copy), c.amount(t, w2::kSsTax));
  s.set_long(long_at(layout::kW2FederalWithheld, copy), c.amount(t, w2::kFederalWithheld));
  s.set_long(long_at(layout::kW2StateLocalWithheld, copy),
             sum({c.amount(t, w2::kLocal1Tax), c.amount(t, w2::kState1Tax),
                  c.amount(t, w2::kLocal2Tax), c.amount(t, w2::kState2Tax)}));
  s.set_long(long_at(layout::kW2AdvanceEic, copy), c.amount(t, w2::kAdvanceEic));
  s.set_long(long_at(layout::kW2DependentCare, copy), c.amount(t, w2::kDependentCare));
}

void compute_w2p(Calc& c, int copy) {
  if (copy < 1 || copy > kW2PCopies) return;
  const int t = w2p::kFormType;
  SummaryAccess s = c.summary();
  s.set_char(code_at(layout::kW2POwner, copy), c.ch(t, w2p::kOwner));
  s.set_long(long_at(layout::kW2PGross, copy), c.amount(t, w2p::kGross));
  s.set_long(long_at(layout::kW2PTaxable, copy), c.amount(t, w2p::kTaxable));
  s.set_long(long_at(layout::kW2PFederalWithheld, copy), c.amount(t, w2p::kFederalWithheld));
  s.set_long(long_at(layout::kW2PStateWithheld, copy), c.amount(t, w2p::kStateTax));
  s.set_char(code_at(layout::kW2PDisability, copy), c.ch(t, w2p::kDisability));
}

void compute_w2g(Calc& c, int copy) {
  if (copy < 1 || copy > kW2GCopies) return;
  const int t = w2g::kFormType;
  SummaryAccess s = c.summary();
  s.set_long(long_at(layout::kW2GWinnings, copy), c.amount(t, w2g::kGrossWinnings));
  s.set_long(long_at(layout::kW2GFederalWithheld, copy), c.amount(t, w2g::kFederalWithheld));
  s.set_long(long_at(layout::kW2GStateWithheld, copy), c.amount(t, w2g::kStateTax));
}

void compute_dependents(Calc& c) {
  const int t = dep::kFormType;
  // A main form of the other type keeps no dependent rows of its own here.
  if (c.ret().instances.table[0].form_type == kF1040Type) {
    for (int r = 0; r < kF1040Rows; ++r) {
      const int base = r * kF1040RowStep;
      c.store_ch(kF1040Type, f1040::kDep1Code + base, ' ');
      c.store_text(kF1040Type, f1040::kDep1Name + base, "", kNameWidth);
      c.store_ch(kF1040Type, f1040::kDep1Under2 + base, ' ');
      c.store_text(kF1040Type, f1040::kDep1Ssn + base, "", kSsnWidth);
      c.store_text(kF1040Type, f1040::kDep1Relationship + base, "", kRelationshipWidth);
      c.store_text(kF1040Type, f1040::kDep1Months + base, "", kMonthsWidth);
    }
    c.store_text(kF1040Type, f1040::kDep1Name, "See Statement", kNameWidth);
    // Line 6c's box says the rows go on in the statement.
    c.store_ch(kF1040Type, f1040::kMoreDependents, 'X');
  }
  int16_t lived_with = 0, not_with = 0, other = 0;
  for (int r = 0; r < kStatementRows; ++r) {
    const int base = r * kStatementRowStep;
    std::string months = c.text(t, dep::kDep1Months + base, kMonthsWidth);
    right_align(months);
    if (months[0] == ' ' && months[1] != ' ') months[0] = '0';
    c.store_text(t, dep::kDep1Months + base, months, kMonthsWidth);
    switch (c.ch(t, dep::kDep1Code + base)) {
      case '1':
        ++lived_with;
        break;
      case '2':
        ++not_with;
        break;
      case '3':
        ++other;
        break;
      default:
        break;
    }
  }
  c.store_count(kF1040Type, f1040::kChildrenLivedWithYou, lived_with);
  c.store_count(kF1040Type, f1040::kChildrenNotWithYou, not_with);
  c.store_count(kF1040Type, f1040::kOtherDependents, other);
}

void compute_statement(Calc& c, int instance) {
  if (instance <= 0 || instance >= kMaxInstances) return;
  const InstanceRecord rec = c.ret().instances.table[instance];
  if (rec.form_type != kStatementType) return;
  int64_t total = 0;
  for (AmountField first : kStatementGroups) {
    for (int k = 0; k < kStatementGroupRows; ++k)
      total += c.amount(kStatementType, first + kStatementRowFields * k);
  }
  const int32_t v = clamp_amount(total);
  c.store_amount(kStatementType, stmt::kTotal, v);

  // The total goes into the line it supports; a statement within a
  // statement keeps its cents for the outer one to add up.
  const int pt = rec.parent_type;
  if (pt <= 0 || pt >= kFormTypes) return;
  const int32_t carried = pt == kStatementType ? v : c.round(v);
  const int parent = is_main_type(pt) ? 0 : c.store().instance_of_copy(pt, rec.parent_copy);
  if (parent < 0 || parent >= kMaxInstances || c.ret().instances.table[parent].form_type != pt)
    return;
  if (c.forms().load_screen(pt) == 1) {
    c.switch_to(parent);
    const int line = rec.parent_line;
    // Only a line that holds an amount can take the total.
    if (line <= c.forms().type(pt).last_field &&
        holds_32_bits(c.forms().form_tables().fields[static_cast<size_t>(line)].kind))
      c.store_amount(pt, AmountField{line}, carried);
  }
  c.forms().load_screen(kStatementType);
  c.switch_to(instance);
}

}  // namespace orvika
