// The screens of the wage statements, the dependents statement, the IRA
// worksheet, the statement form and the explained-only forms, as the
// program loads them: field numbers, kinds, widths, labels, supporting
// forms, value places and the "C" marks of calculated lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/test_rig.h"
#include "form_fields.h"
#include "platform/fake_terminal.h"
#include "screen/painter.h"
#include "screen/video.h"

namespace orvika {
namespace {

namespace f = fields;

constexpr int kNoOffset = -1;

struct Line {
  AnyField field;
  char kind;  // kind letter
  int width;
  int offset = kNoOffset;       // in the form's own values; kNoOffset: not checked
  const char* label = nullptr;  // nullptr: no supporting form and no label
  int supp = 0;
};

class WageScreens : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(forms().load_catalogue(), CatalogueStatus::kOk);
    ASSERT_TRUE(forms().reserve_far_memory());
  }
  Forms& forms() { return rig.program->forms(); }

  // Loads t and checks the field count, the data size and each listed line.
  void check(int t, int field_count, int data_size, const std::vector<Line>& lines) {
    ASSERT_EQ(forms().load_screen(t), 1) << "type " << t;
    EXPECT_EQ(forms().type(t).last_field + 1, field_count) << "type " << t;
    EXPECT_EQ(forms().type(t).data_size, data_size) << "type " << t;
    const uint8_t* values = forms().values().own(forms().current_type()).data();
    for (const Line& l : lines) {
      SCOPED_TRACE("type " + std::to_string(t) + " field " + std::to_string(l.field.id));
      const FieldRec& rec = forms().field(l.field.id);
      EXPECT_EQ("ABYIN$%Z@X"[kind_of(rec.kind)], l.kind);
      EXPECT_EQ(rec.width, l.width);
      if (l.offset != kNoOffset) {
        ASSERT_NE(rec.value, nullptr);
        EXPECT_EQ(rec.value - values, l.offset);
      }
      if (l.label) {
        EXPECT_EQ(rec.supp, l.supp);
        EXPECT_STREQ(forms().field_label(l.field.id), l.label);
      }
    }
  }

  // What the painted page shows three columns left of field fld.
  char marker(int t, int fld) {
    FakeTerminal term;
    Video video(term);
    Options options;
    Painter painter(video, forms(), options);
    const FormType& ft = forms().type(t);
    int page = 1;
    while (page < ft.pages && fld >= ft.field_page[page + 1]) ++page;
    painter.paint_page(t, page, true);
    const FieldRec& rec = forms().field(fld);
    return static_cast<char>(video.read_char(rec.row, rec.col - 3));
  }

  TestRig rig;
};

TEST_F(WageScreens, FormW2) {
  namespace w = f::W2;
  check(w::kFormType, 34, 314,
        {
            {w::kOwner, 'B', 1, kNoOffset, "EE"},
            {w::kEmployerName, 'A', 25, 0},  // the copy description
            {w::kWages, '$', 12},
            {w::kFederalWithheld, '$', 12},
            {w::kAdvanceEic, '$', 12},
            {w::kDependentCare, '$', 12},
            {w::kSsWages, '$', 12},
            {w::kSsTips, '$', 12},
            {w::kSsTax, '$', 12},
            {w::kFringeBenefits, '$', 12},
            {w::kState1Code, 'A', 2, kNoOffset, "ST"},
            {w::kState1Tax, '$', 12},
            {w::kState2Code, 'A', 2, kNoOffset, "ST"},
            {w::kState2Wages, '$', 12},
            {w::kState2Tax, '$', 12},
            {w::kLocality1, 'A', 9},
            {w::kLocal1Tax, '$', 12},
            {w::kLocality2, 'A', 9},
            {w::kLocal2Wages, '$', 12},
            {w::kLocal2Tax, '$', 12},
            {w::kAddedToWages, '$', 12},
        });
  const int numbered[] = {w::kOwner.id,           w::kEmployerName.id, w::kWages.id,
                          w::kFederalWithheld.id, w::kAdvanceEic.id,   w::kDependentCare.id,
                          w::kSsWages.id,         w::kSsTips.id,       w::kSsTax.id,
                          w::kFringeBenefits.id,  w::kState1Code.id,   w::kState1Tax.id,
                          w::kState2Code.id,      w::kState2Wages.id,  w::kState2Tax.id,
                          w::kLocality1.id,       w::kLocal1Tax.id,    w::kLocality2.id,
                          w::kLocal2Wages.id,     w::kLocal2Tax.id,    w::kAddedToWages.id};
  const int want[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12, 13, 14, 15, 16, 18, 19, 20, 21, 31};
  for (size_t i = 0; i < std::size(want); ++i) EXPECT_EQ(numbered[i], want[i]) << i;
}

