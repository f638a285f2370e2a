/*
 * Runs a table of checks over the copies in the instance table, then adds a notice for each
 * overridden line and a problem for a copy that holds nothing. check_return first takes a snapshot
 * with Keep, brings the copies in one after another through HeldCopy and tests them against the
 * table that checks() builds on first use. A second pass recalculates the return in place, once
 * per override, so put_back has to follow each recalculation or the next one would start from
 * changed data. The override texts are filled in by index, which is why the sort comes after that
 * pass.
 */
#include "review/checks.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>
#include <functional>
#include <optional>

#include "base/field_kind.h"
#include "compute/eic.h"
#include "form_fields.h"

namespace orvika {

namespace {

namespace F = fields::F1040;
using Severity = Finding::Severity;

// Tested as a mask, so other bits of the flag byte do not matter.
constexpr uint8_t kOverridden = 0x80;
constexpr int32_t kSsRate = 765;  // hundredths of a percent: 6.2% + 1.45%
// The limits are in cents: 392445 is 3,924.45, 200000 is 2,000.00 and 40000 is 400.00.
constexpr int32_t kSsTaxMaximum = 392445;
constexpr int32_t kIraMaximum = 200000;
constexpr int32_t kSeMinimumEarnings = 40000;

// The copy a check looks at, and Form 1040 beside it.
struct Copy {
  // Both refer to views that check_return makes anew for each instance, so a Copy is good for one
  // turn of that loop. For Form 1040 itself the two views show the same values.
  const FormView& form;
  const FormView& main;
  char status() const { return main.ch(F::kFilingStatus); }
  bool joint() const { return status() == '2'; }
};

// One check: the line it stands at, what it says and when.
struct Check {
  // Selects the copies the check runs on. Several checks may stand at one field, as the missing
  // and the badly formed social security number do.
  int type;
  AnyField field;
  const char* line;
  Severity severity;
  std::string text;
  // True when the fault is present, not when the line is in order.
  std::function<bool(const Copy&)> when;
};

// Strips blanks and underscores from both ends and leaves those inside: "__5 " gives "5", and a
// line of nothing else gives "".
std::string trimmed(const std::string& s) {
  const size_t a = s.find_first_not_of(" _");
  if (a == std::string::npos) return "";
  return s.substr(a, s.find_last_not_of(" _") - a + 1);
}

// ###-##-####, or one of the words the line takes instead of a number.
bool ssn_well_formed(const std::string& s) {
  // The words are compared trimmed, but the number below is tested as it stands in the line: 11
  // characters with dashes at positions 3 and 6, counted from 0.
  const std::string t = trimmed(s);
  if (t == "APPLIED" || t == "NRA" || t == "DECEDENT") return true;
  if (s.size() != 11) return false;
  for (size_t k = 0; k < s.size(); ++k) {
    const bool dash = k == 3 || k == 6;
    // The cast is needed because isdigit is undefined for a negative char.
    if (dash ? s[k] != '-' : std::isdigit(static_cast<unsigned char>(s[k])) == 0) return false;
  }
  return true;
}

// Months in the home: a number 0 to 12.
bool months_valid(const std::string& s) {
  const std::string t = trimmed(s);
  if (t.empty() || t.size() > 2) return false;
  // Digits and length are settled before stoi, which would otherwise throw on text such as "ab".
  // "12" passes, "13" fails on the range and "007" on its length.
  if (!std::all_of(t.begin(), t.end(), [](char ch) { return ch >= '0' && ch <= '9'; }))
    return false;
  return std::stoi(t) <= 12;
}

// A date as the sales sheet holds it, MM/DD/YY; nullopt when blank, "See
// Stmt" or not a date.
struct Date {
  // The defaulted comparison goes through the members in this order, so year, month, day makes it
  // chronological: 04/01/90 comes before 05/01/90.
  int year, month, day;
  auto operator<=>(const Date&) const = default;
};
std::optional<Date> date_of(const std::string& s) {
  // Reads two digits at a position and gives -1 when the text ends too soon or either character is
  // not a digit. The -1 then fails the range test below, so blank and worded dates need no case of
  // their own.
  auto pair = [&](size_t at) {
    if (at + 2 > s.size()) return -1;
    const char a = s[at], b = s[at + 1];
    if (!std::isdigit(static_cast<unsigned char>(a)) ||
        !std::isdigit(static_cast<unsigned char>(b)))
      return -1;
    return (a - '0') * 10 + (b - '0');
  };
  // "05/01/90" gives year 90 from position 6, month 5 from position 0 and day 1 from position 3.
  const Date d{pair(6), pair(0), pair(3)};
  if (d.month < 1 || d.month > 12 || d.day < 1 || d.day > 31 || d.year < 0) return std::nullopt;
  return d;
}

constexpr int kDependentRows = 6;
// Distance in field numbers from one dependent row to the next. The table reaches row r by adding
// r - 1 strides to the row 1 field, and the assertions stop the build if row 6 does not lie where
// that sum puts it.
constexpr int kDependentStride = F::kDep2Code - F::kDep1Code;
static_assert(F::kDep6Months.id == F::kDep1Months.id + 5 * kDependentStride);
static_assert(F::kDep6Under2.id == F::kDep1Under2.id + 5 * kDependentStride);

namespace S = fields::SalesSheet;
constexpr int kSalesRows = 15;
// The same scheme for the sales rows: row 15 must lie 14 strides after row 1 in both date columns.
constexpr int kSalesStride = S::kRow2Description - S::kRow1Description;
static_assert(S::kRow15Sold.id == S::kRow1Sold.id + 14 * kSalesStride);
static_assert(S::kRow15Acquired.id == S::kRow1Acquired.id + 14 * kSalesStride);

// Builds the whole table: the single checks first, then those repeated per dependent row and per
// sales row. The order counts where checks share a field, since line_of takes the first match and
// the stable sort in check_return keeps findings on one line in table order.
std::vector<Check> the_checks() {
  namespace W = fields::W2;
  const int kW2 = W::kFormType;
  std::vector<Check> c = {
      {kMainForm, F::kFirstName, "Name", Severity::kProblem, "Your first name is missing.",
       [](const Copy& x) { return x.main.empty(F::kFirstName); }},
      {kMainForm, F::kLastName, "Name", Severity::kProblem, "Your last name is missing.",
       [](const Copy& x) { return x.main.empty(F::kLastName); }},
      {kMainForm, F::kSsn, "SSN", Severity::kProblem, "Your social security number is missing.",
       [](const Copy& x) { return x.main.empty(F::kSsn); }},
      {kMainForm, F::kSsn, "SSN", Severity::kProblem,
       "Your social security number is not in the form ###-##-####.",
       [](const Copy& x) {
         // The test for a blank line keeps a missing number from being reported a second time as
         // badly formed.
         return !x.main.empty(F::kSsn) && !ssn_well_formed(x.main.text(F::kSsn));
       }},
      {kMainForm, F::kSpouseFirstName, "Name", Severity::kProblem,
       "The spouse's name is missing on a joint or separate return.",
       [](const Copy& x) {
         return (x.status() == '2' || x.status() == '3') && x.main.empty(F::kSpouseFirstName) &&
                x.main.empty(F::kSpouseLastName);
       }},
      {kMainForm, F::kSpouseSsn, "SSN", Severity::kProblem,
       "The spouse's social security number is missing on a joint or separate return.",
       [](const Copy& x) {
         return (x.status() == '2' || x.status() == '3') && x.main.empty(F::kSpouseSsn);
       }},
      {kMainForm, F::kSpouseSsn, "SSN", Severity::kProblem,
       "The spouse's social security number is not in the form ###-##-####.",
       [](const Copy& x) {
         return !x.main.empty(F::kSpouseSsn) && !ssn_well_formed(x.main.text(F::kSpouseSsn));
       }},
      {kMainForm, F::kFilingStatus, "1-5", Severity::kProblem,
       "No filing status is chosen: enter one of 1 to 5.",
       [](const Copy& x) { return x.status() < '1' || x.status() > '5'; }},
      {kMainForm, F::kIraDeduction, "24a", Severity::kProblem,
       "Your IRA deduction is over the 1990 limit of 2,000.",
       [](const Copy& x) { return x.main.amount(F::kIraDeduction) > kIraMaximum; }},
      {kMainForm, F::kSpouseIraDeduction, "24b", Severity::kProblem,
       "The spouse's IRA deduction is over the 1990 limit of 2,000.",
       [](const Copy& x) { return x.main.amount(F::kSpouseIraDeduction) > kIraMaximum; }},
      {kMainForm, F::kItemizedDeductions, "34", Severity::kNotice,
       "The itemized deductions are less than the standard deduction.",
       [](const Copy& x) {
         const int32_t itemized = x.main.amount(F::kItemizedDeductions);
         // A zero means that nothing is itemized, so it gives no notice.
         return itemized > 0 && itemized < x.main.amount(F::kStandardDeduction);
       }},
      {kMainForm, F::kAdvanceEic, "Advance EIC", Severity::kProblem,
       "The advance earned income credit is over the 1990 credit's maximum of " +
           amount_text(kEicMaximum) + ".",
       [](const Copy& x) { return x.main.amount(F::kAdvanceEic) > kEicMaximum; }},
      {kW2, W::kOwner, "Whose", Severity::kProblem,
       "This W-2 is the spouse's, but the return is not a joint return.",
       [](const Copy& x) { return x.form.ch(W::kOwner) == '2' && !x.joint(); }},
      {kW2, W::kFederalWithheld, "9", Severity::kProblem,
       "The federal income tax withheld is more than the wages in box 10.",
       [](const Copy& x) { return x.form.amount(W::kFederalWithheld) > x.form.amount(W::kWages); }},
      {kW2, W::kAdvanceEic, "7", Severity::kProblem,
       "The advance EIC payment is over the 1990 credit's maximum of " + amount_text(kEicMaximum) +
           ".",
       [](const Copy& x) { return x.form.amount(W::kAdvanceEic) > kEicMaximum; }},
      {kW2, W::kSsTax, "11", Severity::kProblem,
       "The social security tax is over 7.65% of the social security wages and tips.",
       [](const Copy& x) {
         // Worked in 64 bits because a tax of 392446 times 10000 no longer fits in 32. Both sides
         // are in cents times 10000: a base of 1000000 gives 765005000 on the right, so a tax of
         // 76500 passes and 76501 is reported.
         const int64_t base = int64_t{x.form.amount(W::kSsWages)} + x.form.amount(W::kSsTips);
         // Half a cent of rounding allowed.
         return int64_t{x.form.amount(W::kSsTax)} * 10000 > base * kSsRate + 5000;
       }},
      {kW2, W::kSsTax, "11", Severity::kProblem,
       "The social security tax is over the 1990 maximum of " + amount_text(kSsTaxMaximum) + ".",
       [](const Copy& x) { return x.form.amount(W::kSsTax) > kSsTaxMaximum; }},
      {fields::SchC::kFormType, fields::SchC::kBusinessCode, "B", Severity::kProblem,
       "The principal business code is missing.",
       [](const Copy& x) { return x.form.empty(fields::SchC::kBusinessCode); }},
      {fields::SchF::kFormType, fields::SchF::kActivityCode, "B", Severity::kProblem,
       "The agricultural activity code is missing.",
       [](const Copy& x) { return x.form.empty(fields::SchF::kActivityCode); }},
      {fields::SchSE::kFormType, fields::SchSE::kShortNetEarnings, "4", Severity::kNotice,
       "The net earnings from self-employment are under 400: no self-employment tax is due.",
       [](const Copy& x) {
         namespace SE = fields::SchSE;
         // The copy's own choice of schedule decides which figure is compared, but the finding
         // stands at the short schedule's line in both cases. 39999 gives the notice and 40000
         // does not.
         const bool long_form = x.form.ch(SE::kUseLongSchedule) == 'Y';
         return (long_form ? x.form.amount(SE::kNetEarnings)
                           : x.form.amount(SE::kShortNetEarnings)) < kSeMinimumEarnings;
       }},
  };

  // Makes four checks for each dependent row. Row 3, for example, uses the row 1 fields plus two
  // strides.
  for (int r = 1; r <= kDependentRows; ++r) {
    const auto code = F::kDep1Code + (r - 1) * kDependentStride;
    const auto name = F::kDep1Name + (r - 1) * kDependentStride;
    const auto under2 = F::kDep1Under2 + (r - 1) * kDependentStride;
    const auto ssn = F::kDep1Ssn + (r - 1) * kDependentStride;
    const auto relationship = F::kDep1Relationship + (r - 1) * kDependentStride;
    const auto months = F::kDep1Months + (r - 1) * kDependentStride;
    // A row counts as used once it has a name or a code, so blank rows give no findings. The
    // lambdas capture by value because the table outlives these loop variables.
    auto used = [=](const Copy& x) { return !x.main.empty(name) || !x.main.empty(code); };
    c.push_back({kMainForm, relationship, "6c", Severity::kProblem,
                 "A dependent has no relationship.",
                 [=](const Copy& x) { return used(x) && x.main.empty(relationship); }});
    c.push_back({kMainForm, months, "6c", Severity::kProblem,
                 "A dependent has no months lived in your home.",
                 [=](const Copy& x) { return used(x) && x.main.empty(months); }});
    // Leaves a blank line to the check before it, so one row gets at most one of the two messages
    // about months.
    c.push_back({kMainForm, months, "6c", Severity::kProblem,
                 "A dependent's months in your home must be a number from 0 to 12.",
                 [=](const Copy& x) {
                   return used(x) && !x.main.empty(months) && !months_valid(x.main.text(months));
                 }});
    c.push_back({kMainForm, ssn, "6c", Severity::kProblem,
                 "A dependent age 2 or older needs a social security number.", [=](const Copy& x) {
                   return used(x) && x.main.ch(under2) != 'X' && x.main.empty(ssn);
                 }});
  }

  // Both sales sheets are read with the same field numbers, so one set of row checks serves the
  // two types.
  for (const int t : {S::kFormType, form_types::kShortTermSales}) {
    for (int r = 1; r <= kSalesRows; ++r) {
      const auto acquired = S::kRow1Acquired + (r - 1) * kSalesStride;
      const auto sold = S::kRow1Sold + (r - 1) * kSalesStride;
      c.push_back({t, acquired, "1", Severity::kProblem, "A sale is dated before it was bought.",
                   [=](const Copy& x) {
                     const auto a = date_of(x.form.text(acquired));
                     const auto s = date_of(x.form.text(sold));
                     // Needs two readable dates, and a sale on the day of purchase is accepted.
                     // Bought 05/01/90 and sold 04/01/90 is reported.
                     return a && s && *s < *a;
                   }});
      c.push_back(
          {t, sold, "1", Severity::kProblem, "A sale is not dated in 1990.", [=](const Copy& x) {
             const auto s = date_of(x.form.text(sold));
             // The sheet's year has two digits, so 1990 is 90 here. A sale date that cannot be
             // read gives no finding.
             return s && s->year != 90;
           }});
    }
  }
  return c;
}

const std::vector<Check>& checks() {
  // Built on the first call and kept for the life of the program, so references into the table
  // stay good.
  static const std::vector<Check> table = the_checks();
  return table;
}

// The line as a check of the table names it, "" when none does.
std::string line_of(int t, int f) {
  // The first match in table order wins. Overrides use this for their printed line, so an
  // overridden line that has no check is shown without one.
  for (const Check& check : checks())
    if (check.type == t && check.field.id == f) return check.line;
  return "";
}

// Where a form type stands in the print order; the types that print apart
// (the wage statements) after the others, in the list order.
int print_rank(int t) {
  // The offsets 100 and 200 keep the three groups apart as long as each list has fewer than 100
  // entries. A type in neither list comes last, by its number.
  const auto& p = fields::kPrintOrder;
  if (const auto* at = std::find(p.begin(), p.end(), t); at != p.end())
    return static_cast<int>(at - p.begin());
  const auto& l = fields::kListOrder;
  if (const auto* at = std::find(l.begin(), l.end(), t); at != l.end())
    return 100 + static_cast<int>(at - l.begin());
  return 200 + t;
}

// Everything of the return in memory a recalculation can change: the value
// areas, the instance table and copy summary block, the form types' copy
// counts and held copies, the work file's bytes and the calculation's own
// results.
class Keep {
 public:
  // Must run before a copy is swapped in or a line recalculated, since what it reads here is what
  // put_back restores. It keeps a reference to the context, which therefore has to outlive it.
  explicit Keep(const ReviewContext& c) : c_(c) {
    ValueStore& v = c.forms.values();
    main_.assign(v.main_record().begin(), v.main_record().end());
    for (int t = 0; t < kFormTypes; ++t) {
      own_[t].assign(v.own(t).begin(), v.own(t).end());
      flags_[t].assign(v.flags(t).begin(), v.flags(t).end());
      const FormType& ft = c.forms.type(t);
      types_[t] = {ft.instances, ft.first, ft.last, ft.held};
    }
    ret_ = c.ret;
    f1040_ = c.driver.calc().f1040;
    marginal_ = c.driver.calc().marginal;
    read_work_file();
  }
  // May be called repeatedly, because the snapshot itself is not changed. The bytes are copied
  // over the existing areas without resizing them, so those areas must still have the sizes they
  // had when the snapshot was taken.
  void put_back() {
    ValueStore& v = c_.forms.values();
    std::copy(main_.begin(), main_.end(), v.main_record().begin());
    for (int t = 0; t < kFormTypes; ++t) {
      std::copy(own_[t].begin(), own_[t].end(), v.own(t).begin());
      std::copy(flags_[t].begin(), flags_[t].end(), v.flags(t).begin());
      FormType& ft = c_.forms.type(t);
      ft.instances = types_[t][0];
      ft.first = types_[t][1];
      ft.last = types_[t][2];
      ft.held = types_[t][3];
    }
    c_.ret = ret_;
    c_.driver.calc().f1040 = f1040_;
    c_.driver.calc().marginal = marginal_;
    write_work_file();
  }

