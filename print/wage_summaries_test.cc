/*
 * Runs the summaries on real forms and compares the lines they send with lines built from texts
 * and positions. SummaryRig sets up a joint return, adds wage copies, and collects the sent bytes
 * in one string that lines and body split for comparison. Copies have to be added before print is
 * called, and the bytes of several print calls pile up until a test clears them. The tests cover
 * the order of persons and the totals, the cases in which a row or block is left out, whole-dollar
 * printing, and the paper change.
 */
#include "print/wage_summaries.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "app/test_rig.h"
#include "form_fields.h"

namespace orvika {
namespace {

namespace m = fields::F1040;
namespace w2 = fields::W2;
namespace w2p = fields::W2P;
namespace w2g = fields::W2G;

using Pieces = std::vector<std::pair<int, std::string>>;

// An 80-column line from texts at their positions, trailing blanks dropped.
std::string at(const Pieces& pieces) {
  // Grows only as far as the furthest piece needs, filling gaps with blanks: a piece {3, "AB"}
  // alone gives three blanks and "AB". A later piece overwrites an earlier one where they overlap.
  std::string s;
  for (const auto& [col, text] : pieces) {
    if (s.size() < col + text.size()) s.resize(col + text.size(), ' ');
    s.replace(static_cast<size_t>(col), text.size(), text);
  }
  return s;
}

void append(std::vector<std::string>& to, const std::vector<std::string>& more) {
  to.insert(to.end(), more.begin(), more.end());
}

const std::string kRule(80, '=');
const std::string kDashes(80, '-');
// Spelled out again rather than taken from the summary table, so that a changed header there fails
// these tests.
const std::string kW2Header =
    "Employer             Wages     Fed W/H   Soc Sec ST State W/H Locality Local W/H";
const std::string kW2Title = "(1990)  W-2 Summary   (Do not file this statement)";

// One copy of a wage form: its owner code, its texts and its amounts.
struct Copy {
  // Goes into character field 0, where the summary looks for '1' (taxpayer) or '2' (spouse); any
  // other code belongs to neither.
  char owner;
  std::vector<std::pair<TextField, std::string>> texts;
  std::vector<std::pair<AmountField, int32_t>> amounts;
};

// A joint return of John and Mary Smith on the real forms; the summaries
// print into a string through the callbacks the print run would give.
class SummaryRig {
 public:
  SummaryRig() {
    rig.terminal.set_idle_when_empty(true);
    Program& p = *rig.program;
    EXPECT_TRUE(p.start_up());
    EXPECT_TRUE(p.work_file_check('1').is_done());
    p.prepare_new_return(m::kFormType);
    FormView f = p.forms().values().view(m::kFormType);
    f.set_text(m::kFirstName, "JOHN");
    f.set_text(m::kLastName, "SMITH");
    f.set_text(m::kSsn, "123-45-6789");
    // No last name is set for the spouse, yet the expected header reads MARY SMITH, so the name
    // texts have to supply the shared one.
    f.set_text(m::kSpouseFirstName, "MARY");
    f.set_text(m::kSpouseSsn, "987-65-4321");
    f.set_ch(m::kFilingStatus, '2');
    // Must follow the name fields above, since the texts are built from the values in the forms.
    names.build_name_texts(p.forms().values());
    // Blank rather than zero, so that a test can tell untouched marks from the 'Y' of a visited
    // copy.
    printed.fill(' ');
  }

  // Attaches a copy and makes it current before writing, because the view of a type reaches the
  // copy that is current. Returns the instance index, which is also the index of the copy's
  // printed mark.
  int add(int t, const Copy& c) {
    Program& p = *rig.program;
    const int i = p.store().attach_automatically(t);
    EXPECT_GT(i, 0);
    EXPECT_EQ(p.store().make_instance_current(t, i), 1);
    FormView v = p.forms().values().view(t);
    v.set_ch(CharField{0}, c.owner);
    for (const auto& [f, text] : c.texts) v.set_text(f, text);
    for (const auto& [f, amount] : c.amounts) v.set_amount(f, amount);
    return i;
  }

