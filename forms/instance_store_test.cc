#include "forms/instance_store.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/test_rig.h"
#include "forms/main_record_fixture.h"

namespace orvika {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

constexpr int kF1040 = 1;
constexpr int kScheduleR = 13;
constexpr int kScheduleSE = 14;
constexpr int kForm6252 = 12;
constexpr int kForm4797 = 26;
constexpr int kW2 = 43;
constexpr int kTempError = 19;
constexpr int kTooManyForms = 16;
constexpr int kWorking = 27;
constexpr int kW2Record = 314 + 34;  // values, then one flag per field

// One field of a fixture screen and where its value is kept.
struct FieldDef {
  char kind;
  int width;
  int offset;
  bool main = false;
  int supp = -1;  // -1: no supporting form
  const char* label = nullptr;
};

// A fixture form source with explicit bindings and the same binding table,
// since the program's built-in tables come from the real sources.
struct Fixture {
  formc::SourceFile source;
  int type;
  FormLayout layout;
};

// The real source's name for form type t, so that the fixture replaces it.
std::string source_name(int t, const std::string& fallback) {
  char prefix[4];
  std::snprintf(prefix, sizeof prefix, "%02d-", t);
  std::error_code ec;
  const auto dir = std::filesystem::path(ORVIKA_SOURCE_DIR) / "data" / "forms";
  for (const auto& e : std::filesystem::directory_iterator(dir, ec)) {
    const std::string name = e.path().filename().string();
    if (name.rfind(prefix, 0) == 0) return "forms/" + name;
  }
  return "forms/" + fallback;
}

Fixture make_fixture(int t, const std::string& file, const std::string& name, int data,
                     const std::vector<FieldDef>& defs) {
  Fixture fx{{source_name(t, file), ""}, t, {}};
  fx.layout.data_size = static_cast<uint16_t>(data);
  fx.layout.keeps_flags = data > 0;
  std::string& s = fx.source.content;
  s = "form " + std::to_string(t) + " " + name + "\n";
  if (data > 0) s += "data " + std::to_string(data) + "\n";
  s += "fields " + std::to_string(defs.size()) + "\n";
  for (size_t k = 0; k < defs.size(); ++k) {
    const FieldDef& f = defs[k];
    if (k % 80 == 0) s += "page " + std::to_string(k / 80 + 1) + "\n";
    const size_t slot = k % 80;
    s += "field - " + std::string(1, f.kind) + " " + std::to_string(f.width) + " at " +
         std::to_string(3 + slot / 4) + " " + std::to_string(1 + 20 * (slot % 4));
    if (f.supp >= 0) s += " supp " + std::to_string(f.supp);
    if (f.label != nullptr) s += std::string(" label ") + f.label;
    if (data > 0) s += " bind " + std::string(f.main ? "main:" : "") + std::to_string(f.offset);
    s += "\n";
    const uint8_t kind = kind_from_letter(f.kind);
    if (data > 0)
      fx.layout.fields.push_back(FieldLayout{kind, static_cast<uint8_t>(f.width),
                                             f.main ? Area::kMain : Area::kOwn,
                                             static_cast<uint16_t>(f.offset), kind});
  }
  return fx;
}

int value_size(const FieldDef& f) {
  switch (f.kind) {
    case 'A':
      return f.width + 1;
    case 'B':
    case 'Y':
      return 1;
    case 'I':
      return 2;
    default:
      return 4;
  }
}

// Lays out fields in order from offset 0.
std::vector<FieldDef> packed(const std::vector<FieldDef>& kinds) {
  std::vector<FieldDef> out = kinds;
  int at = 0;
  for (FieldDef& f : out) {
    f.offset = at;
    at += value_size(f);
  }
  return out;
}

Fixture f1040_fixture() {
  std::vector<FieldDef> defs(211, FieldDef{'$', 12, -1});
  const FieldDef row[] = {{'B', 1, -1},  {'A', 20, -1}, {'B', 1, -1},
                          {'A', 11, -1}, {'A', 11, -1}, {'A', 2, -1}};
  main_record::place_fixed_lines(defs, FieldDef{'$', 12, -1}, row, FieldDef{'$', 12, -1});
  defs[168].supp = kScheduleSE;
  defs[168].label = "SE";
  defs[70].supp = kForm4797;
  defs[70].label = "14";
  // The rest take the first free place of their size.
  std::vector<bool> used(1284, false);
  for (const FieldDef& f : defs) {
    if (f.offset < 0) continue;
    for (int b = 0; b < value_size(f); ++b) used[static_cast<size_t>(f.offset + b)] = true;
  }
  for (FieldDef& f : defs) {
    if (f.offset >= 0) continue;
    for (int o = 0; f.offset < 0; ++o) {
      if (std::none_of(used.begin() + o, used.begin() + o + 4, [](bool u) { return u; })) {
        f.offset = o;
        std::fill(used.begin() + o, used.begin() + o + 4, true);
      }
    }
  }
  return make_fixture(kF1040, "01-f1040.txt", "F1040", 1284, defs);
}

Fixture w2_fixture() {
  std::vector<FieldDef> kinds = {{'B', 1, 0}, {'A', 20, 0}, {'Y', 1, 0}, {'I', 5, 0}, {'N', 9, 0},
                                 {'%', 6, 0}, {'Z', 12, 0}, {'@', 6, 0}, {'X', 9, 0}};
  while (kinds.size() < 34) kinds.push_back({'$', 12, 0});
  return make_fixture(kW2, "43-w2.txt", "W2", 314, packed(kinds));
}

Fixture se_fixture() {
  std::vector<FieldDef> kinds = {{'B', 1, 0}};
  while (kinds.size() < 31) kinds.push_back({'$', 12, 0});
  kinds.push_back({'Y', 1, 0});
  kinds.push_back({'B', 1, 0});
  kinds.push_back({'B', 1, 0});
  return make_fixture(kScheduleSE, "14-sse.txt", "SSE", 124, packed(kinds));
}

Fixture schedule_r_fixture() {
  std::vector<FieldDef> defs;
  for (int i = 0; i <= 10; ++i) defs.push_back({'B', 1, i});
  defs.push_back({'B', 1, 19});
  defs.push_back({'I', 5, 20});
  defs.push_back({'$', 12, 22});
  for (int o : {26, 30, 34, 38, 42, 66, 46, 50, 54, 58, 62}) defs.push_back({'$', 12, o});
  defs.push_back({'$', 12, 948, true});
  return make_fixture(kScheduleR, "13-schr.txt", "SchR", 70, defs);
}

// Forms without value areas, for a chain of default parents.
Fixture unbound_fixture(int t, const std::string& file, const std::string& name) {
  return make_fixture(t, file, name, 0, {{'$', 12, 0}, {'A', 10, 0}});
}

std::vector<Fixture> all_fixtures() {
  return {f1040_fixture(),
          w2_fixture(),
          se_fixture(),
          schedule_r_fixture(),
          unbound_fixture(kForm4797, "26-f4797.txt", "F4797"),
          unbound_fixture(kForm6252, "12-f6252.txt", "F6252")};
}

std::vector<formc::SourceFile> sources(const std::vector<Fixture>& fixtures) {
  std::vector<formc::SourceFile> out;
  for (const Fixture& f : fixtures) out.push_back(f.source);
  return out;
}

// A program started over the fixture forms with a new return of Form 1040 in
// memory, and a store over its state that records the messages it shows.
struct StoreRig {
  explicit StoreRig(int disk_mode = 2) : fixtures(all_fixtures()), rig(true, sources(fixtures)) {
    Program& p = *rig.program;
    if (!p.start_up()) {
      ADD_FAILURE() << "start-up: " << p.fatal_message();
      return;
    }
    for (const Fixture& f : fixtures) p.forms().values().install(f.type, f.layout);
    p.options().disk_mode = disk_mode;
    EXPECT_EQ(p.work_file_check('1'), 1);
    p.clear_return_storage();
    p.commands().edit_form_instance = [](int) {};
    p.new_return(kF1040);
    ready = true;
    store =
        std::make_unique<InstanceStore>(p.forms(), *rig.dos, p.options(), p.return_state(),
                                        p.session().work, [this](int n) { messages.push_back(n); });
  }

