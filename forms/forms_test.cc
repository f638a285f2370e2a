/*
 * Drives Forms against an in-memory disk holding small made-up data files. Def builds the bytes of
 * a screen definition, zepta() puts definitions behind an offset table, and the fixture stores the
 * result where load_catalogue and load_screen find it. The order matters: offsets are taken from
 * ZEPTA.S90 by load_catalogue, and value addresses from the installed layouts by load_screen, so
 * files and layouts have to be in place before those calls. disk_reads() and the recorded messages
 * tell a read from the disk apart from a cached or already loaded screen. For refused loads,
 * Snapshot copies the tables before and after, and expect_same compares the two.
 */
#include "forms/forms.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/faulty_dos.h"
#include "platform/memory_dos.h"

namespace orvika {
namespace {

// Builds the bytes of a screen definition and remembers where each item ends.
class Def {
 public:
  // The page number is one raw byte behind the '-'. The mark is byte 45, above the largest row of
  // 25, so the parser cannot mistake it for the row that starts a text or field item.
  Def& page(int p) {
    bytes_ += '-';
    bytes_ += static_cast<char>(p);
    return mark();
  }
  // A nonzero flag makes the loader set the high bit of the column. The characters run up to the
  // byte 255, so chars itself must not contain that byte.
  Def& text(int row, int col, const std::string& chars, int flag = 0) {
    bytes_ += static_cast<char>(row);
    bytes_ += static_cast<char>(col);
    bytes_ += static_cast<char>(flag);
    bytes_ += 'T';
    bytes_ += chars;
    bytes_ += '\xff';
    return mark();
  }
  // supp < 0: no supporting type (255) and no label.
  Def& field(int row, int col, char kind, int width, char flag = '0', char prot = 'N',
             int supp = -1, const std::string& label = "") {
    // Flag and kind come in the same places as in a text item, because the parser reads four bytes
    // before it knows which of the two it has. Protection, width and supporting type follow for
    // fields alone.
    bytes_ += static_cast<char>(row);
    bytes_ += static_cast<char>(col);
    bytes_ += flag;
    bytes_ += kind;
    bytes_ += prot;
    bytes_ += static_cast<char>(width);
    // Without a supporting type the 255 stands in its place and ends the item, so a label passed
    // along with supp < 0 is dropped. With one, the closing 255 is written even after an empty
    // label, which is how the parser recognises a missing label.
    if (supp < 0) {
      bytes_ += '\xff';
    } else {
      bytes_ += static_cast<char>(supp);
      bytes_ += label;
      bytes_ += '\xff';
    }
    return mark();
  }
  // The parser also accepts the end of the file as the end of a definition, but one followed by
  // another in ZEPTA.S90 needs the '~', or parsing would run on into its neighbour.
  Def& end() {
    bytes_ += '~';
    return mark();
  }
  const std::string& bytes() const { return bytes_; }
  // Byte counts at which a cut falls between two items. Length 0 is not among them, since a mark
  // is set after an item's bytes are appended.
  const std::set<size_t>& item_ends() const { return ends_; }

 private:
  Def& mark() {
    ends_.insert(bytes_.size());
    return *this;
  }
  std::string bytes_;
  std::set<size_t> ends_;
};

// ZEPTA.S90: the offset table, then the definitions of the given types.
std::string zepta(const std::map<int, std::string>& defs) {
  // Types count from 1 here: type t uses entry t - 1, and type 0 has no entry. Types not in defs
  // keep offset 0, which load_screen takes as having no screen. The map is walked in ascending
  // order, so the highest type lies last in the file.
  std::string out(52 * 4, '\0');
  for (const auto& [t, def] : defs) {
    uint32_t at = static_cast<uint32_t>(out.size());
    // Low byte first. The table takes 52 * 4 = 208 bytes, so the first definition starts at 208
    // and its entry holds D0 00 00 00.
    for (int i = 0; i < 4; ++i) out[(t - 1) * 4 + i] = static_cast<char>(at >> (8 * i));
    out += def;
  }
  return out;
}

// One page with a title, an amount with a label and a text field of 20. It uses title length + 1
// bytes of the text pool and label length + 1 of the label pool, or no label bytes at all when the
// label is empty.
Def small_form(const std::string& title, const std::string& label = "1a") {
  return Def()
      .page(1)
      .text(3, 2, title)
      .field(5, 10, '$', 12, '0', 'N', 0, label)
      .field(6, 10, 'A', 20)
      .end();
}

// Made-up screens of any type bind nothing.
void bind_nothing(Forms& f) {
  // The constructor installs the built-in schema, whose layouts would be matched against the
  // made-up fields; a field needing more room than its layout keeps would make the load fail. With
  // an empty layout each address is nullptr and that check is skipped.
  for (int t = 0; t < kFormTypes; ++t) f.values().install(t, FormLayout{});
}

// Each line closes with a line feed because a last line without one is not taken into the
// catalogue, as CatalogueLines shows.
std::string catalogue(auto lines) {
  std::string s;
  for (int t = 0; t < lines; ++t)
    s += "F" + std::to_string(t) + ",Form " + std::to_string(t) + ",Y,1,\n";
  return s;
}

// value is compared as an address, so a field bound to another place counts as changed even if the
// bytes there are equal.
bool same_field(const FieldRec& a, const FieldRec& b) {
  return a.row == b.row && a.col == b.col && a.kind == b.kind && a.width == b.width &&
         a.supp == b.supp && a.label == b.label && a.value == b.value;
}

// Everything a load may change, to compare before and after a failed one.
struct Snapshot {
  std::vector<FieldRec> fields;
  std::vector<std::pair<int, int>> texts;
  std::vector<uint16_t> offsets;
  std::vector<char> pool;
  std::vector<std::string> labels;
  std::vector<FormType> types;
  int loaded;

