/*
 * Compares encoded screens, the offset table and the catalogue file byte by byte with values
 * worked out by hand. The screens come from short sources run through the real parser, so the
 * tests also fix how texts, drawings and fields are read. The catalogue tests start from one
 * generated catalogue that is accepted and then spoil a single aspect of it.
 */
#include "tools/formc/encode.h"

#include <gtest/gtest.h>

#include "tools/formc/catalogue.h"

namespace orvika::formc {
namespace {

// A parse fault marks the test as failed, but the screen is still returned and the test runs on.
ScreenSrc parse_ok(const std::string& text) {
  ScreenSrc s;
  Diagnostics errors;
  EXPECT_TRUE(parse_screen("t.txt", text, &s, &errors));
  for (const auto& e : errors) ADD_FAILURE() << e.str();
  return s;
}

// Takes numbers and characters alike, so zero and values above 127 can stand in an expected
// string.
std::string bytes(std::initializer_list<int> v) {
  std::string s;
  for (int b : v) s.push_back(static_cast<char>(b));
  return s;
}

TEST(FormcEncode, TextsAndFieldsAsTheLoaderReadsThem) {
  ScreenSrc s = parse_ok(
      "form 3 Test\n"
      "page 1\n"
      "text 3 5 bright \"A─<3*=>^\"\n"
      "field total $ 12 at 4 10 bright protected\n"
      "field - A 5 at 5 10 supp 41 label 8a\n"
      "field - Y 1 at 6 10 supp 0\n");
  // In the text, "<3*=>" becomes three bytes: "<", the count 3 and the repeated "=". A field
  // without a supporting form ends at 255 in place of the form type. The last field has type 0 and
  // no label, so its 255 is the end of an empty label.
  EXPECT_EQ(encode_screen(s), bytes({'-', 1,                                                 //
                                     3,   5,  1,   'T', 'A', 0xC4, '<', 3,   '=', '^', 255,  //
                                     4,   10, '1', '$', 'Y', 12,   255,                      //
                                     5,   10, '0', 'A', 'N', 5,    41,  '8', 'a', 255,       //
                                     6,   10, '0', 'Y', 'N', 1,    0,   255,                 //
                                     '~'}));
}

TEST(FormcEncode, DrawingSplitsAtGapsAndSlotsAndKeepsColumns) {
  ScreenSrc s = parse_ok(
      "form 4 Test\n"
      "page 1\n"
      "draw 3\n"
      "|  Name ==>  {who}    ........ x\n"
      "end\n"
      "field who A 2\n");
  // Column 1 is the one after the bar. "Name" starts at 3, and the single blank before the arrow
  // does not split the text, while the wider gap does. "==>" is stored as the one byte "^" but
  // covers three columns, so the slot is still at 13. The eight dots shrink to three bytes, yet
  // painted counts the columns on screen: 8 + 1 + 1 = 10.
  const auto& p = s.pages[0];
  ASSERT_EQ(p.texts.size(), 2u);
  EXPECT_EQ(p.texts[0].col, 3);
  EXPECT_EQ(p.texts[0].bytes, "Name ^");
  EXPECT_EQ(p.texts[1].col, 22);
  EXPECT_EQ(p.texts[1].bytes, bytes({'<', 8, '.', ' ', 'x'}));
  EXPECT_EQ(p.texts[1].painted, 10);
  EXPECT_EQ(p.fields[0].row, 3);
  EXPECT_EQ(p.fields[0].col, 13);
}

TEST(FormcEncode, ZeptaOffsetTableStartsWithTypeOne) {
  std::string z = zepta_file({{{1}, "~"}, {{7, 8}, "-\x01~"}});
  ASSERT_EQ(z.size(), 208u + 1 + 3);
  auto at = [&](int k) {
    // Reads the low two bytes of an entry, which is enough for offsets this small. The casts keep
    // bytes above 127 from turning negative.
    return static_cast<uint8_t>(z[4 * k]) | static_cast<uint8_t>(z[4 * k + 1]) << 8;
  };
  EXPECT_EQ(at(0), 208);  // type 1
  EXPECT_EQ(at(1), 0);    // type 2 not present
  EXPECT_EQ(at(6), 209);  // type 7
  EXPECT_EQ(at(7), 209);  // type 8 shares the definition
  EXPECT_EQ(at(51), 0);   // the unused 52nd entry
  EXPECT_EQ(z.substr(208), "~-\x01~");
}

// Builds 52 entries, with form type k on line k + 1. The loop starts at 2, so the first two
// numbers of the table are not used.
std::string catalogue_text(const std::string& name_of_1, const std::string& list_of_1) {
  std::string t = "0 SYS Y 1 System screen\n1 " + name_of_1 + " N 1 " + list_of_1 + "\n";
  const int copies[52] = {0, 0, 1, 1, 1, 5, 1, 6,  6, 5, 1, 1, 1, 1, 2, 1, 1, 1,
                          1, 1, 1, 1, 1, 1, 1, 1,  1, 1, 1, 1, 1, 1, 1, 1, 1, 5,
                          1, 1, 1, 1, 1, 1, 1, 25, 5, 3, 5, 1, 1, 1, 1, 1};
  for (int k = 2; k < 52; ++k) {
    t += std::to_string(k) + " F" + std::to_string(k) + " N " + std::to_string(copies[k]) +
         " Form " + std::to_string(k) + "\n";
  }
  return t;
}

TEST(FormcCatalogue, WritesFourCommaFieldsWithCrLf) {
  Catalogue c;
  Diagnostics errors;
  ASSERT_TRUE(parse_catalogue("c.txt", catalogue_text("F1040", "Form 1040"), &c, &errors));
  const std::string f = forms_file(c);
  EXPECT_EQ(f.substr(0, 40), "SYS,System screen,Y,1,\r\nF1040,Form 1040,");
  EXPECT_EQ(f.substr(f.size() - 18), "F51,Form 51,N,1,\r\n");
}

TEST(FormcCatalogue, NamePoolsAreChecked) {
  // SYS, F1040, F2..F9 and FFF10..FFF51 with their zeros: 4 + 6 + 8 * 3 + 42 * 6.
  Catalogue c;
  Diagnostics errors;
  std::string t = catalogue_text("F1040", "Form 1040");
  // The leading newline and the closing blank tie the match to the start of one whole entry.
  for (int k = 10; k < 52; ++k) {
    const std::string from = "\n" + std::to_string(k) + " F" + std::to_string(k) + " ";
    const std::string to = "\n" + std::to_string(k) + " FFF" + std::to_string(k) + " ";
    t.replace(t.find(from), from.size(), to);
  }
  EXPECT_FALSE(parse_catalogue("c.txt", t, &c, &errors));
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].str(), "c.txt:52: names take 286 bytes with their zeros; the pool holds 250");

