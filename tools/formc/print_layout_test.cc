/*
 * Tests the printer-layout compiler from outside: layout text goes through the full compile call,
 * and either its first diagnostic or the exact bytes of the resulting .P90 files are compared. The
 * small cases read the real data sources and then put one layout in place of all the real ones, so
 * the catalogue and field names are real while each fault stands alone. Two tests also compile the
 * real layouts unchanged, and the last of them reads the bytes back column by column.
 * ORVIKA_SOURCE_DIR must lead to the data, and that last test also needs the finished files in
 * ORVIKA_BUILD_DIR.
 */
#include "tools/formc/print_layout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "form_fields.h"
#include "tools/formc/compiler.h"

namespace orvika::formc {
namespace {

// Both reads fill the same DataSources. EXPECT is used because gtest's ASSERT macros return
// without a value and so cannot stand in a function that returns one; a failed read marks the test
// as failed but still hands back what was read.
DataSources real_sources() {
  DataSources d;
  Diagnostics errors;
  EXPECT_TRUE(read_sources(std::string(ORVIKA_SOURCE_DIR) + "/data", &d, &errors));
  EXPECT_TRUE(read_layouts(std::string(ORVIKA_SOURCE_DIR) + "/data", &d, &errors));
  for (const auto& e : errors) ADD_FAILURE() << e.str();
  return d;
}

// Compiles the real form data with only the given layout.
bool compile_layout(const std::string& text, Outputs* out, std::string* first_error,
                    const std::string& file = "print/1040.txt") {
  // The file name given with the text matters: it begins each diagnostic and is checked against
  // the layout's name.
  DataSources d = real_sources();
  d.layouts = {{file, text}};
  Diagnostics errors;
  const bool ok = compile(d, out, &errors);
  // Written only when there is a diagnostic, so whatever the caller put in first_error survives a
  // clean compile.
  if (!errors.empty()) *first_error = errors[0].str();
  return ok;
}

// The preset "(compiled)" is what comes back when the layout is accepted, so a case that should be
// refused shows up as a plain mismatch.
std::string error_of(const std::string& text, const std::string& file = "print/1040.txt") {
  Outputs out;
  std::string e = "(compiled)";
  compile_layout(text, &out, &e, file);
  return e;
}

TEST(FormcPrintLayout, RefusesFaultySources) {
  const std::string head = "layout 1040\nsection 1\n";
  struct Case {
    std::string text, error;
  } cases[] = {
      {head + "field totl_tax\n", "print/1040.txt:3: Form 1040 has no field 'totl_tax'"},
      {head + "text\n|Tax {totl_tax}\nend\n",
       "print/1040.txt:4: Form 1040 has no field 'totl_tax'"},
      {head + "check box_6a\n", "print/1040.txt:3: 'check' takes 2 operands"},
      {head + "tab 81\n", "print/1040.txt:3: tab to column 81 is beyond the line's 80 columns"},
      {"layout 1040\nsection 3\ntab 81\ntab 200\n",
       "print/1040.txt:4: tab column must be 1 to 199"},
      {head + "tab 0\n", "print/1040.txt:3: tab column must be 1 to 199"},
      {head + "repeat - 0\n",
       "print/1040.txt:3: repeat count must be 1 to 256 (its operand byte holds the count less "
       "one)"},
      {head + "text\n|<257*->\nend\n",
       "print/1040.txt:4: repeat count must be 1 to 256 (its operand byte holds the count less "
       "one)"},
      {head + "send 256\n", "print/1040.txt:3: a byte operand is 0 to 255"},
      {head + "send 230\n",
       "print/1040.txt:3: send passes the codes 222, 224 and 245 to 255 to the printer"},
      {head + "page 0\n", "print/1040.txt:3: page number must be 1 to 9"},
      {head + "tabstop C 100\n", "print/1040.txt:3: a tab stop's column must be 1 to 99"},
      {head + "value NAMES\n", "print/1040.txt:3: no named value 'NAMES'"},
      {head + "text\n|{=name}\nend\n", "print/1040.txt:4: no named value 'name'"},
      {head + "value TABC\n", "print/1040.txt:3: TABC sets a tab stop: write 'tabstop C COLUMN'"},
      {head + "page 1\nline\n", "print/1040.txt:3: page 1 has no 'page end'"},
      {head + "page 1\npage 2\npage end\n", "print/1040.txt:3: page 1 has no 'page end'"},
      {head + "page 1\nsection 2\n", "print/1040.txt:3: page 1 has no 'page end'"},
      {head + "page end\n", "print/1040.txt:3: 'page end' without a page"},
      {head + "text\n|" + std::string(81, 'x') + "\nend\n",
       "print/1040.txt:4: text reaches column 81; modes 1 and 2 print 80 columns"},
      {"layout 1040\nsection 2\ntab 70\nfield total_tax\n",
       "print/1040.txt:4: the value of total_tax reaches column 81; modes 1 and 2 print 80 "
       "columns"},
      {head + "text\n|x{=NAME}" + std::string(46, ' ') + "{=NAME}\nend\n",
       "print/1040.txt:4: the value NAME reaches column 106; modes 1 and 2 print 80 columns"},
      {head + "text\n|{total_tax} x\nend\n",
       "print/1040.txt:4: text at column 13 touches the place of the value before it; leave a "
       "blank column"},
      {head + "text\n|{ssn} x\nend\n",
       "print/1040.txt:4: text at column 7 overlaps the item before it, which runs to column 11"},
      {head + "text\n|{ssn\nend\n", "print/1040.txt:4: a slot '{' is closed with '}'"},
      {head + "text\n|a < b\nend\n",
       "print/1040.txt:4: a repeat is written <COUNT*CHAR>; '<' is not printed otherwise"},
      {head + "text\n|caf\xc3\xa9\nend\n", "print/1040.txt:4: printed text is printable ASCII"},
      {head + "text\n", "print/1040.txt:3: text block not closed with 'end'"},
      {head + "command bold\n", "print/1040.txt:3: no printer command 'bold'"},
      {head + "overlay F/1040\n",
       "print/1040.txt:3: an overlay name 'F/1040' may not hold '*', '/', blanks or other than "
       "printable characters"},
      {"layout 1040\nline\n", "print/1040.txt:2: expected 'section MODE' first"},
      {"layout 1040\nsection 1\nsection 1\n", "print/1040.txt:3: section 1 is given twice"},
      {"layout 1040\nsection 4 like 1\nline\n",
       "print/1040.txt:3: section 4 is made from section 1; it has no lines of its own"},
      {"layout 1040\nsection 2\nsection 4 like 1\n",
       "print/1040.txt:3: section 4 is made from section 1, which this layout lacks"},
      {"layout SCHA\n", "print/1040.txt:1: the layout of SCHA is kept in print/scha.txt"},
      {"layout F1040\n", "print/1040.txt:1: no form named 'F1040' in the catalogue"},
      {"section 1\n", "print/1040.txt:1: expected 'layout NAME'"},
      {"layout 1040 form\n", "print/1040.txt:1: expected 'layout NAME' or 'layout NAME form FORM'"},
      {"layout 1040 of 1040\n",
       "print/1040.txt:1: expected 'layout NAME' or 'layout NAME form FORM'"},
      {head + "frobnicate\n", "print/1040.txt:3: unknown directive 'frobnicate'"},
  };
  // Only the first diagnostic is compared; the layout text is printed to show which case failed.
  for (const auto& c : cases) EXPECT_EQ(error_of(c.text), c.error) << c.text;
}

// Keeps each value as one byte, zero included: the count byte 0 in {242, '/', 0} stays in the
// string, where a C string literal would end at it.
std::string bytes(std::initializer_list<int> b) {
  std::string s;
  for (int v : b) s.push_back(static_cast<char>(v));
  return s;
}

// A layout named apart from its form: its own name names the files and the
// source, its form's screen gives the fields.
TEST(FormcPrintLayout, LayoutNamedApartFromItsForm) {
  // Each case brings its own file name because the layout's name decides it, in lower case:
  // 'layout SE1' is accepted only in print/se1.txt.
  struct Case {
    std::string file, text, error;
  } const refused[] = {
      {"print/se1.txt", "layout SE1 form SCHX\n",
       "print/se1.txt:1: no form named 'SCHX' in the catalogue"},
      {"print/se1.txt", "layout SE1 form schse\n",
       "print/se1.txt:1: no form named 'schse' in the catalogue"},
      {"print/se1.txt", "layout SE1\n", "print/se1.txt:1: no form named 'SE1' in the catalogue"},
      {"print/se.txt", "layout se form SCHSE\n",
       "print/se.txt:1: a layout name is 1 to 5 upper-case letters or digits, not 'se'"},
      {"print/schse1.txt", "layout SCHSE1 form SCHSE\n",
       "print/schse1.txt:1: a layout name is 1 to 5 upper-case letters or digits, not 'SCHSE1'"},
      {"print/scha.txt", "layout SCHA form SCHSE\n",
       "print/scha.txt:1: SCHA names the layout of Schedule A; choose another name"},
      {"print/schse.txt", "layout SE1 form SCHSE\n",
       "print/schse.txt:1: the layout of SE1 is kept in print/se1.txt"},
      {"print/se1.txt", "layout SE1 form SCHSE\nsection 1\nfield wages\n",
       "print/se1.txt:3: Schedule SE has no field 'wages'"},
  };
  for (const auto& c : refused) EXPECT_EQ(error_of(c.text, c.file), c.error) << c.text;

  Outputs out;
  std::string e;
  ASSERT_TRUE(compile_layout("layout SE1 form SCHSE\nsection 1\nfield tax\nsection 4 like 1\n",
                             &out, &e, "print/se1.txt"))
      << e;
  // One source gives two files. Mode 1 goes to SE1.P90 behind "//1", and 'section 4 like 1'
  // repeats the same codes in DOTSE1.P90 behind "//4".
  ASSERT_EQ(out.print_files.size(), 2u);
  EXPECT_EQ(out.print_files[0].name, "SE1.P90");
  EXPECT_EQ(out.print_files[0].bytes, "//1" + bytes({225, fields::SchSE::kTax.id}));
  EXPECT_EQ(out.print_files[1].name, "DOTSE1.P90");
  EXPECT_EQ(out.print_files[1].bytes, "//4" + bytes({225, fields::SchSE::kTax.id}));
  // Naming the form itself is the plain layout.
  ASSERT_TRUE(compile_layout("layout SCHSE form SCHSE\nsection 1\nfield tax\n", &out, &e,
                             "print/schse.txt"))
      << e;
  EXPECT_EQ(out.print_files.back().name, "SCHSE.P90");

  // The real sources: Schedule SE's two layouts under the names the print
  // run asks for, none under its catalogue name.
  Outputs real;
  Diagnostics errors;
  ASSERT_TRUE(compile(real_sources(), &real, &errors));
  std::vector<std::string> names;
  for (const auto& p : real.print_files) names.push_back(p.name);
  for (const char* name : {"SE1.P90", "DOTSE1.P90", "SE2.P90", "DOTSE2.P90"})
    EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;
  EXPECT_EQ(std::find(names.begin(), names.end(), "SCHSE.P90"), names.end());
}

// Every directive's encoding, and a text line's slots, in one small layout.
TEST(FormcPrintLayout, GoldenBytesOfEveryCode) {
  const std::string text =
      "layout 1040\n"
      "section 1\n"
      "page 3\n"
      "text\n"
      "|Ab {=SSN}        {ssn}       [{box_6a=X}]<3*.>  /\n"
      "|\n"
      "end\n"
      "cr\n"
      "tab 47\n"
      "field first_name\n"
      "check box_6b X\n"
      "cr\n"
      "value NAME\n"
      "tabstop C 45\n"
      "cr\n"
      "repeat / 48\n"
      "lines 2\n"
      "command condensed\ncommand condensed_off\ncommand double_strike\n"
      "command double_strike_off\ncommand subscript\ncommand script_off\n"
      "command superscript\ncommand six_lpi\ncommand close_lines\n"
      "send 222\nsend 255\n"
      "underline on\nunderline off\nreset\noverlay F1040P1\n"
      "page end\n"
      "section 2\n"
      "tab 5\n"
      "text\n"
      "|//\n"
      "end\n"
      "section 4 like 1\n";
  Outputs out;
  std::string e;
  ASSERT_TRUE(compile_layout(text, &out, &e)) << e;
  // Sections 1 and 2 share 1040.P90; section 4 has a file to itself.
  ASSERT_EQ(out.print_files.size(), 2u);
  namespace f = fields::F1040;
  // Taking the numbers from the form's own constants keeps the expected bytes in step when fields
  // are renumbered.
  const int ssn = f::kSsn.id, box_6a = f::kBox6a.id, box_6b = f::kBox6b.id,
            first = f::kFirstName.id;
  // In the text row, {ssn}, '[' and '/' are reached by tabs to their columns in the source line,
  // 18, 30 and 49. What touches a slot closes up instead: the check mark takes column 31 alone, so
  // ']' goes to 32. <3*.> becomes 242, '.', 2, the count less one. 'repeat / 48' is split into 47
  // and 1, because a count of 48 would be stored as 47, which is itself a '/', right after the '/'
  // being repeated.
  const std::string one =
      bytes({228, '3'}) + "Ab " + bytes({227}) + "SSN*" + bytes({223, 18, 225, ssn}) +
      bytes({223, 30}) + "[" + bytes({226, box_6a, ' ', 'X', 223, 32}) + "]" +
      bytes({242, '.', 2, 223, 49}) + "/" + bytes({221, 221}) + bytes({220, 223, 47, 225, first}) +
      bytes({226, box_6b, ' ', 'X', 220, 227}) + "NAME*" + bytes({227}) + "TABC*45" +
      bytes({220, 242, '/', 46, 242, '/', 0, 221, 221}) +
      bytes({229, 230, 231, 232, 233, 234, 235, 236, 237, 222, 255, 238, 239, 241, 244}) +
      "F1040P1*" + bytes({240});
  // Field numbers here are not 47 ('/'), so no separator falls between them.
  ASSERT_NE(first, '/');
  // The two printed slashes are kept apart by a 255 byte, so "//" appears only where a section
  // begins.
  const std::string two = bytes({223, 5}) + "/" + bytes({255}) + "/" + bytes({221});
  EXPECT_EQ(out.print_files[0].name, "1040.P90");
  EXPECT_EQ(out.print_files[0].bytes, "//1" + one + "//2" + two);
  EXPECT_EQ(out.print_files[1].name, "DOT1040.P90");
  EXPECT_EQ(out.print_files[1].bytes, "//4" + one);
}

// A section may not end in "/": the next section's "//" would join it.
TEST(FormcPrintLayout, SlashesNeverMeet) {
  // Field 47 encodes as a "/" byte; so does a printed slash.
  ASSERT_EQ(fields::F1040::kDep4Relationship.id, '/');
  Outputs out;
  std::string e;
  ASSERT_TRUE(compile_layout(
      "layout 1040\nsection 1\nfield dep4_relationship\nline\ntab 2\n"
      "field dep4_relationship\ntext\n|/x\nend\nsection 2\nfield dep4_relationship\n",
      &out, &e))
      << e;
  // The 255 goes in only where it is needed: a field byte '/' followed by 221 has none, the one
  // before the printed "/x" has one. The last section gets one at its end too, although no section
  // follows it.
  EXPECT_EQ(out.print_files[0].bytes, "//1" + bytes({225, '/', 221, 223, 2, 225, '/', 255}) + "/x" +
                                          bytes({221}) + "//2" + bytes({225, '/', 255}));
}

// Zero and -1 must stay distinct: zero belongs to a name that exists but has no width to count, -1
// to a name that is not known.
TEST(FormcPrintLayout, NamedValueWidths) {
  EXPECT_EQ(named_value_width("NAME"), 52);
  EXPECT_EQ(named_value_width("E2a"), 0);
  EXPECT_EQ(named_value_width("e2a"), -1);  // names are matched exactly
  EXPECT_EQ(named_value_width(""), -1);
}

// The real Form 1040 layout: it compiles with the real forms, so every field
// it names exists; each printed line of modes 1 and 2 keeps to 80 columns.
TEST(FormcPrintLayout, Form1040LayoutCompiles) {
  Outputs out;
  Diagnostics errors;
  ASSERT_TRUE(compile(real_sources(), &out, &errors));
  for (const auto& err : errors) ADD_FAILURE() << err.str();
  // These point into out.print_files, so out must not be compiled into again while they are in
  // use.
  const PrintFile* p90 = nullptr;
  const PrintFile* dot = nullptr;
  for (const auto& p : out.print_files) {
    if (p.name == "1040.P90") p90 = &p;
    if (p.name == "DOT1040.P90") dot = &p;
  }
  ASSERT_NE(p90, nullptr);
  ASSERT_NE(dot, nullptr);
  const std::string& b = p90->bytes;
  // The build ran the same compiler over the same sources.
  std::ifstream built(std::string(ORVIKA_BUILD_DIR) + "/1040.P90", std::ios::binary);
  // If the built file is absent nothing is copied, the string stays empty and the comparison
  // fails, just as it does for a file built from older sources.
  std::stringstream file;
  file << built.rdbuf();
  EXPECT_EQ(file.str(), b);
  ASSERT_EQ(b.substr(0, 3), "//1");
  // Searching for the bare tag works because the compiler lets no two slashes meet inside a
  // section.
  const size_t two = b.find("//2");
  ASSERT_NE(two, std::string::npos);
  // The three bytes of "//1" are dropped, leaving the codes of mode 1, which mode 4 must repeat
  // exactly.
  EXPECT_EQ(dot->bytes, "//4" + b.substr(3, two - 3));
  // Two pages in each of modes 1 and 2.
  int starts = 0, ends = 0;
  for (char c : b) {
    starts += static_cast<unsigned char>(c) == pcode::kPageStart;
    ends += static_cast<unsigned char>(c) == pcode::kPageEnd;
  }
  EXPECT_EQ(starts, 4);
  EXPECT_EQ(ends, 4);

  // Read mode 1 as the printer does: no printed text byte past column 80.
  const std::string one = b.substr(3, two - 3);
  // column holds the number of columns already passed, so 0 means the next byte prints in column
  // 1.
  int column = 0, widest = 0, lines = 0;
  for (size_t i = 0; i < one.size(); ++i) {
    const auto c = static_cast<unsigned char>(one[i]);
    // The codes begin at 220. A lower byte that reaches this test takes one column, blanks
    // included.
    if (c < 220) {
      widest = std::max(widest, ++column);
    } else if (c == pcode::kLineEnd || c == pcode::kCarriageReturn || c == pcode::kPageEnd) {
      // All three codes go back to the left edge, but only a line end counts as a line.
      lines += c == pcode::kLineEnd;
      column = 0;
    } else if (c == pcode::kTab) {
      // One less than the operand, because the next text byte adds one: after a tab to 47 the
      // column is 46, and the byte prints in 47.
      column = static_cast<unsigned char>(one[++i]) - 1;
    } else if (c == pcode::kField || c == pcode::kPageStart) {
      // The operand is stepped over, and a field's value is not measured here; only text and
      // repeats count towards the width.
      ++i;
    } else if (c == pcode::kCheck) {
      // Three operands follow: the field number, a blank and the mark.
      i += 3;
    } else if (c == pcode::kRepeat) {
      // The second operand is the count less one, so 242, '.', 2 moves on three columns.
      column += static_cast<unsigned char>(one[i + 2]) + 1;
      widest = std::max(widest, column);
      i += 2;
    } else if (c == pcode::kNamed) {
      // A name runs up to its '*'; i is left there and the loop steps past it.
      i = one.find('*', i);
      // Going on with npos would wrap i round to 0 and read the section again without end.
      ASSERT_NE(i, std::string::npos);
    }
  }
  EXPECT_LE(widest, kPrintColumns);
  // Guards against an almost empty section, which would pass the width check with nothing in it.
  EXPECT_GT(lines, 100);  // both pages, every numbered line
}

}  // namespace
}  // namespace orvika::formc