  explicit Snapshot(Forms& f) : pool(f.form_tables().pool), loaded(f.loaded_form()) {
    // The whole tables are copied, not just the entries up to last_field and last_text, so a stray
    // write behind the loaded form's items is noticed too.
    const ScreenTables& st = f.form_tables();
    fields.assign(st.fields.begin(), st.fields.end());
    for (const TextItem& t : st.texts) {
      texts.emplace_back(t.row, t.col);
      offsets.push_back(t.offset);
    }
    for (int i = 0; i < kFormTypes; ++i) types.push_back(f.type(i));
    // field_label looks in the current tables, which may be the system screen's. Any type but 0
    // points them at the shared ones; the type selected before is put back so that taking a
    // snapshot does not change the current type.
    int saved = f.current_type();
    f.select_form_type(1);  // labels of the shared tables
    for (int i = 0; i < kMaxFields; ++i) labels.emplace_back(f.field_label(i));
    f.select_form_type(saved);
  }
};

// Cache offsets and instance counts are left out on purpose: load_screen may cache the previous
// form and count a main form's instance before the read that fails. A failed ASSERT_TRUE in here
// ends this helper but not the calling test.
void expect_same(const Snapshot& a, const Snapshot& b) {
  EXPECT_EQ(a.loaded, b.loaded);
  for (size_t i = 0; i < a.fields.size(); ++i) {
    ASSERT_TRUE(same_field(a.fields[i], b.fields[i])) << "field " << i;
  }
  EXPECT_EQ(a.texts, b.texts);
  EXPECT_EQ(a.offsets, b.offsets);
  EXPECT_EQ(a.pool, b.pool);
  EXPECT_EQ(a.labels, b.labels);
  for (int t = 0; t < kFormTypes; ++t) {
    EXPECT_EQ(a.types[t].field_page, b.types[t].field_page) << t;
    EXPECT_EQ(a.types[t].text_page, b.types[t].text_page) << t;
    EXPECT_EQ(a.types[t].last_field, b.types[t].last_field) << t;
    EXPECT_EQ(a.types[t].last_text, b.types[t].last_text) << t;
    EXPECT_EQ(a.types[t].pages, b.types[t].pages) << t;
    EXPECT_EQ(a.types[t].label_area, b.types[t].label_area) << t;
  }
}

class FormsTest : public ::testing::Test {
 protected:
  // The files may be stored after forms is constructed, since the constructor installs the schema
  // and opens no file. The 52 lines give each type, 0 to 51, a catalogue entry.
  FormsTest() {
    dos.put_file("FORMS.S90", catalogue(52));
    dos.put_file("SCREENS.S90", Def().page(1).text(1, 1, "Main menu").end().bytes());
  }
  // Made-up screens bind nothing unless a test installs layouts for them.
  void set_forms(const std::map<int, std::string>& defs) {
    // This replaces the whole file, but Forms keeps the offsets from its last load_catalogue. A
    // test that changes definitions afterwards must leave their starting points where they were.
    // The layouts installed here also replace any that a test put in earlier for the same types.
    dos.put_file("ZEPTA.S90", zepta(defs));
    for (const auto& [t, def] : defs) forms.values().install(t, FormLayout{});
  }
  void start() { ASSERT_EQ(forms.load_catalogue(), CatalogueStatus::kOk); }

