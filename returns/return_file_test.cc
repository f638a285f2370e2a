/*
 * Checks the saving and loading of returns on real files. One test compares a small saved file,
 * record by record, with records worked out by hand; another saves a large return and loads it
 * into a second program. The Damage fixture saves a valid file, and its load() writes altered
 * bytes to disk and reads them back, which must be refused with a message on row 24. Saving goes
 * through ReturnCommands, loading straight through ReturnFile::read.
 */
#include "returns/return_file.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "returns/commands.h"
#include "returns/test_return_rig.h"

namespace orvika {
namespace {

using ::testing::HasSubstr;

namespace f1040 = fields::F1040;
namespace w2 = fields::W2;
namespace sche2 = fields::SchE2;
namespace scha = fields::SchA;
namespace schc = fields::SchC;
namespace stmt = fields::Statement;

constexpr int k1040 = f1040::kFormType;
constexpr int kW2 = w2::kFormType;
constexpr int kSchE2 = sche2::kFormType;
constexpr int kK1 = fields::Partnerships::kFormType;
constexpr int kSchA = scha::kFormType;
constexpr int kSchC = schc::kFormType;
constexpr int kStmt = stmt::kFormType;

// One record as the file tables give it: the length word, the type letter,
// the rest; for "S" the block that follows.
struct Record {
  // Counts the whole record, its own two bytes included, except that for "S" it is 3 and leaves
  // out the block.
  int length;
  char type;
  std::string data;
};

// A reader written from the record tables, independent of the program's.
std::vector<Record> parse(const std::string& bytes, bool* clean) {
  std::vector<Record> out;
  size_t at = 0;
  *clean = false;
  while (at + 3 <= bytes.size()) {
    int len = static_cast<uint8_t>(bytes[at]) | (static_cast<uint8_t>(bytes[at + 1]) << 8);
    char type = bytes[at + 2];
    // The type letter and the data, without the length word. A length below 2 wraps here, but the
    // next test refuses it before body is used.
    size_t body = type == 'S' ? 1 + kCopySummarySize : static_cast<size_t>(len - 2);
    if (len < 3 || at + 2 + body > bytes.size()) return out;
    out.push_back({len, type, bytes.substr(at + 3, body - 1)});
    at += 2 + body;
  }
  *clean = at == bytes.size();
  return out;
}

std::string le16(int v) { return {static_cast<char>(v & 0xff), static_cast<char>(v >> 8)}; }
std::string le32(int32_t v) {
  // Unsigned, so that a negative amount gives its two's complement bytes: -123456 is fffe1dc0 and
  // comes out as c0 1d fe ff.
  auto u = static_cast<uint32_t>(v);
  std::string s;
  for (int i = 0; i < 4; ++i) s += static_cast<char>((u >> (8 * i)) & 0xff);
  return s;
}
// Line f of form type t as the compiled screens have it.
const FieldSpec& form_spec(int t, AnyField f) {
  return fields::kSchema[static_cast<size_t>(t)].fields[f.id];
}
// A "D" record: the line, the screen's kind byte, the flag byte, the value.
Record line_record(int t, AnyField line, int flag, const std::string& value) {
  return {7 + static_cast<int>(value.size()), 'D',
          le16(line.id) + static_cast<char>(form_spec(t, line).kind_byte) +
              static_cast<char>(flag) + value};
}
// A text value: the line's width blank-padded, then its zero.
std::string text_value(int t, auto line, const std::string& s) {
  // s must not be longer than the line, or the subtraction wraps.
  const size_t width = form_spec(t, line).width;
  return s + std::string(width - s.size(), ' ') + std::string(1, '\0');
}
// The record just as it lies in memory, 40 bytes, which with the length word and the letter makes
// the 43 of an "F" record.
std::string raw(const InstanceRecord& r) {
  return std::string(reinterpret_cast<const char*>(&r), sizeof r);
}

void set_name(ReturnState& ret, const std::string& n) {
  std::memset(ret.name, ' ', 8);
  std::memcpy(ret.name, n.data(), n.size());
  ret.name[8] = 0;
}
void set_description(ReturnState& ret, const std::string& d) {
  std::memset(ret.description, ' ', 25);
  std::memcpy(ret.description, d.data(), d.size());
  ret.description[25] = 0;
}

TEST(ReturnFileTest, GoldenSmallReturn) {
  ReturnRig r;
  ASSERT_TRUE(r.started);
  r.new_return();
  {
    FormView f = r.at(0);
    f.set_text(f1040::kFirstName, "JOHN Q SMITH");
    f.set_amount(f1040::kAlimonyReceived, 325000);
    f.set_flag(f1040::kWages, 0x80);  // a calculated line overridden at 0
    f.set_ch(f1040::kBox6b, 'X');
  }
  // Makes sure the expected record for this line covers a kind byte with the protected bit set,
  // not just a bare kind.
  ASSERT_NE(form_spec(k1040, f1040::kWages).kind_byte & kKindProtected, 0);
  const int w2 = r.add(kW2, 0, f1040::kTaxpayerWages);  // 7a shows the W-2, 7b is its pair
  ASSERT_EQ(w2, 1);
  {
    FormView w = r.at(w2);
    w.set_text(w2::kEmployerName, "ACME TOOLS");
    w.set_amount(w2::kWages, -123456);
  }
  // Line 27 of Schedule E page 2 is the one text line that shows a
  // supporting form; left blank, it carries only its flag.
  const int e2 = r.add(kSchE2, 0, f1040::kPartnerships);
  const int k1 = r.add(kK1, e2, sche2::kEntries);
  ASSERT_EQ(form_spec(kSchE2, sche2::kEntries).kind, kKindA);
  // Instances are numbered in the order they are added: the 1040 is 0, the W-2 1, Schedule E page
  // 2 is 2. The flag bytes expected below rely on these numbers.
  ASSERT_EQ(k1, 3);
  set_description(r.ret(), "SMITH FAMILY 1990");
  // Values go in at the start and in the very last byte, so a block that is cut short or shifted
  // shows up.
  r.ret().summary.set_long(0, 777);
  r.ret().summary.set_char(kCopySummarySize - 1, 'Z');
  set_name(r.ret(), "SMITH");

  ReturnCommands cmds(r.program().session());
  cmds.set_save_directory("C:\\");
  ASSERT_TRUE(cmds.save_procedure().is_done()) << r.rig.row(24);
  EXPECT_FALSE(std::filesystem::exists(r.rig.host_path("SMITH.$$$")));

  bool clean = false;
  auto recs = parse(read_host_file(r.rig.host_path("SMITH.R90")), &clean);
  ASSERT_TRUE(clean);
  std::string summary(reinterpret_cast<const char*>(r.ret().summary.bytes.data()),
                      kCopySummarySize);
  const auto& table = r.ret().instances.table;
  // The "H" data is 8 characters, 5 of time and 25 of description, 38 in all, so its length is 41.
  // "D" records come in the order of the form's lines, not in the order set above. Blank lines
  // without a flag have no record, which is why the last form has only its "F". A line that shows
  // a supporting form has that form's instance number as its flag byte.
  const std::vector<Record> want = {
      {41, 'H', "SHARE   09:30SMITH FAMILY 1990        "},
      {43, 'F', raw(table[0])},
      line_record(k1040, f1040::kFirstName, 0,
                  text_value(k1040, f1040::kFirstName, "JOHN Q SMITH")),
      line_record(k1040, f1040::kBox6b, 0, "X"),
      line_record(k1040, f1040::kTaxpayerWages, w2, le32(0)),
      line_record(k1040, f1040::kSpouseWages, w2, le32(0)),
      line_record(k1040, f1040::kWages, 0x80, le32(0)),
      line_record(k1040, f1040::kAlimonyReceived, 0, le32(325000)),
      line_record(k1040, f1040::kPartnerships, e2, le32(0)),
      {43, 'F', raw(table[w2])},
      line_record(kW2, w2::kEmployerName, 0, text_value(kW2, w2::kEmployerName, "ACME TOOLS")),
      line_record(kW2, w2::kWages, 0, le32(-123456)),
      {43, 'F', raw(table[e2])},
      line_record(kSchE2, sche2::kEntries, k1, ""),
      {43, 'F', raw(table[k1])},
      {3, 'S', summary},
  };
  ASSERT_EQ(recs.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(recs[i].length, want[i].length) << i;
    EXPECT_EQ(recs[i].type, want[i].type) << i;
    EXPECT_EQ(recs[i].data, want[i].data) << i;
  }
  // The W-2 was never in the work file: its position is written unchanged.
  const size_t w2_record = 9;
  ASSERT_EQ(recs[w2_record].data[0], kW2);
  EXPECT_EQ(recs[w2_record].data.substr(36, 4), "\xff\xff\xff\xff");
}

TEST(ReturnFileTest, LargeReturnRoundTrip) {
  ReturnRig r;
  ASSERT_TRUE(r.started);
  BigReturn big;
  big.build(r);
  ASSERT_EQ(r.ret().instances.highest, 9);
  EXPECT_EQ(r.ret().instances.table[9].depth, 3);
  for (int i = 0; i <= r.ret().instances.highest; ++i) fill(r, i);
  set_description(r.ret(), "EVERYTHING ON IT");
  // Neighbouring bytes differ, so a shifted block is noticed; the cast wraps, 255 at b = 36 being
  // followed by 6.
  for (int b = 0; b < kCopySummarySize; ++b)
    r.ret().summary.bytes[b] = static_cast<uint8_t>(b * 7 + 3);

  std::vector<std::vector<std::string>> before;
  for (int i = 0; i <= r.ret().instances.highest; ++i) before.push_back(r.snapshot(i));
  set_name(r.ret(), "BIG");
  ReturnCommands cmds(r.program().session());
  cmds.set_save_directory("C:\\");
  ASSERT_TRUE(cmds.save_procedure().is_done());

  // A second program on a disk of its own, so that the values can come only from the copied file.
  ReturnRig fresh;
  ASSERT_TRUE(fresh.started);
  std::filesystem::copy_file(r.rig.host_path("BIG.R90"), fresh.rig.host_path("BIG.R90"));
  fresh.program().clear_return_storage();
  ReturnFile file(fresh.program().session());
  ASSERT_TRUE(file.read("C:\\BIG.R90").is_done());

  const Instances& a = r.ret().instances;
  const Instances& b = fresh.ret().instances;
  ASSERT_EQ(b.highest, a.highest);
  for (int i = 0; i <= a.highest; ++i) {
    InstanceRecord x = a.table[i], y = b.table[i];
    // Positions in the work file depend on which copies each program wrote there and when, so they
    // are left out.
    x.work_pos_low = x.work_pos_high = y.work_pos_low = y.work_pos_high = 0;
    EXPECT_EQ(raw(x), raw(y)) << "instance " << i;
  }
  for (int t : {k1040, kSchA, kSchC, kStmt, kW2}) {
    EXPECT_EQ(fresh.forms().type(t).instances, r.forms().type(t).instances) << t;
    EXPECT_EQ(fresh.forms().type(t).first, r.forms().type(t).first) << t;
    EXPECT_EQ(fresh.forms().type(t).last, r.forms().type(t).last) << t;
    // Compared with its own last copy, because apply() leaves the last one held whatever was held
    // at the save.
    EXPECT_EQ(fresh.forms().type(t).held, fresh.forms().type(t).last) << t;
  }
  EXPECT_EQ(std::string(fresh.ret().description), "EVERYTHING ON IT         ");
  EXPECT_TRUE(fresh.ret().summary.bytes == r.ret().summary.bytes);
  for (int i = 0; i <= a.highest; ++i) {
    auto after = fresh.snapshot(i);
    ASSERT_EQ(after.size(), before[i].size());
    for (size_t line = 0; line < after.size(); ++line)
      EXPECT_EQ(after[line], before[i][line]) << "instance " << i << " line " << line;
  }
}

// A valid file to damage: Form 1040 and two W-2s.
struct Damage : ::testing::Test {
  Damage() {
    r.new_return();
    r.at(0).set_text(f1040::kFirstName, "DOE");
    r.add(kW2, 0, f1040::kTaxpayerWages);
    r.add(kW2, 0, f1040::kTaxpayerWages);
    r.at(2).set_amount(w2::kWages, 500);
    set_name(r.ret(), "GOOD");
    ReturnCommands cmds(r.program().session());
    cmds.set_save_directory("C:\\");
    // EXPECT and not ASSERT, since a fatal assertion returns from the function and cannot be used
    // in a constructor.
    EXPECT_TRUE(cmds.save_procedure().is_done());
    good = read_host_file(r.rig.host_path("GOOD.R90"));
    for (size_t at = 0; at + 3 <= good.size();) {
      starts.push_back(at);
      int len = static_cast<uint8_t>(good[at]) | (static_cast<uint8_t>(good[at + 1]) << 8);
      at += good[at + 2] == 'S' ? 3 + kCopySummarySize : static_cast<size_t>(len);
    }
  }
  Outcome load(const std::string& bytes) {
    write_host_file(r.rig.host_path("BAD.R90"), bytes);
    // Cleared so that a return left by an earlier load cannot pass for the result of this one.
    r.program().clear_return_storage();
    ReturnFile file(r.program().session());
    return file.read("C:\\BAD.R90");
  }
  // Offset of the n-th record's first byte.
  size_t record_at(size_t n) { return n < starts.size() ? starts[n] : good.size(); }
  ReturnRig r;
  std::string good;
  std::vector<size_t> starts;
};

TEST_F(Damage, EveryDamageIsRefused) {
  // Without this, a load that refused everything would pass every case below.
  ASSERT_TRUE(load(good).is_done());
  // Records: 0 H, 1 F (1040), 2 D (first name), 3 D (7a, the W-2's line), 4 D (7b, its pair),
  // 5 F (W-2), 6 F (W-2), 7 D, 8 S.
  ASSERT_EQ(starts.size(), 9u);
  // From a record's first byte the type letter is at 2 and the data starts at 3. In an "F" record
  // the form type is at 3 and the copy number at 4; in a "D" record the line is at 3, the kind at
  // 5, the flag byte at 6 and the value at 7.
  const size_t f1 = record_at(1), d = record_at(2), w2 = record_at(5), w2b = record_at(6),
               s = record_at(8);
  ASSERT_EQ(good[record_at(3) + 3], f1040::kTaxpayerWages.id);
  ASSERT_EQ(good[w2 + 2], 'F');
  ASSERT_EQ(good[s + 2], 'S');
  const int name_size = value_size(kKindA, form_spec(k1040, f1040::kFirstName).width);
  struct Case {
    const char* what;
    std::function<void(std::string&)> damage;
  };
  // The instances are 0 to 2, so 3 is the first number outside. In the short header, 41 less the
  // 31 erased bytes gives the 10 put in its length word, so the records after it still line up and
  // only the header is at fault.
  const Case cases[] = {
      {"length 2", [&](std::string& b) { b[d] = 2, b[d + 1] = 0; }},
      {"length 259", [&](std::string& b) { b[d] = 3, b[d + 1] = 1; }},
      {"form type 0", [&](std::string& b) { b[w2 + 3] = 0; }},
      {"form type 52", [&](std::string& b) { b[w2 + 3] = 52; }},
      {"second main form", [&](std::string& b) { b[w2 + 3] = 1; }},
      {"main form not first", [&](std::string& b) { b[f1 + 3] = kW2; }},
      {"copy 0", [&](std::string& b) { b[w2 + 4] = 0; }},
      {"copy beyond the form's copies",
       [&](std::string& b) { b[w2 + 4] = static_cast<char>(fields::kSchema[kW2].copies + 1); }},
      {"next of same type outside", [&](std::string& b) { b[w2 + 3 + 10] = 99; }},
      {"sibling outside", [&](std::string& b) { b[w2b + 3 + 35] = 3; }},
      {"first chained outside", [&](std::string& b) { b[f1 + 3 + 33] = 100; }},
      {"flag byte naming no instance", [&](std::string& b) { b[record_at(3) + 6] = 3; }},
      {"kind changed", [&](std::string& b) { b[d + 5] = kKindDollar; }},
      {"line beyond the form",
       [&](std::string& b) { b[d + 3] = static_cast<char>(f1040::kFieldCount); }},
      {"D before any F", [&](std::string& b) { b.erase(f1, d - f1); }},
      {"value longer than its line",
       [&](std::string& b) {
         // The length word grows with the inserted byte, so the record still ends where the next
         // begins and only the value is too long.
         b[d] = static_cast<char>(b[d] + 1);
         b.insert(d + 7 + static_cast<size_t>(name_size), "!");
       }},
      {"short header", [&](std::string& b) { b[0] = 10, b.erase(10, 31); }},
      {"truncated S block", [&](std::string& b) { b.resize(b.size() - 1); }},
      {"no S record", [&](std::string& b) { b.erase(s); }},
      {"a record after the S block", [&](std::string& b) { b += b.substr(d, w2 - d); }},
      {"a second S record", [&](std::string& b) { b += b.substr(s); }},
      {"101 instances",
       [&](std::string& b) {
         std::string f = b.substr(w2b, s - w2b);
         std::string more;
         for (int i = 0; i < 99; ++i) more += f;
         b.insert(s, more);
       }},
  };
  for (const Case& c : cases) {
    std::string bytes = good;
    c.damage(bytes);
    EXPECT_TRUE(load(bytes).is_failed()) << c.what;
    EXPECT_THAT(r.rig.row(24), HasSubstr("Error loading tax return")) << c.what;
  }
}

TEST_F(Damage, EveryTruncationIsRefused) {
  // A cut between two records reads as whole records; still only the whole
  // file is a return, with or without its blank wages and tax.
  ASSERT_EQ(starts.size(), 9u);
  // Each cut is tried up to 8 bytes into the "S" record; what follows is one block, where steps of
  // 97 are enough.
  for (size_t n = 0; n < good.size(); n += (n < record_at(8) + 8 ? 1 : 97)) {
    EXPECT_TRUE(load(good.substr(0, n)).is_failed()) << n;
    EXPECT_THAT(r.rig.row(24), HasSubstr("Error loading tax return")) << n;
    // load() cleared the storage first, so a return found here could only come from the cut file.
    EXPECT_FALSE(r.ret().instances.return_in_memory()) << n;
  }
  EXPECT_TRUE(load(good).is_done());
}

TEST_F(Damage, MissingFileIsADiskDriveError) {
  r.program().clear_return_storage();
  ReturnFile file(r.program().session());
  // A file that cannot be opened has its own message, apart from the one for a file that cannot be
  // decoded.
  EXPECT_TRUE(file.read("C:\\NOSUCH.R90").is_failed());
  EXPECT_THAT(r.rig.row(24), HasSubstr("Disk drive error"));
}

}  // namespace
}  // namespace orvika
