// The form-type names of form_type.h against the built catalogue: each names
// the catalogue line it stands for, and only types without a screen of their
// own are named there.
#include "forms/form_type.h"

#include <gtest/gtest.h>

#include "form_fields.h"
#include "forms/test_forms_world.h"

namespace orvika {
namespace {

class FormTypeNames : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(forms().load_catalogue(), CatalogueStatus::kOk); }
  Forms& forms() { return world.forms(); }
  FormsWorld world;
};

TEST_F(FormTypeNames, NameTheirCatalogueLines) {
  namespace t = form_types;
  const struct {
    int type;
    const char* name;
  } cases[] = {
      {kMainForm, "1040"},     {t::kShortTermSales, "SDS"}, {t::kF6252, "6252"},
      {t::kF2119, "2119"},     {t::kF2210, "2210"},         {t::kF3800, "3800"},
      {t::kF3903, "3903"},     {t::kF4136, "4136"},         {t::kF4137, "4137"},
      {t::kF4255, "4255"},     {t::kF4684, "4684"},         {t::kF5329, "5329"},
      {t::kF6251, "6251"},     {t::kF4562, "4562"},         {t::kF8283, "8283"},
      {t::kF8582, "8582"},     {t::kF8606, "8606"},         {t::kF1040Es, "ES"},
      {t::kF1040A, "1040A"},   {t::kF1040ASch1, "A1"},      {t::kF1040ASch2, "A2"},
      {t::kF1040ASch3, "A3"},  {t::kSpousalIra, "IRA2"},    {t::kF8582Wks1, "PAL1"},
      {t::kF8582Wks2, "PAL2"}, {t::kF8582Wks3, "PAL3"},
  };
  for (const auto& c : cases) {
    ASSERT_GT(c.type, 0);
    ASSERT_LT(c.type, kFormTypes);
    EXPECT_EQ(forms().type(c.type).name, c.name) << "type " << c.type;
  }
}

// A type that gets a screen source gets a generated name; its number here
// would then be a second definition.
TEST_F(FormTypeNames, OnlyTypesWithoutTheirOwnScreen) {
  namespace t = form_types;
  for (int type : {t::kF6252,      t::kF2119,     t::kF2210,      t::kF3800,      t::kF3903,
                   t::kF4136,      t::kF4137,     t::kF4255,      t::kF4684,      t::kF5329,
                   t::kF6251,      t::kF4562,     t::kF8283,      t::kF8582,      t::kF8606,
                   t::kF1040Es,    t::kF1040A,    t::kF1040ASch1, t::kF1040ASch2, t::kF1040ASch3,
                   t::kSpousalIra, t::kF8582Wks1, t::kF8582Wks2,  t::kF8582Wks3}) {
    EXPECT_EQ(forms().type(type).screen_offset, 0u) << "type " << type;
  }
  // The short-term sheet is shown on the long-term sheet's screen.
  EXPECT_EQ(forms().type(t::kShortTermSales).screen_offset,
            forms().type(fields::SalesSheet::kFormType).screen_offset);
}

}  // namespace
}  // namespace orvika
