/*
 * Turns the name a layout asks for into the text to print. build_name_texts first joins the names
 * on Form 1040 into three stored lines; value then compares the asked name with one code after
 * another and returns at the first match, reading the other lines afresh from the value store. A
 * name that no code answers goes to the row hook, and last to eight blanks. Tab stops and the "See
 * Statement" flag stay in the object between calls, so the order in which a layout asks matters.
 */
#include "print/field_codes.h"

#include <cctype>
#include <cstring>

#include "base/amount.h"
#include "base/amount_format.h"
#include "form_fields.h"
#include "print/print_format.h"

namespace orvika {

namespace {

namespace m = fields::F1040;
namespace sa = fields::SchA;
namespace sb = fields::SchB;

const std::string kEightBlanks(8, ' ');
constexpr char kSeeStatement[] = "See Statement";

std::string trimmed(std::string s) {
  trim_trailing_blanks(s);
  return s;
}

bool blank(const std::string& s) { return s.find_first_not_of(' ') == std::string::npos; }

// The first stored byte of a line, whatever its kind (an owner code, an
// answer).
char first_char(const FormView& v, AnyField f) {
  FormView copy = v;
  const std::span<uint8_t> bytes = copy.bytes(f);
  // A line without bytes reads as a blank, so callers can compare the result with a code at once.
  return bytes.empty() ? ' ' : static_cast<char>(bytes[0]);
}

// The stored text of a text line; other kinds give their first character.
std::string text_of(const FormView& v, AnyField f) {
  if (v.kind(f) == kKindA) return v.text(TextField{f.id});
  return std::string(1, first_char(v, f));
}

// Zero and negative amounts both count as not entered.
bool above_zero(const FormView& v, AmountField f) { return v.amount(f) > 0; }

// The text ends at the first NUL or after 40 bytes, whichever comes first.
std::string option_text(const char* s) { return std::string(s, strnlen(s, 40)); }

}  // namespace

// 123456 cents give "   1,234.56". whole_dollars drops the two cents digits but keeps the point:
// -300000 gives "  -3,000.".
std::string amount_text(int32_t cents, bool whole_dollars) {
  return add_thousands_separators(format_amount(cents, 10, 2), whole_dollars);
}

// value returns these texts as stored here, so a name changed later on Form 1040 does not print
// until this has run again.
void FieldCodes::build_name_texts(ValueStore& values) {
  const FormView main = values.view(m::kFormType);
  const std::string first = main.text(m::kFirstName);
  const std::string last = main.text(m::kLastName);
  const std::string spouse_first = main.text(m::kSpouseFirstName);
  const std::string spouse_last = main.text(m::kSpouseLastName);

  joint_ = trimmed(first);
  if (!blank(spouse_first)) {
    // The taxpayer's last name follows the first name only when the spouse has a different one.
    // With a shared or blank spouse last name it is printed once, at the end of the line.
    if (!blank(spouse_last) && spouse_last != last) joint_ = trimmed(joint_ + " " + last);
    joint_ = trimmed(joint_ + " & " + spouse_first);
    joint_ = trimmed(joint_ + " " + (blank(spouse_last) ? last : spouse_last));
  } else {
    joint_ = trimmed(joint_ + " " + last);
  }
  if (joint_.size() > 52) joint_.resize(52);

  taxpayer_ = trimmed(trimmed(first) + " " + last);

  // Only filing status 2 gives a spouse name. joint_ does not look at the status: it names the
  // spouse whenever a spouse first name is filled in.
  if (first_char(main, m::kFilingStatus) == '2') {
    spouse_ = trimmed(trimmed(spouse_first) + " " + (blank(spouse_last) ? last : spouse_last));
  } else {
    spouse_ = " ";
  }
}

// Not const: the TAB codes and A1 store what later calls read. Codes are tried from top to bottom,
// so a name handled early never reaches a later test or the row hook.
std::string FieldCodes::value(std::string_view name, const FieldCodeContext& c) {
  if (c.values == nullptr) return kEightBlanks;
  ValueStore& values = *c.values;
  const FormView main = values.view(m::kFormType);
  const FormView printed = values.view(c.form_type);
  // The schedules' codes read their own form's current copy, whatever asks.
  const FormView sched_a = values.view(sa::kFormType);
  const FormView sched_b = values.view(sb::kFormType);
  const bool whole = c.whole_dollars;

  // Names, address and identification.
  if (name == "NAME") return joint_;
  if (name == "YNAME") return taxpayer_;
  if (name == "SNAME") return spouse_;
  if (name == "CITY")
    return trimmed(main.text(m::kCity)) + ", " + main.text(m::kState) + "   " + main.text(m::kZip);
  if (name == "CTY") return main.text(m::kCity);
  if (name == "STATE") return main.text(m::kState);
  if (name == "ZIP") return main.text(m::kZip);
  if (name == "ADDR") return main.text(m::kAddress);
  if (name == "SSN") return main.text(m::kSsn);
  if (name == "SS2") return main.text(m::kSpouseSsn);
  if (name == "C1" || name == "C2") {
    // Line 0 of a per-person form holds its owner code.
    const char owner = first_char(printed, 0);
    // Owner 1 is the taxpayer and 2 the spouse; C1 gives the name built earlier, C2 the number
    // straight from Form 1040. Any other owner leaves both blank.
    if (owner == '1') return name == "C1" ? taxpayer_ : main.text(m::kSsn);
    if (owner == '2') return name == "C1" ? spouse_ : main.text(m::kSpouseSsn);
    return kEightBlanks;
  }

  // Earned income credit.
  const std::string eic_note = text_of(main, m::kEicNote);
  // True when the note begins with NEI in upper or lower case, so "nEi" counts. The size test
  // keeps a one-character note from being read past its end.
  auto nei = [&] {
    if (eic_note.size() < 3) return false;
    for (size_t i = 0; i < 3; ++i)
      if (std::toupper(static_cast<unsigned char>(eic_note[i])) != "NEI"[i]) return false;
    return true;
  };
  if (name == "EIC") return first_char(main, m::kEicAnswer) == 'N' ? "NO" : "";
  if (name == "NEI") return nei() ? "NEI" : "";
  // EICHLD prints the note just when NEI does not, so the same note never appears in both places.
  if (name == "EICHLD") return nei() ? "" : eic_note;

  // Supporting forms.
  if (name == "SUPP") {
    if (c.record == nullptr) return "";
    const std::string list = c.list_name ? c.list_name(c.record->parent_type) : "";
    return list + ", LINE " +
           std::string(c.record->parent_label, strnlen(c.record->parent_label, 3));
  }
  // The copy number is set two wide: 3 prints as "( 3)". S0 below is one wide, so 1 prints as
  // "(1)". Without a record both show 0.
  if (name == "C0")
    return "(" + format_integer(static_cast<int16_t>(c.record ? c.record->copy : 0), 2) + ")";
  if (name == "S0")
    return "(" + format_integer(static_cast<int16_t>(c.record ? c.record->parent_copy : 0), 1) +
           ")";

  // Form 1040 line 22's description.
  if (name == "Z1") {
    const bool w = above_zero(main, m::kOtherIncomeEntered);
    const bool g = above_zero(main, m::kGamblingWinnings);
    const bool e = above_zero(main, m::kForm8814Income);
    // Two sources or more do not fit one description. Past this test at most one is above zero, so
    // the order of the next two does not matter.
    if (int{w} + int{g} + int{e} >= 2) return kSeeStatement;
    if (g) return "See W-2G";
    if (e) return "See Form 8814";
    return main.text(m::kOtherIncomeType);
  }

  // Schedule A line 21: two sched_a rows for three entries.
  if (name == "A1") {
    // A1 decides for the whole block: A2 to A4 read this flag and do not work it out again. A
    // layout must therefore ask for A1 before them, or they follow the answer of an earlier A1.
    see_statement_ = above_zero(sched_a, sa::kOtherExpense1) &&
                     above_zero(sched_a, sa::kOtherExpense2) &&
                     above_zero(sched_a, sa::kOtherExpense3);
    return see_statement_ ? kSeeStatement : sched_a.text(sa::kOtherExpense1Description);
  }
  if (name == "A2")
    return see_statement_ ? "" : amount_text(sched_a.amount(sa::kOtherExpense1), whole);
  if (name == "A3") {
    if (see_statement_) return "";
    // The second row shows entry 2, or entry 3 when entry 2 has no amount. A4 makes the same test,
    // which keeps description and amount from the same entry.
    return above_zero(sched_a, sa::kOtherExpense2) ? sched_a.text(sa::kOtherExpense2Description)
                                                   : sched_a.text(sa::kOtherExpense3Description);
  }
  if (name == "A4") {
    if (see_statement_) return "";
    return amount_text(sched_a.amount(above_zero(sched_a, sa::kOtherExpense2) ? sa::kOtherExpense2
                                                                              : sa::kOtherExpense3),

                       whole);
  }

  // Schedule B subtotals.
  const bool interest_parts =
      above_zero(sched_b, sb::kNomineeInterest) || above_zero(sched_b, sb::kAccruedInterest) ||
      above_zero(sched_b, sb::kTaxExemptInterest) || above_zero(sched_b, sb::kOidAdjustment);
  // Nominee dividends are the one dividend adjustment here, so B7, B8 and B9 print together or not
  // at all. The interest subtotal likewise needs one of its four adjustments.
  const bool dividend_parts = above_zero(sched_b, sb::kNomineeDividends);
  if (name == "B1") return interest_parts ? "    INTEREST SUBTOTAL         " : "";
  if (name == "B2")
    return interest_parts ? amount_text(sched_b.amount(sb::kInterestSubtotal), whole) : "";
  if (name == "B3")
    return above_zero(sched_b, sb::kNomineeInterest) ? "     NOMINEE DISTRIBUTION     " : "";
  if (name == "B4")
    return above_zero(sched_b, sb::kAccruedInterest) ? "     ACCRUED INTEREST         " : "";
  if (name == "B5")
    return above_zero(sched_b, sb::kTaxExemptInterest) ? "     TAX-EXEMPT INTEREST      " : "";
  if (name == "B6")
    return above_zero(sched_b, sb::kOidAdjustment) ? "     OID ADJUSTMENT           " : "";
  if (name == "B7") return dividend_parts ? "    DIVIDEND SUBTOTAL         " : "";
  if (name == "B8")
    return dividend_parts ? amount_text(sched_b.amount(sb::kDividendsTotal), whole) : "";
  if (name == "B9") return dividend_parts ? "     NOMINEE DISTRIBUTION     " : "";

  // Net profit lines.
  if (name == "C3") {
    namespace sc = fields::SchC;
    const FormView v = values.view(sc::kFormType);
    const int32_t loss = v.amount(sc::kAllowableLoss);
    // An allowable loss other than zero replaces the net result: a net of -5,000.00 with an
    // allowable loss of -3,000.00 prints -3,000.00.
    return amount_text(loss == 0 ? v.amount(sc::kNetProfit) : loss, whole);
  }
  if (name == "F1") {
    namespace sf = fields::SchF;
    const FormView v = values.view(sf::kFormType);
    const int32_t loss = v.amount(sf::kAllowableLoss);
    return amount_text(loss == 0 ? v.amount(sf::kNetProfit) : loss, whole);
  }

  // Form 8814's fixed amounts of lines 4 and 6, printed as the return's
  // own amounts are: without cents on a whole-dollar return.
  if (name == "K4") return amount_text(100000, whole);
  if (name == "K6") return amount_text(50000, whole);

  // Tab stops: two digits follow the name's "*".
  if (name.size() == 4 && name.substr(0, 3) == "TAB" && name[3] >= 'A' && name[3] <= 'G') {
    // Both digits are taken from the layout, tens first, before either is tested. '4' and '5' give
    // column 44, since layouts count from 1 and the stops from 0. If the layout ends first, the
    // old stop stays.
    const int d1 = c.next_byte ? c.next_byte() : -1;
    const int d2 = c.next_byte ? c.next_byte() : -1;
    if (d1 >= 0 && d2 >= 0)
      tabs_[static_cast<size_t>(name[3] - 'A')] = 10 * (d1 - '0') + (d2 - '0') - 1;
    return "";
  }

  // Paid preparer.
  if (c.options != nullptr) {
    const Options& o = *c.options;
    const bool self_employed = o.self_employed[0] == 'Y';
    if (name == "P1") return self_employed ? "X" : "";
    if (name == "P2") return option_text(o.prep_id);
    // A self-employed preparer has the own name printed where the firm's would stand.
    if (name == "P3") return option_text(self_employed ? o.prep_name : o.firm_name);
    if (name == "P4") return option_text(o.prep_street);
    if (name == "P5") return option_text(o.prep_city);
    if (name == "P6") return option_text(o.prep_zip);
    if (name == "P7") return option_text(o.firm_id);
    if (name == "P8") return option_text(o.prep_state);
    if (name == "P9") return option_text(o.prep_name);
  }

  // Asked last, so the hook cannot replace a code above. An empty string from it is an answer;
  // only nullopt leads on to the blanks.
  if (c.rows) {
    if (std::optional<std::string> row = c.rows(name)) return *row;
  }
  return kEightBlanks;
}

}  // namespace orvika
