// The print layouts of Schedule D with its sales sheets, Schedule E pages 1
// and 2 and Form 4797, built from their sources and printed from a return
// that fills their lines with distinct values.

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "compute/summary_layout.h"
#include "form_fields.h"
#include "print/print_run.h"
#include "print/test_print_rig.h"

namespace orvika {
namespace {

namespace m = fields::F1040;
namespace d = fields::SchD;
namespace ss = fields::SalesSheet;
namespace se = fields::SchE;
namespace e2 = fields::SchE2;
namespace pe = fields::Partnerships;
namespace f4797 = fields::F4797;

constexpr int kShortSheet = form_types::kShortTermSales;
constexpr int kLongSheet = ss::kFormType;

// The printed pages of the forms under test, each known by two texts of its
// title block in mode 1.
enum PageKey {
  // Values index kTitles and the vector from find_pages(), so the order here must match that
  // table, and kPages must stay last as the count. Sheet copies 1 to 3 are expected on the kShort1
  // page, copy 4 on kShort4.
  kD1,
  kD2,
  kShort1,
  kShort4,
  kLong1,
  kSchECopy1,
  kSchECopy2,
  kSchEPage2,
  k4797,
  kPages
};
struct PageTitle {
  const char* title;
  const char* also;
};
// One text alone can fit several pages: kShort1 and kShort4 share their title and differ in "( 1)"
// and "( 4)". A pair must match exactly one page in mode 1, and neither text may show on that page
// in mode 2.
constexpr PageTitle kTitles[kPages] = {
    {"and Reconciliation of Forms 1099-B", "Part II  Long-Term"},
    {"Schedule D (Form 1040) 1990", "Part III  Summary of Parts I and II"},
    {"SCHEDULE D SALES SHEET   Short-Term Capital Gains", "Sheets from copy ( 1)"},
    {"SCHEDULE D SALES SHEET   Short-Term Capital Gains", "Sheets from copy ( 4)"},
    {"SCHEDULE D SALES SHEET   Long-Term Capital Gains", "Sheets from copy ( 1)"},
    {"Supplemental Income and Loss", "Copy ( 1)"},
    {"Supplemental Income and Loss", "Copy ( 2)"},
    {"Schedule E (Form 1040) 1990", "Part II  Income or Loss From Partnerships"},
    {"Sales of Business Property", "Part I   Sales or Exchanges of Property"},
};

// A filled line: the copy of its form, the amount or text, and the pages it
// prints on (the sales sheets' totals are Schedule D's lines 2b and 10b).
struct Filled {
  int type;
  int copy;
  AnyField field;
  int32_t cents;
  // Compared as a whole set, so a value on an extra page fails just as a missing one does. Pages
  // without a PageKey are not looked at.
  std::set<PageKey> pages;
  const char* text = nullptr;  // a text line instead of an amount
};

// One table drives both the filling in SetUp() and the checks, so a new row needs its form and
// copy in SetUp()'s copies list, or it is never set. Pages are searched for the bare text, so a
// new value must not turn up inside other text on a keyed page. The short-term sheets' totals are
// expected on the page of copy 4, not of copy 1.
const std::vector<Filled>& filled() {
  static const std::vector<Filled> lines = {
      {d::kFormType, 1, d::kTotalSales1099b, 1010101, {kD1}},
      {d::kFormType, 1, d::kSt1Price, 1020202, {kD1}},
      {d::kFormType, 1, d::kSt1Cost, 1030303, {kD1}},
      {d::kFormType, 1, d::kSt8Gain, 1040404, {kD1}},
      {d::kFormType, 1, d::kStSheetsPrice, 1050505, {kD1, kShort4}},
      {d::kFormType, 1, d::kStSheetsLoss, 1060606, {kD1, kShort4}},
      {d::kFormType, 1, d::kStTotalPrice, 1070707, {kD1}},
      {d::kFormType, 1, d::kSt11Loss, 1080808, {kD1}},
      {d::kFormType, 1, d::kStPartnershipGain, 1090909, {kD1}},
      {d::kFormType, 1, d::kStCarryoverLoss, 1101010, {kD1}},
      {d::kFormType, 1, d::kNetShortTerm, 1111111, {kD1}},
      {d::kFormType, 1, d::kLt1Cost, 1121212, {kD1}},
      {d::kFormType, 1, d::kLtSheetsGain, 1131313, {kD1, kLong1}},
      {d::kFormType, 1, d::kLt11Gain, 1141414, {kD1}},
      {d::kFormType, 1, d::kCapitalGainDistributions, 1151515, {kD1}},
      {d::kFormType, 1, d::kForm4797Gain, 1161616, {kD1}},
      {d::kFormType, 1, d::kLtTotalLoss, 1171717, {kD1}},
      {d::kFormType, 1, d::kNetLongTerm, 1181818, {kD1}},
      {d::kFormType, 1, d::kNetCapital, 1191919, {kD2}},
      {d::kFormType, 1, d::kAllowableLoss, 1202020, {kD2}},
      {d::kFormType, 1, d::kCwTaxableIncome, 1212121, {kD2}},
      {d::kFormType, 1, d::kStCarryover1991, 1222222, {kD2}},
      {d::kFormType, 1, d::kLtCarryover1991, 1232323, {kD2}},
      {d::kFormType, 1, d::kFaceAmount, 1242424, {kD2}},
      {d::kFormType, 1, d::kBarterOther2, 1252525, {kD2}},
      {d::kFormType, 1, d::kBarterTotal, 1262626, {kD2}},
      {kShortSheet, 1, ss::kRow1Price, 2010101, {kShort1}},
      {kShortSheet, 3, ss::kRow15Gain, 2020202, {kShort1}},
      {kShortSheet, 4, ss::kRow1Cost, 2030303, {kShort4}},
      {kLongSheet, 1, ss::kRow2Loss, 2040404, {kLong1}},
      {se::kFormType, 1, se::kARents, 3010101, {kSchECopy1}},
      {se::kFormType, 1, se::kBRepairs, 3020202, {kSchECopy1}},
      {se::kFormType, 1, se::kCDepreciation, 3030303, {kSchECopy1}},
      {se::kFormType, 1, se::kCOther4, 3040404, {kSchECopy1}},
      {se::kFormType, 2, se::kAMortgageInterest, 3050505, {kSchECopy2}},
      {se::kFormType, 2, se::kTotalRents, 3060606, {kSchECopy2}},
      {se::kFormType, 2, se::kTotalLosses, 3070707, {kSchECopy2}},
      {se::kFormType, 2, se::kNetIncome, 3080808, {kSchECopy2}},
      {e2::kFormType, 1, e2::kPassiveLoss, 4010101, {kSchEPage2}},
      {e2::kFormType, 1, e2::kLine31Total, 4020202, {kSchEPage2}},
      {e2::kFormType, 1, e2::kTrust2Income, 4030303, {kSchEPage2}},
      {e2::kFormType, 1, e2::kTrustsLoss, 4040404, {kSchEPage2}},
      {e2::kFormType, 1, e2::kLine38Remic, 4050505, {kSchEPage2}},
      {e2::kFormType, 1, e2::kFarmRental, 4060606, {kSchEPage2}},
      {e2::kFormType, 1, e2::kLine40Total, 4070707, {kSchEPage2}},
      {pe::kFormType, 1, pe::kE1PassiveLoss, 4080808, {kSchEPage2}},
      {pe::kFormType, 1, pe::kE2NonpassiveIncome, 4090909, {kSchEPage2}},
      {f4797::kFormType, 1, f4797::kScheduleDGain, 5010101, {k4797}},
      {d::kFormType, 1, d::kSt1Description, 0, {kD1}, "100 SH XYZ CO"},
      {d::kFormType, 1, d::kLt9Sold, 0, {kD1}, "06-30-90"},
      {kShortSheet, 2, ss::kRow1Description, 0, {kShort1}, "200 SH ABC CO"},
      {kLongSheet, 1, ss::kRow15Acquired, 0, {kLong1}, "02-01-87"},
      {se::kFormType, 1, se::kAKind, 0, {kSchECopy1}, "DUPLEX"},
      {se::kFormType, 2, se::kCStreet, 0, {kSchECopy2}, "40 OAK AVE"},
      {se::kFormType, 2, se::kOther3Description, 0, {kSchECopy2}, "GARDENING"},
      {e2::kFormType, 1, e2::kTrust3Name, 0, {kSchEPage2}, "SMITH TRUST"},
      {e2::kFormType, 1, e2::kRemicId, 0, {kSchEPage2}, "12-3456789"},
      {pe::kFormType, 1, pe::kE1Name, 0, {kSchEPage2}, "ACME LP"},
      {pe::kFormType, 1, pe::kE2Id, 0, {kSchEPage2}, "98-7654321"},
  };
  return lines;
}

// The amount as a printed form shows it, e.g. "12,345.67".
std::string printed(int32_t cents) {
  // Takes amounts from 0 to under a million dollars, as it puts in one comma at most. 1101010
  // cents is 11010 whole, whose last three digits come out as "10"; the padding makes that "010"
  // and the result "11,010.10".
  const int32_t whole = cents / 100;
  std::string text = std::to_string(whole % 1000);
  if (whole >= 1000)
    text = std::to_string(whole / 1000) + "," + std::string(3 - text.size(), '0') + text;
  const int32_t c = cents % 100;
  return text + "." + (c < 10 ? "0" : "") + std::to_string(c);
}

// The printed text of a filled line.
std::string shown(const Filled& l) { return l.text != nullptr ? l.text : printed(l.cents); }

// The pages, among those of the keys, that show the text.
std::set<PageKey> pages_showing(const std::string& text, const std::vector<std::string>& pages,
                                const std::vector<size_t>& at) {
  // Each at[k] must be a real index, since pages[] is not range checked. find_pages() leaves
  // pages.size() for a page it did not find, so the tests return on HasFailure() before they call
  // this.
  std::set<PageKey> on;
  for (int k = 0; k < kPages; ++k)
    if (pages[at[static_cast<size_t>(k)]].find(text) != std::string::npos)
      on.insert(static_cast<PageKey>(k));
  return on;
}

// Holds a filled return that the tests print to the laser data file and read back as pages. The
// order is print(), find_pages(), a HasFailure() check, then the searches. gtest builds a new
// fixture for each test, so t_ starts anew.
class CapitalLayoutsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(t_.started);
    Program& p = program();
    name_the_smiths(p.forms().values().view(m::kFormType));
    // The copies in print order; each is filled while it is the held copy.
    const std::pair<int, int> copies[] = {
        {d::kFormType, 1},  {kShortSheet, 1},   {kShortSheet, 2},     {kShortSheet, 3},
        {kShortSheet, 4},   {kLongSheet, 1},    {se::kFormType, 1},   {se::kFormType, 2},
        {e2::kFormType, 1}, {pe::kFormType, 1}, {f4797::kFormType, 1}};
    for (auto [type, copy] : copies) {
      // Copies of a form are listed in rising order, so one add is enough each time: copy 3 of the
      // short-term sheet is added when 2 exist. A copy that is already there is filled without
      // adding.
      if (p.forms().type(type).instances < copy) {
        ASSERT_GT(t_.add(type), 0) << type;
      }
      FormView v = p.forms().values().view(type);
      for (const Filled& l : filled()) {
        if (l.type != type || l.copy != copy) continue;
        // Whether the row has a text decides if the id is wrapped as a TextField or an
        // AmountField, so a row for a text field must set text.
        if (l.text != nullptr) {
          v.set_text(TextField{l.field.id}, l.text);
        } else {
          v.set_amount(AmountField{l.field.id}, l.cents);
        }
      }
      // The second partnership entry is in use by its name.
      if (type == pe::kFormType) v.set_text(pe::kE2Name, "BETA LP");
    }
    // Two entries are in use: E1 from filled() and E2 by the name set above.
    p.return_state().summary.set_short(layout::kPartnershipEntries, 2);
    // Nine bytes are the 8 characters of the blank-padded name and the closing null. print() reads
    // CAPITAL.LDT, so the two names must change together.
    std::memcpy(p.return_state().name, "CAPITAL ", 9);
    p.options().print_flags[9] = 'Y';  // to the laser data file
    p.options().print_flags[1] = '1';
  }

