#include "returns/return_file.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "returns/commands.h"
#include "returns/fixture_forms.h"

namespace orvika {
namespace {

using ::testing::HasSubstr;

// One record as the file tables give it: the length word, the type letter,
// the rest; for "S" the block that follows.
struct Record {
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
  auto u = static_cast<uint32_t>(v);
  std::string s;
  for (int i = 0; i < 4; ++i) s += static_cast<char>((u >> (8 * i)) & 0xff);
  return s;
}
std::string d_data(int line, int kind, int flag, const std::string& value) {
  return le16(line) + static_cast<char>(kind) + static_cast<char>(flag) + value;
}
std::string padded(const std::string& s, int width) {
  return s + std::string(static_cast<size_t>(width) - s.size(), ' ') + std::string(1, '\0');
}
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
  fixture::Rig r({fixture::form_1040(), fixture::form_w2()});
  ASSERT_TRUE(r.started);
  r.new_return();
  r.set_text(0, 0, "JOHN Q SMITH");
  r.set_amount(0, 12, 325000);      // $
  r.set_flag(0, 13, 0x80);          // N, overridden at 0
  *r.value(0, 16) = 'X';            // B
  const int w2 = r.add(43, 0, 77);  // the text line 77 shows the W-2
  ASSERT_EQ(w2, 1);
  r.set_text(w2, 0, "ACME TOOLS");
  r.set_amount(w2, 6, -123456);
  set_description(r.ret(), "SMITH FAMILY 1990");
  r.ret().summary.set_long(0, 777);
  r.ret().summary.set_char(kCopySummarySize - 1, 'Z');
  set_name(r.ret(), "SMITH");

  ReturnCommands cmds(r.program().session());
  cmds.set_save_directory("C:\\");
  ASSERT_EQ(cmds.save_procedure(), 1) << r.rig.row(24);
  EXPECT_FALSE(std::filesystem::exists(r.rig.host_path("SMITH.$$$")));