  // 14 + 10 + 8 * 22 + 42 * 23 bytes.
  std::string lists = catalogue_text("F1040", "Form 1040");
  for (int k = 2; k < 52; ++k) {
    // The newline at the end matters: without it, the search for " Form 10" would stop at "Form
    // 1040" in the entry of type 1.
    const std::string from = " Form " + std::to_string(k) + "\n";
    lists.replace(lists.find(from), from.size(),
                  " Form number " + std::to_string(k) + " of 1990\n");
  }
  Catalogue c2;
  Diagnostics e2;
  EXPECT_FALSE(parse_catalogue("c.txt", lists, &c2, &e2));
  ASSERT_EQ(e2.size(), 1u);
  EXPECT_EQ(e2[0].message, "list names take 1166 bytes with their zeros; the pool holds 680");
}

TEST(FormcCatalogue, RefusesBadEntries) {
  struct Case {
    std::string text;
    std::string error;
  } cases[] = {
      {catalogue_text("F1040X", "Form 1040"),
       "c.txt:2: name must be 1 to 5 upper-case letters or digits"},
      {catalogue_text("F1040", "Form, 1040"),
       "c.txt:2: list name may hold printable ASCII without commas"},
      {catalogue_text("F1040", "Form 1040") + "52 X N 1 Extra\n",
       "c.txt:53: catalogue has 53 entries; it must have 52 (form types 0 to 51)"},
  };
  for (const auto& c : cases) {
    Catalogue cat;
    Diagnostics errors;
    EXPECT_FALSE(parse_catalogue("c.txt", c.text, &cat, &errors));
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(errors[0].str(), c.error);
  }
  Catalogue cat;
  Diagnostics errors;
  std::string w2 = catalogue_text("F1040", "Form 1040");
  // Only the number of copies changes, from the 25 that type 43 must have to 20.
  w2.replace(w2.find("43 F43 N 25"), 11, "43 F43 N 20");
  EXPECT_FALSE(parse_catalogue("c.txt", w2, &cat, &errors));
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].message, "form type 43 keeps 25 copies in the copy summary block");
}

}  // namespace
}  // namespace orvika::formc