TEST_F(WageScreens, FormW2PKeepsItsFixedPlaces) {
  namespace p = f::W2P;
  EXPECT_EQ(p::kOwner.id, 0);
  EXPECT_EQ(p::kPayerName.id, 1);
  EXPECT_EQ(p::kStateTax.id, 7);
  EXPECT_EQ(p::kGross.id, 8);
  EXPECT_EQ(p::kTaxable.id, 9);
  EXPECT_EQ(p::kFederalWithheld.id, 10);
  EXPECT_EQ(p::kDisability.id, 12);
  check(p::kFormType, 13, 138,
        {
            {0, 'B', 1, 117, "EE"},
            {1, 'A', 25, 0},
            {2, 'A', 30, 26},
            {3, 'A', 30, 57},
            {4, 'A', 11, 88},
            {5, 'A', 11, 100},
            {6, 'A', 2, 118, "ST"},
            {7, '$', 12, 134},
            {8, '$', 12, 122},
            {9, '$', 12, 126},
            {10, '$', 12, 130},
            {11, 'A', 4, 112},
            {12, 'Y', 1, 121},
        });
}

TEST_F(WageScreens, FormW2G) {
  namespace g = f::W2G;
  EXPECT_EQ(g::kOwner.id, 0);
  EXPECT_EQ(g::kPayerName.id, 1);
  EXPECT_EQ(g::kGrossWinnings.id, 5);
  EXPECT_EQ(g::kFederalWithheld.id, 6);
  EXPECT_EQ(g::kDateWon.id, 8);
  EXPECT_EQ(g::kState.id, 16);
  EXPECT_EQ(g::kStateTax.id, 18);
  check(g::kFormType, 19, 254,
        {
            {g::kOwner, 'B', 1, 0, "EE"},
            {g::kPayerName, 'A', 25, 1},  // the copy description
            {g::kGrossWinnings, '$', 12},
            {g::kFederalWithheld, '$', 12},
            {g::kDateWon, 'A', 8, kNoOffset, "MDY"},
            {g::kState, 'A', 2},
            {g::kStateTax, '$', 12},
        });
}

TEST_F(WageScreens, DependentsStatementRows) {
  namespace d = f::Dependents;
  std::vector<Line> lines;
  for (int r = 0; r < 15; ++r) {
    const int first = 6 * r;
    lines.push_back({first, 'B', 1, kNoOffset, "T"});
    lines.push_back({first + 1, 'A', 20});
    lines.push_back({first + 2, 'B', 1, kNoOffset, "X"});
    lines.push_back({first + 3, 'A', 11});
    lines.push_back({first + 4, 'A', 11});
    lines.push_back({first + 5, 'A', 2});
  }
  check(d::kFormType, 90, 760, lines);
  EXPECT_EQ(d::kDep1Code.id, 0);
  EXPECT_EQ(d::kDep1Months.id, 5);
  EXPECT_EQ(d::kDep15Code.id, 84);
  EXPECT_EQ(d::kDep15Months.id, 89);
  // One row per screen row, all on one page.
  EXPECT_EQ(forms().type(d::kFormType).pages, 1);
  for (int r = 0; r < 15; ++r) {
    for (int c = 1; c < 6; ++c) EXPECT_EQ(forms().field(6 * r + c).row, forms().field(6 * r).row);
  }
}