 private:
  // The store keeps the file open, or opens it for each transfer.
  int open() {
    // Uses the handle that is already open when there is one; otherwise opens the file by its path
    // for this one transfer.
    return c_.work.handle > 0 ? c_.work.handle : c_.dos.open(c_.work.path, DosOpen::kReadWrite);
  }
  void done(int h) {
    // Closes just a handle that open() made itself; closing the shared one would take the work
    // file away from the store.
    if (h != c_.work.handle) c_.dos.close(h);
  }
  void read_work_file() {
    const int h = open();
    if (h <= 0) return;
    const int64_t size = c_.dos.seek(h, 0, DosSeek::kEnd);
    if (size > 0 && c_.dos.seek(h, 0, DosSeek::kSet) == 0) {
      work_.resize(static_cast<size_t>(size));
      // A short read drops the bytes altogether, so write_work_file does nothing rather than put
      // back part of a file.
      if (c_.dos.read(h, work_.data(), static_cast<int32_t>(size)) != size) work_.clear();
    }
    done(h);
  }
  void write_work_file() {
    if (work_.empty()) return;
    const int h = open();
    if (h <= 0) return;
    if (c_.dos.seek(h, 0, DosSeek::kSet) == 0)
      c_.dos.write(h, work_.data(), static_cast<int32_t>(work_.size()));
    done(h);
    // The bytes changed behind the store's back, so it has to be told.
    c_.store.work_file_rewritten();
  }

