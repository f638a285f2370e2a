#include "editor/forms_list.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>

#include "compute/summary_layout.h"
#include "editor/support.h"
#include "editor/test_chain_rig.h"
#include "form_fields.h"
#include "returns/return_file.h"

namespace orvika {
namespace {

namespace f1040 = fields::F1040;
namespace schc = fields::SchC;
using ::testing::HasSubstr;
using ::testing::Not;

constexpr int kW2 = fields::W2::kFormType;
constexpr int kStatement = fields::Statement::kFormType;
constexpr AmountField kWagesLine = f1040::kTaxpayerWages;           // "7a", a W-2
constexpr AmountField kWagesPaired = f1040::kSpouseWages;           // "7b"
constexpr AmountField kStatementLine = f1040::kOtherIncomeEntered;  // "22", a statement

// Keys that put marks[e] on entry e (blank: none), then the closing key.
void type_marks(ChainRig& c, const std::string& marks, int close) {
  for (char m : marks) {
    if (m != ' ') c.terminal().keys({m});
    c.terminal().keys({key::kTab});
  }
  c.terminal().keys({close});
}

int run_forms_list(ChainRig& c) {
  try {
    return forms_list(c.session());
  } catch (const KeysExhausted& e) {
    ADD_FAILURE() << e.what();
    return -3;
  }
}

// A statement first, then two W-2s: listed by the form order, not by age.
struct SmallReturn {
  SmallReturn() {
    st = add_supporting_instance(c.session(), kStatement, 0, kStatementLine.id);
    w2a = add_supporting_instance(c.session(), kW2, 0, kWagesLine.id);
    w2b = add_supporting_instance(c.session(), kW2, 0, kWagesLine.id);
  }
  ChainRig c;
  int st, w2a, w2b;
};

TEST(FormsListTest, ListFollowsTheFormOrder) {
  SmallReturn r;
  ASSERT_TRUE(r.c.started);
  build_instance_list(r.c.session());
  const InstanceList& list = r.c.session().list;
  ASSERT_EQ(list.last, 3);
  EXPECT_EQ(list.entries[0], 0);
  EXPECT_EQ(list.entries[1], r.w2a);
  EXPECT_EQ(list.entries[2], r.w2b);
  EXPECT_EQ(list.entries[3], r.st);

  std::memcpy(r.c.rec(r.w2b).description, "BRAVO BAKERY        ", 20);
  r.c.terminal().keys({key::kEsc});
  EXPECT_EQ(run_forms_list(r.c), -2);
  EXPECT_THAT(r.c.row(5), HasSubstr("Form 1040"));
  EXPECT_THAT(r.c.row(6), HasSubstr("Form W-2"));
  EXPECT_THAT(r.c.row(6), HasSubstr("Form 1040"));
  EXPECT_THAT(r.c.row(6), HasSubstr("7a"));
  EXPECT_THAT(r.c.row(7), HasSubstr("BRAVO BAKERY"));
  EXPECT_THAT(r.c.row(8), HasSubstr("Statement"));
  EXPECT_THAT(r.c.row(8), HasSubstr("22"));
  EXPECT_EQ(r.c.row(9), std::string(80, ' '));
  EXPECT_THAT(r.c.row(19), Not(HasSubstr("More on next page...")));
}

TEST(FormsListTest, OpeningMarks) {
  struct Case {
    std::string marks;  // per entry: main form, W-2, W-2, statement
    int close;
    int expected;  // entry index to open; -1 / -2 as returned
  };
  const Case cases[] = {
      {"", key::F(2), -1},                          // Go with no mark: recalculate everything
      {"", key::kEsc, -2},                          // left without Go
      {"Y", key::F(10), -2},  {"Y", key::F(2), 0},  // the main form
      {"  y", '+', 2},                              // lower case counts
      {" YY", key::F(2), 1},                        // the first mark wins
      {" Y R", key::F(2), 3},                       // "R" beats an earlier "Y"
      {"R Y", key::F(2), 2},                        // "R" on the main form counts for nothing
      {"R", key::F(2), -1},   {"RR", key::F(2), -1},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.marks);
    SmallReturn r;
    ASSERT_TRUE(r.c.started);
    type_marks(r.c, k.marks, k.close);
    const int got = run_forms_list(r.c);
    build_instance_list(r.c.session());
    const int want = k.expected < 0 || k.expected == 0
                         ? k.expected
                         : r.c.session().list.entries[static_cast<size_t>(k.expected)];
    EXPECT_EQ(got, want);
    EXPECT_EQ(r.c.instances().highest, 3);
  }
}

TEST(FormsListTest, MarkLettersAreChecked) {
  SmallReturn r;
  ASSERT_TRUE(r.c.started);
  r.c.terminal().keys({'x', key::kTab});
  try {
    forms_list(r.c.session());
  } catch (const KeysExhausted&) {
  }
  EXPECT_THAT(r.c.screen_row(24), HasSubstr("Invalid value"));
}

TEST(FormsListTest, MainFormCannotBeDeleted) {
  {
    SmallReturn r;
    ASSERT_TRUE(r.c.started);
    type_marks(r.c, "D", key::F(2));
    EXPECT_EQ(run_forms_list(r.c), -1);
    EXPECT_THAT(r.c.screen_row(24), HasSubstr("Can't delete 1040"));
    EXPECT_EQ(r.c.instances().highest, 3);
  }
  {
    // The other deletions still happen.
    SmallReturn r;
    ASSERT_TRUE(r.c.started);
    type_marks(r.c, "d  d", key::F(2));
    EXPECT_EQ(run_forms_list(r.c), -1);
    EXPECT_EQ(r.c.instances().highest, 2);
    EXPECT_EQ(r.c.rec(0).form_type, kMainForm);
    EXPECT_EQ(r.c.type(kStatement).instances, 0);
    EXPECT_EQ(r.c.type(kW2).instances, 2);
  }
}

// Three copies of Schedule C, the second and third with a statement each on
// their line 27a, a statement on the main form and a W-2 on lines 7a and 7b;
// the second Schedule C is deleted from the list. Schedule C stands here for
// the forms with copies: a W-2 has no line with a supporting form of its own.
TEST(FormsListTest, DeleteTakesTheChainAndRenumbers) {
  ChainRig c;
  ASSERT_TRUE(c.started);
  Session& s = c.session();
  constexpr int kSchC = schc::kFormType;
  const char* businesses[] = {"ALPHA", "BRAVO", "CHARLIE"};
  for (int k = 0; k < 3; ++k) {
    const int b = add_supporting_instance(s, kSchC, 0, f1040::kBusinessIncome.id);
    ASSERT_EQ(b, k + 1);
    s.store.make_instance_current(kSchC, b);
    s.forms.select_form_type(kSchC);
    c.view(kSchC).set_text(schc::kBusinessName, businesses[k]);
    std::memcpy(c.rec(b).description, businesses[k], std::strlen(businesses[k]) + 1);
    s.ret.summary.set_char(layout::kSchCOwner + k, static_cast<char>('1' + k));
    s.ret.summary.set_long(layout::kSchCNetProfit + 4 * k, 1000 * (k + 1));
  }
  ASSERT_EQ(add_supporting_instance(s, kStatement, 2, schc::kOtherExpense1.id), 4);
  ASSERT_EQ(add_supporting_instance(s, kStatement, 3, schc::kOtherExpense1.id), 5);
  ASSERT_EQ(add_supporting_instance(s, kStatement, 0, kStatementLine.id), 6);
  ASSERT_EQ(add_supporting_instance(s, kW2, 0, kWagesLine.id), 7);
  FormView main = c.view(kMainForm);
  main.set_amount(f1040::kBusinessIncome, 600000);
  main.set_amount(kStatementLine, 1234);
  main.set_amount(kWagesLine, 50000);
  main.set_amount(kWagesPaired, 4000);

  // Entries: 1040, W-2, Schedule C x3, statements 4, 5, 6.
  type_marks(c, "   D", key::F(2));
  c.terminal().keys({key::F(9)});  // yes, with its statement
  EXPECT_EQ(run_forms_list(c), -1);

  EXPECT_EQ(c.instances().highest, 5);
  const struct {
    int type, copy, parent_type, parent_copy, next_same;
    const char* description;
  } want[] = {
      {kMainForm, 1, 0, 0, 0, nullptr},          {kSchC, 1, kMainForm, 1, 2, "ALPHA"},
      {kSchC, 2, kMainForm, 1, 2, "CHARLIE"},    {kStatement, 1, kSchC, 2, 4, nullptr},
      {kStatement, 2, kMainForm, 1, 4, nullptr}, {kW2, 1, kMainForm, 1, 5, nullptr},
  };
  for (int i = 0; i <= 5; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(c.rec(i).form_type, want[i].type);
    EXPECT_EQ(c.rec(i).copy, want[i].copy);
    EXPECT_EQ(c.rec(i).parent_type, want[i].parent_type);
    EXPECT_EQ(c.rec(i).parent_copy, want[i].parent_copy);
    if (i > 0) {
      EXPECT_EQ(c.rec(i).next_same, want[i].next_same);
    }
    if (want[i].description) {
      EXPECT_STREQ(c.rec(i).description, want[i].description);
    }
  }
  EXPECT_EQ(c.rec(6).form_type, 0);
  // The main form's chain: Schedule C 1, Schedule C 2, statement, W-2; the
  // statement under the second Schedule C.
  EXPECT_EQ(c.rec(0).first_chained, 1);
  EXPECT_EQ(c.rec(1).next_sibling, 2);
  EXPECT_EQ(c.rec(2).prev_sibling, 1);
  EXPECT_EQ(c.rec(2).next_sibling, 4);
  EXPECT_EQ(c.rec(4).prev_sibling, 2);
  EXPECT_EQ(c.rec(4).next_sibling, 5);
  EXPECT_EQ(c.rec(5).prev_sibling, 4);
  EXPECT_EQ(c.rec(5).next_sibling, kNone);
  EXPECT_EQ(c.rec(2).first_chained, 3);
  EXPECT_EQ(c.rec(3).prev_sibling, kNone);
  EXPECT_EQ(c.type(kSchC).instances, 2);
  EXPECT_EQ(c.type(kSchC).first, 1);
  EXPECT_EQ(c.type(kSchC).last, 2);
  EXPECT_EQ(c.type(kStatement).instances, 2);
  EXPECT_EQ(c.type(kStatement).first, 3);
  EXPECT_EQ(c.type(kStatement).last, 4);

  // The third copy's results moved into the second place.
  EXPECT_EQ(s.ret.summary.get_char(layout::kSchCOwner + 1), '3');
  EXPECT_EQ(s.ret.summary.get_long(layout::kSchCNetProfit + 4), 3000);
  EXPECT_EQ(s.ret.summary.get_long(layout::kSchCNetProfit), 1000);
  // The business income waits for the recalculation; other lines keep theirs.
  EXPECT_EQ(main.amount(f1040::kBusinessIncome), 0);
  EXPECT_EQ(main.amount(kStatementLine), 1234);
  EXPECT_EQ(main.amount(kWagesLine), 50000);
  EXPECT_EQ(main.amount(kWagesPaired), 4000);

  // The lines point at the new indexes, and the copies keep their values.
  EXPECT_EQ(c.flag(kMainForm, f1040::kBusinessIncome), 2);
  EXPECT_EQ(c.flag(kMainForm, kStatementLine), 4);
  EXPECT_EQ(c.flag(kMainForm, kWagesLine), 5);
  EXPECT_EQ(c.flag(kMainForm, kWagesPaired), 5);
  // Texts read back blank-padded to the line's width.
  const auto name = [&c](const char* text) {
    std::string padded(text);
    padded.resize(static_cast<size_t>(c.view(kSchC).width(schc::kBusinessName)), ' ');
    return padded;
  };
  ASSERT_EQ(s.store.make_instance_current(kSchC, 2), 1);
  EXPECT_EQ(c.view(kSchC).text(schc::kBusinessName), name("CHARLIE"));
  EXPECT_EQ(c.flag(kSchC, schc::kOtherExpense1), 3);
  ASSERT_EQ(s.store.make_instance_current(kSchC, 1), 1);
  EXPECT_EQ(c.view(kSchC).text(schc::kBusinessName), name("ALPHA"));
  EXPECT_EQ(c.flag(kSchC, schc::kOtherExpense1), 0);
}

TEST(FormsListTest, DeletingEveryCopyLeavesTheTypeEmpty) {
  SmallReturn r;
  ASSERT_TRUE(r.c.started);
  FormView main = r.c.view(kMainForm);
  main.set_amount(kWagesLine, 600000);
  main.set_amount(kWagesPaired, 55000);
  main.set_amount(kStatementLine, 1234);
  type_marks(r.c, " DDD", '+');
  EXPECT_EQ(run_forms_list(r.c), -1);
  EXPECT_EQ(r.c.instances().highest, 0);
  EXPECT_EQ(r.c.rec(0).first_chained, kNone);
  for (int t : {kStatement, kW2}) {
    EXPECT_EQ(r.c.type(t).instances, 0);
    EXPECT_EQ(r.c.type(t).first, 0);
    EXPECT_EQ(r.c.type(t).last, 0);
    EXPECT_EQ(r.c.type(t).held, 0);
  }
  EXPECT_EQ(r.c.flag(kMainForm, kWagesLine), 0);
  EXPECT_EQ(r.c.flag(kMainForm, kWagesPaired), 0);
  EXPECT_EQ(r.c.flag(kMainForm, kStatementLine), 0);
  // The totals of the deleted forms wait for the recalculation.
  EXPECT_EQ(main.amount(kWagesLine), 0);
  EXPECT_EQ(main.amount(kWagesPaired), 0);
  EXPECT_EQ(main.amount(kStatementLine), 0);
  build_instance_list(r.c.session());
  EXPECT_EQ(r.c.session().list.last, 0);
}

// Deleting the held copy brings the next one in without writing the deleted
// one away; when the next one cannot be read, nothing stays held and the
// copies are left to the work file, never taken from the stale areas.
TEST(FormsListTest, DeletingTheHeldCopyBringsTheNextOneIn) {
  namespace w2 = fields::W2;
  for (const bool readable : {true, false}) {
    SmallReturn r;
    ASSERT_TRUE(r.c.started);
    EditorWorld& p = r.c.program();
    for (const auto& [i, wages] : {std::pair{r.w2a, 100}, {r.w2b, 200}, {r.w2a, 100}}) {
      ASSERT_EQ(p.store().make_instance_current(kW2, i), 1);
      r.c.view(kW2).set_amount(w2::kWages, wages);
    }
    ASSERT_EQ(r.c.type(kW2).held, r.w2a);
    // Copies come from memory while the store knows what the file holds:
    // emptied from outside, it must be read again.
    if (!readable) {
      r.c.world.memory().put_file(p.work_file_path(), "");
      p.store().work_file_rewritten();
    }
    delete_instance(r.c.session(), r.w2a);
    compact_instance_table(r.c.session());  // as the forms list does after deleting
    EXPECT_EQ(r.c.type(kW2).instances, 1) << readable;
    ReturnFile file(r.c.session());
    if (readable) {
      EXPECT_EQ(r.c.type(kW2).held, r.w2b - 1);  // one place up
      EXPECT_EQ(r.c.view(kW2).amount(w2::kWages), 200);
      EXPECT_TRUE(file.capture().has_value());
    } else {
      EXPECT_EQ(r.c.type(kW2).held, 0);
      EXPECT_THAT(r.c.row(24), HasSubstr("Error with temp storage file"));
      // The save refuses rather than write the deleted copy's blanks.
      EXPECT_FALSE(file.capture().has_value());
    }
  }
}

// Form 8814's tax goes with its copy: the line that receives it keeps no
// tax of a deleted copy, down to the last.
TEST(FormsListTest, DeletedForm8814TakesItsTax) {
  constexpr int k8814 = fields::F8814::kFormType;
  struct Case {
    std::vector<int32_t> taxes;  // of copies 1, 2, ...
    std::string marks;
    int32_t tax_after;
  };
  const Case cases[] = {{{50000}, " D", 0}, {{50000, 70000}, "  D", 50000}};
  for (const Case& k : cases) {
    ChainRig c;
    ASSERT_TRUE(c.started);
    Session& s = c.session();
    int32_t all = 0;
    for (int32_t tax : k.taxes) {
      const int i = add_supporting_instance(s, k8814, 0, f1040::kForm8814Income.id);
      ASSERT_GT(i, 0);
      ASSERT_EQ(s.store.make_instance_current(k8814, i), 1);
      c.view(k8814).set_amount(fields::F8814::kTax, tax);
      all += tax;
    }
    c.program().driver().recalculate_all();
    ASSERT_EQ(c.view(kMainForm).amount(f1040::kForm8814Tax), all);
    type_marks(c, k.marks, key::F(2));
    c.terminal().keys({key::F(9)});  // yes: it holds its tax
    EXPECT_EQ(run_forms_list(c), -1);
    c.program().driver().recalculate_all();  // as the editor does after a deletion
    EXPECT_EQ(c.view(kMainForm).amount(f1040::kForm8814Tax), k.tax_after) << k.marks;
    EXPECT_EQ(c.view(kMainForm).text(f1040::kForm8814Marker), k.tax_after > 0 ? "F8814" : "     ")
        << k.marks;
  }
}

TEST(FormsListTest, PagesOfFourteen) {
  ChainRig c;
  ASSERT_TRUE(c.started);
  for (int k = 0; k < 16; ++k) add_supporting_instance(c.session(), kW2, 0, kWagesLine.id);
  // Entry 15 (the 15th W-2) is the second row of page 2.
  c.terminal().keys({key::kPgDn, key::kTab, 'D', key::F(2)});
  EXPECT_EQ(run_forms_list(c), -1);
  EXPECT_EQ(c.type(kW2).instances, 15);
  EXPECT_EQ(c.instances().highest, 15);
  for (int i = 1; i <= 15; ++i) EXPECT_EQ(c.rec(i).copy, i);

  ChainRig d;
  ASSERT_TRUE(d.started);
  for (int k = 0; k < 16; ++k) add_supporting_instance(d.session(), kW2, 0, kWagesLine.id);
  try {
    forms_list(d.session());
  } catch (const KeysExhausted&) {
  }
  EXPECT_THAT(d.row(18), HasSubstr("Form W-2"));
  EXPECT_THAT(d.row(19), HasSubstr("More on next page..."));
}

// A return to delete from: an empty W-2; Schedule C 1, empty, with a
// statement under it and another under that one; Schedule C 2 with its
// business name typed; a statement on Form 1040 with one under it. Entries:
// 1040, W-2, Schedule C 1 and 2, the statements in the order made.
struct DeleteDesk {
  DeleteDesk() {
    Session& s = c.session();
    w2 = add_supporting_instance(s, kW2, 0, kWagesLine.id);
    c1 = add_supporting_instance(s, schc::kFormType, 0, f1040::kBusinessIncome.id);
    const int st1 = add_supporting_instance(s, kStatement, c1, schc::kOtherExpense1.id);
    add_supporting_instance(s, kStatement, st1, fields::Statement::kAmount1.id);
    c2 = add_supporting_instance(s, schc::kFormType, 0, f1040::kBusinessIncome.id);
    EXPECT_EQ(s.store.make_instance_current(schc::kFormType, c2), 1);
    c.view(schc::kFormType).set_text(schc::kBusinessName, "BRAVO");
    const int st3 = add_supporting_instance(s, kStatement, 0, kStatementLine.id);
    add_supporting_instance(s, kStatement, st3, fields::Statement::kAmount1.id);
  }
  // Runs the list on the marks and the keys after Go; the status row when
  // the keys ran out before the list ended.
  std::string run(const std::string& marks, std::initializer_list<int> after) {
    type_marks(c, marks, key::F(2));
    c.terminal().keys(after);
    try {
      result = forms_list(c.session());
    } catch (const KeysExhausted&) {
      return c.row(24);
    }
    return "";
  }
  ChainRig c;
  int w2 = -1, c1 = -1, c2 = -1;
  int result = -3;
};

// A form with entries or forms attached asks before it goes; an empty one
// with nothing attached goes at once.
TEST(FormsListTest, DeletingAFormThatHoldsSomethingAsksFirst) {
  const struct {
    const char* marks;
    const char* question;
  } asks[] = {
      {"  D", "Delete Schedule C 1 and the 2 forms attached to it? (Y/N)"},
      {"   D", "Delete Schedule C 2? (Y/N)"},
      {"      D", "Delete Statement 3 and the form attached to it? (Y/N)"},
  };
  for (const auto& a : asks) {
    SCOPED_TRACE(a.marks);
    DeleteDesk d;
    ASSERT_TRUE(d.c.started);
    EXPECT_THAT(d.run(a.marks, {}), HasSubstr(a.question));
  }

  struct Case {
    const char* marks;
    std::initializer_list<int> answers;
    int w2s, schedules_c, statements;  // left
  };
  const Case cases[] = {
      {" D", {}, 0, 2, 4},  // no question
      {"  D", {'N', key::kEnter}, 1, 2, 4},
      {"  D", {key::F(10)}, 1, 2, 4},
      {"  D", {'Y', key::kEnter}, 1, 1, 2},
      {"   D", {'N', key::kEnter}, 1, 2, 4},
      {"   D", {key::F(9)}, 1, 1, 4},
      {" DDD", {'N', key::kEnter, key::F(9)}, 0, 1, 4},
      // A form marked under one that goes is taken with it, unasked.
      {"  D D", {key::F(9)}, 1, 1, 2},
      {"  D D", {'N', key::kEnter, key::F(9)}, 1, 2, 2},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.marks);
    DeleteDesk d;
    ASSERT_TRUE(d.c.started);
    EXPECT_EQ(d.run(k.marks, k.answers), "");
    EXPECT_EQ(d.result, -1);
    EXPECT_EQ(d.c.type(kW2).instances, k.w2s);
    EXPECT_EQ(d.c.type(schc::kFormType).instances, k.schedules_c);
    EXPECT_EQ(d.c.type(kStatement).instances, k.statements);
    EXPECT_EQ(d.c.instances().highest, k.w2s + k.schedules_c + k.statements);
    EXPECT_EQ(d.c.terminal().keys_left(), 0u);
  }
  {
    // Nothing is deleted while a question waits: the instance table stays
    // whole for whatever happens then (the terminal may go away).
    DeleteDesk d;
    ASSERT_TRUE(d.c.started);
    EXPECT_THAT(d.run("  DD", {key::F(9)}), HasSubstr("Delete Schedule C 2? (Y/N)"));
    for (int i = 0; i <= d.c.instances().highest; ++i) EXPECT_NE(d.c.rec(i).form_type, 0) << i;
    EXPECT_EQ(d.c.instances().highest, 7);
  }
  {
    // What was kept keeps its values.
    DeleteDesk d;
    ASSERT_TRUE(d.c.started);
    EXPECT_EQ(d.run("   D", {'N', key::kEnter}), "");
    ASSERT_EQ(d.c.session().store.make_instance_current(schc::kFormType, d.c2), 1);
    EXPECT_THAT(d.c.view(schc::kFormType).text(schc::kBusinessName), HasSubstr("BRAVO"));
  }
}