  void print(int t) {
    // Holds references to the rig's line and names and a span over its marks, so what the summary
    // changes can be checked after the call. whole_dollars is copied here and must be set before
    // print.
    WageSummaryOutput out{line,
                          [this](uint8_t b) { bytes.push_back(static_cast<char>(b)); },
                          [this] {
                            // Counts the call and leaves a form feed in the bytes, so both the
                            // number and the place of paper changes can be tested. Resetting the
                            // line counter is left to the summary.
                            ++paper_changes;
                            bytes.push_back('\f');
                          },
                          names,
                          whole_dollars,
                          printed};
    print_wage_summary(rig.program->session(), t, out);
  }

  // Every line sent, trailing blanks dropped; a form feed is a line "\f".
  std::vector<std::string> lines() const {
    std::vector<std::string> out;
    std::string cur;
    for (char c : bytes) {
      if (c == '\f') {
        out.push_back("\f");
      } else if (c == '\n') {
        // Removes the carriage return first, since blanks before it would otherwise not be at the
        // end.
        if (!cur.empty() && cur.back() == '\r') cur.pop_back();
        while (!cur.empty() && cur.back() == ' ') cur.pop_back();
        out.push_back(cur);
        cur.clear();
      } else {
        cur += c;
      }
    }
    // Text still held here was sent without a newline and would be missing from the result.
    EXPECT_EQ(cur, "") << "a line without its line end";
    return out;
  }

  // The lines after the title block (three line ends, title, rule, line end).
  std::vector<std::string> body() const {
    // Fits only runs without a paper change: a form feed counts as a line of its own and would
    // move the title from index 3 to 4.
    std::vector<std::string> all = lines();
    EXPECT_GE(all.size(), 6u);
    // EXPECT_GE does not stop the test, so this keeps begin() + 6 from passing the end.
    if (all.size() < 6) return {};
    EXPECT_EQ(all[3].substr(0, 8), "(1990)  ");
    return {all.begin() + 6, all.end()};
  }

