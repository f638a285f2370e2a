/*
 * Exercises check_line by storing a value as if it had just been entered, running the check and
 * comparing what is left on the line. run_cases does this for tables of Entry rows and also reads
 * the status row for the message. The filing status test calls check_line itself, because one
 * entry there changes several lines. The month and day test builds its own world around a small
 * screen and then goes through run_cases like the large table.
 */
#include "editor/validation.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <span>
#include <string>

#include "editor/test_editor_world.h"
#include "form_fields.h"
#include "screen/painter.h"

namespace orvika {
namespace {

namespace m = fields::F1040;

// One entry on a line: the value stored before the check (a number for an
// "I" line), what the check makes of it and the message it shows.
struct Entry {
  int t;
  int line;
  // A one-character line takes just in[0]; a count line takes the number that atoi reads from it.
  const char* in;
  bool ok;
  // Compared on refused rows as well, since a check may change the value before refusing it: "v"
  // on a box line leaves "V".
  const char* out;
  const char* message;  // nullptr: none
  // Rows that leave this out run as not joint. Owner "2" is therefore refused with kNotJoint, and
  // the same entry passes on a row that ends in '2'.
  char filing_status = '1';
};

// Reads the program's own canvas, because the terminal sees a row only at the next wait for a key.
std::string status_row(EditorWorld& world) {
  const Canvas& c = world.ui().video.canvas();
  std::string s;
  // The canvas counts cells from 0, so row 24 starts at cell 23 * 80 = 1840.
  for (int col = 0; col < 80; ++col) s += static_cast<char>(c[23 * 80 + col].ch);
  return s;
}

// Stores each case's input on its line through the line's kind, checks the
// line on its loaded screen and compares the stored result and row 24.
void run_cases(EditorWorld& world, std::span<const Entry> cases) {
  Forms& forms = world.forms();
  for (size_t i = 0; i < cases.size(); ++i) {
    const Entry& c = cases[i];
    // Set again for each row, so a joint row does not affect the next one. It must come before the
    // input is stored: on the rows for the filing status line itself, the input has to be the last
    // write.
    forms.values().view(m::kFormType).set_ch(m::kFilingStatus, c.filing_status);
    // A failed ASSERT leaves run_cases at once, so the rows after it are not run.
    ASSERT_TRUE(forms.load_screen(c.t)) << i;
    forms.select_form_type(c.t);
    FormView v = forms.values().view(c.t);
    ASSERT_TRUE(v.bound(c.line)) << i;
    const int kind = v.kind(c.line);
    if (kind == kKindI) {
      v.set_count(CountField{c.line}, static_cast<int16_t>(std::atoi(c.in)));
    } else if (kind == kKindA) {
      v.set_text(TextField{c.line}, c.in);
    } else {
      v.set_ch(CharField{c.line}, c.in[0]);
    }
    // Without this, a message left by an earlier row could satisfy or spoil the comparison of row
    // 24 below.
    world.ui().messages.clear();
    EXPECT_EQ(check_line(world.session(), c.t, c.line), c.ok) << i;
    if (kind == kKindI) {
      EXPECT_EQ(v.count(CountField{c.line}), std::atoi(c.out)) << i;
    } else if (kind == kKindA) {
      EXPECT_EQ(v.text(TextField{c.line}), c.out) << i;
    } else {
      EXPECT_EQ(std::string(1, v.ch(CharField{c.line})), c.out) << i;
    }
    if (c.message) {
      EXPECT_THAT(status_row(world), ::testing::HasSubstr(c.message)) << i;
    } else {
      // Just the first 53 columns have to be blank; what stands to the right of them is not
      // compared.
      EXPECT_EQ(status_row(world).substr(0, 53), std::string(53, ' ')) << i;
    }
  }
}

constexpr const char* kInvalid = "Invalid value";
constexpr const char* kNotJoint = "Not filing joint return";
constexpr const char* kBadDate = "Bad date format. Enter as MM-DD-YY (01-01-91)";

class ValidationTest : public ::testing::Test {
 protected:
  // A fatal failure here keeps the test body from running on a world that did not start.
  void SetUp() override { ASSERT_TRUE(world_.start_up()); }

  FormView main() { return world_.forms().values().view(m::kFormType); }

