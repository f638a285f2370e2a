/*
 * Runs rule lines through the full compile call and checks the table in the header or the first
 * diagnostic. with_rules keeps the real catalogue but only one small form screen, so the field
 * numbers are known and other catalogue forms have no screen.
 */
#include "tools/formc/rules.h"

#include <gtest/gtest.h>

#include <string>

#include "tools/formc/compiler.h"

namespace orvika::formc {
namespace {

// The real catalogue and system screen, one form screen (type 4, 4868) and
// the rules given.
DataSources with_rules(const std::string& rules) {
  DataSources d;
  Diagnostics errors;
  EXPECT_TRUE(read_sources(std::string(ORVIKA_SOURCE_DIR) + "/data", &d, &errors));
  // Replaces all the real form screens. The fields are numbered from 0, so first is 0 and second
  // is 1.
  d.forms = {{"forms/04-t.txt",
              "form 4 Test\npage 1\nfield first $ 11 at 3 1\nfield second $ 11 at 4 1\n"}};
  d.rules = {"rules.txt", rules};
  return d;
}

TEST(FormcRules, TheRulesBecomeATableOfTheHeader) {
  Outputs out;
  Diagnostics errors;
  ASSERT_TRUE(compile(with_rules("# a comment\n\n4868 second \"Second: first, doubled.\"\r\n"),
                      &out, &errors))
      << errors[0].str();
  // {4, 1} is form type 4 and field 1. The match also shows that the comment and blank line add no
  // entry and that the "\r" is dropped.
  EXPECT_NE(out.header.find("std::array<LineRule, 1> kRules = {{\n"
                            "    {4, 1, \"Second: first, doubled.\"},\n}};"),
            std::string::npos);
}

TEST(FormcRules, RefusesAFaultAtItsLine) {
  // SCHA is in the catalogue, but its screen was replaced, hence "has no screen" and not "no
  // form".
  const struct {
    const char* rules;
    const char* error;
  } cases[] = {
      {"XYZ first \"A.\"\n", "rules.txt:1: no form XYZ in the catalogue"},
      {"# x\nSCHA total_itemized \"A.\"\n", "rules.txt:2: form SCHA has no screen"},
      {"4868 third \"A.\"\n", "rules.txt:1: form 4868 has no line third"},
      {"4868 first\n", "rules.txt:1: expected FORM FIELD \"sentence\""},
      {"4868 first \"A.\" more\n", "rules.txt:1: expected FORM FIELD \"sentence\""},
      {"4868 first A.\"\n", "rules.txt:1: expected FORM FIELD \"sentence\""},
      {"4868 first \"\"\n",
       "rules.txt:1: the sentence is empty, has a quote or is longer than 140 characters"},
      {"4868 first \"A.\"\n4868 first \"B.\"\n", "rules.txt:2: 4868 first has a rule already"},
  };
  for (const auto& c : cases) {
    Outputs out;
    Diagnostics errors;
    EXPECT_FALSE(compile(with_rules(c.rules), &out, &errors)) << c.rules;
    ASSERT_FALSE(errors.empty()) << c.rules;
    EXPECT_EQ(errors[0].str(), c.error) << c.rules;
  }
  // 141 characters is one more than kMaxRuleLength allows.
  Outputs out;
  Diagnostics errors;
  EXPECT_FALSE(
      compile(with_rules("4868 first \"" + std::string(141, 'x') + "\"\n"), &out, &errors));
}

}  // namespace
}  // namespace orvika::formc
