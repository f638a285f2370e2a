/*
 * Runs the form compiler over the real data and over small sources made to break one rule at a
 * time, and tests the field layout by itself. Most tests start from the real catalogue and system
 * screen, change one text in memory, and compare the first diagnostic or search the generated
 * header. Because only the first diagnostic counts, a changed source must not trip an earlier
 * check than the one it is meant for. Tests that edit the real data find their place by its text,
 * so rewording or realigning the data files can require a change here.
 */
#include "tools/formc/compiler.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <vector>

#include "tools/formc/layout.h"
#include "tools/formc/source.h"

namespace orvika::formc {
namespace {

// Reads the catalogue, the system screen and the forms only. Print layouts, help and rules stay
// empty, so compile runs without them and these tests do not depend on them.
DataSources real_sources() {
  DataSources d;
  Diagnostics errors;
  EXPECT_TRUE(read_sources(std::string(ORVIKA_SOURCE_DIR) + "/data", &d, &errors));
  for (const auto& e : errors) ADD_FAILURE() << e.str();
  return d;
}

// The first diagnostic of compiling the sources.
std::string first_error(const DataSources& d) {
  // Faults of reading are not seen here, only those of compile. The two bracketed texts cannot be
  // mistaken for a diagnostic, and the first one is what tests of accepted sources expect.
  Outputs out;
  Diagnostics errors;
  if (compile(d, &out, &errors)) return "(compiled)";
  return errors.empty() ? "(no message)" : errors[0].str();
}

// The real catalogue and system screen with only the given form screens.
DataSources only_forms(std::vector<SourceFile> forms) {
  // The catalogue still lists the real form types, so a replacement screen has to use one of those
  // and is held to that type's entry, such as its copy limit.
  DataSources d = real_sources();
  d.forms = std::move(forms);
  return d;
}

// The name matters as much as the text: its two leading digits are compared with the type on the
// form line.
std::string with_form(const std::string& name, const std::string& text) {
  DataSources d = only_forms({{name, text}});
  return first_error(d);
}

TEST(FormcCompile, RealDataCompilesAndMatchesTheBuild) {
  Outputs out;
  Diagnostics errors;
  ASSERT_TRUE(compile(real_sources(), &out, &errors));
  for (const auto& e : errors) ADD_FAILURE() << e.str();
  // The length is given because the second byte is a zero, at which a plain literal would end.
  EXPECT_EQ(out.screens.substr(0, 2), std::string("-\0", 2));
  EXPECT_EQ(out.screens.back(), '~');
  EXPECT_GE(out.zepta.size(), 208u);
  EXPECT_NE(out.header.find("namespace System {"), std::string::npos);
  // The build ran the same compiler over the same sources.
  std::ifstream built(std::string(ORVIKA_BUILD_DIR) + "/SCREENS.S90", std::ios::binary);
  // Compares whole files byte for byte, so the build directory must have been made from the
  // current data; after a data change without a rebuild this fails.
  std::stringstream s;
  s << built.rdbuf();
  EXPECT_EQ(s.str(), out.screens);
}

// Makes count fields that break no placement rule, so that only their number or their labels can
// be refused. They fill rows 3 to 22, then move five columns right: field 0 stands at row 3,
// column 1, field 20 at row 3, column 6, and field 255 at row 18, column 61. Being three wide they
// leave two blank columns between them, enough for the highlight. Labels run from L0x to L9x,
// three bytes each.
std::string fields_form(int count, const std::string& extra = "") {
  std::string t = "form 4 Test\n" + extra + "page 1\n";
  for (int i = 0; i < count; ++i) {
    t += "field - A 3 at " + std::to_string(3 + i % 20) + " " + std::to_string(1 + 5 * (i / 20)) +
         " supp 0 label L" + std::to_string(i % 10) + "x\n";
  }
  return t;
}

// The pool source has 5 pages of 20 texts, each 79 characters and a zero: 100 times 80 gives the
// 8000 bytes in the message. Four pages take 6400 and still fit in 6500, so the fault falls on
// page 5. Its line number is 86, after the form line and four pages of 21 lines.
TEST(FormcCompile, RefusesFormSourcesThatBreakAFixedFact) {
  std::string pool = "form 4 Test\n";
  for (int p = 1; p <= 5; ++p) {
    pool += "page " + std::to_string(p) + "\n";
    for (int r = 3; r <= 22; ++r)
      pool += "text " + std::to_string(r) + " 1 \"" + std::string(79, 'x') + "\"\n";
  }
  // Each error is the whole first diagnostic, file and line included, so adding a line to a source
  // shifts the expected number. The columns are chosen to miss by little: a field of 10 at column
  // 72 would end at 81, and "Wages" at column 5 reaches column 9, over a field at 8. The
  // description at 30 with length 20 would end at 50, past 46 bytes of data.
  struct Case {
    std::string file, text, error;
  } cases[] = {
      {"forms/04-t.txt", "form 4 Test\npage 1\ntext 2 5 \"x\"\n",
       "forms/04-t.txt:3: row 2 is kept blank (24-row terminals drop it)"},
      {"forms/04-t.txt", "form 4 Test\npage 1\ntext 25 5 \"x\"\n",
       "forms/04-t.txt:3: row 25 is the function-key bar"},
      {"forms/04-t.txt", "form 4 Test\npage 1\nfield - A 10 at 5 72\n",
       "forms/04-t.txt:3: field runs past column 80"},
      {"forms/04-t.txt", "form 4 Test\npage 1\ntext 5 0 \"x\"\n",
       "forms/04-t.txt:3: column 0 is outside columns 1 to 80"},
      {"forms/04-t.txt", "form 4 Test\npage 22\n", "forms/04-t.txt:2: page 22 is above 21"},
      {"forms/04-t.txt", "form 4 Test\npage 1\npage 3\n",
       "forms/04-t.txt:3: form pages are numbered 1, 2, 3, ... (expected page 2)"},
      {"forms/04-t.txt", "form 4 Test\npage 1\ntext 3 1 \"a\xE2\x98\xBA\"\n",
       "forms/04-t.txt:3: character U+263A has no screen form"},
      {"forms/04-t.txt", "form 4 Test\nfields 2\npage 1\nfield - B 1 at 3 1\n",
       "forms/04-t.txt:2: form declares 2 fields but has 1"},
      {"forms/04-t.txt", "form 4 Test\ndata 10\npage 1\n",
       "forms/04-t.txt:2: form type 4 has no value area"},
      {"forms/04-t.txt", "form 13 Test\npage 1\n",
       "forms/04-t.txt:1: file name must start with the form type as two digits (13-)"},
      {"forms/13-t.txt", "form 13 Test\npage 1\n",
       "forms/13-t.txt:1: form type 13 is bound: declare 'data 70'"},
      {"forms/04-t.txt", "form 4 Test\npage 1\ntext 3 5 \"Wages\"\nfield - $ 8 at 3 8\n",
       "forms/04-t.txt:4: field overlaps the text at row 3, column 5 (line 3)"},
      {"forms/04-t.txt", "form 4 Test\npage 1\nfield - A 2 label 8a\n",
       "forms/04-t.txt:3: a line label needs a supporting form type (supp 0 when the line has "
       "none)"},
      {"forms/04-t.txt", fields_form(256), "forms/04-t.txt:2: 256 fields; a screen holds 255"},
      {"forms/04-t.txt", pool,
       "forms/04-t.txt:86: texts take 8000 bytes with their zeros; the text pool holds 6500"},
      {"forms/04-t.txt", "form 4 Test\ndescribe 0\npage 1\n",
       "forms/04-t.txt:2: expected 'describe OFFSET LENGTH'"},
      {"forms/04-t.txt", "form 4 Test\ndescribe 0 21\npage 1\n",
       "forms/04-t.txt:2: description length must be 1 to 20"},
      {"forms/04-t.txt", "form 4 Test\ndescribe 0 5\ndescribe 0 5\npage 1\n",
       "forms/04-t.txt:3: second 'describe' (the first is on line 2)"},
      {"forms/04-t.txt", "form 4 Test\ndescribe 0 20\npage 1\n",
       "forms/04-t.txt:2: a copy description is taken from the values: declare 'data'"},
      {"forms/35-t.txt", "form 35 Test\ndata 46\ndescribe 30 20\npage 1\n",
       "forms/35-t.txt:3: copy description 30+20 runs past the data size 46"},
      {"forms/26-t.txt",
       "form 26 Test\ndata 8\ndescribe 0 4\npage 1\nfield - N 8 at 3 1\nfield - N 8 at 4 1\n",
       "forms/26-t.txt:3: form type 26 keeps one copy; it has no copy description"},
      // The highlight of a field blanks the column on each side of it.
      {"forms/04-t.txt", "form 4 Test\npage 1\ntext 3 5 \"19\"\nfield - A 2 at 3 7\n",
       "forms/04-t.txt:4: the text of line 3 stands in column 6 beside this field, which its "
       "highlight blanks"},
      {"forms/04-t.txt", "form 4 Test\npage 1\ntext 3 11 \"<3*->\"\nfield - $ 9 at 3 2\n",
       "forms/04-t.txt:4: the text of line 3 stands in column 11 beside this field, which its "
       "highlight blanks"},
      {"forms/04-t.txt", "form 4 Test\npage 1\nfield - B 1 at 3 2\nfield - B 1 at 3 3 protected\n",
       "forms/04-t.txt:3: the field of line 4 stands in column 3 beside this field, which its "
       "highlight blanks"},
      {"forms/04-t.txt",
       "form 4 Test\npage 1\ndraw 3\n|2b Sheets C{sheets}\nend\nfield sheets B 1\n",
       "forms/04-t.txt:6: the text of line 4 stands in column 11 beside this field, which its "
       "highlight blanks"},
      // A lone "C" before a field marks it, three columns left of it.
      {"forms/04-t.txt", "form 4 Test\npage 1\ntext 3 10 \"C\"\nfield - $ 8 at 3 12\n",
       "forms/04-t.txt:3: the \"C\" at row 3, column 10 marks the field of line 4 at column 12; it "
       "belongs three columns left of it, at column 9"},
      {"forms/04-t.txt",
       "form 4 Test\npage 1\ndraw 3\n|Total ..   C    {total}\nend\nfield total $ 8 protected\n",
       "forms/04-t.txt:4: the \"C\" at row 3, column 12 marks the field of line 6 at column 17; it "
       "belongs three columns left of it, at column 14"},
  };
  // On failure only the first 60 characters of the source are shown, since the pool source runs to
  // more than 8000.
  for (const auto& c : cases) EXPECT_EQ(with_form(c.file, c.text), c.error) << c.text.substr(0, 60);
}

// Each source sits right beside a refusal of the test above. "Total:" ends in column 6 and its
// field starts at 7, which passes only because the field is protected. "Wages" with its blanks
// ends in column 8, touching the field at 9 with a blank. In the third source the C stands in
// column 11, three left of the field at 14; in the last one the C is followed by a D, so it is no
// marker.
TEST(FormcCompile, AcceptsTextsClearOfTheHighlightAndMarkersInPlace) {
  const std::string sources[] = {
      // A protected field is never highlighted; blanks of a text may touch.
      "form 4 Test\npage 1\ntext 3 1 \"Total:\"\nfield - $ 8 at 3 7 protected\n",
      "form 4 Test\npage 1\ntext 3 1 \"Wages   \"\nfield - $ 8 at 3 9\n",
      // A "C" three columns left of its field, and one that marks nothing.
      "form 4 Test\npage 1\ntext 3 1 \"Line 1 .. C\"\nfield - $ 8 at 3 14\n",
      "form 4 Test\npage 1\ntext 3 1 \"From Schedule C\"\ntext 4 1 \"C  C\"\n",
      "form 4 Test\npage 1\ntext 3 1 \"A C D\"\nfield - $ 8 at 3 8\n",
  };
  for (const auto& text : sources)
    EXPECT_EQ(with_form("forms/04-t.txt", text), "(compiled)") << text;
}

TEST(FormcCompile, LineLabelsOfAllScreensShareOnePool) {
  // Each form holds 240 labels of 3 bytes and a zero; the system screen's four "DIR" labels
  // come first: 16 + 2 * 960 fits, the third form reaches 2896.
  DataSources d = only_forms({});
  // These types have screens of their own in turn, and the order of the list is the order in which
  // their labels are added up.
  for (int t : {4, 12, 15}) {
    std::string text = fields_form(240);
    // Position 5 is the type digit after "form ". Replacing one character by two is fine, as the
    // string grows.
    text.replace(5, 1, std::to_string(t));
    // One-digit types get a leading zero, or the file name check would report first.
    const std::string name = (t < 10 ? "forms/0" : "forms/") + std::to_string(t) + "-t.txt";
    d.forms.push_back({name, text});
  }
  // Every source from fields_form is named Test, and two screens may not share a namespace.
  // Without the new names that fault would come before the one about the pool.
  d.forms[1].content.replace(d.forms[1].content.find("Test"), 4, "Test12");
  d.forms[2].content.replace(d.forms[2].content.find("Test"), 4, "Test15");
  EXPECT_EQ(
      first_error(d),
      "forms/15-t.txt:1: line labels of all screens reach 2896 bytes with their zeros here; the "
      "pool holds 2310");
}

// Gives the 1-based line of the first match, which is 1 plus the line ends before it, or -1 when
// there is none. Expected line numbers are worked out this way so that the data files can gain or
// lose lines without breaking the tests.
int line_of(const std::string& text, const std::string& needle) {
  const size_t at = text.find(needle);
  return at == std::string::npos
             ? -1
             : 1 + static_cast<int>(
                       std::count(text.begin(), text.begin() + static_cast<long>(at), '\n'));
}

// Each case edits the real system screen once. The anchor is text found on the line the diagnostic
// must point at, looked up after the edit: the page line when a field or a page is missing, the
// changed field line otherwise.
TEST(FormcCompile, RefusesASystemScreenThatBreaksTheDialogContract) {
  struct Case {
    std::string from, to, anchor, message;
  } cases[] = {
      {"field answer Y 1 at 24 76", "", "page 16 yes_no", "page 16 needs 1 fields, has 0"},
      {"field dir_order B 1", "field dir_order Y 1", "field dir_order Y 1",
       "page 10 field 6 must be B 1 (is Y 1)"},
      {"field prior_dir A 25 supp 0 label DIR", "field prior_dir A 25", "field prior_dir A 25",
       "page 10 field 4 must be A 25 supp 0 label DIR (is A 25)"},
      {"field choice B 1", "field choice B 1 protected", "field choice B 1 protected",
       "page 2 field 1 must be B 1 (is B 1 protected)"},
      {"# A spare selection page.", "", "page 20 restore_help", "system screen page 21 is missing"},
  };
  for (const auto& c : cases) {
    DataSources d = real_sources();
    std::string& text = d.system.content;
    // Takes the first match, so the text in from must occur first on the page that the message
    // names.
    const size_t at = text.find(c.from);
    ASSERT_NE(at, std::string::npos) << c.from;
    // A case starting with # cuts the file from that comment to its end, which takes page 21 away;
    // the fault is then reported at page 20. The other cases replace the text within its line, so
    // an emptied field leaves a blank line and the numbering holds.
    if (c.from[0] == '#') {
      text.erase(at);
    } else {
      text.replace(at, c.from.size(), c.to);
    }
    EXPECT_EQ(first_error(d),
              "system.txt:" + std::to_string(line_of(text, c.anchor)) + ": " + c.message);
  }
}

TEST(FormcCompile, RefusesDefaultParentsThatNameNoLine) {
  // Looked up in the real catalogue rather than written as a number, since the message about a
  // second parent names the line of the first. The two blanks before the 2 follow the catalogue's
  // columns.
  const int schedule_a_parent = line_of(real_sources().catalogue.content, "parent  2 ");
  struct Case {
    std::string from, to, message;  // from "": to is a line added at the end
  } cases[] = {
      {"", "parent 60 1 0 0", "form type must be 1 to 51"},
      {"", "parent 12 12 0 0", "parent form type must be another form type 1 to 51"},
      {"", "parent 12 1 255 0", "parent lines must be 0 to 254"},
      {"", "parent 12 1 0", "expected 'parent TYPE PARENT LINE PAIRED'"},
      {"", "parent 2 1 10 10",
       "form type 2 already has a default parent (line " + std::to_string(schedule_a_parent) + ")"},
      {"parent  20    2       26    26", "parent  20    2       26    45",
       "form type 2 has 45 fields; line 45 is not one of them"},
      // The known row past the IRA worksheet's fields passes only as it is.
      {"parent  33    47      26    26", "parent  33    47      26    25",
       "form type 47 has 26 fields; line 26 is not one of them"},
  };
  for (const auto& c : cases) {
    DataSources d = real_sources();
    std::string& text = d.catalogue.content;
    if (c.from.empty()) {
      text += c.to + "\n";
    } else {
      const size_t at = text.find(c.from);
      ASSERT_NE(at, std::string::npos) << c.from;
      text.replace(at, c.from.size(), c.to);
    }
    // Finds the changed line by its new text, so that text must not occur earlier in the
    // catalogue.
    EXPECT_EQ(first_error(d),
              "catalogue.txt:" + std::to_string(line_of(text, c.to)) + ": " + c.message);
  }
}

// Catalogue texts and labels end up inside C++ string literals of the header, so quotes,
// backslashes and screen characters must be escaped there, or the header would not compile or
// would hold other bytes.
TEST(FormcCompile, HeaderQuotesCatalogueTextsAndLabels) {
  DataSources d = only_forms({{"forms/04-t.txt",
                               "form 4 Test\npage 1\nfield box A 3 at 3 1 supp 0 label \xE2\x94\x80"
                               "a\n"}});
  std::string& cat = d.catalogue.content;
  // The 9 is the length of "Form 4868". The new text holds two quotes and a backslash, which the
  // expected header line shows each with a backslash before it.
  cat.replace(cat.find("Form 4868"), 9, "Form \"48\\68\"");
  Outputs out;
  Diagnostics errors;
  ASSERT_TRUE(compile(d, &out, &errors));
  // The box line character U+2500 is byte C4 hex in the PC screen character set, 304 in octal. The
  // letter a after it is chosen on purpose: a hex escape would swallow it as a further digit,
  // while an octal escape ends after three digits.
  EXPECT_NE(out.header.find("{\"box\", kKindA, 3, Area::kUnbound, 0, \"\\304a\", 0},"),
            std::string::npos);
  EXPECT_NE(out.header.find("FormSpec{4, \"4868\", \"Form \\\"48\\\\68\\\"\", 'N', 1, 0, 1, 72, "
                            "72, -1, 0, Test::kFields, 1},"),
            std::string::npos);
}

// A screen's namespace carries the catalogue's copy limit, which sizes the
// per-copy arrays; a screen shared by types with different limits has none.
TEST(FormcCompile, HeaderCarriesTheCatalogueCopyLimit) {
  // One screen for two types: 4 is the type whose limit the cases alter, 12 keeps the limit the
  // catalogue gives it.
  const std::string screen = "form 4 Test\nalso 12\npage 1\nfield box A 3 at 3 1 supp 0\n";
  struct Case {
    int copies_4868;
    bool emitted;
  } cases[] = {{2, true}, {3, false}};
  // Type 12 allows 2 copies. With 2 for type 4 the limits agree and the constant is written; with
  // 3 they differ and it is left out.
  for (const Case& c : cases) {
    DataSources d = only_forms({{"forms/04-t.txt", screen}});
    std::string& cat = d.catalogue.content;
    // Steps back from the list name to the one-digit copies column. The check that a 1 stands
    // there catches a realigned catalogue before the wrong character is overwritten.
    const size_t at = cat.find("Form 4868") - 8;  // the copies column
    ASSERT_EQ(cat[at], '1');
    cat[at] = static_cast<char>('0' + c.copies_4868);
    Outputs out;
    Diagnostics errors;
    ASSERT_TRUE(compile(d, &out, &errors)) << (errors.empty() ? "" : errors[0].str());
    const size_t ns = out.header.find("namespace Test {");
    // Searches from the opening line on, so that the body holds this namespace alone; other
    // namespaces may well have the constant.
    const size_t end = out.header.find("}  // namespace Test", ns);
    ASSERT_NE(ns, std::string::npos);
    const std::string body = out.header.substr(ns, end - ns);
    EXPECT_EQ(body.find("inline constexpr int kMaxCopies = 2;\n") != std::string::npos, c.emitted)
        << c.copies_4868;
    // The test before would also pass if the constant had been written with the other limit, 3, so
    // its name must be absent altogether.
    if (!c.emitted) {
      EXPECT_EQ(body.find("kMaxCopies"), std::string::npos);
    }
  }
}

// The catalogue's 'arg' and 'owner' lines (what each computation is handed,
// which forms' first line says whose they are) reach the header by type, and a malformed or second
// line for a type is refused.
TEST(FormcCompile, CatalogueArgLinesReachTheHeader) {
  {
    // The values follow ComputeArg: 0 for nothing, 1 for the copy's number, 2 for the instance.
    Outputs out;
    Diagnostics errors;
    ASSERT_TRUE(compile(real_sources(), &out, &errors));
    const size_t at = out.header.find("kComputeArg = {{");
    ASSERT_NE(at, std::string::npos);
    // The searched text is 16 characters long, so this starts at the entry of type 0. Ten entries
    // of three characters make 30: types 5, 7, 8 and 9 are handed their copy number and the rest
    // of the first ten nothing.
    EXPECT_EQ(out.header.substr(at + 16, 30), "0, 0, 0, 0, 0, 1, 0, 1, 1, 1, ");
    // In this run type 41 gets the instance and types 43 to 46 the copy number. Any later place
    // with the same run would satisfy it, as the position is not tested.
    EXPECT_NE(out.header.find("0, 2, 0, 1, 1, 1, 1, 0", at), std::string::npos);  // 40 to 47
    // Also indexed by type from 0, so the first true belongs to type 5.
    const size_t owners =
        out.header.find("kOwnerLine = {{false, false, false, false, false, true, ");
    EXPECT_NE(owners, std::string::npos);
  }
  // Lines that test a repeat use types the real catalogue already covers, here 5 and 43. The
  // malformed ones use a type or word that must be refused for its form alone.
  const struct {
    const char* line;
    const char* error;
  } refused[] = {
      {"arg 5 copy\n", "form type 5 already has an arg"},
      {"arg 4 copies\n", "expected 'arg TYPE copy' or 'arg TYPE instance'"},
      {"arg 4\n", "expected 'arg TYPE copy' or 'arg TYPE instance'"},
      {"arg 52 copy\n", "form type must be 1 to 51"},
      {"owner 43\n", "form type 43 already has an owner line"},
      {"owner W2\n", "expected 'owner TYPE'"},
      {"owner 0\n", "form type must be 1 to 51"},
  };
  for (const auto& r : refused) {
    DataSources d = real_sources();
    d.catalogue.content += r.line;
    // Looks for part of the message only, leaving out the line number, which moves whenever the
    // catalogue grows.
    EXPECT_NE(first_error(d).find(r.error), std::string::npos) << r.line << first_error(d);
  }
}

TEST(FormcCompile, CatalogueOrdersReachTheHeader) {
  {
    Outputs out;
    Diagnostics errors;
    ASSERT_TRUE(compile(real_sources(), &out, &errors));
    // The 43 entries are 41 form types, the 254 that stands for the attached statements and the
    // closing 255. A type added to the print order or taken from it changes this number.
    EXPECT_NE(out.header.find("43> kPrintOrder = {{4, 37, 38, 39, 40, 1, 2, 3, 5, 6, 8, 7, 9, "),
              std::string::npos);
    EXPECT_NE(out.header.find(", 30, 32, 254, 47, 36, 255}};"), std::string::npos);
    // This count is fixed by the rule that each type from 1 to 51 is listed once; there is no end
    // mark in this array.
    EXPECT_NE(out.header.find("51> kListOrder = {{37, 38, 39, 40, 1, 42, 43, "), std::string::npos);
    EXPECT_NE(out.header.find(", 4, 33, 34, 35, 41, 36}};"), std::string::npos);
  }
  // A line added to the catalogue, or a text of it replaced.
  const struct {
    const char* from;
    const char* to;
    const char* error;
  } refused[] = {
      {"", "print 4\n", "form type 4 is already in the print order"},
      {"", "print statements\n", "the statements are already in the print order"},
      {"", "print 52\n", "form type must be 1 to 51"},
      {"", "print W2\n", "expected 'print TYPE|statements ...', not 'W2'"},
      {"", "print\n", "expected 'print TYPE ...'"},
      {" statements 47", " 47", "the print order must name the statements once"},
      {"", "list 36\n", "form type 36 is already in the list order"},
      {"", "list 0\n", "form type must be 1 to 51"},
      {"", "list statements\n", "expected 'list TYPE ...', not 'statements'"},
      {" 35 41 36", " 35 41", "form type 36 is missing from the list order"},
  };
  // An empty from means that the line is added at the end. The two replacements instead take
  // something away, the statements from the print order and type 36 from the list order, which
  // only the check of the whole orders can notice.
  for (const auto& r : refused) {
    DataSources d = real_sources();
    std::string& text = d.catalogue.content;
    if (*r.from == 0) {
      text += r.to;
    } else {
      const size_t at = text.find(r.from);
      ASSERT_NE(at, std::string::npos) << r.from;
      text.replace(at, std::strlen(r.from), r.to);
    }
    EXPECT_NE(first_error(d).find(r.error), std::string::npos) << r.to << first_error(d);
  }
}

TEST(FormcCompile, CatalogueDeliveredLinesReachTheHeader) {
  {
    Outputs out;
    Diagnostics errors;
    ASSERT_TRUE(compile(real_sources(), &out, &errors));
    // Source names such as tax_withheld appear as constants of the Form 1040 namespace, here
    // F1040::kTaxWithheld.
    EXPECT_NE(out.header.find("kDelivers43[] = {F1040::kAdvanceEic, F1040::kExcessSsTax, "
                              "F1040::kTaxWithheld};"),
              std::string::npos);
    // The table has an entry for each type, with empty braces where a type delivers nothing: 42
    // and 46 stand empty on either side of 43 to 45.
    EXPECT_NE(out.header.find(", {}, kDelivers43, kDelivers44, kDelivers45, {}, "),
              std::string::npos);
  }
  // Unknown and unsuitable field names are found only by comparing with the Form 1040 screen, so
  // this needs the real forms; with that screen absent compile skips the comparison. Type 1 is out
  // of range because it is the form that receives the amounts.
  const struct {
    const char* line;
    const char* error;
  } refused[] = {
      {"delivers 43 tax_withheld\n", "form type 43 already has a delivers line"},
      {"delivers 2 no_such_line\n", "Form 1040 has no field named no_such_line"},
      {"delivers 2 first_name\n", "Form 1040 field first_name holds no amount"},
      {"delivers 1 tax_withheld\n", "form type must be 2 to 51"},
      {"delivers 2\n", "expected 'delivers TYPE FIELD ...'"},
  };
  for (const auto& r : refused) {
    DataSources d = real_sources();
    d.catalogue.content += r.line;
    EXPECT_NE(first_error(d).find(r.error), std::string::npos) << r.line << first_error(d);
  }
}

// Kept totals are split by kind into separate arrays, amounts in one and counts in the other,
// though a single keeps line may name either.
TEST(FormcCompile, CatalogueKeptTotalsReachTheHeaderByKind) {
  {
    Outputs out;
    Diagnostics errors;
    ASSERT_TRUE(compile(real_sources(), &out, &errors));
    EXPECT_NE(out.header.find("kKeptAmounts43[] = {F1040::kTaxpayerWages, F1040::kSpouseWages};"),
              std::string::npos);
    EXPECT_NE(out.header.find("kKeptCounts42[] = {F1040::kChildrenLivedWithYou, "
                              "F1040::kChildrenNotWithYou, F1040::kOtherDependents};"),
              std::string::npos);
    // Type 42 keeps counts only, and an array without entries must not be written, since C++ has
    // no arrays of size zero.
    EXPECT_EQ(out.header.find("kKeptAmounts42["), std::string::npos);
  }
  // A count field is allowed here, unlike in a delivers line, so the message for first_name
  // differs. The types 0 and 52 lie outside either end, and a word in place of the number gives
  // the message about the line's form.
  const struct {
    const char* line;
    const char* error;
  } refused[] = {
      {"keeps 43 wages\n", "form type 43 already has a keeps line"},
      {"keeps 2 no_such_line\n", "Form 1040 has no field named no_such_line"},
      {"keeps 2 first_name\n", "Form 1040 field first_name holds no amount or count"},
      {"keeps 0 wages\n", "form type must be 2 to 51"},
      {"keeps 52 wages\n", "form type must be 2 to 51"},
      {"keeps two wages\n", "expected 'keeps TYPE FIELD ...'"},
      {"keeps 2\n", "expected 'keeps TYPE FIELD ...'"},
  };
  for (const auto& r : refused) {
    DataSources d = real_sources();
    d.catalogue.content += r.line;
    EXPECT_NE(first_error(d).find(r.error), std::string::npos) << r.line << first_error(d);
  }
}

// Shows how free bytes are shared out around a fixed binding. Field a is bound to bytes 4 to 7,
// and b takes byte 0. Field c needs 4 bytes, three characters and one more, so the gap from 1 to 3
// is too small and it goes to 8; d fits into that gap at 1. Field e lies in the main form record
// and takes nothing from the 20 bytes.
TEST(FormcLayout, ExplicitBindingsFirstThenFirstFitByKind) {
  ScreenSrc s;
  Diagnostics errors;
  ASSERT_TRUE(parse_screen("t.txt",
                           "form 13 R\ndata 20\npage 1\n"
                           "field a $ 5 at 3 1 bind 4\n"
                           "field b B 1 at 4 1\n"
                           "field c A 3 at 5 1\n"
                           "field d I 4 at 6 1\n"
                           "field e N 4 at 7 1 bind main:948\n",
                           &s, &errors));
  Layout l;
  ASSERT_TRUE(lay_out(s, &l, &errors));
  ASSERT_EQ(l.table.size(), 5u);
  // Pairs of main record flag and offset, in the order of the fields in the source and not in the
  // order of their offsets.
  const std::pair<bool, int> want[] = {{false, 4}, {false, 0}, {false, 8}, {false, 1}, {true, 948}};
  for (size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(l.table[i].main_record, want[i].first) << i;
    EXPECT_EQ(l.table[i].offset, want[i].second) << i;
  }
}

// With 10 bytes of data, a 4-byte amount bound at 8 would end at 12, and one bound at 0 covers
// byte 2. The text of 9 takes 10 bytes and so leaves none for the next field. Offset 1282 has only
// two bytes left in the 1284-byte main record, too few for the number.
TEST(FormcLayout, RefusesOverflowOverlapAndNoRoom) {
  struct Case {
    std::string fields, error;
  } cases[] = {
      {"field - $ 5 at 3 1 bind 8\n", "t.txt:4: binding 8 (4 bytes) overflows the data size 10"},
      {"field - $ 5 at 3 1 bind 0\nfield - B 1 at 4 1 bind 2\n",
       "t.txt:5: binding 2 overlaps field 0"},
      {"field - A 9 at 3 1\nfield - B 1 at 4 1\n",
       "t.txt:5: no room for field 1 (1 bytes) in the data size 10"},
      {"field - N 5 at 3 1 bind main:1282\n",
       "t.txt:4: binding main:1282 runs past the main form record (1284 bytes)"},
  };
  for (const auto& c : cases) {
    ScreenSrc s;
    Diagnostics errors;
    ASSERT_TRUE(parse_screen("t.txt", "form 13 R\ndata 10\npage 1\n" + c.fields, &s, &errors));
    Layout l;
    EXPECT_FALSE(lay_out(s, &l, &errors));
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(errors[0].str(), c.error);
  }
}

}  // namespace
}  // namespace orvika::formc