  TestRig rig;
  FieldCodes names;
  LineBuffer line;
  std::string bytes;
  int paper_changes = 0;
  bool whole_dollars = false;
  std::array<char, kMaxInstances> printed{};
};

// Name at 3 and number at 67, as person_header places them. Built from the constants above, which
// must stay defined before it.
const std::vector<std::string> kTaxpayerHeader = {at({{3, "JOHN SMITH"}, {67, "123-45-6789"}}),
                                                  kDashes, kW2Header, kDashes};
const std::vector<std::string> kSpouseHeader = {at({{3, "MARY SMITH"}, {67, "987-65-4321"}}),
                                                kDashes, kW2Header, kDashes};

TEST(WageSummaryTest, W2ListsTheTaxpayerFirstWithTotalsAndASecondStateRow) {
  SummaryRig r;
  // Copy 1 is the spouse's, copy 2 the taxpayer's with a second state and
  // locality, copy 3 belongs to nobody.
  const int spouse =
      r.add(w2::kFormType,
            {'2',
             {{w2::kEmployerName, "BETA CORP"}, {w2::kState1Code, "OH"}, {w2::kLocality1, "AKRON"}},
             {{w2::kWages, 1000000},
              {w2::kFederalWithheld, 150000},
              {w2::kSsTax, 76500},
              {w2::kState1Tax, 30000},
              {w2::kLocal1Tax, 10000}}});
  // Amounts are in cents, so 4200000 prints as 42,000.00. The second state wages of 10000 are what
  // brings the second row; they are not printed themselves.
  const int taxpayer = r.add(w2::kFormType, {'1',
                                             {{w2::kEmployerName, "ACME TOOL"},
                                              {w2::kState1Code, "OH"},
                                              {w2::kLocality1, "CLEVELAND"},
                                              {w2::kState2Code, "PA"},
                                              {w2::kLocality2, "ERIE"}},
                                             {{w2::kWages, 4200000},
                                              {w2::kFederalWithheld, 500000},
                                              {w2::kSsTax, 300000},
                                              {w2::kState1Tax, 100000},
                                              {w2::kLocal1Tax, 50000},
                                              {w2::kState2Wages, 10000},
                                              {w2::kState2Tax, 20000},
                                              {w2::kLocal2Tax, 5000}}});
  // Its wages of 99999 must show up in no row and no total.
  const int nobody =
      r.add(w2::kFormType, {'3', {{w2::kEmployerName, "GHOST INC"}}, {{w2::kWages, 99999}}});
  // Within the 31 to 98 range that would change the paper for a W-2P or W-2G.
  r.line.printed_lines = 50;
  r.print(w2::kFormType);

  std::vector<std::string> want = {"", "", "", kW2Title, kRule, ""};
  // The taxpayer's block comes first although the spouse's copy was added first.
  append(want, kTaxpayerHeader);
  // Wages take positions 18 to 28, so the nine characters of 42,000.00 start at 20. CLEVELAND
  // fills 62 to 70 and reaches into the local tax column at 69, which shows that the locality is
  // placed after the tax. The totals add both rows: state 1,000.00 + 200.00 = 1,200.00 and local
  // 500.00 + 50.00 = 550.00.
  append(want, {
                   at({{0, "ACME TOOL"},
                       {20, "42,000.00"},
                       {31, "5,000.00"},
                       {40, "3,000.00"},
                       {49, "OH"},
                       {53, "1,000.00"},
                       {62, "CLEVELAND"},
                       {74, "500.00"}}),
                   at({{49, "PA"}, {55, "200.00"}, {62, "ERIE"}, {75, "50.00"}}),
                   "",
                   at({{8, "Totals"},
                       {20, "42,000.00"},
                       {31, "5,000.00"},
                       {40, "3,000.00"},
                       {53, "1,200.00"},
                       {74, "550.00"}}),
                   kRule,
                   "",
               });
  append(want, kSpouseHeader);
  // These five lines and the four of the spouse's header make the count of 9 checked below. The
  // totals hold only the spouse's amounts, so they also show that the sums start again for each
  // person.
  append(want, {
                   at({{0, "BETA CORP"},
                       {20, "10,000.00"},
                       {31, "1,500.00"},
                       {42, "765.00"},
                       {49, "OH"},
                       {55, "300.00"},
                       {62, "AKRON"},
                       {74, "100.00"}}),
                   "",
                   at({{8, "Totals"},
                       {20, "10,000.00"},
                       {31, "1,500.00"},
                       {42, "765.00"},
                       {55, "300.00"},
                       {74, "100.00"}}),
                   kRule,
                   "",
               });
  EXPECT_EQ(r.lines(), want);

  // Every visited copy is marked, the owner-less one too; nothing else.
  for (int i = 0; i < kMaxInstances; ++i) {
    // The marks are indexed by instance, not by copy number, hence the indexes that add returned.
    const bool visited = i == spouse || i == taxpayer || i == nobody;
    EXPECT_EQ(r.printed[static_cast<size_t>(i)], visited ? 'Y' : ' ') << i;
  }
  // The lines since the spouse's header; the W-2 summary never changes paper.
  EXPECT_EQ(r.line.printed_lines, 9);
  EXPECT_EQ(r.paper_changes, 0);
  // The summary hands the buffer back with its end at full width, although its last text lines may
  // have set a shorter one.
  EXPECT_EQ(r.line.end(), 80);
}

TEST(WageSummaryTest, W2BlocksAndRowsByCase) {
  struct Case {
    const char* name;
    std::vector<Copy> copies;
    std::vector<std::string> want;  // after the title block
  };
  // Takes head by value, so the shared header constants stay unchanged from case to case.
  auto with = [](std::vector<std::string> head, const std::vector<std::string>& tail) {
    append(head, tail);
    return head;
  };
  // Amounts of zero print as blanks, so ZERO and TWO stand alone on their first rows. A wage of
  // 1000 prints as 10.00 in positions 24 to 28, and the minus sign of -10.00 moves its start to
  // 23. One cent of second local wages is enough for the second row, while a second state tax of
  // 5000 without wages appears neither in a row nor in the totals.
  const Case cases[] = {
      {"a spouse's W-2 alone: only the spouse's block",
       {{'2', {{w2::kEmployerName, "BETA"}}, {{w2::kWages, 1000}}}},
       with(kSpouseHeader,
            {at({{0, "BETA"}, {24, "10.00"}}), "", at({{8, "Totals"}, {24, "10.00"}}), kRule, ""})},
      {"all amounts zero: listed, no totals",
       {{'1', {{w2::kEmployerName, "ZERO"}}, {}}},
       with(kTaxpayerHeader, {"ZERO"})},
      {"totals below zero count as none",
       {{'1', {{w2::kEmployerName, "REFUND"}}, {{w2::kWages, -1000}}}},
       with(kTaxpayerHeader, {at({{0, "REFUND"}, {23, "-10.00"}})})},
      {"a second state tax without second wages: no second row",
       {{'1',
         {{w2::kEmployerName, "ONE"}, {w2::kState2Code, "PA"}},
         {{w2::kWages, 1000}, {w2::kState2Tax, 5000}}}},
       with(kTaxpayerHeader,
            {at({{0, "ONE"}, {24, "10.00"}}), "", at({{8, "Totals"}, {24, "10.00"}}), kRule, ""})},
      {"second local wages alone bring the second row, its tax in the local total",
       {{'1',
         {{w2::kEmployerName, "TWO"}, {w2::kLocality2, "ERIE"}},
         {{w2::kLocal2Wages, 1}, {w2::kLocal2Tax, 1000}}}},
       with(kTaxpayerHeader, {"TWO", at({{62, "ERIE"}, {75, "10.00"}}), "",
                              at({{8, "Totals"}, {75, "10.00"}}), kRule, ""})},
      {"an owner code of neither person: nothing listed",
       {{' ', {{w2::kEmployerName, "NOBODY"}}, {{w2::kWages, 1000}}}},
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh rig for each case, since copies and sent bytes would carry over.
    SummaryRig r;
    for (const Copy& copy : c.copies) r.add(w2::kFormType, copy);
    r.print(w2::kFormType);
    EXPECT_EQ(r.body(), c.want);
  }
}

TEST(WageSummaryTest, W2PAndW2GRowsAndTotalsInCentsOrWholeDollars) {
  // Without the two blanks that end the header in the table, because lines() drops trailing
  // blanks.
  const std::string w2p_header =
      "Payer                      Gross Amt  Taxable Amt Federal W/H   ST   State W/H";
  const std::string w2g_header =
      "Payer                      Gross Amt Federal W/H   ST   State W/H";
  const Copy pension = {'1',
                        {{w2p::kPayerName, "PENSION FUND"}, {w2p::kStateCode, "OH"}},
                        {{w2p::kGross, 1234567},
                         {w2p::kTaxable, 1000000},
                         {w2p::kFederalWithheld, 100000},
                         {w2p::kStateTax, 25000}}};
  // The taxpayer's block of the pension: gross, taxable, federal and state
  // tax as printed, the gross ending at position e and the others 12, 24
  // and 42 positions further.
  auto w2p_block = [&](int e, const std::array<std::string, 4>& a) {
    // Turns an end position into a start: 12,345.67 has nine characters, so ending at 36 it starts
    // at 36 + 1 - 9 = 28.
    const auto ends = [&](int end, const std::string& text) {
      return std::pair<int, std::string>(end + 1 - static_cast<int>(text.size()), text);
    };
    // The distances are those between the column starts 26, 38, 50 and 68. They hold in both
    // formats because all four amounts change width together.
    Pieces amounts = {ends(e, a[0]), ends(e + 12, a[1]), ends(e + 24, a[2]), ends(e + 42, a[3])};
    Pieces row = {{0, "PENSION FUND"}, {64, "OH"}};
    // The state code at 64 belongs to the row only; totals repeat just the amounts.
    Pieces totals = {{8, "Totals"}};
    row.insert(row.end(), amounts.begin(), amounts.end());
    totals.insert(totals.end(), amounts.begin(), amounts.end());
    return std::vector<std::string>{at({{3, "JOHN SMITH"}, {67, "123-45-6789"}}),
                                    kDashes,
                                    w2p_header,
                                    kDashes,
                                    at(row),
                                    "",
                                    at(totals),
                                    kRule,
                                    ""};
  };
  struct Case {
    const char* name;
    int t;
    bool whole_dollars;
    Copy copy;
    std::vector<std::string> want;  // after the title block
  };
  // In cents the gross fills 26 to 36; in whole dollars it is 9 characters wide and ends at 34.
  // The expected 12,345. for 1234567 cents shows that the cents are dropped, not rounded. The W-2G
  // case sets no state tax, so that column stays blank in both its row and its totals.
  const Case cases[] = {
      {"W-2P in cents", w2p::kFormType, false, pension,
       w2p_block(36, {"12,345.67", "10,000.00", "1,000.00", "250.00"})},
      {"W-2P in whole dollars", w2p::kFormType, true, pension,
       w2p_block(34, {"12,345.", "10,000.", "1,000.", "250."})},
      {"W-2G of the spouse",
       w2g::kFormType,
       false,
       {'2',
        {{w2g::kPayerName, "LUCKY CASINO"}, {w2g::kState, "NV"}},
        {{w2g::kGrossWinnings, 500000}, {w2g::kFederalWithheld, 140000}}},
       {at({{3, "MARY SMITH"}, {67, "987-65-4321"}}), kDashes, w2g_header, kDashes,
        at({{0, "LUCKY CASINO"}, {29, "5,000.00"}, {40, "1,400.00"}, {51, "NV"}}), "",
        at({{8, "Totals"}, {29, "5,000.00"}, {40, "1,400.00"}}), kRule, ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SummaryRig r;
    r.whole_dollars = c.whole_dollars;
    r.add(c.t, c.copy);
    r.print(c.t);
    EXPECT_EQ(r.body(), c.want);
    // body() compares only the first eight characters of the title, which both forms share, so the
    // whole title is checked here.
    EXPECT_EQ(r.lines()[3], c.t == w2p::kFormType
                                ? "(1990)  W-2P Summary   (Do not file this statement)"
                                : "(1990)  W-2G Summary   (Do not file this statement)");
  }
}

// Tries both ends of the range, 30 against 31 and 98 against 99, and a W-2 at 98, whose table
// entry asks for no paper change.
TEST(WageSummaryTest, W2PAndW2GChangePaperAfterMoreThan30Lines) {
  struct Case {
    int t;
    int lines_before;
    bool paper_change;
  } const cases[] = {
      {w2p::kFormType, 30, false},
      {w2p::kFormType, 31, true},
      {w2p::kFormType, 98, true},
      // 99: nothing on this page yet.
      {w2p::kFormType, 99, false},
      {w2g::kFormType, 31, true},
      {w2::kFormType, 98, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << c.t << " after " << c.lines_before);
    SummaryRig r;
    r.add(c.t, {'1', {}, {}});
    // Set just before printing, as the summary decides from the count it finds on entry.
    r.line.printed_lines = c.lines_before;
    r.print(c.t);
    EXPECT_EQ(r.paper_changes, c.paper_change ? 1 : 0);
    // The form feed must come before the first line end. Without it the bytes open with line ends
    // alone, whose first three are "\r\n\r".
    EXPECT_EQ(r.bytes.substr(0, 3), c.paper_change ? "\f\r\n" : "\r\n\r");
  }

  // A summary with no copies to list leaves the counter where the title
  // block took it; one of no wage form prints nothing.
  SummaryRig r;
  // 40 is above 30, so the paper changes and the count restarts. The three line ends, title, rule
  // and line end then bring it to 6, and no person header follows to reset it.
  r.line.printed_lines = 40;
  r.print(w2p::kFormType);
  EXPECT_EQ(r.line.printed_lines, 6);
  // Emptied so that the check below sees only what the next call sends.
  r.bytes.clear();
  // Form 1040 has no entry in the summary table, so the count must also stay at 6.
  r.print(m::kFormType);
  EXPECT_EQ(r.bytes, "");
  EXPECT_EQ(r.line.printed_lines, 6);
}

}  // namespace
}  // namespace orvika
