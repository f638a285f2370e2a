/*
 * Prints the statement pages that follow the forms, line by line through a buffer shared with the
 * print run. A form is first made the current copy of its type; its fields are then read through
 * that type's view, formatted at lettered tab stops and sent out. The printed-line counter decides
 * where pages break. The printed marks decide what is left: the fixed statements must run before
 * the loop over the remaining forms, which skips those already marked. The mark pointers and the
 * dollar setting hold only inside print, so the helpers that use them must be called from there.
 */
#include "print/statements.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "compute/summary_layout.h"
#include "form_fields.h"
#include "print/print_format.h"

namespace orvika {

namespace {

namespace m = fields::F1040;
namespace sa = fields::SchA;
namespace st = fields::Statement;
namespace dep = fields::Dependents;
namespace ps = fields::Partnerships;

// Employee business expenses go on Form 2106 when the return has one, so
// Schedule A line 20 then has no statement of its own.
constexpr int kForm2106 = fields::F2106::kFormType;

// A heading number that has no row in kHeadings. It shares its value with kNothingOnPage, but that
// one is a line count and the two are unrelated.
constexpr int kOtherDetail = 99;
constexpr int kPageFull = 50;  // a statement starts a new page after this
constexpr int kListFull = 55;  // an entry list breaks its page after this
// Above both limits, so the first check on a fresh page leads to page_header, which also tests for
// exactly this value to leave out the form feed.
constexpr int kNothingOnPage = 99;
// Compared with "greater than": five entries give no lists, six give both.
constexpr int kPartnershipRoom = 5;  // Schedule E page 2 prints this many itself
constexpr int kEntriesPerCopy = 4;
// Entry k starts at 20 * k, so the third entry's fields are those of the first plus 40.
constexpr int kEntryFields = 20;
constexpr int kDependentRows = 15;
// Row r starts at field 6 * r: one character that shows whether the row is used, then the five
// fields that are printed.
constexpr int kDependentFields = 6;

constexpr const char* kAmountHeader = "                                                  Amount";
constexpr const char* kActivityHeader =
    "     Activity      (a) Income    (b) Loss (c)PrYr Unall (d)Net Gain  (e)Net Loss";
struct Heading {
  const char* title;
  const char* columns;
};
// HeadingIndex gives the subscripts, so a row put in the middle would shift every number after it.
// The leading blanks are part of the printed line, because text_line places the text at column 0.
constexpr Heading kHeadings[] = {
    {"     Form 1040, Line 6c   (Dependent Information)",
     "     Dependent Name           Undr 2   Depend SSN   Relationship   No. of Months"},
    {"     Form 1040, Line 22   (Other Income)", kAmountHeader},
    {"     Schedule A, Line 7   (Other Taxes)", kAmountHeader},
    {"     Schedule A, Line 20  (Unreimbursed Emp Bus Exp)", kAmountHeader},
    {"     Schedule A, Line 21  (Other Expenses Subj to 2% AGI)", kAmountHeader},
    {"     Schedule A, Line 26  (Miscellaneous Expenses)", kAmountHeader},
    {"     Schedule B, Line 1   (Interest Income)", kAmountHeader},
    {"     Schedule B, Line 5   (Dividend Income)", kAmountHeader},
    {"     Schedule C, Line 28  (Other Expenses)", kAmountHeader},
    {"     Schedule E, Line 27  (Partnership/S-Corp Info)",
     "         (a)Name           (b)P/S   (c)Foreign?  (d)EIN       (e)All?  (f)Some?"},
    {"     Schedule E, Line 27  (Partnership/S-Corp Data)",
     "         (g)Pass Loss  (h)Pass Inc  (i)Nonpas Loss (j)Nonpas 179 (k)Nonpas Inc"},
    {"     Schedule F, Line 34  (Other Expenses)", kAmountHeader},
    {"     Form 4835, Line 30 (Other Expenses)", kAmountHeader},
    {"     Form 8582 (Worksheet 1, Part 1)", kActivityHeader},
    {"     Form 8582 (Worksheet 1, Part 2)", kActivityHeader},
    {"     Form 8582 (Worksheet 2, Part 1)", kActivityHeader},
    {"     Form 8582 (Worksheet 2, Part 2)", kActivityHeader},
    {"     Form 8582 (Worksheet 3)",
     "     Activity     Schedule     (a) Loss  (b)Ratio   (c)Allowance  (d)Subtract"},
    {"     Form 8582 (Worksheet 4)",
     "     Activity     Schedule     (a) Loss  (b)Ratio   (c)Unallowed"},
    {"     Form 8582 (Worksheet 5)",
     "     Activity     Schedule     (a) Loss  (b)Unallowed   (c)Allowed"},
};
enum HeadingIndex {
  kDependents = 0,
  kLine22 = 1,
  kOtherTaxes = 2,
  kEmployeeExpenses = 3,
  kLine21 = 4,
  kMiscExpenses = 5,
  kInterest = 6,
  kDividends = 7,
  kSchCOther = 8,
  kPartnershipInfo = 9,
  kPartnershipData = 10,
  kSchFOther = 11,
};

// Upper case only: 'y', a blank and a zero byte all mean no.
bool yes(char c) { return c == 'Y'; }

// An empty string counts as blank too; a zero byte does not.
bool blank(std::string_view s) { return s.find_first_not_of(' ') == std::string_view::npos; }

}  // namespace

Statements::Statements(ReturnsContext& context, LineBuffer& line, FieldCodes& codes, SendByte send)
    : s_(context), line_(line), codes_(codes), send_(std::move(send)) {}

// Compares three label positions padded with blanks, so "7" matches neither "7a" nor "27a". When
// several forms hang on one line, the lowest instance is found and the others are left to the
// supporting-detail loop of print.
int Statements::statement_for(int t, int c, std::string_view label) const {
  char want[3] = {' ', ' ', ' '};
  std::memcpy(want, label.data(), std::min<size_t>(label.size(), 3));
  const Instances& in = s_.ret.instances;
  for (int i = 1; i <= in.highest && i < kMaxInstances; ++i) {
    const InstanceRecord& r = in.table[static_cast<size_t>(i)];
    if (r.form_type != st::kFormType || r.parent_type != t || r.parent_copy != c) continue;
    bool same = true;
    for (int k = 0; k < 3; ++k) {
      // A zero byte counts as a blank, so a label filled up with zeros matches one filled up with
      // blanks.
      const char have = r.parent_label[k] == 0 ? ' ' : r.parent_label[k];
      if (have != want[k]) same = false;
    }
    if (same) return i;
  }
  return -1;
}

namespace {

// Starts at 0, where statement_for starts at 1, so 0 is a real result and only a negative one
// means none.
int first_instance(const Instances& in, int t) {
  for (int i = 0; i <= in.highest && i < kMaxInstances; ++i)
    if (in.table[static_cast<size_t>(i)].form_type == t) return i;
  return -1;
}

}  // namespace

// Copies count from 1, but the marks are kept per instance, so each copy number is turned into an
// instance number first.
bool Statements::any_selected(int t) const {
  const int copies = s_.forms.type(t).instances;
  for (int c = 1; c <= copies; ++c) {
    const int i = s_.store.instance_of_copy(t, c);
    if (i > 0 && i < kMaxInstances && selected(i)) return true;
  }
  return false;
}

// A view shows the current copy of its type, so this has to come before reading the fields of a
// given instance.
void Statements::hold(int t, int i) { s_.store.make_instance_current(t, i); }

// Ends the line at the text's own length instead of 80, and no further than the buffer reaches.
void Statements::text_line(std::string_view text) {
  line_.clear();
  line_.place_text(0, text);
  line_.set_end(static_cast<int>(std::min<size_t>(text.size(), LineBuffer::kSize)));
  line_.print_line(send_);
}

void Statements::print_80() {
  line_.set_end(LineBuffer::kWidth);
  line_.print_line(send_);
}

void Statements::blank_line() {
  line_.clear();
  print_80();
}

void Statements::rule(char c) {
  line_.clear();
  line_.place_text(0, std::string(LineBuffer::kWidth, c));
  print_80();
}

void Statements::separator() {
  blank_line();
  rule('=');
}

void Statements::line_end() { line_.line_end(send_); }

// Reads the held copy of t, so the right instance must be current before the call.
void Statements::place_field(int col, int t, AnyField f) {
  line_.place_text(col, format_field(field_value(s_.forms.values().view(t), f.id), whole_dollars_));
}

// Letters follow the order of the list: {5, 46} puts tab A at 5 and B at 46. Letters beyond the
// list keep their old columns, so each statement sets the ones it uses.
void Statements::set_tabs(std::initializer_list<int> tabs) {
  char letter = 'A';
  for (int col : tabs) codes_.set_tab(letter++, col);
}

// The form feed goes out before the question, so the finished page is sent off before the user is
// asked to change the paper.
void Statements::paper_change() {
  send_(12);
  if (!yes(s_.options.print_flags[print_flag::kPause])) return;
  Video& video = s_.ui.video;
  video.write_text(11, 26, "Change paper...                         ");
  video.write_text(13, 26, "Strike any key when ready to continue...");
  video.refresh();
  video.read_key();
  video.clear_rect(0, 11, 1, 13, 80);
}

// A form feed comes first unless the counter is 99; then no page is open, or end_group has just
// ended it, and another feed would give an empty sheet.
void Statements::page_header(int h) {
  if (line_.printed_lines != kNothingOnPage) paper_change();
  for (int k = 0; k < 3; ++k) line_end();
  text_line(h == kOtherDetail ? "(1990)  Other Supporting Detail"
                              : "(1990)  Statements  (Attach to your return)");
  // Set, not added to, because the counter still holds 99 or the count of the full page: three
  // line ends and the title make 4.
  line_.printed_lines = 4;
  line_end();
  line_.clear();
  line_.place_text(5, codes_.joint_name());
  line_.place_text(64, s_.forms.values().view(m::kFormType).text(m::kSsn).substr(0, 11));
  print_80();
  separator();
}

void Statements::heading(int h) {
  line_end();
  // Has to return before the table is read, since 99 lies beyond its last row.
  if (h == kOtherDetail) {
    // The statement form is the held copy of its type.
    const FormView v = s_.forms.values().view(st::kFormType);
    text_line(v.text(st::kDescription));
    text_line(v.text(st::kHeading));
    return;
  }
  text_line(kHeadings[h].title);
  text_line(kHeadings[h].columns);
}

// The mark set here is what keeps the supporting-detail loop from printing the same form again.
void Statements::entries(int i, int h) {
  hold(st::kFormType, i);
  mark_printed(i);
  const int last = st::kFieldCount - 1;
  // Descriptions and amounts alternate as k and k + 1; stopping below the last field keeps k + 1
  // inside the form. If D is the first description, entry 15 is at D + 28 and the second heading
  // at D + 30: k gets 3 there and 2 from the loop, which gives D + 33, entry 16.
  for (int k = st::kDesc1.id; k < last; k += 2) {
    if (line_.printed_lines > kListFull) {
      page_header(h);
      heading(h);
    }
    const FormView v = s_.forms.values().view(st::kFormType);
    // A pair is dropped only when both halves are empty, so an amount without a description still
    // gets its line.
    if (!(blank(v.text(TextField{k})) && v.amount(AmountField{k + 1}) == 0)) {
      line_.clear();
      place_field(tab('A'), st::kFormType, k);
      place_field(tab('B'), st::kFormType, k + 1);
      print_80();
    }
    // Each page of the form repeats the heading, total and description.
    if (k + 2 == st::kHeading2.id || k + 2 == st::kHeading3.id) k += 3;
  }
}

void Statements::generic(int i, int h) {
  set_tabs({5, 46});
  // The supporting-detail heading takes its texts from the held form, so it must be current before
  // heading runs. For the fixed headings, entries does this in time.
  if (h == kOtherDetail) hold(st::kFormType, i);
  if (line_.printed_lines > kPageFull) page_header(h);
  line_end();
  heading(h);
  entries(i, h);
  blank_line();
  line_.place_text(tab('A'), "TOTAL");
  // The form's own total field, from the copy that entries left current; the printed lines are not
  // added up.
  place_field(tab('B'), st::kFormType, st::kTotal);
  print_80();
  separator();
}

// The caller must have found a selected dependents form, because the instance number is used here
// without a check.
void Statements::dependents() {
  set_tabs({5, 32, 39, 53, 73});
  const int i = first_instance(s_.ret.instances, dep::kFormType);
  hold(dep::kFormType, i);
  mark_printed(i);
  if (line_.printed_lines > kPageFull) page_header(kDependents);
  heading(kDependents);
  for (int r = 0; r < kDependentRows; ++r) {
    if (line_.printed_lines > kListFull) page_header(kDependents);
    const int code = kDependentFields * r;
    const char c = s_.forms.values().view(dep::kFormType).ch(CharField{code});
    // A blank, an underscore or a zero byte marks an unused row; rows after it are still looked
    // at.
    if (c == ' ' || c == '_' || c == 0) continue;
    line_.clear();
    const char tabs[] = {'A', 'B', 'C', 'D', 'E'};
    // Row 2 starts at field 12, so its fields 13 to 17 go to tabs A to E.
    for (int k = 0; k < 5; ++k) place_field(tab(tabs[k]), dep::kFormType, code + 1 + k);
    print_80();
  }
  separator();
}

// With a negative i there is no statement form: only the heading is printed, and the caller adds
// lines from its own form.
void Statements::built_list_start(int h, int i) {
  set_tabs({5, 46});
  if (line_.printed_lines > kPageFull) page_header(h);
  heading(h);
  if (i >= 0) entries(i, h);
}

void Statements::line_22(int i) {
  built_list_start(kLine22, i);
  const FormView f = s_.forms.values().view(m::kFormType);
  auto amount_line = [&](std::string_view what, AmountField field) {
    line_.clear();
    line_.place_text(tab('A'), what);
    format_amount_for_print(line_, f.amount(field), tab('B'), whole_dollars_);
    print_80();
  };
  // The entries of a statement form stand in for this amount, so it is listed only without one.
  // The next two amounts are listed either way.
  if (f.amount(m::kOtherIncomeEntered) > 0 && i < 0)
    amount_line(f.text(m::kOtherIncomeType).substr(0, 15), m::kOtherIncomeEntered);
  if (f.amount(m::kGamblingWinnings) > 0) amount_line("Form W2-G", m::kGamblingWinnings);
  if (f.amount(m::kForm8814Income) > 0) amount_line("Form 8814", m::kForm8814Income);
  blank_line();
  line_.place_text(15, "TOTAL");
  // Comes from the Form 1040 field, not from the lines above.
  format_amount_for_print(line_, f.amount(m::kOtherIncome), tab('B'), whole_dollars_);
  print_80();
  separator();
}

void Statements::schedule_a_line_21(int i) {
  built_list_start(kLine21, i);
  // The amounts below are read from the first Schedule A. There must be one; print calls this
  // method only after checking that.
  hold(sa::kFormType, first_instance(s_.ret.instances, sa::kFormType));
  const FormView a = s_.forms.values().view(sa::kFormType);
  auto pair = [&](TextField desc, AmountField amount) {
    line_.clear();
    place_field(tab('A'), sa::kFormType, desc);
    place_field(tab('B'), sa::kFormType, amount);
    print_80();
  };
  if (a.amount(sa::kOtherExpense1) > 0 && i < 0)
    pair(sa::kOtherExpense1Description, sa::kOtherExpense1);
  if (a.amount(sa::kOtherExpense2) > 0 && i < 0)
    pair(sa::kOtherExpense2Description, sa::kOtherExpense2);
  // Not tied to i, unlike the first two: a statement entry of 45.00 and a third line of 80.00 both
  // appear above a total of 125.00.
  if (a.amount(sa::kOtherExpense3) > 0) pair(sa::kOtherExpense3Description, sa::kOtherExpense3);
  blank_line();
  line_.place_text(tab('A'), "TOTAL");
  place_field(tab('B'), sa::kFormType, sa::kOtherExpensesTotal);
  print_80();
  separator();
}

// Adds up 16-bit counts that stand two bytes apart, one for each of five copies.
int Statements::partnership_entries_in_use() const {
  int n = 0;
  for (int copy = 0; copy < 5; ++copy)
    n += s_.ret.summary.get_short(layout::kPartnershipEntries + 2 * copy);
  return n;
}

// Called twice, for the names and then for the amounts. Both passes take the copies in the same
// order and start the letters at A again, so entry C of one list is entry C of the other.
void Statements::partnerships(bool amounts) {
  const int h = amounts ? kPartnershipData : kPartnershipInfo;
  if (amounts) {
    set_tabs({10, 23, 38, 53, 67});
    if (line_.printed_lines > kPageFull) page_header(h);
  } else {
    set_tabs({10, 30, 42, 49, 66, 76});
    // Keeps room for both lists, each with its rows and 5 more lines. Six entries need 22, so a
    // new page starts when more than 33 lines are already printed.
    if (2 * (partnership_entries_in_use() + 5) + line_.printed_lines > kListFull) page_header(h);
  }
  heading(h);
  char letter = 'A';
  const int copies = s_.forms.type(ps::kFormType).instances;
  for (int c = 1; c <= copies; ++c) {
    const int i = s_.store.instance_of_copy(ps::kFormType, c);
    if (i <= 0 || i >= kMaxInstances) continue;
    hold(ps::kFormType, i);
    mark_printed(i);
    for (int k = 0; k < kEntriesPerCopy; ++k) {
      const int f = kEntryFields * k;
      const FormView v = s_.forms.values().view(ps::kFormType);
      // An entry skipped here uses up no letter.
      if (blank(v.text(ps::kE1Name + f)) && v.amount(ps::kE1InvestmentInterest + f) == 0) continue;
      line_.clear();
      line_.place_text(5, std::string{letter++, '.'});
      if (amounts) {
        const char tabs[] = {'A', 'B', 'C', 'D', 'E'};
        for (int n = 0; n < 5; ++n)
          place_field(tab(tabs[n]), ps::kFormType, ps::kE1PassiveLoss + f + n);
      } else {
        place_field(tab('A'), ps::kFormType, ps::kE1Name + f);
        place_field(tab('B'), ps::kFormType, ps::kE1Kind + f);
        place_field(tab('C'), ps::kFormType, ps::kE1Foreign + f);
        place_field(tab('D'), ps::kFormType, ps::kE1Id + f);
        // Only 'Y' puts the X under (e); any other value, a blank included, puts it under (f).
        line_.place_text(v.ch(ps::kE1AllAtRisk + f) == 'Y' ? tab('E') : tab('F'), "X");
      }
      print_80();
    }
  }
  separator();
}

// Takes in the marks left by the forms, because some lists are printed only when their form was.
// Of these marks, only those of statement forms are cleared.
void Statements::print(InstanceMarks& printed_marks, const InstanceMarks& selected_marks) {
  printed_ = &printed_marks;
  selected_ = &selected_marks;
  whole_dollars_ = s_.options.whole_dollars();
  const Instances& in = s_.ret.instances;
  Ui& ui = s_.ui;
  Forms& forms = s_.forms;

  // A repeat of the run prints every statement again.
  for (int i = 1; i <= in.highest && i < kMaxInstances; ++i)
    if (in.table[static_cast<size_t>(i)].form_type == st::kFormType)
      printed_marks[static_cast<size_t>(i)] = ' ';

  ui.clear_background(3, 22);
  ui.video.write_text(11, 26, "Printing Attaching Statements");
  if (yes(s_.options.print_flags[print_flag::kPause])) {
    ui.video.write_text(13, 26, "Strike any key when ready to begin...");
    ui.video.refresh();
    ui.video.read_key();
    ui.video.clear_rect(0, 13, 1, 13, 79);
  }
  ui.video.refresh();

  const bool laser_data = yes(s_.options.print_flags[print_flag::kLaserData]);
  line_.printed_lines = kNothingOnPage;
  if (laser_data) text_line("\\\\");

  bool something = false;
  auto has = [&](int t) { return first_instance(in, t) >= 0; };
  auto any_printed = [&](int t) {
    for (int i = 0; i <= in.highest && i < kMaxInstances; ++i)
      if (in.table[static_cast<size_t>(i)].form_type == t && printed(i)) return true;
    return false;
  };
  // The label must be the one kept in the form's record; the title in kHeadings plays no part in
  // the search.
  auto statement = [&](int t, int c, std::string_view label, int h) {
    const int i = statement_for(t, c, label);
    if (!counts(i)) return;
    generic(i, h);
    something = true;
  };

  const int dependents_first = first_instance(in, dep::kFormType);
  if (dependents_first > 0 && selected(dependents_first)) {
    dependents();
    something = true;
  }

  const FormView f = forms.values().view(m::kFormType);
  const int above_zero = (f.amount(m::kOtherIncomeEntered) > 0) +
                         (f.amount(m::kGamblingWinnings) > 0) + (f.amount(m::kForm8814Income) > 0);
  const int line22 = statement_for(m::kFormType, 1, "22");
  // Without a selected statement form, the list needs at least two of the three amounts above zero
  // and instance 0 marked as printed.
  if (counts(line22) || (above_zero >= 2 && printed(0))) {
    line_22(line22);
    something = true;
  }

  if (has(sa::kFormType)) {
    statement(sa::kFormType, 1, "7", kOtherTaxes);
    if (!has(kForm2106)) statement(sa::kFormType, 1, "20", kEmployeeExpenses);
    hold(sa::kFormType, first_instance(in, sa::kFormType));
    const FormView a = forms.values().view(sa::kFormType);
    const int line21 = statement_for(sa::kFormType, 1, "21");
    // Without a selected statement form, all three amounts must be above zero and a Schedule A
    // printed.
    if (counts(line21) || (a.amount(sa::kOtherExpense1) > 0 && a.amount(sa::kOtherExpense2) > 0 &&
                           a.amount(sa::kOtherExpense3) > 0 && any_printed(sa::kFormType))) {
      schedule_a_line_21(line21);
      something = true;
    }
    statement(sa::kFormType, 1, "26", kMiscExpenses);
  }

  statement(fields::SchB::kFormType, 1, "1", kInterest);
  statement(fields::SchB::kFormType, 1, "5", kDividends);
  for (int c = 1; c <= forms.type(fields::SchC::kFormType).instances; ++c)
    statement(fields::SchC::kFormType, c, "27a", kSchCOther);

  if (partnership_entries_in_use() > kPartnershipRoom && any_printed(fields::SchE2::kFormType)) {
    partnerships(false);
    partnerships(true);
    something = true;
  }
  statement(fields::SchF::kFormType, 1, "34", kSchFOther);

  // Ends the page only if the group printed something. The counter goes back to 99 so that the
  // next page_header does not send a second form feed.
  auto end_group = [&] {
    if (something) {
      paper_change();
      something = false;
    }
    line_.printed_lines = kNothingOnPage;
  };
  end_group();

  for (int i = 1; i <= in.highest && i < kMaxInstances; ++i) {
    if (in.table[static_cast<size_t>(i)].form_type != st::kFormType || printed(i) || !selected(i))
      continue;
    generic(i, kOtherDetail);
    something = true;
  }
  end_group();

  // A type without a selected copy, or with an empty callback, leaves both the counter and the
  // something flag as they were.
  auto summary = [&](int t, const std::function<void()>& run) {
    if (!any_selected(t) || !run) return false;
    run();
    something = true;
    return true;
  };
  summary(fields::W2::kFormType, w2_summary);
  if (summary(fields::W2P::kFormType, w2p_summary)) line_.printed_lines = kNothingOnPage;
  if (summary(fields::W2G::kFormType, w2g_summary)) line_.printed_lines = kNothingOnPage;

  // The last end_group cleared the flag, so it is set here only by a wage summary, whose page is
  // still open.
  if (something && !laser_data) send_(12);
  printed_ = nullptr;
  selected_ = nullptr;
}

}  // namespace orvika