  Program& program() { return *t_.rig.program; }

  // The pages printed with the other forms in mode `mode`.
  std::vector<std::string> print(char mode) {
    program().options().print_flags[4] = mode;
    PrintRun r(program().session(), nullptr);
    // Not fatal, as a gtest ASSERT needs a void function; the file is still read, and the failure
    // stays recorded for HasFailure().
    EXPECT_TRUE(r.print_return().is_done());
    return printed_pages(host_file(t_.rig, "CAPITAL.LDT"));
  }

  // The page of each key: the one page that carries both its texts.
  std::vector<size_t> find_pages(const std::vector<std::string>& pages) {
    // pages.size() stands for not found, since no page has that index. The loop uses it to catch a
    // second match, when at[k] is already lower, and a missing page, when it is unchanged at the
    // end.
    std::vector<size_t> at(kPages, pages.size());
    for (int k = 0; k < kPages; ++k) {
      for (size_t i = 0; i < pages.size(); ++i) {
        if (pages[i].find(kTitles[k].title) == std::string::npos ||
            pages[i].find(kTitles[k].also) == std::string::npos)
          continue;
        EXPECT_EQ(at[static_cast<size_t>(k)], pages.size()) << "two pages for " << kTitles[k].also;
        at[static_cast<size_t>(k)] = i;
      }
      EXPECT_LT(at[static_cast<size_t>(k)], pages.size()) << kTitles[k].title;
    }
    return at;
  }

