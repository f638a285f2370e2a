// Whole-program tests of F1's line help: the built HELP.S90 beside the
// program, or a damaged one, and the help screen as the terminal shows it.
#include "forms/line_help.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "app/test_rig.h"
#include "form_fields.h"
#include "screen/navigation.h"
#include "screen/ui.h"

namespace orvika {
namespace {

namespace f1040 = fields::F1040;

// The texts as compiled, read back through the program's reader.
LineHelp built_help() {
  LineHelp help;
  std::ifstream in(std::string(ORVIKA_BUILD_DIR) + "/HELP.S90", std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  std::string error;
  EXPECT_TRUE(help.parse(bytes, &error)) << error;
  return help;
}

// Keys from the start of Form 1040 to line f, then F1.
std::vector<int> help_on(TestRig& rig, AnyField f) {
  Forms& forms = rig.program->forms();
  const int t = f1040::kFormType;
  std::vector<int> out;
  if (!forms.load_screen(t)) return out;
  forms.select_form_type(t);
  const int page = page_of_field(forms, t, f.id);
  out.insert(out.end(), static_cast<size_t>(page - 1), key::kPgDn);
  for (int at = first_input_field(forms, t, page), n = 0; at != f.id && n < kMaxFields; ++n) {
    at = next_input_field(forms, t, page, at);
    out.push_back(key::kTab);
  }
  out.push_back(key::F(1));
  return out;
}

// Rows 14 to 20 of the screen.
std::vector<std::string> help_rows(const TestRig& rig) {
  std::vector<std::string> rows;
  for (int r = 14; r <= 20; ++r) rows.push_back(rig.row(r));
  return rows;
}

// The rows the help screen gives text, padded as the terminal shows them.
std::vector<std::string> expected_rows(const TestRig& rig, std::string_view text) {
  std::vector<std::string> rows;
  const std::vector<std::string> wrapped = Ui::wrapped_rows(7, 2, text);
  for (size_t i = 0; i < 7; ++i) {
    std::string row = " " + (i < wrapped.size() ? wrapped[i] : std::string());
    row.resize(rig.row(14).size(), ' ');
    rows.push_back(row);
  }
  return rows;
}

// Starts a new return, goes to Form 1040's line f, presses F1 and then the
// keys of after; stops where they run out.
void run_keys(TestRig& rig, AnyField f, const std::vector<int>& after = {}) {
  ASSERT_TRUE(rig.program->start_up());
  rig.terminal.keys({'1', key::kEnter});
  for (int k : help_on(rig, f)) rig.terminal.keys({k});
  for (int k : after) rig.terminal.keys({k});
  try {
    rig.program->main_menu(' ');
  } catch (const KeysExhausted&) {
  }
}

TEST(LineHelpTest, F1OnAForm1040LineShowsItsCompiledText) {
  const LineHelp help = built_help();
  const AnyField lines[] = {f1040::kFirstName, f1040::kSsn, f1040::kTaxpayerWages,
                            f1040::kItemizedDeductions, f1040::kAppliedTo1991};
  for (AnyField f : lines) {
    SCOPED_TRACE(f.id);
    TestRig rig;
    run_keys(rig, f);
    const std::string_view text = help.text(f1040::kFormType, f.id);
    ASSERT_FALSE(text.empty());
    EXPECT_NE(rig.row(1).find("Function Key Help"), std::string::npos) << rig.row(1);
    EXPECT_NE(rig.row(3).find("F1"), std::string::npos) << rig.row(3);
    EXPECT_EQ(help_rows(rig), expected_rows(rig, text));
    EXPECT_NE(rig.row(21).find("Esc and a digit"), std::string::npos) << rig.row(21);
  }
}

TEST(LineHelpTest, F1OnScheduleAShowsTheFormsParagraph) {
  const LineHelp help = built_help();
  TestRig rig;
  // Esc leaves Form 1040's help; F6 opens Schedule A.
  run_keys(rig, f1040::kItemizedDeductions, {key::kEsc, key::F(6), key::F(1)});
  ASSERT_TRUE(rig.terminal.contains("Function Key Help"));
  const std::string_view about = help.text(fields::SchA::kFormType, kAboutField);
  ASSERT_FALSE(about.empty());
  EXPECT_EQ(help_rows(rig), expected_rows(rig, about));
}

// Everywhere but on a form line the help screen is the key help alone, the
// same with the line help beside the program as without it.
TEST(LineHelpTest, TheMainMenusHelpIsUnchanged) {
  auto menu_help = [](bool with_help) {
    TestRig rig;
    if (!with_help) std::filesystem::remove(rig.host_path("HELP.S90"));
    EXPECT_TRUE(rig.program->start_up());
    rig.terminal.keys({key::F(1)});
    try {
      rig.program->main_menu(' ');
    } catch (const KeysExhausted&) {
    }
    std::vector<std::string> rows;
    for (int r = 1; r <= 25; ++r) rows.push_back(rig.row(r));
    return rows;
  };
  const std::vector<std::string> with = menu_help(true);
  EXPECT_NE(with[0].find("Function Key Help"), std::string::npos);
  EXPECT_EQ(with, menu_help(false));
}

// A missing or damaged HELP.S90 leaves F1 the key help; a damaged one is told
// of by its name, and the program runs on.
TEST(LineHelpTest, WithoutASoundHelpFileF1ShowsTheKeysAlone) {
  struct Case {
    const char* name;
    bool present;
    std::string bytes;
    std::string message;
  } cases[] = {
      {"missing", false, "", ""},
      {"not a help file", true, "MZ\x90garbage", "HELP.S90 damaged: not a help file"},
      {"cut short", true, std::string("OHL1\x01\x00\x00\x20\x00", 9) + "Enter",
       "HELP.S90 damaged: a text cut short"},
  };
  // The help screen, then the editor again after Esc.
  for (bool back_in_editor : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (back_in_editor ? ", after Esc" : ""));
      TestRig rig;
      if (c.present)
        write_host_file(rig.host_path("HELP.S90"), c.bytes);
      else
        std::filesystem::remove(rig.host_path("HELP.S90"));
      run_keys(rig, f1040::kFirstName,
               back_in_editor ? std::vector<int>{key::kEsc} : std::vector<int>{});
      if (!back_in_editor) {
        EXPECT_NE(rig.row(14).find("Tab"), std::string::npos) << rig.row(14);
        continue;
      }
      EXPECT_FALSE(rig.terminal.contains("Function Key Help"));
      if (c.message.empty())
        EXPECT_FALSE(rig.terminal.contains("HELP.S90")) << rig.row(24);
      else
        EXPECT_TRUE(rig.terminal.contains(c.message)) << rig.row(24);
    }
  }
}

}  // namespace
}  // namespace orvika