  bool clean = false;
  auto recs = parse(read_host_file(r.rig.host_path("SMITH.R90")), &clean);
  ASSERT_TRUE(clean);
  std::string summary(reinterpret_cast<const char*>(r.ret().summary.bytes.data()),
                      kCopySummarySize);
  const std::vector<Record> want = {
      {41, 'H', "SHARE   09:30SMITH FAMILY 1990        "},
      {43, 'F', raw(r.ret().instances.table[0])},
      {33, 'D', d_data(0, 0, 0, padded("JOHN Q SMITH", 25))},
      {11, 'D', d_data(12, 5, 0, le32(325000))},
      {11, 'D', d_data(13, 4, 0x80, le32(0))},
      {8, 'D', d_data(16, 1, 0, "X")},
      {7, 'D', d_data(77, 0, 1, "")},
      {43, 'F', raw(r.ret().instances.table[1])},
      {28, 'D', d_data(0, 0, 0, padded("ACME TOOLS", 20))},
      {11, 'D', d_data(6, 5, 0, le32(-123456))},
      {3, 'S', summary},
  };
  ASSERT_EQ(recs.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(recs[i].length, want[i].length) << i;
    EXPECT_EQ(recs[i].type, want[i].type) << i;
    EXPECT_EQ(recs[i].data, want[i].data) << i;
  }
  // The W-2 was never in the work file: its position is written unchanged.
  EXPECT_EQ(recs[7].data.substr(36, 4), "\xff\xff\xff\xff");
}

// Fills every line of instance i with a value of its kind (some left blank)
// and overrides some of the lines that show no supporting form.
void fill(fixture::Rig& r, int i) {
  r.current(i);
  const int t = r.ret().instances.table[i].form_type;
  Forms& f = r.f();
  uint8_t* flags = f.type_flags(t);
  for (int line = 0; line <= f.type(t).last_field; ++line) {
    const FieldRec& fr = f.field(line);
    if ((line + i) % 4 == 0) continue;
    uint8_t* v = fr.value;
    const int32_t x = ((line + i) % 3 == 0 ? -1 : 1) * ((i + 1) * 100003 + line * 7);
    switch (kind_of(fr.kind)) {
      case kKindA: {
        std::string s = "I" + std::to_string(i) + "L" + std::to_string(line);
        s.resize(fr.width, 'x');
        std::memcpy(v, s.data(), fr.width);
        v[fr.width] = 0;
        break;
      }
      case kKindB:
        *v = static_cast<uint8_t>('A' + line % 26);
        break;
      case kKindY:
        *v = line % 2 ? 'Y' : 'N';
        break;
      case kKindI:
        store_i16(v, static_cast<int16_t>(x % 30000));
        break;
      default:
        store_i32(v, x);
    }
    if ((line + i) % 9 == 2 && flags[line] == 0) flags[line] = 0x80;
  }
}

std::vector<fixture::Form> big_forms() {
  return {fixture::form_1040(), fixture::form_w2(), fixture::form_schedule_a(),
          fixture::form_schedule_c(), fixture::form_statement()};
}

TEST(ReturnFileTest, LargeReturnRoundTrip) {
  fixture::Rig r(big_forms());
  ASSERT_TRUE(r.started);
  r.new_return();
  const int sch_a = r.add(2, 0, 136);
  const int w2a = r.add(43, 0, 77);
  const int w2b = r.add(43, 0, 77);
  const int c1 = r.add(5, 0, 88);
  const int w2c = r.add(43, 0, 77);
  const int c2 = r.add(5, 0, 88);
  const int st1 = r.add(41, sch_a, 10);
  const int st2 = r.add(41, w2b, 5);
  const int st3 = r.add(41, st2, 7);  // a chain three levels deep
  for (int i = 0; i <= r.ret().instances.highest; ++i) fill(r, i);
  (void)w2a, (void)w2c, (void)c1, (void)c2, (void)st1, (void)st3;
  set_description(r.ret(), "EVERYTHING ON IT");
  for (int b = 0; b < kCopySummarySize; ++b)
    r.ret().summary.bytes[b] = static_cast<uint8_t>(b * 7 + 3);

  std::vector<std::vector<std::string>> before;
  for (int i = 0; i <= r.ret().instances.highest; ++i) before.push_back(r.snapshot(i));
  set_name(r.ret(), "BIG");
  ReturnCommands cmds(r.program().session());
  cmds.set_save_directory("C:\\");
  ASSERT_EQ(cmds.save_procedure(), 1);

  fixture::Rig fresh(big_forms());
  ASSERT_TRUE(fresh.started);
  std::filesystem::copy_file(r.rig.host_path("BIG.R90"), fresh.rig.host_path("BIG.R90"));
  fresh.program().clear_return_storage();
  ReturnFile file(fresh.program().session());
  ASSERT_EQ(file.read("C:\\BIG.R90"), 1);

  const Instances& a = r.ret().instances;
  const Instances& b = fresh.ret().instances;
  ASSERT_EQ(b.highest, a.highest);
  for (int i = 0; i <= a.highest; ++i) {
    InstanceRecord x = a.table[i], y = b.table[i];
    x.work_pos_low = x.work_pos_high = y.work_pos_low = y.work_pos_high = 0;
    EXPECT_EQ(raw(x), raw(y)) << "instance " << i;
  }
  for (int t : {1, 2, 5, 41, 43}) {
    EXPECT_EQ(fresh.f().type(t).instances, r.f().type(t).instances) << t;
    EXPECT_EQ(fresh.f().type(t).first, r.f().type(t).first) << t;
    EXPECT_EQ(fresh.f().type(t).last, r.f().type(t).last) << t;
    EXPECT_EQ(fresh.f().type(t).held, fresh.f().type(t).last) << t;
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
  Damage() : r({fixture::form_1040(), fixture::form_w2()}) {
    r.new_return();
    r.set_text(0, 0, "DOE");
    r.add(43, 0, 77);
    r.add(43, 0, 77);
    r.set_amount(2, 6, 500);
    set_name(r.ret(), "GOOD");
    ReturnCommands cmds(r.program().session());
    cmds.set_save_directory("C:\\");
    EXPECT_EQ(cmds.save_procedure(), 1);
    good = read_host_file(r.rig.host_path("GOOD.R90"));
  }
  int load(const std::string& bytes) {
    write_host_file(r.rig.host_path("BAD.R90"), bytes);
    r.program().clear_return_storage();
    ReturnFile file(r.program().session());
    return file.read("C:\\BAD.R90");
  }
  // Offset of the n-th record's first byte.
  size_t record_at(int n) {
    size_t at = 0;
    for (int i = 0; i < n; ++i) {
      int len = static_cast<uint8_t>(good[at]) | (static_cast<uint8_t>(good[at + 1]) << 8);
      at += good[at + 2] == 'S' ? 3 + kCopySummarySize : static_cast<size_t>(len);
    }
    return at;
  }
  fixture::Rig r;
  std::string good;
};

TEST_F(Damage, EveryDamageIsRefused) {
  ASSERT_EQ(load(good), 1);
  // Records: 0 H, 1 F (1040), 2 D, 3 D (line 77 flag), 4 F (W-2), 5 F (W-2), 6 D, 7 S.
  const size_t f1 = record_at(1), d = record_at(2), w2 = record_at(4), w2b = record_at(5),
               s = record_at(7);
  ASSERT_EQ(good[w2 + 2], 'F');
  ASSERT_EQ(good[s + 2], 'S');
  struct Case {
    const char* what;
    std::function<void(std::string&)> damage;
  };
  const Case cases[] = {
      {"length 2", [&](std::string& b) { b[d] = 2, b[d + 1] = 0; }},
      {"length 259", [&](std::string& b) { b[d] = 3, b[d + 1] = 1; }},
      {"form type 0", [&](std::string& b) { b[w2 + 3] = 0; }},
      {"form type 52", [&](std::string& b) { b[w2 + 3] = 52; }},
      {"second main form", [&](std::string& b) { b[w2 + 3] = 1; }},
      {"main form not first", [&](std::string& b) { b[f1 + 3] = 43; }},
      {"copy 0", [&](std::string& b) { b[w2 + 4] = 0; }},
      {"copy beyond the form's copies", [&](std::string& b) { b[w2 + 4] = 26; }},
      {"next of same type outside", [&](std::string& b) { b[w2 + 3 + 10] = 99; }},
      {"sibling outside", [&](std::string& b) { b[w2b + 3 + 35] = 3; }},
      {"first chained outside", [&](std::string& b) { b[f1 + 3 + 33] = 100; }},
      {"flag byte naming no instance", [&](std::string& b) { b[record_at(3) + 6] = 3; }},
      {"kind changed", [&](std::string& b) { b[d + 5] = 5; }},
      {"line beyond the form", [&](std::string& b) { b[d + 3] = static_cast<char>(211); }},
      {"D before any F", [&](std::string& b) { b.erase(f1, d - f1); }},
      {"value longer than its line",
       [&](std::string& b) {
         b[d] = static_cast<char>(b[d] + 1);
         b.insert(d + 7 + 26, "!");
       }},
      {"short header", [&](std::string& b) { b[0] = 10, b.erase(10, 31); }},
      {"truncated S block", [&](std::string& b) { b.resize(b.size() - 1); }},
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
    EXPECT_EQ(load(bytes), 0) << c.what;
    EXPECT_THAT(r.rig.row(24), HasSubstr("Error loading tax return")) << c.what;
  }
}

TEST_F(Damage, EveryTruncationEndsCleanly) {
  // Only cuts after the last "F" record leave every link inside the file;
  // a cut inside a record is damage, and so is a file without a main form.
  const std::set<size_t> whole = {record_at(6), record_at(7)};
  for (size_t n = 0; n < good.size(); n += (n < record_at(7) + 8 ? 1 : 97)) {
    const int got = load(good.substr(0, n));
    if (whole.count(n)) {
      EXPECT_EQ(got, 1) << n;
    } else {
      EXPECT_EQ(got, 0) << n;
    }
  }
}

TEST_F(Damage, MissingFileIsADiskDriveError) {
  r.program().clear_return_storage();
  ReturnFile file(r.program().session());
  EXPECT_EQ(file.read("C:\\NOSUCH.R90"), 0);
  EXPECT_THAT(r.rig.row(24), HasSubstr("Disk drive error"));
}

}  // namespace
}  // namespace orvika