  PrintRig t_;
};

// Every printed line within 80 columns; in mode 4 a tab is a carriage return
// and blanks, so each stretch between returns counts.
void expect_within_80(const std::vector<std::string>& pages) {
  for (const std::string& page : pages) {
    size_t start = 0;
    while (start < page.size()) {
      size_t stop = page.find_first_of("\r\n", start);
      // The last stretch of a page may have no return after it and then ends with the page. In
      // "\r\n" the stretch between the two bytes is empty and passes.
      if (stop == std::string::npos) stop = page.size();
      std::string piece = page.substr(start, stop - start);
      while (!piece.empty() && piece.back() == ' ') piece.pop_back();
      EXPECT_LE(piece.size(), 80u) << piece;
      start = stop + 1;
    }
  }
}

TEST_F(CapitalLayoutsTest, ThePagesCarryTheirTitlesNamesAndAmounts) {
  for (char mode : {'1', '4'}) {
    SCOPED_TRACE(std::string("mode ") + mode);
    const std::vector<std::string> pages = print(mode);
    const std::vector<size_t> at = find_pages(pages);
    // A page that was not found would make the lookups below read past the vector. This also
    // leaves the mode loop, so mode 4 is not tried after a failure in mode 1.
    if (HasFailure()) return;
    for (size_t page : at) {
      EXPECT_NE(pages[page].find("JOHN Q & MARY A SMITH"), std::string::npos) << pages[page];
      EXPECT_NE(pages[page].find("123-45-6789"), std::string::npos) << pages[page];
    }
    for (const Filled& l : filled()) {
      EXPECT_EQ(pages_showing(shown(l), pages, at), l.pages) << shown(l);
    }
    expect_within_80(pages);
  }
}

