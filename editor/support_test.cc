#include "editor/support.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "editor/test_chain_rig.h"
#include "form_fields.h"

namespace orvika {
namespace {

namespace f1040 = fields::F1040;
namespace stmt = fields::Statement;
using ::testing::HasSubstr;
using ::testing::Not;

constexpr int kW2 = fields::W2::kFormType;
constexpr int kStatement = stmt::kFormType;
constexpr int kWagesLine = f1040::kTaxpayerWages.id;           // "7a", a W-2
constexpr int kWagesPaired = f1040::kSpouseWages.id;           // "7b", a W-2
constexpr int kStatementLine = f1040::kOtherIncomeEntered.id;  // "22", a statement
constexpr int kNestedStatementLine = stmt::kAmount1.id;        // "1": statements nest
// Form 4684 is in the catalogue, with two copies, but has no screen.
constexpr int kNoScreenLine = f1040::kForm4684.id;
// Only lines 7a and 7b open a W-2: one chained on a statement's line stands
// for a copy of the same form under another parent.
constexpr int kOtherParentLine = stmt::kAmount1.id;

int add_w2s(ChainRig& c, int n, int line = kWagesLine) {
  int last = -1;
  for (int k = 0; k < n; ++k) last = add_supporting_instance(c.session(), kW2, 0, line);
  return last;
}

TEST(SupportTest, LineWithoutSupportingFormShowsMessage15) {
  // A line without a supporting form, and a line with a label but no form.
  for (int line : {f1040::kDependentCareBenefits.id, f1040::kSsn.id}) {
    SCOPED_TRACE(line);
    ChainRig c;
    ASSERT_TRUE(c.started);
    EXPECT_EQ(supporting_form_of_line(c.session(), 0, line), -1);
    EXPECT_THAT(c.screen_row(24), HasSubstr("No supporting detail for this line"));
    EXPECT_EQ(c.instances().highest, 0);
  }
}

TEST(SupportTest, NewCopyRecordAndPairedLines) {
  ChainRig c;
  ASSERT_TRUE(c.started);
  // From "7a" the paired line is the one after it.
  ASSERT_EQ(supporting_form_of_line(c.session(), 0, kWagesLine), 1);
  const InstanceRecord& r = c.rec(1);
  EXPECT_EQ(r.form_type, kW2);
  EXPECT_EQ(r.copy, 1);
  EXPECT_EQ(r.parent_type, kMainForm);
  EXPECT_EQ(r.parent_copy, 1);
  EXPECT_EQ(r.parent_line, kWagesLine);
  EXPECT_EQ(r.paired_line, kWagesPaired);
  EXPECT_STREQ(r.parent_label, "7a ");
  EXPECT_EQ(r.next_same, 1);
  EXPECT_EQ(r.depth, 1);
  EXPECT_EQ(std::string(r.description), std::string(20, ' '));
  EXPECT_EQ(r.first_chained, kNone);
  EXPECT_EQ(r.prev_sibling, kNone);
  EXPECT_EQ(r.next_sibling, kNone);
  EXPECT_TRUE(r.never_written());
  EXPECT_EQ(c.rec(0).first_chained, 1);
  EXPECT_EQ(c.flag(kMainForm, kWagesLine), 1);
  EXPECT_EQ(c.flag(kMainForm, kWagesPaired), 1);
  EXPECT_EQ(c.type(kW2).instances, 1);
  EXPECT_EQ(c.type(kW2).first, 1);
  EXPECT_EQ(c.type(kW2).last, 1);

  // From "7b" it is the one before; the new copy joins both chains.
  ASSERT_EQ(add_supporting_instance(c.session(), kW2, 0, kWagesPaired), 2);
  EXPECT_EQ(c.rec(2).paired_line, kWagesLine);
  EXPECT_STREQ(c.rec(2).parent_label, "7b ");
  EXPECT_EQ(c.rec(2).copy, 2);
  EXPECT_EQ(c.rec(1).next_same, 2);
  EXPECT_EQ(c.rec(2).next_same, 2);
  EXPECT_EQ(c.rec(1).next_sibling, 2);
  EXPECT_EQ(c.rec(2).prev_sibling, 1);
  EXPECT_EQ(c.type(kW2).last, 2);
  EXPECT_EQ(c.flag(kMainForm, kWagesLine), 2);
  EXPECT_EQ(c.flag(kMainForm, kWagesPaired), 2);
  EXPECT_EQ(c.instances().highest, 2);
}

// F6 on line 24a or 24b opens the IRA deduction worksheet, attached to both
// lines; its deductions reach both although the attachment flags them.
TEST(SupportTest, IraWorksheetOpensFromLines24aAnd24b) {
  namespace ira = fields::IraWorksheet;
  constexpr int kIra = ira::kFormType;
  const struct {
    int line, paired;
    const char* label;
  } cases[] = {{f1040::kIraDeduction.id, f1040::kSpouseIraDeduction.id, "24a"},
               {f1040::kSpouseIraDeduction.id, f1040::kIraDeduction.id, "24b"}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.label);
    ChainRig c;
    ASSERT_TRUE(c.started);
    const int i = supporting_form_of_line(c.session(), 0, k.line);
    ASSERT_EQ(i, 1);
    EXPECT_EQ(c.rec(i).form_type, kIra);
    EXPECT_EQ(c.rec(i).paired_line, k.paired);
    EXPECT_EQ(c.flag(kMainForm, k.line), i);
    EXPECT_EQ(c.flag(kMainForm, k.paired), i);
    EXPECT_EQ(supporting_form_of_line(c.session(), 0, k.paired), i);  // the same one
    EXPECT_EQ(c.instances().highest, 1);

    // Joint, neither covered by a plan: each deducts what was contributed.
    FormView main = c.view(kMainForm);
    main.set_ch(f1040::kFilingStatus, '2');
    main.set_amount(f1040::kTaxpayerWages, 3000000);
    main.set_amount(f1040::kSpouseWages, 2000000);
    ASSERT_EQ(c.session().store.make_instance_current(kIra, i), 1);
    c.view(kIra).set_ch(ira::kCovered, 'N');
    c.view(kIra).set_ch(ira::kSpouseHasComp, 'Y');
    c.view(kIra).set_amount(ira::kYourContrib, 200000);
    c.view(kIra).set_amount(ira::kSpouseContrib, 150000);
    c.program().driver().recalculate_chain(i);
    EXPECT_EQ(main.amount(f1040::kIraDeduction), 200000);
    EXPECT_EQ(main.amount(f1040::kSpouseIraDeduction), 150000);
  }
}

TEST(SupportTest, StatementLineOpensItsStatementDirectly) {
  ChainRig c;
  ASSERT_TRUE(c.started);
  const int st = supporting_form_of_line(c.session(), 0, kStatementLine);
  ASSERT_EQ(st, 1);
  EXPECT_EQ(c.rec(st).form_type, kStatement);
  EXPECT_EQ(supporting_form_of_line(c.session(), 0, kStatementLine), st);
  EXPECT_EQ(c.instances().highest, 1);
}

// Three W-2s on the wages lines and one on another parent: the picker lists
// the three, whichever of the paired lines they were added from.
struct PickerCase {
  std::vector<int> keys;
  int expected;
};

TEST(SupportTest, CopyPickerKeysAndMarks) {
  const PickerCase cases[] = {
      {{key::kEsc}, -1},
      {{key::F(10)}, -1},
      // Two marks: the one nearer the top wins; "y" counts like "Y".
      {{key::kTab, 'y', key::kTab, 'Y', key::F(2)}, 2},
      {{key::kTab, key::kTab, 'Y', '+'}, 5},
      // Go with no mark shows the picker again.
      {{key::F(2), key::kEsc}, -1},
      // Ins adds a copy while the form allows more.
      {{key::kIns}, 6},
  };
  for (const PickerCase& pc : cases) {
    ChainRig c;
    ASSERT_TRUE(c.started);
    add_w2s(c, 1);
    add_w2s(c, 1, kWagesPaired);
    const int st = add_supporting_instance(c.session(), kStatement, 0, kStatementLine);
    ASSERT_EQ(add_supporting_instance(c.session(), kW2, st, kOtherParentLine), 4);
    add_w2s(c, 1);
    ASSERT_EQ(c.instances().highest, 5);
    for (int k : pc.keys) c.terminal().keys({k});
    int got = -2;
    try {
      got = supporting_form_of_line(c.session(), 0, kWagesLine);
    } catch (const KeysExhausted& e) {
      ADD_FAILURE() << e.what();
    }
    EXPECT_EQ(got, pc.expected) << pc.keys.size();
    if (pc.expected == 6) {
      EXPECT_EQ(c.rec(6).form_type, kW2);
      EXPECT_EQ(c.rec(6).copy, 5);
    }
  }
}

TEST(SupportTest, CopyPickerShowsTitlesAndParentOnFirstEntry) {
  ChainRig c;
  ASSERT_TRUE(c.started);
  add_w2s(c, 3);
  std::memcpy(c.rec(2).description, "ACME TOOLS          ", 20);
  c.terminal().keys({key::kEsc});
  EXPECT_EQ(supporting_form_of_line(c.session(), 0, kWagesLine), -1);
  EXPECT_THAT(c.row(5), HasSubstr("Form W-2"));
  EXPECT_THAT(c.row(5), HasSubstr("Form 1040"));
  EXPECT_THAT(c.row(5), HasSubstr("7a"));
  EXPECT_THAT(c.row(6), HasSubstr("Form W-2"));
  EXPECT_THAT(c.row(6), Not(HasSubstr("Form 1040")));
  EXPECT_THAT(c.row(6), HasSubstr("ACME TOOLS"));
  EXPECT_THAT(c.row(8), Not(HasSubstr("Form W-2")));
  EXPECT_THAT(c.row(19), Not(HasSubstr("More on next page...")));
}

TEST(SupportTest, CopyPickerPages) {
  struct Case {
    std::vector<int> keys;
    int expected;
  };
  const Case cases[] = {
      // The mark on the second page opens entry 14, the 15th copy.
      {{key::kPgDn, 'Y', key::kPgUp, key::F(2)}, 15},
      // A mark on the first page is found first, from any page.
      {{key::kTab, key::kTab, 'Y', key::kPgDn, 'Y', key::F(2)}, 3},
      // PgUp on the first page and PgDn on the last stay where they are.
      {{key::kPgUp, key::kPgDn, key::kPgDn, key::kTab, 'Y', key::F(2)}, 16},
  };
  for (const Case& pc : cases) {
    ChainRig c;
    ASSERT_TRUE(c.started);
    add_w2s(c, 16);
    for (int k : pc.keys) c.terminal().keys({k});
    int got = -2;
    try {
      got = supporting_form_of_line(c.session(), 0, kWagesLine);
    } catch (const KeysExhausted& e) {
      ADD_FAILURE() << e.what();
    }
    EXPECT_EQ(got, pc.expected);
  }

  ChainRig c;
  ASSERT_TRUE(c.started);
  add_w2s(c, 16);
  c.terminal().keys({key::kPgDn});
  try {
    supporting_form_of_line(c.session(), 0, kWagesLine);
  } catch (const KeysExhausted&) {
  }
  // The second page: entries 14 and 15, then blank rows, no "More".
  EXPECT_THAT(c.row(5), HasSubstr("Form W-2"));
  EXPECT_THAT(c.row(6), HasSubstr("Form W-2"));
  EXPECT_THAT(c.row(5), Not(HasSubstr("Form 1040")));
  EXPECT_EQ(c.row(7), std::string(80, ' '));
  EXPECT_THAT(c.row(19), Not(HasSubstr("More on next page...")));
}

TEST(SupportTest, FirstPageSaysMoreWhenEntriesFollow) {
  ChainRig c;
  ASSERT_TRUE(c.started);
  add_w2s(c, 15);
  try {
    supporting_form_of_line(c.session(), 0, kWagesLine);
  } catch (const KeysExhausted&) {
  }
  EXPECT_THAT(c.row(18), HasSubstr("Form W-2"));
  EXPECT_THAT(c.row(19), HasSubstr("More on next page..."));
}

TEST(SupportTest, MaximumCopies) {
  {
    // The picker's Ins is refused at 25 W-2s and the picker stays.
    ChainRig c;
    ASSERT_TRUE(c.started);
    ASSERT_EQ(c.type(kW2).max_copies, 25);
    add_w2s(c, 25);
    c.terminal().keys({key::kIns, key::kEsc});
    EXPECT_EQ(supporting_form_of_line(c.session(), 0, kWagesLine), -1);
    EXPECT_EQ(c.type(kW2).instances, 25);
    EXPECT_EQ(c.instances().highest, 25);
  }
  {
    // Every statement in use: the line cannot be opened from here, even with
    // its own statement attached.
    ChainRig c;
    ASSERT_TRUE(c.started);
    ASSERT_EQ(c.type(kStatement).max_copies, 20);
    for (int k = 0; k < 20; ++k)
      add_supporting_instance(c.session(), kStatement, 0, kStatementLine);
    EXPECT_EQ(supporting_form_of_line(c.session(), 0, kStatementLine), -1);
    EXPECT_THAT(c.screen_row(24), HasSubstr("Max number of copies in use"));
    EXPECT_EQ(c.instances().highest, 20);
  }
  {
    // 25 W-2s elsewhere: an empty W-2 line cannot add a 26th.
    ChainRig c;
    ASSERT_TRUE(c.started);
    const int st = add_supporting_instance(c.session(), kStatement, 0, kStatementLine);
    for (int k = 0; k < 25; ++k) add_supporting_instance(c.session(), kW2, st, kOtherParentLine);
    EXPECT_EQ(supporting_form_of_line(c.session(), 0, kWagesLine), -1);
    EXPECT_THAT(c.screen_row(24), HasSubstr("Max number of copies in use"));
    EXPECT_EQ(c.type(kW2).instances, 25);
  }
}

// Refusals of a new supporting form: the message, and nothing changed.
TEST(SupportTest, RefusalsLeaveEverythingAsItWas) {
  struct Case {
    const char* name;
    int line;       // on the deepest form
    int supp_type;  // the line's supporting form
    bool deep_chain, full_table, low_space;
    const char* message;
  };
  const Case cases[] = {
      {"no screen", kNoScreenLine, form_types::kF4684, false, false, false,
       "Form not available in this Orvika version."},
      {"low space", kWagesLine, kW2, false, false, true, "Not enough temp work space"},
      {"full table", kStatementLine, kStatement, false, true, false,
       "Can't support any more forms"},
      {"nine deep", kNestedStatementLine, kStatement, true, false, false,
       "Can't chain any more forms to this form"},
      // The last refusal that applies is the one shown.
      {"space then depth", kNestedStatementLine, kStatement, true, false, true,
       "Can't chain any more forms to this form"},
      {"screen then space", kNoScreenLine, form_types::kF4684, false, false, true,
       "Not enough temp work space"},
      {"space then full", kStatementLine, kStatement, false, true, true,
       "Can't support any more forms"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    ChainRig c;
    ASSERT_TRUE(c.started);
    int on = 0;
    if (k.deep_chain) {
      on = add_supporting_instance(c.session(), kStatement, 0, kStatementLine);
      for (int d = 2; d <= 9; ++d)
        on = add_supporting_instance(c.session(), kStatement, on, kNestedStatementLine);
      ASSERT_EQ(c.rec(on).depth, 9);
    }
    if (k.full_table) {
      add_w2s(c, 99);
      ASSERT_EQ(c.instances().highest, 99);
    }
    if (k.low_space) c.world.dos().set_free_space(c.program().work_file_path()[0], 19999);

    const int highest = c.instances().highest;
    const int t = c.rec(on).form_type;
    const int count = c.type(k.supp_type).instances;
    c.program().store().make_instance_current(t, on);
    const uint8_t flag = c.flag(t, k.line);
    EXPECT_EQ(supporting_form_of_line(c.session(), on, k.line), -1);
    EXPECT_THAT(c.screen_row(24), HasSubstr(k.message));
    EXPECT_EQ(c.instances().highest, highest);
    EXPECT_EQ(c.type(k.supp_type).instances, count);
    EXPECT_EQ(c.flag(t, k.line), flag);
  }
}

TEST(SupportTest, NineLevelsAreAllowed) {
  ChainRig c;
  ASSERT_TRUE(c.started);
  int on = supporting_form_of_line(c.session(), 0, kStatementLine);
  for (int d = 2; d <= 9; ++d) {
    const int next = supporting_form_of_line(c.session(), on, kNestedStatementLine);
    ASSERT_GT(next, on) << d;
    EXPECT_EQ(c.rec(next).depth, d);
    EXPECT_EQ(c.rec(next).parent_type, kStatement);
    EXPECT_EQ(c.rec(next).parent_copy, c.rec(on).copy);
    EXPECT_EQ(c.rec(on).first_chained, next);
    on = next;
  }
}

}  // namespace
}  // namespace orvika
