/*
 * Runs the help compiler through the whole of formc's compile step, first with faulty help sources
 * and then with a good one. Both tests build their sources with with_help, which reads the
 * repository's real data directory and then swaps in one form screen and the help files under
 * test. The faulty cases go through first_error, which reduces a compile to one string, so the
 * wording, file name and line number of a message are checked together. The good case feeds the
 * compiled bytes to LineHelp, the program's own reader, and compares the texts field by field.
 */
#include "tools/formc/help.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "forms/line_help.h"
#include "tools/formc/compiler.h"

namespace orvika::formc {
namespace {

// The order of the fields matters: first is number 0 and second is number 1, the numbers that the
// read-back test passes to LineHelp::text.
constexpr const char* kScreen =
    "form 4 Test\npage 1\nfield first A 3 at 3 1\nfield second A 3 at 4 1\n";
constexpr const char* kAbout = "about\n| What the test form is for.\nend\n";

// The real catalogue and system screen, one form screen and the help files.
DataSources with_help(std::vector<HelpFile> helps, const std::string& screen = kScreen,
                      const std::string& screen_name = "forms/04-t.txt") {
  DataSources d;
  Diagnostics errors;
  // EXPECT and not ASSERT, because gtest's ASSERT macros return without a value and so cannot
  // stand in a function that returns one.
  EXPECT_TRUE(read_sources(std::string(ORVIKA_SOURCE_DIR) + "/data", &d, &errors));
  // Replacing the real forms leaves one screen that needs a help file, so a case need not supply
  // help for the others.
  d.forms = {{screen_name, screen}};
  d.with_help = true;
  d.helps = std::move(helps);
  return d;
}

std::string first_error(const DataSources& d) {
  Outputs out;
  Diagnostics errors;
  // A faulty source that compiles gives this text, which matches no expected message, so the case
  // fails instead of passing unseen.
  if (compile(d, &out, &errors)) return "(compiled)";
  return errors.empty() ? "(no message)" : errors[0].str();
}

TEST(FormcHelp, RefusesFaultyHelpSources) {
  // The real main form, with a text for every field but its last.
  DataSources real;
  Diagnostics read_errors;
  ASSERT_TRUE(read_sources(std::string(ORVIKA_SOURCE_DIR) + "/data", &real, &read_errors));
  const std::string main_screen = real.forms[0].content;
  ScreenSrc main;
  ASSERT_TRUE(parse_screen("forms/01-f1040.txt", main_screen, &main, &read_errors));
  const auto main_fields = main.all_fields();
  std::string all_but_last = std::string(kAbout) + "help";
  // One help block names the fields up to the last but one, which leaves the last as the sole
  // field without a text.
  for (size_t i = 0; i + 1 < main_fields.size(); ++i) all_but_last += " " + main_fields[i]->name;
  all_but_last += "\n| x\nend\n";
  const FieldSrc& last = *main_fields.back();
  struct Case {
    const char* name;
    std::vector<HelpFile> helps;
    std::string error;
    std::string screen = kScreen, screen_name = "forms/04-t.txt";
  } cases[] = {
      {"a form without a help file",
       {},
       "forms/04-t.txt:1: the form has no help file "
       "forms/04-t.help (its 'about' paragraph)"},
      {"no about",
       {{"forms/04-t.help", "help first\n| x\nend\n"}},
       "forms/04-t.help:0: no 'about' paragraph for the form"},
      {"two abouts",
       {{"forms/04-t.help", std::string(kAbout) + kAbout}},
       "forms/04-t.help:4: a second 'about' (the first is on line 1)"},
      {"an unknown field",
       {{"forms/04-t.help", std::string(kAbout) + "help first thrid\n| x\nend\n"}},
       "forms/04-t.help:4: no field 'thrid' on forms/04-t.txt"},
      {"a field named twice",
       {{"forms/04-t.help",
         std::string(kAbout) + "help first\n| x\nend\nhelp second first\n| y\nend\n"}},
       "forms/04-t.help:7: field 'first' already has a text (line 4)"},
      {"an empty text",
       {{"forms/04-t.help", "# only a comment\nabout\n|\nend\n"}},
       "forms/04-t.help:2: the text is empty"},
      {"a text too long",
       {{"forms/04-t.help",
         "about\n| " + std::string(300, 'x') + "\n| " + std::string(200, 'y') + "\nend\n"}},
       "forms/04-t.help:1: the text has 501 characters; a help text holds at most 420"},
      {"a text without end",
       {{"forms/04-t.help", "about\n| x\n"}},
       "forms/04-t.help:1: this text has no 'end'"},
      {"a text line outside a block",
       {{"forms/04-t.help", "| x\n"}},
       "forms/04-t.help:1: a text line outside 'about' or 'help'"},
      {"an unknown word",
       {{"forms/04-t.help", "abuot\n"}},
       "forms/04-t.help:1: expected 'about' or 'help FIELD ...', not 'abuot'"},
      {"help without a field",
       {{"forms/04-t.help", "help\n| x\nend\n"}},
       "forms/04-t.help:1: 'help' names one field or more"},
      {"a character past ASCII",
       {{"forms/04-t.help", "about\n| caf\xc3\xa9\nend\n"}},
       "forms/04-t.help:2: a help text holds only printable ASCII characters"},
      {"a help file without a screen",
       {{"forms/04-t.help", kAbout}, {"forms/05-x.help", kAbout}},
       "forms/05-x.help:0: no screen source forms/05-x.txt beside it"},
      {"a main form line without text",
       {{"forms/01-f1040.help", all_but_last}},
       "forms/01-f1040.help:0: field '" + last.name +
           "' (forms/01-f1040.txt:" + std::to_string(last.line) + ") has no help text",
       main_screen,
       "forms/01-f1040.txt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(first_error(with_help(c.helps, c.screen, c.screen_name)), c.error);
  }
}

// What formc writes is what the program reads: each field its own text, and
// the form's paragraph for a field without one.
TEST(FormcHelp, CompiledTextsReadBackByField) {
  Outputs out;
  Diagnostics errors;
  ASSERT_TRUE(compile(with_help({{"forms/04-t.help",
                                  std::string(kAbout) + "# the second line\nhelp second\n"
                                                        "| Enter the\n|   second   line.\nend\n"}}),
                      &out, &errors));
  LineHelp help;
  std::string error;
  ASSERT_TRUE(help.parse(out.help, &error)) << error;
  // The line break and the runs of blanks in the source come back as single blanks.
  EXPECT_EQ(help.text(4, 1), "Enter the second line.");
  EXPECT_EQ(help.text(4, 0), "What the test form is for.");
  // The sources hold no form 5, and asking for it gives an empty text.
  EXPECT_EQ(help.text(5, 0), "");
}

}  // namespace
}  // namespace orvika::formc