// A calculated line holds what the recalculation put there: alone it asks
// nothing, unless the user overrode it.
TEST(FormsListTest, ACalculatedLineCountsOnlyWhenOverridden) {
  namespace scha = fields::SchA;
  for (const bool overridden : {false, true}) {
    SCOPED_TRACE(overridden);
    ChainRig c;
    ASSERT_TRUE(c.started);
    const int a =
        add_supporting_instance(c.session(), scha::kFormType, 0, f1040::kItemizedDeductions.id);
    ASSERT_EQ(c.session().store.make_instance_current(scha::kFormType, a), 1);
    FormView v = c.view(scha::kFormType);
    v.set_amount(scha::kStateLocalIncomeTaxes, 120000);
    v.set_amount(scha::kMedicalAgi, 3000000);  // a line the cursor skips
    if (overridden) v.set_flag(scha::kStateLocalIncomeTaxes, 0x80);
    type_marks(c, " D", key::F(2));
    try {
      EXPECT_EQ(forms_list(c.session()), -1);
      EXPECT_FALSE(overridden);
      EXPECT_EQ(c.type(scha::kFormType).instances, 0);
    } catch (const KeysExhausted&) {
      EXPECT_TRUE(overridden);
      EXPECT_THAT(c.row(24), HasSubstr("Delete Schedule A? (Y/N)"));
    }
  }
}

TEST(FormsListTest, PrintListShowsTheReturnName) {
  SmallReturn r;
  ASSERT_TRUE(r.c.started);
  std::memcpy(r.c.session().ret.name, "SMITH   ", 9);
  std::array<char, kMaxInstances> marks{};
  r.c.session().dialog.set_allowed_letters("Yy_ ");
  r.c.terminal().keys({'Y', key::kEsc});
  EXPECT_EQ(list_screen(r.c.session(), 17, marks.data()), key::kEsc);
  EXPECT_EQ(marks[0], 'Y');
  EXPECT_EQ(marks[1], '_');
  EXPECT_TRUE(r.c.terminal().contains("SMITH"));
}

}  // namespace
}  // namespace orvika