// Mode 2 leaves out the labels that find_pages() needs, so pages are located in a mode 1 print of
// the same return and the indexes are reused. That holds only while both prints break into the
// same pages; the size check guards against a differing count.
TEST_F(CapitalLayoutsTest, Mode2PrintsTheValuesWithoutTheLabels) {
  const std::vector<std::string> plain = print('1');
  const std::vector<size_t> at = find_pages(plain);
  if (HasFailure()) return;
  const std::vector<std::string> pages = print('2');
  ASSERT_EQ(pages.size(), plain.size());
  for (int k = 0; k < kPages; ++k) {
    const std::string& page = pages[at[static_cast<size_t>(k)]];
    EXPECT_NE(page.find("JOHN Q & MARY A SMITH"), std::string::npos) << k;
    EXPECT_NE(page.find("123-45-6789"), std::string::npos) << k;
    EXPECT_EQ(page.find(kTitles[k].title), std::string::npos) << kTitles[k].title;
    EXPECT_EQ(page.find(kTitles[k].also), std::string::npos) << kTitles[k].also;
  }
  for (const Filled& l : filled())
    EXPECT_EQ(pages_showing(shown(l), pages, at), l.pages) << shown(l);
  expect_within_80(pages);
}

// More than five partnership entries: the first row of each of line 27's
// tables says "See Statement" and no entry prints on the form.
TEST_F(CapitalLayoutsTest, MoreThanFiveEntriesPrintSeeStatement) {
  // One over the limit of five. ACME LP and its amount remain in the return, so their absence from
  // the page comes from the count, not from empty fields.
  program().return_state().summary.set_short(layout::kPartnershipEntries, 6);
  const std::vector<std::string> pages = print('1');
  const std::vector<size_t> at = find_pages(pages);
  if (HasFailure()) return;
  const std::string& page = pages[at[kSchEPage2]];
  EXPECT_NE(page.find(" A   See Statement"), std::string::npos) << page;
  // The search starts at the "(k) Non-" heading, so a row above it cannot satisfy the check. If
  // the heading is missing, find() gets npos as its start and returns npos, and the check fails
  // too.
  EXPECT_NE(page.find("\n A See Statement", page.find("(k) Non-")), std::string::npos) << page;
  EXPECT_EQ(page.find("ACME LP"), std::string::npos);
  EXPECT_EQ(page.find(printed(4080808)), std::string::npos);
}

}  // namespace
}  // namespace orvika