  const ReviewContext& c_;
  std::vector<uint8_t> main_;
  std::array<std::vector<uint8_t>, kFormTypes> own_, flags_;
  // Copy count, first, last and held copy, in the order put_back takes them out again.
  std::array<std::array<uint8_t, 4>, kFormTypes> types_{};
  ReturnState ret_;
  F1040Values f1040_;
  float marginal_ = 0;
  std::vector<uint8_t> work_;
};

// A line's value as words: amounts with their cents.
std::string value_text(const FormView& v, int f) {
  // The kind of the line decides which accessor reads it. A stored 40000 becomes "40000" under
  // kKindN and "400.00" in the default case; a blank text line gives "", which check_return words
  // as "nothing".
  const int kind = v.kind(f);
  if (kind == kKindA) return trimmed(v.text(TextField(f)));
  if (kind == kKindB || kind == kKindY) return std::string(1, v.ch(CharField(f)));
  if (kind == kKindI) return std::to_string(v.count(CountField(f)));
  if (kind == kKindN) return std::to_string(v.amount(AmountField(f)));
  return amount_text(v.amount(AmountField(f)));
}

// An overridden line met in the first pass. The finding is kept as an index because the vector may
// move its elements as it grows.
struct Overridden {
  int instance, type, field;
  size_t finding;
};

}  // namespace

std::string amount_text(int32_t cents) {
  // Widened before the sign is changed, since the lowest 32-bit value has no positive counterpart.
  const int64_t v = cents < 0 ? -int64_t{cents} : int64_t{cents};
  std::string whole = std::to_string(v / 100);
  // Puts commas in from the right: "1234567" becomes "1234,567" at 4 and then "1,234,567" at 1.
  // Stopping at 0 keeps "123" from getting a leading comma.
  for (int at = static_cast<int>(whole.size()) - 3; at > 0; at -= 3)
    whole.insert(static_cast<size_t>(at), ",");
  // Room for the point, two digits and the closing null.
  char tail[4];
  std::snprintf(tail, sizeof tail, ".%02d", static_cast<int>(v % 100));
  // The sign comes from the argument, as the whole part of -5 is 0 and could not show it.
  return (cents < 0 ? "-" : "") + whole + tail;
}

std::string form_title(const Forms& forms, int type) { return trimmed(forms.type(type).list_name); }

std::string field_name(int type, int field) {
  // The short-term sales sheet is kept on the long-term sheet's screen.
  if (type == form_types::kShortTermSales) type = fields::SalesSheet::kFormType;
  if (type < 0 || type >= kFormTypes) return "";
  const FormSpec& schema = fields::kSchema[static_cast<size_t>(type)];
  if (schema.fields == nullptr || field < 0 || field >= schema.field_count) return "";
  return schema.fields[field].name;
}

int count_problems(const std::vector<Finding>& findings) {
  return static_cast<int>(std::count_if(findings.begin(), findings.end(), [](const Finding& f) {
    return f.severity == Severity::kProblem;
  }));
}

std::vector<Finding> check_return(const ReviewContext& c) {
  std::vector<Finding> out;
  if (!c.ret.instances.return_in_memory()) return out;
  // Taken before the first hold(), so that it records which copies were held when the check began.
  Keep keep(c);
  std::vector<Overridden> overridden;
  {
    // The block ends this HeldCopy before the second pass makes its own.
    HeldCopy held(c.forms, c.store);
    const Instances& in = c.ret.instances;
    for (int i = 0; i <= in.highest && i < kMaxInstances; ++i) {
      const InstanceRecord& r = in.table[static_cast<size_t>(i)];
      const int t = r.form_type;
      // Skips entries without a usable form type, and a main form anywhere but at index 0.
      if (t <= 0 || t >= kFormTypes || (i > 0 && is_main_type(t))) continue;
      // A copy that cannot be brought in is left out of the findings.
      if (i > 0 && !held.hold(i)) continue;
      const FormView form = c.forms.values().view(t);
      const FormView main = c.forms.values().view(kMainForm);
      const Copy copy{form, main};
      const int copy_number = i == 0 ? 0 : r.copy;
      for (const Check& check : checks())
        if (check.type == t && check.when(copy))
          out.push_back(
              {check.severity, t, copy_number, i, check.field.id, check.line, check.text});
      bool any = false;
      for (int f = 0; f < form.field_count(); ++f) {
        if ((form.flag(f) & kOverridden) != 0) {
          // The index is taken before the push, so it points at the notice added next. Its text
          // stays empty until the second pass.
          overridden.push_back({i, t, f, out.size()});
          out.push_back({Severity::kNotice, t, copy_number, i, f, line_of(t, f), ""});
        }
        // For types marked in kOwnerLine, field 0 does not count as content: a copy with nothing
        // but that line filled is still reported as empty. The override test stands above this, so
        // an override on field 0 is still listed.
        if (f == 0 && fields::kOwnerLine[static_cast<size_t>(t)]) continue;
        if (form.bound(f) && !form.empty(f)) any = true;
      }
      if (i > 0 && !any)
        out.push_back({Severity::kProblem, t, copy_number, i, 0, "",
                       "This copy of the form holds no values: fill it in or delete it."});
    }
  }
  // What each overridden line would hold: the same return recalculated with
  // that one override taken off, then everything put back.
  for (const Overridden& o : overridden) {
    // Stays empty when the copy cannot be held, and the notice then says "nothing".
    std::string would;
    {
      HeldCopy held(c.forms, c.store);
      if (o.instance == 0 || held.hold(o.instance)) {
        // Set in the live return, not in a duplicate. The other overrides stay in force, so the
        // answer tells what this line alone would become.
        c.forms.values().view(o.type).set_flag(o.field, 0);
        c.driver.recalculate_all();
        // Held again because the recalculation can change which copy of the type is in memory; the
        // view is also made afresh.
        if (o.instance == 0 || held.hold(o.instance))
          would = value_text(c.forms.values().view(o.type), o.field);
      }
    }
    // Comes after the inner HeldCopy has ended, so its clean-up cannot disturb the restored state,
    // and before the next override is tried.
    keep.put_back();
    out[o.finding].text = "This line is overridden; the calculation would give " +
                          (would.empty() ? std::string("nothing") : would) + ".";
  }
  // From here on the stored indexes no longer match. Findings equal in form, copy and field keep
  // the order in which they were found.
  std::stable_sort(out.begin(), out.end(), [](const Finding& a, const Finding& b) {
    const int ra = print_rank(a.type), rb = print_rank(b.type);
    if (ra != rb) return ra < rb;
    if (a.copy != b.copy) return a.copy < b.copy;
    return a.field < b.field;
  });
  // Needed even without overrides, because the first pass has already brought other copies into
  // memory.
  keep.put_back();
  return out;
}

}  // namespace orvika