  // dos and messages are declared before forms because forms keeps a reference to the first, and
  // its callback appends to the second.
  MemoryDos dos;
  std::vector<int> messages;
  Forms forms{dos, [this](int m) { messages.push_back(m); }};
};

TEST_F(FormsTest, CatalogueLines) {
  // The lines cover both line endings, an extra fifth field that is ignored, a line cut short
  // after two fields, a count of 999 that comes out as 255, and a last line without a line feed.
  dos.put_file("FORMS.S90",
               "SYS,System,N,0,\r\n"
               "SCH9,Ninth schedule,N,5,fifth field,\n"
               "W2,Wages,Y,30,\n"
               "BAD,Damaged line\n"
               "NUM,Big,Y,999,\n"
               "LAST,No line feed,N,1,");
  set_forms({});
  start();
  EXPECT_EQ(forms.type(0).name, "SYS");
  EXPECT_EQ(forms.type(0).max_copies, 0);
  EXPECT_EQ(forms.type(1).name, "SCH9");
  EXPECT_EQ(forms.type(1).list_name, "Ninth schedule");
  EXPECT_EQ(forms.type(1).cls, 'N');
  EXPECT_EQ(forms.type(1).max_copies, 5);
  EXPECT_EQ(forms.type(2).cls, 'Y');
  EXPECT_EQ(forms.type(2).max_copies, 30);
  // A damaged line keeps its slot with the fields it has.
  EXPECT_EQ(forms.type(3).name, "BAD");
  EXPECT_EQ(forms.type(3).list_name, "");
  EXPECT_EQ(forms.type(3).max_copies, 0);
  EXPECT_EQ(forms.type(4).name, "NUM");
  EXPECT_EQ(forms.type(4).max_copies, 255);
  EXPECT_EQ(forms.type(5).name, "");  // the last line had no line feed
}

TEST_F(FormsTest, CatalogueBeyondLimits) {
  // 60 lines with long names: only 52 types, and the pools run out.
  std::string s;
  for (int t = 0; t < 60; ++t) {
    s += "NAME" + std::to_string(t) + "," + std::string(20, static_cast<char>('a' + t % 26)) +
         ",N,2,\n";
  }
  dos.put_file("FORMS.S90", s);
  set_forms({});
  start();
  // Names are 6 bytes with their zero ("NAME1" .. "NAME9" are 6, later 7):
  // 10 * 6 + 27 * 7 = 249 fit in 250 bytes; list names take 21 each: 32 fit.
  EXPECT_EQ(forms.type(36).name, "NAME36");
  EXPECT_EQ(forms.type(37).name, "");
  EXPECT_EQ(forms.type(31).list_name, std::string(20, 'a' + 31 % 26));
  EXPECT_EQ(forms.type(32).list_name, "");
  // A type whose names no longer fit the pools still gets its other fields, up to the last type.
  EXPECT_EQ(forms.type(51).max_copies, 2);
}

TEST_F(FormsTest, CatalogueOffsetsAndMissingFiles) {
  std::string table(52 * 4, '\0');
  table[0] = 0x10;           // type 1
  table[50 * 4 + 1] = 0x01;  // type 51: 256
  table[51 * 4] = 0x7f;      // the 52nd entry is dropped
  dos.put_file("ZEPTA.S90", table);
  start();
  EXPECT_EQ(forms.type(1).screen_offset, 0x10u);
  EXPECT_EQ(forms.type(51).screen_offset, 256u);
  EXPECT_EQ(forms.type(0).screen_offset, 0u);
  // The size stands in neither file; load_catalogue sets it as well.
  EXPECT_EQ(forms.type(44).data_size, 138);
  EXPECT_EQ(dos.open_handles(), 0);

  // A short table: the offsets it lacks are 0.
  Forms other(dos, nullptr);
  dos.put_file("ZEPTA.S90", std::string("\x20\0\0\0\x30\0", 6));
  ASSERT_EQ(other.load_catalogue(), CatalogueStatus::kOk);
  EXPECT_EQ(other.type(1).screen_offset, 0x20u);
  // The second entry has just two of its four bytes, 30 00. A partial entry counts as lacking, so
  // the offset is 0 and not 0x30.
  EXPECT_EQ(other.type(2).screen_offset, 0u);

  // Only read: a read-only ZEPTA.S90 serves as well.
  ASSERT_TRUE(dos.set_file_read_only("ZEPTA.S90", true));
  EXPECT_EQ(other.load_catalogue(), CatalogueStatus::kOk);
  // ZEPTA.S90 goes first so that each status can be seen: with both files gone, the missing
  // FORMS.S90 is the one reported. A missing file leaves open_failure() empty.
  ASSERT_TRUE(dos.remove("ZEPTA.S90"));
  EXPECT_EQ(other.load_catalogue(), CatalogueStatus::kNoZepta);
  ASSERT_TRUE(dos.remove("FORMS.S90"));
  EXPECT_EQ(other.load_catalogue(), CatalogueStatus::kNoForms);
  EXPECT_EQ(other.open_failure(), "");
}

// A data file that is there and cannot be opened is not taken for a missing
// one: the loader names it with the cause.
TEST_F(FormsTest, DataFilesThatCannotBeOpenedNameTheCause) {
  set_forms({{2, small_form("Two").bytes()}});
  FaultyDos faulty(dos);
  Forms f(faulty, nullptr);
  f.values().install(2, FormLayout{});
  struct Case {
    int open;  // which open of the load fails
    bool refused;
    const char* failure;
  } cases[] = {
      {1, true, "FORMS.S90: Permission denied"},
      {2, true, "ZEPTA.S90: Permission denied"},
      {2, false, "ZEPTA.S90: Disk drive error"},
  };
  for (const Case& c : cases) {
    // load_catalogue opens FORMS.S90 first and ZEPTA.S90 second, and the count starts anew with
    // this call. The fault hits one open and is then spent, so the plain load after the loop
    // succeeds.
    faulty.fail_open_number(c.open, c.refused);
    EXPECT_EQ(f.load_catalogue(), CatalogueStatus::kCannotOpen) << c.failure;
    EXPECT_EQ(f.open_failure(), c.failure);
  }
  ASSERT_EQ(f.load_catalogue(), CatalogueStatus::kOk);
  EXPECT_EQ(f.open_failure(), "");
  // Type 0 is read from SCREENS.S90 and type 2 from ZEPTA.S90. A failed open leaves neither marked
  // as loaded, so the second call goes to the disk again and succeeds.
  for (int t : {0, 2}) {
    faulty.fail_open_number(1, true);
    EXPECT_EQ(f.load_screen(t), 0) << t;
    EXPECT_EQ(f.open_failure(),
              std::string(t == 0 ? "SCREENS" : "ZEPTA") + ".S90: Permission denied");
    EXPECT_EQ(f.load_screen(t), 1) << t;
  }
  EXPECT_EQ(dos.open_handles(), 0);
}

TEST_F(FormsTest, ReadOnlyZeptaStillGivesScreens) {
  set_forms({{2, small_form("Two").bytes()}});
  start();
  // Set after start(), so that it is load_screen's own open that meets the read-only file.
  ASSERT_TRUE(dos.set_file_read_only("ZEPTA.S90", true));
  EXPECT_EQ(forms.load_screen(2), 1);
}

TEST_F(FormsTest, DecodesItems) {
  Def d = Def()
              .page(1)
              .text(3, 5, "Plain")
              .text(4, 6, "Bright", 1)
              .field(5, 10, '$', 12, '1', 'Y', 0, "7b")
              .field(6, 10, 'Q', 3, '0', 'N')
              .field(7, 10, 'X', 8, '1', 'N', 12, "")
              .field(8, 10, '@', 5, '0', 'Y')
              .end();
  set_forms({{2, d.bytes()}});
  start();
  ASSERT_EQ(forms.load_screen(2), 1);
  // read_definition shows its working note once the file is open and positioned, and nothing else
  // is shown during a good load.
  EXPECT_EQ(messages, std::vector<int>{27});
  ScreenTables& st = forms.tables();
  EXPECT_EQ(&st, &forms.form_tables());
  EXPECT_EQ(st.texts[0].col, 5);
  EXPECT_STREQ(st.text(0), "Plain");
  EXPECT_EQ(st.texts[1].col, 0x80 | 6);
  EXPECT_STREQ(st.text(1), "Bright");
  // In the stored kind 128 stands for protected ('Y') and 64 for bright ('1'), added to the kind
  // from the letter. Field 0 has both, field 2 just the 64, field 3 just the 128.
  EXPECT_EQ(st.fields[0].kind, 128 + 64 + kKindDollar);
  EXPECT_EQ(st.fields[0].row, 5);
  EXPECT_EQ(st.fields[0].width, 12);
  EXPECT_STREQ(forms.field_label(0), "7b");
  EXPECT_EQ(st.fields[1].kind, kKindA);  // unknown letter
  // The 255 for no supporting type is not stored: supp stays 0, the same as in field 0, which does
  // name type 0.
  EXPECT_EQ(st.fields[1].supp, 0);
  EXPECT_STREQ(forms.field_label(1), "");
  EXPECT_EQ(st.fields[2].kind, 64 + kKindX);
  EXPECT_EQ(st.fields[2].supp, 12);
  EXPECT_EQ(st.fields[2].label, -1);  // 255 right after the type
  EXPECT_EQ(st.fields[3].kind, 128 + kKindRate);
  EXPECT_EQ(forms.type(2).last_field, 3);
  EXPECT_EQ(forms.type(2).last_text, 1);
  EXPECT_EQ(dos.open_handles(), 0);
}

TEST_F(FormsTest, PageStarts) {
  Def d = Def()
              .page(1)
              .text(3, 1, "a")
              .field(4, 1, 'N', 5)
              .field(5, 1, 'N', 5)
              .page(2)
              .text(3, 1, "b")
              .text(4, 1, "c")
              .field(5, 1, 'N', 5)
              .page(3)
              .field(5, 1, 'N', 5)
              .field(6, 1, 'N', 5)
              .field(7, 1, 'N', 5)
              .end();
  set_forms({{3, d.bytes()}});
  start();
  ASSERT_EQ(forms.load_screen(3), 1);
  // Entry p is the index of page p's first item, and p + 1 serves as its end. Fields 0-1, 2 and
  // 3-5 lie on pages 1, 2 and 3, giving 0, 2, 3, 6. The end entry is rewritten after each item of
  // a page, so the one behind the last page stays 0 if that page has no item of the sort.
  const FormType& rec = forms.type(3);
  EXPECT_EQ(rec.pages, 3);
  EXPECT_EQ(rec.field_page[1], 0);
  EXPECT_EQ(rec.field_page[2], 2);
  EXPECT_EQ(rec.field_page[3], 3);
  EXPECT_EQ(rec.field_page[4], 6);
  EXPECT_EQ(rec.text_page[1], 0);
  EXPECT_EQ(rec.text_page[2], 1);
  EXPECT_EQ(rec.text_page[3], 3);
  EXPECT_EQ(rec.text_page[4], 0);  // page 3 has no text items
}

TEST_F(FormsTest, SystemScreenOnce) {
  set_forms({});
  start();
  EXPECT_FALSE(forms.system_loaded());
  ASSERT_EQ(forms.load_screen(0), 1);
  EXPECT_TRUE(forms.system_loaded());
  EXPECT_EQ(&forms.tables(), &forms.system_tables());
  EXPECT_STREQ(forms.system_tables().text(0), "Main menu");
  // The first load set the system type's instance count to 1, and that count is what
  // system_loaded() tests, so this call returns without opening the file.
  EXPECT_EQ(forms.load_screen(0), 1);
  EXPECT_EQ(forms.disk_reads(), 1);

  Forms none(dos, nullptr);
  ASSERT_TRUE(dos.remove("SCREENS.S90"));
  // No load_catalogue is needed before this: the system screen is read from offset 0 of its own
  // file, not through the offset table.
  EXPECT_EQ(none.load_screen(0), 0);
  EXPECT_FALSE(none.system_loaded());
}

TEST_F(FormsTest, SystemPoolIsLargerThanFormPool) {
  // With its zero the text takes 7001 bytes, which the system pool holds and the form pool of 6500
  // does not.
  std::string big(7000, 'x');
  dos.put_file("SCREENS.S90", Def().text(1, 1, big).end().bytes());
  set_forms({{2, Def().text(1, 1, big).end().bytes()}});
  start();
  EXPECT_EQ(forms.load_screen(0), 1);
  EXPECT_EQ(forms.load_screen(2), 0);
}

TEST_F(FormsTest, SameTypeTwiceReadsOnce) {
  set_forms({{2, small_form("Two").bytes()}});
  start();
  ASSERT_EQ(forms.load_screen(2), 1);
  ASSERT_EQ(forms.load_screen(2), 1);
  EXPECT_EQ(forms.disk_reads(), 1);
  EXPECT_EQ(messages.size(), 1u);
  EXPECT_EQ(forms.loaded_form(), 2);
}

TEST_F(FormsTest, AlternatingTypesComeFromTheCache) {
  set_forms({{2, small_form("Two", "2a").bytes()}, {3, small_form("Three", "3bb").bytes()}});
  start();
  // Without this the cache budget is 0 and each switch would read the disk.
  ASSERT_TRUE(forms.reserve_far_memory());
  // Loading 3 first puts 2 in the cache, and the next load of 2 puts 3 there before restoring 2.
  // Six loads therefore need two reads and show two messages. Labels are not cached: they stay in
  // the label pool, and the restored fields still point at them.
  for (int i = 0; i < 3; ++i) {
    ASSERT_EQ(forms.load_screen(2), 1);
    EXPECT_STREQ(forms.tables().text(0), "Two");
    EXPECT_STREQ(forms.field_label(0), "2a");
    EXPECT_EQ(forms.type(2).last_field, 1);
    ASSERT_EQ(forms.load_screen(3), 1);
    EXPECT_STREQ(forms.tables().text(0), "Three");
    EXPECT_STREQ(forms.field_label(0), "3bb");
  }
  EXPECT_EQ(forms.disk_reads(), 2);
  EXPECT_EQ(messages.size(), 2u);
  // Type 2 takes 4 bytes of text, 4 for its text item and 2 * 10 for its fields: 28, rounded up to
  // 32 bytes of the budget.
  EXPECT_GE(forms.type(2).cache_offset, 0);
  EXPECT_EQ(forms.type(2).cached_text_bytes, 4);
}

TEST_F(FormsTest, OffsetZeroIsNotAvailable) {
  set_forms({{2, small_form("Two").bytes()}});
  start();
  ASSERT_EQ(forms.load_screen(2), 1);
  messages.clear();
  // Type 9 has offset 0, so the load gives up before any file is opened or message shown. It has
  // become the current type by then, but the shared tables still hold type 2.
  EXPECT_EQ(forms.load_screen(9), 0);
  EXPECT_EQ(forms.disk_reads(), 1);
  EXPECT_TRUE(messages.empty());
  EXPECT_EQ(forms.loaded_form(), 2);
  EXPECT_STREQ(forms.form_tables().text(0), "Two");
}

TEST_F(FormsTest, MainFormTypesCountOneInstance) {
  set_forms({{1, small_form("1040").bytes()}});
  start();
  ASSERT_EQ(forms.load_screen(1), 1);
  EXPECT_EQ(forms.type(1).instances, 1);
  // Type 37 is a main type without a screen here. Its instance is counted before the screen is
  // looked for, so the count is 1 although the load fails.
  EXPECT_EQ(forms.load_screen(37), 0);
  EXPECT_EQ(forms.type(37).instances, 1);
}

// A definition cut at any length either ends at an item boundary and loads,
// or is refused and leaves the screen loaded before exactly as it was.
TEST_F(FormsTest, TruncatedDefinitions) {
  Def b = Def()
              .page(1)
              .text(3, 2, "Second", 1)
              .field(5, 10, 'N', 6, '1', 'Y', 4, "9z")
              .page(2)
              .field(6, 10, 'A', 20, '0', 'N', 7, "")
              .text(7, 2, "more")
              .end();
  std::string a = small_form("First").bytes();
  // Type 3 lies last in the file, so each cut is also the end of the file. The page mark takes 2
  // bytes and the first text 4 + 6 + 1 = 11, so lengths 2 and 13 load while 0, 1 and 3 to 12 are
  // refused. A new Forms per length keeps label areas and tables of earlier rounds out of the
  // result.
  for (size_t len = 0; len < b.bytes().size(); ++len) {
    MemoryDos d;
    d.put_file("FORMS.S90", catalogue(52));
    d.put_file("ZEPTA.S90", zepta({{2, a}, {3, b.bytes().substr(0, len)}}));
    Forms f(d, nullptr);
    bind_nothing(f);
    ASSERT_EQ(f.load_catalogue(), CatalogueStatus::kOk);
    ASSERT_EQ(f.load_screen(2), 1);
    Snapshot before(f);
    int result = f.load_screen(3);
    bool boundary = len > 0 && b.item_ends().count(len) != 0;
    EXPECT_EQ(result, boundary ? 1 : 0) << "length " << len;
    if (result == 0) expect_same(before, Snapshot(f));
  }
}

TEST_F(FormsTest, RefusedDefinitionsLeaveTablesUnchanged) {
  // Rows run from 3 to 22 and columns from 1 to 13, so all the positions are on the screen and
  // just the number of items can cause a refusal. The same holds for the two builders below.
  auto many_fields = [](int n) {
    Def d;
    for (int i = 0; i < n; ++i) d.field(3 + i % 20, 1 + i / 20, 'N', 2);
    return d.end().bytes();
  };
  auto many_texts = [](int n) {
    Def d;
    for (int i = 0; i < n; ++i) d.text(3 + i % 20, 1 + i / 20, "t");
    return d.end().bytes();
  };
  auto many_labels = [](int n, int len) {
    Def d;
    for (int i = 0; i < n; ++i) {
      d.field(3 + i % 20, 1 + i / 20, 'N', 2, '0', 'N', 0,
              std::string(static_cast<size_t>(len), 'L'));
    }
    return d.end().bytes();
  };
  struct Case {
    const char* what;
    std::string def;
    int expected;
  };
  // Limits come in pairs, the last value accepted and the first refused. A text of 6499 fills the
  // 6500 byte pool with its zero. Width 10 at column 71 ends at 71 + 10 - 1 = 80, width 11 at 81.
  // The 209 labels take 209 * 11 = 2299 bytes, 2302 with the first form's "1a"; one more label
  // makes 2313.
  const Case cases[] = {
      {"255 fields", many_fields(255), 1},
      {"256 fields", many_fields(256), 0},
      {"255 texts", many_texts(255), 1},
      {"256 texts", many_texts(256), 0},
      {"pool exactly full", Def().text(1, 1, std::string(6499, 'x')).end().bytes(), 1},
      {"pool overflow", Def().text(1, 1, std::string(6500, 'x')).end().bytes(), 0},
      {"labels fit", many_labels(209, 10), 1},  // with the first form's 3 bytes
      {"label pool overflow", many_labels(210, 10), 0},
      {"page 21", Def().page(21).field(3, 1, 'N', 2).end().bytes(), 1},
      {"page 22", Def().page(22).field(3, 1, 'N', 2).end().bytes(), 0},
      {"row 0", Def().field(0, 1, 'N', 2).end().bytes(), 0},
      {"row 26", Def().field(26, 1, 'N', 2).end().bytes(), 0},
      {"column 0", Def().field(3, 0, 'N', 2).end().bytes(), 0},
      {"column 81", Def().text(3, 81, "x").end().bytes(), 0},
      {"width to column 80", Def().field(3, 71, 'A', 10).end().bytes(), 1},
      {"width past column 80", Def().field(3, 71, 'A', 11).end().bytes(), 0},
      {"supporting type 52", Def().field(3, 1, 'N', 2, '0', 'N', 52, "x").end().bytes(), 0},
      {"empty at the offset", "", 0},
  };
  for (const Case& c : cases) {
    MemoryDos d;
    d.put_file("FORMS.S90", catalogue(52));
    d.put_file("ZEPTA.S90", zepta({{2, small_form("First").bytes()}, {3, c.def}}));
    Forms f(d, nullptr);
    bind_nothing(f);
    ASSERT_EQ(f.load_catalogue(), CatalogueStatus::kOk);
    ASSERT_EQ(f.load_screen(2), 1);
    Snapshot before(f);
    EXPECT_EQ(f.load_screen(3), c.expected) << c.what;
    if (c.expected == 0) expect_same(before, Snapshot(f));
  }
}

TEST_F(FormsTest, LaterReadsReuseTheLabelArea) {
  // Type 3 lies last in the file, so its definition can change length.
  auto files = [this](const std::string& label3) {
    set_forms({{2, small_form("Two", "xyz").bytes()}, {3, small_form("Three", label3).bytes()}});
  };
  files("ab");
  start();  // no far memory: no cache, every switch reads the disk
  // Type 3 goes first so that its label area lies directly before type 2's: "ab" and its zero take
  // 3 bytes, and "xyz" starts behind them.
  ASSERT_EQ(forms.load_screen(3), 1);
  ASSERT_EQ(forms.load_screen(2), 1);
  const int area3 = forms.type(3).label_area;
  EXPECT_EQ(forms.type(2).label_area, area3 + 3);

  // The catalogue is not loaded again. The old offsets still hold because type 2's definition,
  // which lies before type 3's, keeps its length.
  files("cd");
  ASSERT_EQ(forms.load_screen(3), 1);
  EXPECT_EQ(forms.type(3).label_area, area3);
  EXPECT_STREQ(forms.field_label(0), "cd");

  // Longer labels than at the first read would overwrite type 2's.
  files("abcd");
  ASSERT_EQ(forms.load_screen(2), 1);
  // The room kept for type 3 is the 3 bytes of its first read, and "abcd" needs 5 with its zero.
  // The refused read still counts among the five, since the counter goes up before parsing.
  EXPECT_EQ(forms.load_screen(3), 0);
  EXPECT_STREQ(forms.field_label(0), "xyz");
  EXPECT_EQ(forms.disk_reads(), 5);
}

// A form whose supported lines have no label reserves no label room, and
// reads again all the same.
TEST_F(FormsTest, FormWithoutLabelsReadsAgain) {
  set_forms({{2, small_form("Two", "xyz").bytes()}, {3, small_form("Three", "").bytes()}});
  start();  // no far memory: no cache, every switch reads the disk
  // The first read of 3 reserves 0 label bytes, so the third load parses with a capacity of 0. It
  // passes because the parser allows one byte more for the zero, which it takes out again when the
  // label is empty.
  for (int t : {3, 2, 3}) ASSERT_EQ(forms.load_screen(t), 1) << t;
  EXPECT_EQ(forms.field(0).label, -1);
  EXPECT_EQ(forms.disk_reads(), 3);
}

TEST_F(FormsTest, ReserveFarMemory) {
  set_forms({});
  start();
  // Types 2..51 hold 9708 bytes: 607 paragraphs.
  const int paragraphs = 9708 / 16 + 1;
  dos.set_largest_free_paragraphs(paragraphs - 1);
  // One paragraph short of the data areas, the call fails. With exactly enough it succeeds,
  // leaving nothing for the cache.
  EXPECT_FALSE(forms.reserve_far_memory());
  dos.set_largest_free_paragraphs(paragraphs);
  ASSERT_TRUE(forms.reserve_far_memory());
  int total = 0;
  // Type 1 is left out here as in reserve_far_memory, whose sum also starts behind the main form.
  for (int t = 2; t < kFormTypes; ++t) total += forms.type(t).data_size;
  EXPECT_EQ(total, 9708);
}

// Six forms of 622 paragraphs each against a cache of 3000.
TEST_F(FormsTest, CacheBudgetRunsOut) {
  std::map<int, std::string> defs;
  for (int t = 2; t <= 7; ++t) {
    Def d;
    for (int i = 0; i < 255; ++i) d.field(3 + i % 20, 1 + i / 20, 'N', 2);
    for (int i = 0; i < 255; ++i) d.text(3 + i % 20, 1 + i / 20, std::string(24, 'a'));
    defs[t] = d.end().bytes();
  }
  set_forms(defs);
  start();
  const uint32_t n = 9708 / 16 + 1;
  // The cache is granted when more than n + 3000 paragraphs are free, hence the one extra.
  dos.set_largest_free_paragraphs(n + 3000 + 1);
  ASSERT_TRUE(forms.reserve_far_memory());
  for (int round = 0; round < 3; ++round) {
    for (int t = 2; t <= 7; ++t) ASSERT_EQ(forms.load_screen(t), 1);
  }
  // (255 * 25 + 255 * 4 + 255 * 10) bytes = 622 paragraphs: four fit in 3000.
  for (int t = 2; t <= 5; ++t) EXPECT_GE(forms.type(t).cache_offset, 0) << t;
  EXPECT_LT(forms.type(6).cache_offset, 0);
  EXPECT_LT(forms.type(7).cache_offset, 0);
  // Types 2 to 5 are read once and then restored: four times 622 is 2488, while a fifth would make
  // 3110. Types 6 and 7 find no room and are read in each of the three rounds.
  EXPECT_EQ(forms.disk_reads(), 4 + 2 * 3);

  // Exactly n + 3000 is not more than n + 3000: no cache at all.
  Forms tight(dos, nullptr);
  bind_nothing(tight);
  ASSERT_EQ(tight.load_catalogue(), CatalogueStatus::kOk);
  dos.set_largest_free_paragraphs(n + 3000);
  ASSERT_TRUE(tight.reserve_far_memory());
  for (int i = 0; i < 3; ++i) {
    ASSERT_EQ(tight.load_screen(2), 1);
    ASSERT_EQ(tight.load_screen(3), 1);
  }
  EXPECT_EQ(tight.disk_reads(), 6);
}

// A field laid out as the small form's screen has it: an amount, a text of 20.
FormLayout two_fields(uint16_t data, FieldLayout first, FieldLayout second) {
  FormLayout l;
  l.data_size = data;
  l.keeps_flags = true;
  l.fields = {first, second};
  return l;
}

TEST_F(FormsTest, BindingGivesValueAddresses) {
  set_forms({{1, small_form("1040").bytes()},
             {2, small_form("Two").bytes()},
             {3, small_form("Three").bytes()},
             {5, small_form("Five").bytes()}});
  start();
  // The layouts below must come after set_forms, which installs empty ones for these types, and
  // before load_screen, which takes the addresses from them.
  ValueStore& v = forms.values();
  const FieldLayout amount{kKindDollar, 12, Area::kOwn, 100, kKindDollar};
  const FieldLayout text{kKindA, 20, Area::kOwn, 200, kKindA};
  v.install(1, two_fields(0, amount, text));
  v.install(2, two_fields(340, {kKindDollar, 12, Area::kOwn, 8, kKindDollar},
                          {kKindA, 20, Area::kMain, 880, kKindA}));
  FormLayout three = two_fields(340, {kKindDollar, 12, Area::kOwn, 4, kKindDollar}, text);
  three.fields.pop_back();  // field 1 unbound
  v.install(3, three);
  // The screen's amount is more than the one byte the store keeps there.
  v.install(5, two_fields(444, {kKindB, 1, Area::kOwn, 0, kKindB}, text));
  ASSERT_EQ(forms.load_screen(1), 1);
  // The own area of type 1 is the main record, which is why its layout can give a data size of 0.
  EXPECT_EQ(forms.field(0).value, v.main_record().data() + 100);
  EXPECT_EQ(forms.field(1).value, v.main_record().data() + 200);
  ASSERT_EQ(forms.load_screen(2), 1);
  EXPECT_EQ(forms.field(0).value, v.own(2).data() + 8);
  // A field of another form may be laid out in the main record too, and is then bound there and
  // not in the form's own area.
  EXPECT_EQ(forms.field(1).value, v.main_record().data() + 880);
  ASSERT_EQ(forms.load_screen(3), 1);
  EXPECT_EQ(forms.field(0).value, v.own(3).data() + 4);
  EXPECT_EQ(forms.field(1).value, nullptr);
  // The definition itself is sound and is refused at binding. That happens before the tables are
  // filled, so type 3 stays loaded.
  EXPECT_EQ(forms.load_screen(5), 0);
  EXPECT_EQ(forms.loaded_form(), 3);
}

TEST_F(FormsTest, SelectingATypeNeverMovesValues) {
  set_forms({});
  start();
  ASSERT_TRUE(forms.reserve_far_memory());
  ValueStore& v = forms.values();
  v.install(2, two_fields(340, {kKindDollar, 12, Area::kOwn, 0, kKindDollar}, {}));
  v.install(3, two_fields(870, {kKindDollar, 12, Area::kOwn, 0, kKindDollar}, {}));
  // Both amounts lie at offset 0 of their own areas. If the two types shared an area, the second
  // write would replace 0x11.
  v.view(2).set_amount(AmountField{0}, 0x11);
  v.view(3).set_amount(AmountField{0}, 0x33);
  forms.select_form_type(2);
  forms.select_form_type(3);
  EXPECT_EQ(v.view(2).amount(AmountField{0}), 0x11);
  EXPECT_EQ(v.view(3).amount(AmountField{0}), 0x33);

  forms.select_form_type(1);
  EXPECT_EQ(forms.line_flags(), forms.type_flags(1));
  forms.select_form_type(37);
  forms.select_form_type(0);
  EXPECT_EQ(&forms.tables(), &forms.system_tables());
  EXPECT_EQ(forms.line_flags(), forms.type_flags(0));

  // A type without value areas keeps the previous flags.
  forms.select_form_type(3);
  // An empty flag span does not replace the pointer, so line_flags() stays usable while type 4 is
  // current.
  uint8_t* flags3 = forms.line_flags();
  forms.select_form_type(4);
  EXPECT_EQ(forms.line_flags(), flags3);
  EXPECT_EQ(v.view(2).amount(AmountField{0}), 0x11);
  EXPECT_EQ(v.view(3).amount(AmountField{0}), 0x33);
}

// The two sales sheets share one screen but each keeps its own line flags:
// one array for both would hand the flags of the held long-term copy to the
// short-term copy made current next.
TEST_F(FormsTest, TypesSevenAndEightKeepTheirOwnFlags) {
  set_forms({});
  start();
  ASSERT_TRUE(forms.reserve_far_memory());
  forms.select_form_type(7);
  uint8_t* flags7 = forms.line_flags();
  // A nonzero mark in type 7's array: it must not show up under type 8 and must still be there on
  // the way back.
  flags7[3] = 0x85;
  forms.select_form_type(8);
  EXPECT_NE(forms.line_flags(), flags7);
  EXPECT_EQ(forms.line_flags()[3], 0);
  forms.select_form_type(7);
  EXPECT_EQ(forms.line_flags()[3], 0x85);
  EXPECT_NE(forms.type_flags(9), forms.type_flags(7));
  // Asked about the type itself, type_flags gives nullptr for one without flags, where
  // line_flags() would keep the array selected before.
  EXPECT_EQ(forms.type_flags(4), nullptr);
}

TEST(BuildPath, Cases) {
  struct Case {
    const char* d;
    const char* n;
    const char* e;
    const char* want;
  } const cases[] = {
      {"C:\\", "TEMP!", ".S90", "C:\\TEMP!.S90"},
      {"C:\\TAX", "TEMP!", ".S90", "C:\\TAX\\TEMP!.S90"},
      {"C:", "TEMP!", ".S90", "C:TEMP!.S90"},
      {"A:\\ ", "SMITH   ", ".R90", "A:\\\\SMITH.R90"},  // the blank counts for the length
      {" C:\\MY DIR", "JO NES", " .BAK", "C:\\MYDIR\\JONES.BAK"},
  };
  for (const Case& c : cases) EXPECT_EQ(build_path(c.d, c.n, c.e), c.want) << c.d;
}

}  // namespace
}  // namespace orvika