  Forms& forms() { return rig.program->forms(); }
  Instances& instances() { return rig.program->instances(); }
  InstanceRecord& record(int i) { return instances().table[static_cast<size_t>(i)]; }
  std::filesystem::path work_file() const { return rig.host_path("TEMP!.S90"); }
  uintmax_t work_file_size() const {
    std::error_code ec;
    uintmax_t n = std::filesystem::file_size(work_file(), ec);
    return ec ? 0 : n;
  }

  // Puts a recognisable value in every field of the held copy of t and a
  // flag on every line.
  void fill(int t, uint8_t seed) {
    ASSERT_EQ(forms().load_screen(t), 1);
    const int last = forms().type(t).last_field;
    for (int f = 0; f <= last; ++f) {
      FieldRec& field = forms().field(f);
      const uint8_t v = static_cast<uint8_t>(seed + f);
      if (kind_of(field.kind) == kKindA) {
        std::memset(field.value, 'A' + v % 26, field.width);
        field.value[field.width] = 0;
      } else if (kind_of(field.kind) <= kKindY) {
        field.value[0] = static_cast<uint8_t>('a' + v % 26);
      } else if (kind_of(field.kind) == kKindI) {
        field.value[0] = v;
        field.value[1] = 1;
      } else {
        for (int b = 0; b < 4; ++b) field.value[b] = static_cast<uint8_t>(v + b);
      }
      forms().type_flags(t)[f] = static_cast<uint8_t>(0x80 | v);
    }
  }