TEST_F(WageScreens, IraWorksheet) {
  namespace i = f::IraWorksheet;
  std::vector<Line> lines = {{0, 'Y', 1}, {1, 'Y', 1}};
  for (int n = 2; n < 26; ++n) lines.push_back({n, '$', 12});
  check(i::kFormType, 26, 98, lines);
  EXPECT_EQ(i::kCovered.id, 0);
  EXPECT_EQ(i::kSpouseHasComp.id, 1);
  EXPECT_EQ(i::kPhaseoutLimit.id, 7);
  EXPECT_EQ(i::kYourDeduction.id, 10);
  EXPECT_EQ(i::kYourNondeduct.id, 11);
  EXPECT_EQ(i::kSpouseDeduct.id, 14);
  EXPECT_EQ(i::kSpousalRoom.id, 18);
  EXPECT_EQ(i::kSpousalDeduct.id, 24);
  EXPECT_EQ(i::kSpousalNonded.id, 25);

  // Entered lines: the answers and the three contribution lines. Every
  // other line is calculated and shows "C"; the computation fills some of
  // them unless overridden, so those stay open to the cursor.
  const int entered[] = {0, 1, 9, 13, 19};
  const int overridable[] = {8, 10, 12, 14, 24};
  for (int n = 0; n < 26; ++n) {
    SCOPED_TRACE("field " + std::to_string(n));
    const bool is_entered =
        std::find(std::begin(entered), std::end(entered), n) != std::end(entered);
    const bool open = is_entered || std::find(std::begin(overridable), std::end(overridable), n) !=
                                        std::end(overridable);
    EXPECT_EQ(marker(i::kFormType, n), is_entered ? ' ' : 'C');
    EXPECT_EQ((forms().field(n).kind & kKindProtected) != 0, !open);
  }
}

// The forms this version only explains: a page of text and no field, so
// nothing can be typed into them and they bind nothing.
TEST_F(WageScreens, ExplainedFormsHaveNoFields) {
  const int explained[] = {f::F4868::kFormType, f::F2106::kFormType, f::F2441::kFormType,
                           f::Wks::kFormType,   f::F4835::kFormType, f::F8615::kFormType};
  const int want[] = {4, 15, 18, 24, 27, 34};
  for (size_t k = 0; k < std::size(want); ++k) {
    const int t = explained[k];
    SCOPED_TRACE("type " + std::to_string(t));
    EXPECT_EQ(t, want[k]);
    ASSERT_EQ(forms().load_screen(t), 1);
    EXPECT_EQ(forms().type(t).last_field, -1);
    EXPECT_EQ(forms().type(t).data_size, 0);
    EXPECT_GE(forms().type(t).last_text, 2);
  }
  EXPECT_EQ(f::F2441::kFieldCount, 0);
}

TEST_F(WageScreens, StatementForm) {
  constexpr int kStatement = f::Statement::kFormType;
  ASSERT_NE(forms().type(kStatement).screen_offset, 0u) << "no statement screen";
  std::vector<std::string> labels(46);
  std::vector<Line> lines = {{0, 'A', 40, 0}, {1, '$', 12, 82}, {2, 'A', 40, 41}};
  for (int g = 0; g < 3; ++g) {
    for (int k = 0; k < 15; ++k) {
      const int n = 15 * g + k + 1;  // line number on the statement
      labels[n] = std::to_string(n);
      lines.push_back({33 * g + 3 + 2 * k, 'A', 30});
      lines.push_back({33 * g + 4 + 2 * k, '$', 12, 86 + 4 * (n - 1), labels[n].c_str(), 41});
    }
  }
  check(kStatement, 99, 1662, lines);
  const FormType& st = forms().type(kStatement);
  EXPECT_EQ(st.pages, 3);
  // Pages 2 and 3 start with the heading, total and description of page 1.
  for (int first : {33, 66}) {
    for (int k = 0; k < 3; ++k) {
      EXPECT_EQ(forms().field(first + k).value, forms().field(k).value) << first + k;
      EXPECT_EQ(forms().field(first + k).kind & 0x0f, forms().field(k).kind & 0x0f);
    }
  }
  EXPECT_EQ(st.field_page[2], 33);
  EXPECT_EQ(st.field_page[3], 66);
  // The heading and the total are never typed; the description is.
  EXPECT_NE(forms().field(0).kind & kKindProtected, 0);
  EXPECT_NE(forms().field(1).kind & kKindProtected, 0);
  EXPECT_EQ(forms().field(2).kind & kKindProtected, 0);
  EXPECT_EQ(marker(kStatement, 1), 'C');
  // Each description stands on its amount's row and stops before the cell
  // that shows "*" for a nested statement.
  for (int g = 0; g < 3; ++g) {
    for (int k = 0; k < 15; ++k) {
      const FieldRec& d = forms().field(33 * g + 3 + 2 * k);
      const FieldRec& a = forms().field(33 * g + 4 + 2 * k);
      EXPECT_EQ(d.row, a.row);
      EXPECT_LT(d.col + d.width, a.col - 3);
    }
  }
}

}  // namespace
}  // namespace orvika
