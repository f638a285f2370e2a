// Whole-program test of F3 Why: the program's own explanation of a line
// of a return typed key by key, as the terminal shows it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/test_rig.h"
#include "form_fields.h"
#include "screen/navigation.h"

namespace orvika {
namespace {

namespace f1040 = fields::F1040;
using ::testing::HasSubstr;

// The keys from the top of Form 1040's page `from` to line f.
std::vector<int> to_line(TestRig& rig, AnyField f, int from) {
  Forms& forms = rig.program->forms();
  const int t = f1040::kFormType;
  std::vector<int> out{key::kHome};
  if (!forms.load_screen(t)) return out;
  forms.select_form_type(t);
  const int page = page_of_field(forms, t, f.id);
  const int pages = forms.type(t).pages;
  out.insert(out.end(), static_cast<size_t>((page - from + pages) % pages), key::kPgDn);
  for (int at = first_input_field(forms, t, page), n = 0; at != f.id && n < kMaxFields; ++n) {
    at = next_input_field(forms, t, page, at);
    out.push_back(key::kTab);
  }
  return out;
}

TEST(WhyTest, F3OnTaxableIncomeNamesLines35And36) {
  TestRig rig;
  ASSERT_TRUE(rig.program->start_up());
  rig.terminal.keys({'1', key::kEnter});
  Forms& forms = rig.program->forms();
  for (int k : to_line(rig, f1040::kOtherWages, 1)) rig.terminal.keys({k});
  rig.terminal.type("30000");
  rig.terminal.keys({key::kTab});
  const int on = page_of_field(forms, f1040::kFormType, f1040::kOtherWages.id);
  for (int k : to_line(rig, f1040::kTaxableIncome, on)) rig.terminal.keys({k});
  rig.terminal.keys({key::F(3)});
  try {
    rig.program->main_menu(' ');
  } catch (const KeysExhausted&) {
  }
  EXPECT_THAT(rig.row(3), HasSubstr("Why this amount"));
  EXPECT_THAT(rig.row(5), HasSubstr("37"));
  EXPECT_THAT(rig.row(7), HasSubstr("Calculated"));
  std::vector<std::string> numbers;
  for (int r = 12; r <= 21; ++r) numbers.push_back(rig.row(r).substr(16, 2));
  EXPECT_THAT(numbers, ::testing::IsSupersetOf({"35", "36"}));
  // The return is as it was: line 7's typed amount is still there.
  EXPECT_EQ(forms.values().view(f1040::kFormType).amount(f1040::kOtherWages), 3000000);
}

}  // namespace
}  // namespace orvika