  // Values then line flags of the copy of t in memory.
  std::vector<uint8_t> snapshot(int t) {
    EXPECT_EQ(forms().load_screen(t), 1);
    const uint8_t* values = forms().values().own(t).data();
    std::vector<uint8_t> out(values, values + forms().type(t).data_size);
    const uint8_t* flags = forms().type_flags(t);
    out.insert(out.end(), flags, flags + forms().type(t).last_field + 1);
    return out;
  }

  std::vector<Fixture> fixtures;
  TestRig rig;
  std::unique_ptr<InstanceStore> store;
  std::vector<int> messages;
  bool ready = false;  // the program started over the fixture forms
};

TEST(InstanceStoreTest, OneCopyFormNeverUsesWorkFile) {
  StoreRig s;
  ASSERT_TRUE(s.ready);
  const int r = s.store->attach_automatically(kScheduleR);
  ASSERT_EQ(r, 1);
  s.fill(kScheduleR, 7);
  const auto before = s.snapshot(kScheduleR);
  s.messages.clear();
  // A second record of the same one-copy type: the areas stay as they are.
  s.record(2) = s.record(r);
  s.instances().highest = 2;
  EXPECT_EQ(s.store->make_instance_current(kScheduleR, 2), 1);
  EXPECT_EQ(s.forms().type(kScheduleR).held, 2);
  EXPECT_EQ(s.store->make_instance_current(kScheduleR, r), 1);
  EXPECT_EQ(s.snapshot(kScheduleR), before);
  EXPECT_EQ(s.work_file_size(), 0u);
  EXPECT_TRUE(s.record(r).never_written());
  EXPECT_THAT(s.messages, Not(Contains(kTempError)));
}

TEST(InstanceStoreTest, ClearGivesEachKindItsBlank) {
  StoreRig s;
  ASSERT_TRUE(s.ready);
  ASSERT_EQ(s.store->attach_automatically(kW2), 1);
  s.fill(kW2, 3);
  s.store->clear_form_values(kW2);
  const auto v = s.snapshot(kW2);
  // B, A 20, Y, I, then 32-bit kinds; every flag 0.
  EXPECT_EQ(v[0], ' ');
  EXPECT_EQ(std::string(v.begin() + 1, v.begin() + 21), std::string(20, ' '));
  EXPECT_EQ(v[21], 0);
  EXPECT_EQ(v[22], '_');
  EXPECT_THAT(std::vector<uint8_t>(v.begin() + 23, v.begin() + 25), ElementsAre(0, 0));
  const size_t used = 25 + 30 * 4;
  EXPECT_TRUE(std::all_of(v.begin() + 25, v.begin() + used, [](uint8_t b) { return b == 0; }));
  EXPECT_TRUE(std::all_of(v.begin() + 314, v.end(), [](uint8_t b) { return b == 0; }));
}

TEST(InstanceStoreTest, NeverWrittenCopyIsClearedNotRead) {
  StoreRig s;
  ASSERT_TRUE(s.ready);
  const int first = s.store->attach_automatically(kW2);
  ASSERT_EQ(first, 1);
  s.fill(kW2, 11);
  // A second copy as the supporting-form command adds it: not yet written.
  InstanceRecord& two = s.record(2);
  two = s.record(first);
  two.copy = 2;
  two.next_same = 2;
  s.record(first).next_same = 2;
  s.instances().highest = 2;
  s.forms().type(kW2).instances = 2;
  s.forms().type(kW2).last = 2;
  s.messages.clear();

  EXPECT_EQ(s.store->make_instance_current(kW2, 2), 1);
  EXPECT_EQ(s.forms().type(kW2).held, 2);
  EXPECT_THAT(s.messages, Not(Contains(kTempError)));
  const auto v = s.snapshot(kW2);
  EXPECT_EQ(v[0], ' ');
  EXPECT_EQ(v[22], '_');
  EXPECT_TRUE(std::all_of(v.begin() + 314, v.end(), [](uint8_t b) { return b == 0; }));
  // Only the copy that was left is in the file.
  EXPECT_EQ(s.work_file_size(), static_cast<uintmax_t>(kW2Record));
  EXPECT_TRUE(s.record(2).never_written());
  EXPECT_EQ(s.record(first).work_pos_low, 0);
}

TEST(InstanceStoreTest, SwitchingCopiesRestoresValuesAndFlags) {
  StoreRig s;
  ASSERT_TRUE(s.ready);
  const int one = s.store->attach_automatically(kW2);
  s.fill(kW2, 21);
  const auto copy1 = s.snapshot(kW2);
  const int two = s.store->attach_automatically(kW2);
  ASSERT_EQ(two, 2);
  EXPECT_EQ(s.record(two).copy, 2);
  // The new copy starts blank; copy 1 went to the work file first.
  EXPECT_NE(s.snapshot(kW2), copy1);
  EXPECT_EQ(s.work_file_size(), static_cast<uintmax_t>(kW2Record));
  s.fill(kW2, 99);
  const auto copy2 = s.snapshot(kW2);
  s.messages.clear();

  // Another form type in between must not disturb the held copy.
  ASSERT_EQ(s.forms().load_screen(kScheduleSE), 1);
  EXPECT_EQ(s.store->make_instance_current(kW2, one), 1);
  EXPECT_EQ(s.snapshot(kW2), copy1);
  EXPECT_EQ(s.work_file_size(), static_cast<uintmax_t>(2 * kW2Record));
  EXPECT_EQ(s.store->make_instance_current(kW2, two), 1);
  EXPECT_EQ(s.snapshot(kW2), copy2);
  EXPECT_EQ(s.store->make_instance_current(kW2, one), 1);
  EXPECT_EQ(s.snapshot(kW2), copy1);
  // Records keep their places.
  EXPECT_EQ(s.work_file_size(), static_cast<uintmax_t>(2 * kW2Record));
  EXPECT_EQ(s.record(two).work_pos_low, kW2Record);
  EXPECT_TRUE(s.messages.empty());
}

TEST(InstanceStoreTest, DiskModeOneClosesAfterEveryTransfer) {
  StoreRig s(1);
  ASSERT_TRUE(s.ready);
  EXPECT_EQ(s.rig.program->work_file_handle(), -1);
  const int one = s.store->attach_automatically(kW2);
  s.fill(kW2, 5);
  const auto copy1 = s.snapshot(kW2);
  const int two = s.store->attach_automatically(kW2);
  // No handle is left open: the lowest one is free again.
  auto lowest_free_handle = [&] {
    int h = s.rig.dos->open("C:\\FORMS.S90", DosOpen::kRead);
    s.rig.dos->close(h);
    return h;
  };
  EXPECT_EQ(lowest_free_handle(), HostDos::kFirstHandle);
  EXPECT_EQ(s.work_file_size(), static_cast<uintmax_t>(kW2Record));
  EXPECT_EQ(s.store->make_instance_current(kW2, one), 1);
  EXPECT_EQ(lowest_free_handle(), HostDos::kFirstHandle);
  EXPECT_EQ(s.snapshot(kW2), copy1);

  // Too little room on the work drive: every transfer fails, the held copy
  // still changes.
  s.rig.dos->set_free_space('C', 19999);
  s.messages.clear();
  EXPECT_EQ(s.store->write_instance(one), 0);
  EXPECT_EQ(s.store->read_instance(one), 0);
  EXPECT_EQ(s.store->make_instance_current(kW2, two), 0);
  EXPECT_EQ(s.forms().type(kW2).held, two);
  EXPECT_EQ(s.messages, (std::vector<int>{kTempError, kTempError, kTempError, kTempError}));
  EXPECT_EQ(lowest_free_handle(), HostDos::kFirstHandle);

  s.rig.dos->set_free_space('C', 20000);
  s.messages.clear();
  EXPECT_EQ(s.store->make_instance_current(kW2, one), 1);
  EXPECT_TRUE(s.messages.empty());
}

TEST(InstanceStoreTest, FailedReadLeavesNoOtherCopysValues) {
  StoreRig s;
  ASSERT_TRUE(s.ready);
  const int one = s.store->attach_automatically(kW2);
  s.fill(kW2, 40);
  const int two = s.store->attach_automatically(kW2);
  s.fill(kW2, 80);
  ASSERT_EQ(s.store->make_instance_current(kW2, one), 1);
  // Copy 2's record is cut short.
  std::filesystem::resize_file(s.work_file(), kW2Record + 100);
  s.messages.clear();
  EXPECT_EQ(s.store->make_instance_current(kW2, two), 0);
  EXPECT_EQ(s.messages, std::vector<int>{kTempError});
  const auto v = s.snapshot(kW2);
  EXPECT_EQ(v[0], ' ');
  EXPECT_TRUE(std::all_of(v.begin() + 314, v.end(), [](uint8_t b) { return b == 0; }));
}

TEST(InstanceStoreTest, FailedWriteIsReportedEvenWhenReadWorks) {
  StoreRig s;
  ASSERT_TRUE(s.ready);
  const int one = s.store->attach_automatically(kW2);
  const int two = s.store->attach_automatically(kW2);
  ASSERT_EQ(s.store->make_instance_current(kW2, one), 1);
  s.messages.clear();
  s.rig.dos->fail_write_number(1);
  EXPECT_EQ(s.store->make_instance_current(kW2, two), 0);
  EXPECT_EQ(s.forms().type(kW2).held, two);
  EXPECT_EQ(s.messages, std::vector<int>{kTempError});
}

TEST(InstanceStoreTest, AttachScheduleSEUnderForm1040) {
  StoreRig s;
  ASSERT_TRUE(s.ready);
  const int n = s.store->attach_automatically(kScheduleSE);
  ASSERT_EQ(n, 1);
  ASSERT_FALSE(s.messages.empty());
  EXPECT_EQ(s.messages.front(), kWorking);
  const InstanceRecord& r = s.record(n);
  EXPECT_EQ(r.form_type, kScheduleSE);
  EXPECT_EQ(r.copy, 1);
  EXPECT_EQ(r.parent_type, kF1040);
  EXPECT_EQ(r.parent_copy, 1);
  EXPECT_EQ(r.parent_line, 168);
  EXPECT_EQ(r.paired_line, 168);
  EXPECT_STREQ(r.parent_label, "SE ");
  EXPECT_EQ(r.next_same, n);
  EXPECT_EQ(r.depth, 1);
  EXPECT_EQ(std::string(r.description), std::string(20, ' '));
  EXPECT_EQ(r.first_chained, kNone);
  EXPECT_EQ(r.prev_sibling, kNone);
  EXPECT_EQ(r.next_sibling, kNone);
  EXPECT_TRUE(r.never_written());
  EXPECT_EQ(s.record(0).first_chained, n);
  EXPECT_EQ(s.forms().type_flags(kF1040)[168], n);
  const FormType& se = s.forms().type(kScheduleSE);
  EXPECT_EQ(se.instances, 1);
  EXPECT_EQ(se.held, n);
  EXPECT_EQ(se.first, n);
  EXPECT_EQ(se.last, n);
  EXPECT_EQ(s.instances().highest, 1);
  EXPECT_EQ(s.forms().current_type(), kScheduleSE);
  EXPECT_EQ(s.snapshot(kScheduleSE)[0], ' ');

  // A second copy joins the sibling and same-type chains.
  s.fill(kScheduleSE, 1);
  const auto copy1 = s.snapshot(kScheduleSE);
  const int m = s.store->attach_automatically(kScheduleSE);
  ASSERT_EQ(m, 2);
  EXPECT_EQ(s.record(n).next_sibling, m);
  EXPECT_EQ(s.record(m).prev_sibling, n);
  EXPECT_EQ(s.record(n).next_same, m);
  EXPECT_EQ(s.record(m).copy, 2);
  EXPECT_EQ(s.forms().type(kScheduleSE).first, n);
  EXPECT_EQ(s.forms().type(kScheduleSE).last, m);
  EXPECT_EQ(s.forms().type_flags(kF1040)[168], m);
  EXPECT_EQ(s.store->instance_of_copy(kScheduleSE, 2), m);
  // Copy 1's values were kept in the work file.
  EXPECT_EQ(s.store->make_instance_current(kScheduleSE, n), 1);
  EXPECT_EQ(s.snapshot(kScheduleSE), copy1);

  // A W-2 is shown on two lines of Form 1040.
  const int w = s.store->attach_automatically(kW2);
  EXPECT_EQ(s.record(w).parent_line, 75);
  EXPECT_EQ(s.record(w).paired_line, 76);
  EXPECT_EQ(s.forms().type_flags(kF1040)[75], w);
  EXPECT_EQ(s.forms().type_flags(kF1040)[76], w);
  EXPECT_EQ(s.record(m).next_sibling, w);
}

TEST(InstanceStoreTest, AttachAddsMissingDefaultParentFirst) {
  StoreRig s;
  ASSERT_TRUE(s.ready);
  const int n = s.store->attach_automatically(kForm6252);
  ASSERT_EQ(n, 2);
  const InstanceRecord& parent = s.record(1);
  EXPECT_EQ(parent.form_type, kForm4797);
  EXPECT_EQ(parent.parent_line, 70);
  EXPECT_STREQ(parent.parent_label, "14 ");
  EXPECT_EQ(parent.first_chained, n);
  EXPECT_EQ(s.forms().type_flags(kF1040)[70], 1);
  EXPECT_EQ(s.record(n).parent_type, kForm4797);
  EXPECT_EQ(s.record(n).depth, 2);
  EXPECT_EQ(s.forms().type(kForm6252).held, n);
  // The parent is there now: a second copy goes under the same one.
  EXPECT_EQ(s.store->attach_automatically(kForm6252), 3);
  EXPECT_EQ(s.forms().type(kForm4797).instances, 1);
  EXPECT_EQ(s.record(n).next_sibling, 3);
}

TEST(InstanceStoreTest, AttachRefusesWhenTableIsFull) {
  StoreRig s;
  ASSERT_TRUE(s.ready);
  s.instances().highest = 99;
  s.messages.clear();
  EXPECT_EQ(s.store->attach_automatically(kScheduleSE), -1);
  EXPECT_THAT(s.messages, Contains(kTooManyForms));
  EXPECT_EQ(s.instances().highest, 99);
  EXPECT_EQ(s.forms().type(kScheduleSE).instances, 0);
  EXPECT_EQ(s.record(0).first_chained, kNone);
  EXPECT_EQ(s.forms().type_flags(kF1040)[168], 0);
}

TEST(InstanceStoreTest, SecondProgramOnSameWorkDirectoryIsRefused) {
  StoreRig s;
  ASSERT_TRUE(s.ready);
  s.store->attach_automatically(kW2);
  s.fill(kW2, 9);
  s.store->attach_automatically(kW2);
  const std::string before = read_host_file(s.work_file());
  ASSERT_EQ(before.size(), static_cast<size_t>(kW2Record));

  HostDos host2(s.rig.dir.path().string(), {});
  FaultyDos dos2(host2);
  FakeTerminal terminal2;
  FakeClock clock2;
  Program second(Platform{terminal2, dos2, clock2});
  ASSERT_TRUE(second.start_up());
  second.options().disk_mode = 2;
  // Choice 1 from the menu.
  terminal2.keys({'1', key::kEnter});
  try {
    second.main_menu(' ');
  } catch (const KeysExhausted&) {
  }
  EXPECT_THAT(terminal2.row(24), HasSubstr("Work file in use by another Orvika"));
  EXPECT_EQ(second.work_file_handle(), -1);

  // Its transfers in disk mode 1 fail too.
  for (const Fixture& f : s.fixtures) second.forms().values().install(f.type, f.layout);
  second.options().disk_mode = 1;
  second.commands().edit_form_instance = [](int) {};
  second.new_return(kF1040);
  std::vector<int> messages;
  InstanceStore store2(second.forms(), dos2, second.options(), second.return_state(),
                       second.session().work, [&](int n) { messages.push_back(n); });
  const int n = store2.attach_automatically(kW2);
  EXPECT_EQ(store2.write_instance(n), 0);
  EXPECT_THAT(messages, Contains(kTempError));

  second.shutdown();
  EXPECT_EQ(read_host_file(s.work_file()), before);

  // The first one goes on using its file.
  EXPECT_EQ(s.store->make_instance_current(kW2, 1), 1);
  EXPECT_EQ(s.work_file_size(), static_cast<uintmax_t>(2 * kW2Record));
}

}  // namespace
}  // namespace orvika