  // googletest builds a new fixture object for each test, so stored values and the filing status
  // do not carry over between tests.
  EditorWorld world_;
};

TEST_F(ValidationTest, RowsByLabelAndFormType) {
  namespace c = fields::SchC;
  namespace w2 = fields::W2;
  const int sch_c = c::kFormType, sch_e2 = fields::SchE2::kFormType,
            sch_f = fields::SchF::kFormType, deps = fields::Dependents::kFormType,
            w2_t = w2::kFormType, w2p = fields::W2P::kFormType, f1040 = m::kFormType;
  // Texts are written out to the full width of their line, because they are compared with their
  // padding. Some rows hold edges that are easy to break: "12-31-00" fails because the year must
  // be 1 to 99, "see stmt" fails because that wording must match exactly, and ten blanks followed
  // by "z" pass as an empty number although the letter is stored as "Z". "1a  " is refused but
  // stays moved to the right, as "  1a".
  const Entry cases[] = {
      {sch_c, c::kOwner.id, " ", true, "1", nullptr},
      {sch_c, c::kOwner.id, "1", true, "1", nullptr},
      {sch_c, c::kOwner.id, "2", false, "2", kNotJoint},
      {sch_c, c::kOwner.id, "2", true, "2", nullptr, '2'},
      {sch_c, c::kOwner.id, "3", false, "3", kInvalid},
      {w2_t, w2::kOwner.id, "2", false, "2", kNotJoint},
      {w2_t, w2::kOwner.id, "2", true, "2", nullptr, '2'},
      {f1040, m::kDateSigned.id, "12-31-90", true, "12-31-90", nullptr},
      {f1040, m::kDateSigned.id, "12/31/90", true, "12/31/90", nullptr},
      {f1040, m::kDateSigned.id, "See Stmt", true, "See Stmt", nullptr},
      {f1040, m::kDateSigned.id, "        ", true, "        ", nullptr},
      {f1040, m::kDateSigned.id, "13-01-90", false, "13-01-90", kBadDate},
      {f1040, m::kDateSigned.id, "12-31-00", false, "12-31-00", kBadDate},
      {f1040, m::kDateSigned.id, "12-00-90", false, "12-00-90", kBadDate},
      {f1040, m::kDateSigned.id, "see stmt", false, "see stmt", kBadDate},
      {f1040, m::kYou65.id, "x", true, "X", nullptr},
      {f1040, m::kYou65.id, "_", true, "_", nullptr},
      {f1040, m::kYou65.id, " ", true, " ", nullptr},
      {f1040, m::kYou65.id, "v", false, "V", kInvalid},
      {f1040, m::kDep1Code.id, "3", true, "3", nullptr},
      {f1040, m::kDep1Code.id, "_", true, "_", nullptr},
      {f1040, m::kDep1Code.id, "4", false, "4", kInvalid},
      {f1040, m::kSsn.id, "applied    ", true, "APPLIED    ", nullptr},
      {f1040, m::kSsn.id, "nra        ", true, "NRA        ", nullptr},
      {f1040, m::kSsn.id, "decedent   ", true, "DECEDENT   ", nullptr},
      {f1040, m::kSsn.id, "123-45-6789", true, "123-45-6789", nullptr},
      {f1040, m::kSsn.id, "          z", true, "          Z", nullptr},
      {f1040, m::kSsn.id, "12345678a  ", false, "12345678A  ", kInvalid},
      {f1040, m::kSsn.id, "applied  x ", false, "APPLIED  X ", kInvalid},
      {f1040, m::kFilingStatus.id, "6", false, "6", kInvalid},
      {f1040, m::kFilingStatus.id, "0", false, "0", kInvalid},
      {sch_c, c::kAccountingMethod.id, "3", true, "3", nullptr},
      {sch_c, c::kAccountingMethod.id, " ", true, " ", nullptr},
      {sch_c, c::kAccountingMethod.id, "4", false, "4", kInvalid},
      {sch_c, c::kInventoryMethod.id, "4", true, "4", nullptr},
      {sch_c, c::kInventoryMethod.id, "5", false, "5", kInvalid},
      {sch_c, c::kBusinessCode.id, "12  ", true, "0012", nullptr},
      {sch_c, c::kBusinessCode.id, " 7  ", true, "0007", nullptr},
      {sch_c, c::kBusinessCode.id, "1234", true, "1234", nullptr},
      {sch_c, c::kBusinessCode.id, "    ", true, "    ", nullptr},
      {sch_c, c::kBusinessCode.id, "1a  ", false, "  1a", kInvalid},
      {sch_c, c::kInventoryChange.id, "Z", true, "Z", nullptr},  // a line without a label
      {sch_e2, fields::SchE2::kEntries.id, "p", true, "P", nullptr},
      {sch_e2, fields::SchE2::kEntries.id, "s", true, "S", nullptr},
      {sch_e2, fields::SchE2::kEntries.id, "x", false, "X", kInvalid},
      {sch_f, fields::SchF::kAccountingMethod.id, "2", true, "2", nullptr},
      {sch_f, fields::SchF::kAccountingMethod.id, "3", false, "3", kInvalid},
      {deps, fields::Dependents::kDep1Code.id, "3", true, "3", nullptr},
      {deps, fields::Dependents::kDep1Code.id, "5", false, "5", kInvalid},
      {w2_t, w2::kState1Code.id, "oh", true, "OH", nullptr},
      {w2p, fields::W2P::kStateCode.id, "ny", true, "NY", nullptr},
  };
  run_cases(world_, cases);
}

// Covers the side effect of an accepted filing status: which lines of Form 1040 it rewrites and
// which it must leave alone.
TEST_F(ValidationTest, FilingStatusSetsTheSpouseLines) {
  const int spouse_boxes[] = {m::kSpouse65.id, m::kSpouseBlind.id};
  const int spouse_amounts[] = {m::kSpouseWages.id, m::kHalfSeTax.id, m::kSpouseKeogh.id};
  struct Case {
    char status;
    char joint_box;
  };
  // Joint comes first, then two other statuses that must both clear the spouse's lines. The values
  // are filled in anew on each pass, so the order does not matter.
  for (const Case& c : {Case{'2', 'X'}, Case{'3', ' '}, Case{'1', ' '}}) {
    ASSERT_TRUE(world_.forms().load_screen(m::kFormType));
    world_.forms().select_form_type(m::kFormType);
    FormView v = main();
    // 'Q' is neither of the expected results, so a pass shows that the check wrote the box for
    // both 'X' and blank.
    v.set_ch(m::kBox6b, 'Q');
    for (int f : spouse_boxes) v.set_ch(CharField{f}, 'X');
    for (int f : spouse_amounts) v.set_amount(AmountField{f}, 5000);
    // The taxpayer's own lines beside them are left alone.
    v.set_ch(m::kYou65, 'X');
    v.set_amount(m::kTaxpayerWages, 7000);
    v.set_amount(m::kKeogh, 7000);
    v.set_ch(m::kFilingStatus, c.status);
    // The check reads the status from the stored line, so it has to be stored before this call.
    EXPECT_TRUE(check_line(world_.session(), m::kFormType, m::kFilingStatus.id));
    EXPECT_EQ(v.ch(m::kBox6b), c.joint_box) << c.status;
    const bool joint = c.status == '2';
    for (int f : spouse_boxes) EXPECT_EQ(v.ch(CharField{f}), joint ? 'X' : ' ') << f;
    // A joint return keeps the 5000 entered above; the other statuses set it to 0.
    for (int f : spouse_amounts) EXPECT_EQ(v.amount(AmountField{f}), joint ? 5000 : 0) << f;
    EXPECT_EQ(v.ch(m::kYou65), 'X');
    EXPECT_EQ(v.amount(m::kTaxpayerWages), 7000);
    EXPECT_EQ(v.amount(m::kKeogh), 7000);
  }
}

// No real form has a month ("mm") or day ("dd") line, so these two checks
// run on a two-line screen in place of Form 4797, the smallest form type
// that may keep values.
TEST(ValidationFixtureTest, MonthAndDayLines) {
  const int t = fields::F4797::kFormType;
  const formc::SourceFile screen{"forms/26-month-day.txt",
                                 "form 26 F4797\ndata 8\nfields 2\npage 1\n"
                                 "field month I 2 at 3 4 supp 0 label mm\n"
                                 "field day I 2 at 3 24 supp 0 label dd\n"};
  // Needs a world of its own, since the fixture's world is built on the real screens.
  EditorWorld world({screen});
  ASSERT_TRUE(world.start_up());
  // Each limit is tried on both sides, 12 and 13 for the month, 31 and 32 for the day. The 0 row
  // shows that an empty count passes.
  const Entry cases[] = {
      {t, 0, "12", true, "12", nullptr},   {t, 0, "0", true, "0", nullptr},
      {t, 0, "13", false, "13", kInvalid}, {t, 1, "31", true, "31", nullptr},
      {t, 1, "32", false, "32", kInvalid},
  };
  run_cases(world, cases);
}

}  // namespace
}  // namespace orvika
