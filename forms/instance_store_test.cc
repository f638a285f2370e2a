#include "forms/instance_store.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "app/test_rig.h"
#include "form_fields.h"

namespace orvika {
namespace {

namespace m = fields::F1040;
namespace w2 = fields::W2;
namespace se = fields::SchSE;
namespace schr = fields::SchR;
namespace f4797 = fields::F4797;

using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::IsSupersetOf;
using ::testing::Not;

// Form 6252 has no screen, so no generated namespace names it.
constexpr int kF6252 = form_types::kF6252;
constexpr int kTempError = 19;
constexpr int kTooManyForms = 16;
constexpr int kWorking = 27;
// A W-2 copy in the work file: its values, then one flag per line.
constexpr int kW2Record = w2::kDataSize + w2::kFieldCount;

// The empty value of a kind as the work and return files hold it.
std::vector<uint8_t> blank_bytes(int kind, int width) {
  switch (kind) {
    case kKindA: {
      std::vector<uint8_t> b(static_cast<size_t>(width) + 1, ' ');
      b.back() = 0;
      return b;
    }
    case kKindB:
      return {' '};
    case kKindY:
      return {'_'};
    case kKindI:
      return {0, 0};
    default:
      return {0, 0, 0, 0};
  }
}

// The lines of t whose value is not its kind's blank and those with a flag,
// as "value 3 flag 7 ..."; "" when every line of t is blank.
std::string unblank_lines(ValueStore& values, int t) {
  std::string out;
  FormView view = values.view(t);
  for (int f = 0; f < view.field_count(); ++f) {
    if (const uint8_t* at = values.address(t, f)) {
      const std::vector<uint8_t> blank = blank_bytes(view.kind(f), view.width(f));
      if (!std::equal(blank.begin(), blank.end(), at)) out += "value " + std::to_string(f) + " ";
    }
    if (view.flagged(f)) out += "flag " + std::to_string(f) + " ";
  }
  return out;
}

// A program started over the real form data with a new return of Form 1040
// in memory, and a store over its state that records the messages it shows.
struct StoreRig {
  explicit StoreRig(int disk_mode = 2) {
    Program& p = *rig.program;
    if (!p.start_up()) {
      ADD_FAILURE() << "start-up: " << p.fatal_message();
      return;
    }
    p.options().disk_mode = disk_mode;
    EXPECT_TRUE(p.work_file_check('1').is_done());
    p.clear_return_storage();
    p.prepare_new_return(m::kFormType);
    ready = true;
    store =
        std::make_unique<InstanceStore>(p.forms(), *rig.dos, p.options(), p.return_state(),
                                        p.session().work, [this](int n) { messages.push_back(n); });
  }

  Forms& forms() { return rig.program->forms(); }
  ValueStore& values() { return forms().values(); }
  Instances& instances() { return rig.program->instances(); }
  InstanceRecord& record(int i) { return instances().table[static_cast<size_t>(i)]; }
  std::filesystem::path work_file() const { return rig.host_path("TEMP!.S90"); }
  uintmax_t work_file_size() const {
    std::error_code ec;
    uintmax_t n = std::filesystem::file_size(work_file(), ec);
    return ec ? 0 : n;
  }

  // Puts a recognisable value, never the blank, in every line of the held
  // copy of t and a flag on every line.
  void fill(int t, uint8_t seed) {
    FormView view = values().view(t);
    ASSERT_GT(view.field_count(), 0) << "form type " << t << " keeps no values";
    for (int f = 0; f < view.field_count(); ++f) {
      const uint8_t v = static_cast<uint8_t>(seed + f);
      switch (view.kind(f)) {
        case kKindA:
          view.set_text(TextField{f}, std::string(static_cast<size_t>(view.width(f)),
                                                  static_cast<char>('A' + v % 26)));
          break;
        case kKindB:
        case kKindY:
          view.set_ch(CharField{f}, static_cast<char>('a' + v % 26));
          break;
        case kKindI:
          view.set_count(CountField{f}, static_cast<int16_t>(v + 256));
          break;
        default:
          view.set_amount(AmountField{f}, seed * 65536 + f + 1);
          break;
      }
      view.set_flag(f, static_cast<uint8_t>(0x80 | v));
    }
  }

  // Values then line flags of the copy of t in memory, as far as its lines go.
  std::vector<uint8_t> snapshot(int t) {
    const std::span<uint8_t> own = values().own(t);
    std::vector<uint8_t> out(own.begin(), own.end());
    const std::span<uint8_t> flags = values().flags(t);
    const size_t lines = static_cast<size_t>(values().field_count(t));
    out.insert(out.end(), flags.begin(), flags.begin() + std::min(lines, flags.size()));
    return out;
  }

  std::string unblank(int t) { return unblank_lines(values(), t); }

  // W-2 copy i's record as the work file holds it, values then flags; empty
  // when it cannot be read.
  std::vector<uint8_t> work_record(int i) {
    std::vector<uint8_t> own(static_cast<size_t>(w2::kDataSize));
    std::vector<uint8_t> flags(static_cast<size_t>(w2::kFieldCount));
    if (!store->read_record(record(i), own, flags)) return {};
    own.insert(own.end(), flags.begin(), flags.end());
    return own;
  }

  TestRig rig;
  std::unique_ptr<InstanceStore> store;
  std::vector<int> messages;
  bool ready = false;  // the program started over the form data
};

TEST(InstanceStoreTest, OneCopyFormNeverUsesWorkFile) {
  StoreRig s;
  ASSERT_TRUE(s.ready);
  ASSERT_EQ(s.forms().type(schr::kFormType).max_copies, 1);
  const int r = s.store->attach_automatically(schr::kFormType);
  ASSERT_EQ(r, 1);
  s.fill(schr::kFormType, 7);
  const auto before = s.snapshot(schr::kFormType);
  s.messages.clear();
  // A second record of the same one-copy type: the areas stay as they are.
  s.record(2) = s.record(r);
  s.instances().highest = 2;
  EXPECT_EQ(s.store->make_instance_current(schr::kFormType, 2), 1);
  EXPECT_EQ(s.forms().type(schr::kFormType).held, 2);
  EXPECT_EQ(s.store->make_instance_current(schr::kFormType, r), 1);
  EXPECT_EQ(s.snapshot(schr::kFormType), before);
  EXPECT_EQ(s.work_file_size(), 0u);
  EXPECT_TRUE(s.record(r).never_written());
  EXPECT_THAT(s.messages, Not(Contains(kTempError)));
}

TEST(InstanceStoreTest, ClearGivesEachKindItsBlank) {
  StoreRig s;
  ASSERT_TRUE(s.ready);
  // Every form type that keeps values, so that every kind a form uses is seen.
  std::set<int> kinds;
  for (const FormSpec& form_spec : fields::kSchema) {
    const int t = form_spec.form_type;
    if (form_spec.data_size == 0 || t == 0) continue;
    SCOPED_TRACE(form_spec.list_name);
    s.fill(t, 3);
    ASSERT_NE(s.unblank(t), "");
    s.store->clear_form_values(t);
    EXPECT_EQ(s.unblank(t), "");
    for (int f = 0; f < s.values().view(t).field_count(); ++f)
      if (s.values().address(t, f) != nullptr) kinds.insert(s.values().view(t).kind(f));
  }
  EXPECT_THAT(kinds, IsSupersetOf({kKindA, kKindB, kKindY, kKindI, kKindDollar, kKindPercent}));
  // A W-2 by name: its name, its owner's code, its wages.
  FormView w = s.values().view(w2::kFormType);
  EXPECT_EQ(w.text(w2::kEmployerName),
            std::string(static_cast<size_t>(w.width(w2::kEmployerName)), ' '));
  EXPECT_EQ(w.ch(w2::kOwner), ' ');
  EXPECT_EQ(w.amount(w2::kWages), 0);
}

TEST(InstanceStoreTest, ClearGivesTheOtherNumberKindsZero) {
  // No form keeps a value of kind N, Z, @ or X (the calculator's memory is
  // the system screen's and unbound), so these take a small layout of their
  // own on a form type without a screen.
  StoreRig s;
  ASSERT_TRUE(s.ready);
  const int t = form_types::kF3800;
  ASSERT_EQ(fields::kSchema[static_cast<size_t>(t)].data_size, 0);
  FormLayout layout;
  layout.data_size = 16;
  layout.keeps_flags = true;
  for (uint8_t kind : {kKindN, kKindZ, kKindRate, kKindX})
    layout.fields.push_back(
        FieldLayout{kind, 12, Area::kOwn, static_cast<uint16_t>(4 * layout.fields.size()), kind});
  s.values().install(t, layout);
  s.fill(t, 5);
  ASSERT_EQ(s.unblank(t), "value 0 flag 0 value 1 flag 1 value 2 flag 2 value 3 flag 3 ");
  s.store->clear_form_values(t);
  EXPECT_EQ(s.snapshot(t), std::vector<uint8_t>(16 + 4, 0));
}

TEST(InstanceStoreTest, NeverWrittenCopyIsClearedNotRead) {
  StoreRig s;
  ASSERT_TRUE(s.ready);
  const int first = s.store->attach_automatically(w2::kFormType);
  ASSERT_EQ(first, 1);
  s.fill(w2::kFormType, 11);
  // A second copy as the supporting-form command adds it: not yet written.
  InstanceRecord& two = s.record(2);
  two = s.record(first);
  two.copy = 2;
  two.next_same = 2;
  s.record(first).next_same = 2;
  s.instances().highest = 2;
  s.forms().type(w2::kFormType).instances = 2;
  s.forms().type(w2::kFormType).last = 2;
  s.messages.clear();

  EXPECT_EQ(s.store->make_instance_current(w2::kFormType, 2), 1);
  EXPECT_EQ(s.forms().type(w2::kFormType).held, 2);
  EXPECT_THAT(s.messages, Not(Contains(kTempError)));
  EXPECT_EQ(s.unblank(w2::kFormType), "");
  // Only the copy that was left is in the file.
  EXPECT_EQ(s.work_file_size(), static_cast<uintmax_t>(kW2Record));
  EXPECT_TRUE(s.record(2).never_written());
  EXPECT_EQ(s.record(first).work_pos_low, 0);
}

TEST(InstanceStoreTest, SwitchingCopiesRestoresValuesAndFlags) {
  StoreRig s;
  ASSERT_TRUE(s.ready);
  const int one = s.store->attach_automatically(w2::kFormType);
  s.fill(w2::kFormType, 21);
  const auto copy1 = s.snapshot(w2::kFormType);
  const int two = s.store->attach_automatically(w2::kFormType);
  ASSERT_EQ(two, 2);
  EXPECT_EQ(s.record(two).copy, 2);
  // The new copy starts blank; copy 1 went to the work file first.
  EXPECT_EQ(s.unblank(w2::kFormType), "");
  EXPECT_EQ(s.work_file_size(), static_cast<uintmax_t>(kW2Record));
  s.fill(w2::kFormType, 99);
  const auto copy2 = s.snapshot(w2::kFormType);
  ASSERT_NE(copy2, copy1);
  s.messages.clear();

  // Another form type in between must not disturb the held copy.
  ASSERT_EQ(s.forms().load_screen(se::kFormType), 1);
  EXPECT_EQ(s.store->make_instance_current(w2::kFormType, one), 1);
  EXPECT_EQ(s.snapshot(w2::kFormType), copy1);
  EXPECT_EQ(s.work_file_size(), static_cast<uintmax_t>(2 * kW2Record));
  EXPECT_EQ(s.store->make_instance_current(w2::kFormType, two), 1);
  EXPECT_EQ(s.snapshot(w2::kFormType), copy2);
  EXPECT_EQ(s.store->make_instance_current(w2::kFormType, one), 1);
  EXPECT_EQ(s.snapshot(w2::kFormType), copy1);
  // Records keep their places.
  EXPECT_EQ(s.work_file_size(), static_cast<uintmax_t>(2 * kW2Record));
  EXPECT_EQ(s.record(two).work_pos_low, kW2Record);
  EXPECT_TRUE(s.messages.empty());
}

TEST(InstanceStoreTest, DiskModeOneClosesAfterEveryTransfer) {
  StoreRig s(1);
  ASSERT_TRUE(s.ready);
  EXPECT_EQ(s.rig.program->work_file_handle(), -1);
  const int one = s.store->attach_automatically(w2::kFormType);
  s.fill(w2::kFormType, 5);
  const auto copy1 = s.snapshot(w2::kFormType);
  const int two = s.store->attach_automatically(w2::kFormType);
  // No handle is left open: the lowest one is free again.
  auto lowest_free_handle = [&] {
    int h = s.rig.dos->open("C:\\FORMS.S90", DosOpen::kRead);
    s.rig.dos->close(h);
    return h;
  };
  EXPECT_EQ(lowest_free_handle(), HostDos::kFirstHandle);
  EXPECT_EQ(s.work_file_size(), static_cast<uintmax_t>(kW2Record));
  EXPECT_EQ(s.store->make_instance_current(w2::kFormType, one), 1);
  EXPECT_EQ(lowest_free_handle(), HostDos::kFirstHandle);
  EXPECT_EQ(s.snapshot(w2::kFormType), copy1);

  // Too little room on the work drive: every transfer fails, and the held
  // copy stays held.
  s.rig.dos->set_free_space('C', 19999);
  s.messages.clear();
  EXPECT_EQ(s.store->write_instance(one), 0);
  EXPECT_EQ(s.store->read_instance(one), 0);
  EXPECT_EQ(s.store->make_instance_current(w2::kFormType, two), 0);
  EXPECT_EQ(s.forms().type(w2::kFormType).held, one);
  EXPECT_EQ(s.snapshot(w2::kFormType), copy1);
  EXPECT_EQ(s.messages, (std::vector<int>{kTempError, kTempError, kTempError}));
  EXPECT_EQ(lowest_free_handle(), HostDos::kFirstHandle);

  s.rig.dos->set_free_space('C', 20000);
  s.messages.clear();
  EXPECT_EQ(s.store->make_instance_current(w2::kFormType, two), 1);
  EXPECT_EQ(s.store->make_instance_current(w2::kFormType, one), 1);
  EXPECT_EQ(s.snapshot(w2::kFormType), copy1);
  EXPECT_TRUE(s.messages.empty());
}

TEST(InstanceStoreTest, FailedReadKeepsTheHeldCopy) {
  StoreRig s;
  ASSERT_TRUE(s.ready);
  const int one = s.store->attach_automatically(w2::kFormType);
  s.fill(w2::kFormType, 40);
  const int two = s.store->attach_automatically(w2::kFormType);
  s.fill(w2::kFormType, 80);
  ASSERT_EQ(s.store->make_instance_current(w2::kFormType, one), 1);
  const auto copy1 = s.snapshot(w2::kFormType);
  // Copy 2's record is cut short: it is not taken for a blank copy, and
  // copy 1 (written before the read) stays the one in memory.
  std::filesystem::resize_file(s.work_file(), kW2Record + 100);
  // Cut from outside, the file must be read again, not the copy it held.
  s.store->work_file_rewritten();
  s.messages.clear();
  EXPECT_EQ(s.store->make_instance_current(w2::kFormType, two), 0);
  EXPECT_EQ(s.messages, std::vector<int>{kTempError});
  EXPECT_EQ(s.forms().type(w2::kFormType).held, one);
  EXPECT_EQ(s.snapshot(w2::kFormType), copy1);
}

// Once the work file holds both copies as they are, switching between them
// writes nothing; with the file kept open nothing is read either, while a
// file opened for each transfer is read again. A changed copy is written.
TEST(InstanceStoreTest, SwitchingUnchangedCopiesLeavesTheWorkFileAlone) {
  for (const int mode : {1, 2}) {
    StoreRig s(mode);
    ASSERT_TRUE(s.ready) << mode;
    const int one = s.store->attach_automatically(w2::kFormType);
    s.fill(w2::kFormType, 3);
    const auto copy1 = s.snapshot(w2::kFormType);
    const int two = s.store->attach_automatically(w2::kFormType);
    s.fill(w2::kFormType, 30);
    const auto copy2 = s.snapshot(w2::kFormType);
    ASSERT_EQ(s.store->make_instance_current(w2::kFormType, one), 1) << mode;
    s.messages.clear();
    const FaultyDos& dos = *s.rig.dos;
    const int writes = dos.writes_seen(), reads = dos.reads_seen(), opens = dos.opens_seen();
    for (int n = 0; n < 3; ++n) {
      ASSERT_EQ(s.store->make_instance_current(w2::kFormType, two), 1) << mode;
      EXPECT_EQ(s.snapshot(w2::kFormType), copy2) << mode;
      ASSERT_EQ(s.store->make_instance_current(w2::kFormType, one), 1) << mode;
      EXPECT_EQ(s.snapshot(w2::kFormType), copy1) << mode;
    }
    EXPECT_EQ(dos.writes_seen(), writes) << mode;
    if (mode == 2) {
      EXPECT_EQ(dos.reads_seen(), reads);
      EXPECT_EQ(dos.opens_seen(), opens);
    } else {
      EXPECT_EQ(dos.reads_seen(), reads + 6);
    }
    s.fill(w2::kFormType, 60);
    const auto changed = s.snapshot(w2::kFormType);
    ASSERT_EQ(s.store->make_instance_current(w2::kFormType, two), 1) << mode;
    EXPECT_EQ(dos.writes_seen(), writes + 1) << mode;
    EXPECT_EQ(s.work_record(one), changed) << mode;
    EXPECT_TRUE(s.messages.empty()) << mode;
  }
}

// Bytes put back in the work file from outside (as a check of the return
// does) make the store write a held copy away again, even one it had
// written as it is now.
TEST(InstanceStoreTest, AFileRewrittenFromOutsideTakesTheHeldCopyAgain) {
  StoreRig s;
  ASSERT_TRUE(s.ready);
  const int one = s.store->attach_automatically(w2::kFormType);
  s.fill(w2::kFormType, 7);
  const int two = s.store->attach_automatically(w2::kFormType);
  ASSERT_EQ(s.store->make_instance_current(w2::kFormType, one), 1);
  const std::string before = read_host_file(s.work_file());
  s.messages.clear();
  s.fill(w2::kFormType, 8);
  const auto edited = s.snapshot(w2::kFormType);
  ASSERT_EQ(s.store->make_instance_current(w2::kFormType, two), 1);
  ASSERT_EQ(s.store->make_instance_current(w2::kFormType, one), 1);
  write_host_file(s.work_file(), before);
  s.store->work_file_rewritten();
  ASSERT_EQ(s.store->make_instance_current(w2::kFormType, two), 1);
  EXPECT_EQ(s.work_record(one), edited);
  EXPECT_TRUE(s.messages.empty());
}

// Each way the work file can fail while one copy gives way to another: the
// switch does not happen, the held copy keeps its values in memory, and once
// the disk is back both copies come back as they were.
TEST(InstanceStoreTest, FailedSwitchKeepsEveryCopy) {
  struct Case {
    const char* what;
    int disk_mode;
    std::function<void(FaultyDos&, bool)> fault;
  };
  const Case cases[] = {
      {"the write fails", 2, [](FaultyDos& d, bool on) { d.fail_write_number(on ? 1 : 0); }},
      {"the disk is full", 2, [](FaultyDos& d, bool on) { d.set_disk_full_after(on ? 10 : -1); }},
      {"mode 1, the drive is gone", 1, [](FaultyDos& d, bool on) { d.set_not_ready('C', on); }},
      {"mode 1, write-protected", 1, [](FaultyDos& d, bool on) { d.set_write_protected('C', on); }},
  };
  for (const Case& c : cases) {
    StoreRig s(c.disk_mode);
    ASSERT_TRUE(s.ready) << c.what;
    const int one = s.store->attach_automatically(w2::kFormType);
    s.fill(w2::kFormType, 7);
    const auto copy1 = s.snapshot(w2::kFormType);
    const int two = s.store->attach_automatically(w2::kFormType);
    s.fill(w2::kFormType, 70);
    const auto copy2 = s.snapshot(w2::kFormType);

    c.fault(*s.rig.dos, true);
    s.messages.clear();
    EXPECT_EQ(s.store->make_instance_current(w2::kFormType, one), 0) << c.what;
    EXPECT_EQ(s.messages, std::vector<int>{kTempError}) << c.what;
    EXPECT_EQ(s.forms().type(w2::kFormType).held, two) << c.what;
    EXPECT_EQ(s.snapshot(w2::kFormType), copy2) << c.what;
    // No new copy is made over the one that cannot be put away either.
    c.fault(*s.rig.dos, true);
    EXPECT_EQ(s.store->attach_automatically(w2::kFormType), -1) << c.what;
    EXPECT_EQ(s.forms().type(w2::kFormType).instances, 2) << c.what;
    EXPECT_EQ(s.snapshot(w2::kFormType), copy2) << c.what;

    c.fault(*s.rig.dos, false);
    EXPECT_EQ(s.store->make_instance_current(w2::kFormType, one), 1) << c.what;
    EXPECT_EQ(s.snapshot(w2::kFormType), copy1) << c.what;
    EXPECT_EQ(s.store->make_instance_current(w2::kFormType, two), 1) << c.what;
    EXPECT_EQ(s.snapshot(w2::kFormType), copy2) << c.what;
  }
}

TEST(InstanceStoreTest, AttachScheduleSEUnderForm1040) {
  StoreRig s;
  ASSERT_TRUE(s.ready);
  const int n = s.store->attach_automatically(se::kFormType);
  ASSERT_EQ(n, 1);
  ASSERT_FALSE(s.messages.empty());
  EXPECT_EQ(s.messages.front(), kWorking);
  const InstanceRecord& r = s.record(n);
  EXPECT_EQ(r.form_type, se::kFormType);
  EXPECT_EQ(r.copy, 1);
  EXPECT_EQ(r.parent_type, m::kFormType);
  EXPECT_EQ(r.parent_copy, 1);
  EXPECT_EQ(r.parent_line, m::kSeTax.id);
  EXPECT_EQ(r.paired_line, m::kSeTax.id);
  EXPECT_STREQ(r.parent_label, "47 ");
  EXPECT_EQ(r.next_same, n);
  EXPECT_EQ(r.depth, 1);
  EXPECT_EQ(std::string(r.description), std::string(20, ' '));
  EXPECT_EQ(r.first_chained, kNone);
  EXPECT_EQ(r.prev_sibling, kNone);
  EXPECT_EQ(r.next_sibling, kNone);
  EXPECT_TRUE(r.never_written());
  EXPECT_EQ(s.record(0).first_chained, n);
  EXPECT_EQ(s.forms().type_flags(m::kFormType)[m::kSeTax.id], n);
  const FormType& sse = s.forms().type(se::kFormType);
  EXPECT_EQ(sse.instances, 1);
  EXPECT_EQ(sse.held, n);
  EXPECT_EQ(sse.first, n);
  EXPECT_EQ(sse.last, n);
  EXPECT_EQ(s.instances().highest, 1);
  EXPECT_EQ(s.forms().current_type(), se::kFormType);
  EXPECT_EQ(s.unblank(se::kFormType), "");

  // A second copy joins the sibling and same-type chains.
  s.fill(se::kFormType, 1);
  const auto copy1 = s.snapshot(se::kFormType);
  const int k = s.store->attach_automatically(se::kFormType);
  ASSERT_EQ(k, 2);
  EXPECT_EQ(s.record(n).next_sibling, k);
  EXPECT_EQ(s.record(k).prev_sibling, n);
  EXPECT_EQ(s.record(n).next_same, k);
  EXPECT_EQ(s.record(k).copy, 2);
  EXPECT_EQ(s.forms().type(se::kFormType).first, n);
  EXPECT_EQ(s.forms().type(se::kFormType).last, k);
  EXPECT_EQ(s.forms().type_flags(m::kFormType)[m::kSeTax.id], k);
  EXPECT_EQ(s.store->instance_of_copy(se::kFormType, 2), k);
  // Copy 1's values were kept in the work file.
  EXPECT_EQ(s.store->make_instance_current(se::kFormType, n), 1);
  EXPECT_EQ(s.snapshot(se::kFormType), copy1);

  // A W-2 is shown on two lines of Form 1040.
  const int w = s.store->attach_automatically(w2::kFormType);
  EXPECT_EQ(s.record(w).parent_line, m::kTaxpayerWages.id);
  EXPECT_EQ(s.record(w).paired_line, m::kSpouseWages.id);
  EXPECT_STREQ(s.record(w).parent_label, "7a ");
  EXPECT_EQ(s.forms().type_flags(m::kFormType)[m::kTaxpayerWages.id], w);
  EXPECT_EQ(s.forms().type_flags(m::kFormType)[m::kSpouseWages.id], w);
  EXPECT_EQ(s.record(k).next_sibling, w);
}

TEST(InstanceStoreTest, AttachAddsMissingDefaultParentFirst) {
  StoreRig s;
  ASSERT_TRUE(s.ready);
  const int n = s.store->attach_automatically(kF6252);
  ASSERT_EQ(n, 2);
  const InstanceRecord& parent = s.record(1);
  EXPECT_EQ(parent.form_type, f4797::kFormType);
  EXPECT_EQ(parent.parent_line, m::kForm4797.id);
  // Form 1040's Form 4797 line has no label of its own.
  EXPECT_STREQ(parent.parent_label, "   ");
  EXPECT_EQ(parent.first_chained, n);
  EXPECT_EQ(s.forms().type_flags(m::kFormType)[m::kForm4797.id], 1);
  EXPECT_EQ(s.record(n).parent_type, f4797::kFormType);
  EXPECT_EQ(s.record(n).parent_line, f4797::kForm6252.id);
  EXPECT_EQ(s.record(n).depth, 2);
  EXPECT_EQ(s.forms().type_flags(f4797::kFormType)[f4797::kForm6252.id], n);
  EXPECT_EQ(s.forms().type(kF6252).held, n);
  // The parent is there now: a second copy goes under the same one.
  EXPECT_EQ(s.store->attach_automatically(kF6252), 3);
  EXPECT_EQ(s.forms().type(f4797::kFormType).instances, 1);
  EXPECT_EQ(s.record(n).next_sibling, 3);
}

TEST(InstanceStoreTest, AttachRefusesWhenTableIsFull) {
  StoreRig s;
  ASSERT_TRUE(s.ready);
  s.instances().highest = 99;
  s.messages.clear();
  EXPECT_EQ(s.store->attach_automatically(se::kFormType), -1);
  EXPECT_THAT(s.messages, Contains(kTooManyForms));
  EXPECT_EQ(s.instances().highest, 99);
  EXPECT_EQ(s.forms().type(se::kFormType).instances, 0);
  EXPECT_EQ(s.record(0).first_chained, kNone);
  EXPECT_EQ(s.forms().type_flags(m::kFormType)[m::kSeTax.id], 0);
}

TEST(InstanceStoreTest, SecondProgramOnSameWorkDirectoryIsRefused) {
  StoreRig s;
  ASSERT_TRUE(s.ready);
  s.store->attach_automatically(w2::kFormType);
  s.fill(w2::kFormType, 9);
  s.store->attach_automatically(w2::kFormType);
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
  second.options().disk_mode = 1;
  second.prepare_new_return(m::kFormType);
  std::vector<int> messages;
  InstanceStore store2(second.forms(), dos2, second.options(), second.return_state(),
                       second.session().work, [&](int n) { messages.push_back(n); });
  const int n = store2.attach_automatically(w2::kFormType);
  EXPECT_EQ(store2.write_instance(n), 0);
  EXPECT_THAT(messages, Contains(kTempError));

  second.shutdown();
  EXPECT_EQ(read_host_file(s.work_file()), before);

  // The first one goes on using its file.
  EXPECT_EQ(s.store->make_instance_current(w2::kFormType, 1), 1);
  EXPECT_EQ(s.work_file_size(), static_cast<uintmax_t>(2 * kW2Record));
}

TEST(InstanceStoreTest, FindCopyTakesTheNumberedCopyOrNone) {
  StoreRig s;
  ASSERT_TRUE(s.ready);
  const int one = s.store->attach_automatically(w2::kFormType);
  const int two = s.store->attach_automatically(w2::kFormType);
  ASSERT_EQ(two, one + 1);
  const struct {
    int t, copy, expected;
  } cases[] = {
      {w2::kFormType, 1, one}, {w2::kFormType, 2, two},
      {w2::kFormType, 3, -1},  {w2::kFormType, 0, -1},
      {se::kFormType, 1, -1},  {m::kFormType, 1, 0},
      {m::kFormType, 2, 0},    {0, 1, -1},
      {kFormTypes, 1, -1},
  };
  for (const auto& c : cases)
    EXPECT_EQ(s.store->find_copy(c.t, c.copy), c.expected) << c.t << " copy " << c.copy;
  // A deleted copy is none, and the table past its highest record is not read.
  s.record(two).form_type = 0;
  EXPECT_EQ(s.store->find_copy(w2::kFormType, 2), -1);
  s.record(two).form_type = w2::kFormType;
  s.instances().highest = one;
  EXPECT_EQ(s.store->find_copy(w2::kFormType, 2), -1);
}

TEST(InstanceStoreTest, AppendAtTheTableLimitAddsNothing) {
  StoreRig s;
  ASSERT_TRUE(s.ready);
  const char* label = "7a";
  const NewCopy w2_copy{w2::kFormType,      0,    m::kFormType, 1, m::kTaxpayerWages.id,
                        m::kSpouseWages.id, label};
  s.instances().highest = kMaxInstances - 2;
  EXPECT_EQ(s.store->append_instance(w2_copy), kMaxInstances - 1);
  EXPECT_EQ(s.record(kMaxInstances - 1).copy, 1);
  EXPECT_STREQ(s.record(kMaxInstances - 1).parent_label, "7a ");
  const auto flags_before = s.snapshot(m::kFormType);
  EXPECT_EQ(s.store->append_instance(w2_copy), -1);
  EXPECT_EQ(s.instances().highest, kMaxInstances - 1);
  EXPECT_EQ(s.forms().type(w2::kFormType).instances, 1);
  EXPECT_EQ(s.forms().type(w2::kFormType).last, kMaxInstances - 1);
  EXPECT_EQ(s.snapshot(m::kFormType), flags_before);
}

// The hold puts back the loaded screen, the selected type and the held copy
// of the loaded form, however the visit ends.
TEST(InstanceStoreTest, VisitingCopiesPutsBackWhatWasHeld) {
  StoreRig s;
  ASSERT_TRUE(s.ready);
  int w[3];
  for (int& i : w) {
    i = s.store->attach_automatically(w2::kFormType);
    s.fill(w2::kFormType, static_cast<uint8_t>(i));
  }
  ASSERT_EQ(s.store->load_copy(w2::kFormType, w[1]), CopyIn::kReady);
  const auto held_values = s.snapshot(w2::kFormType);
  ASSERT_EQ(s.store->load_copy(m::kFormType, 0), CopyIn::kReady);
  ASSERT_EQ(s.store->load_copy(w2::kFormType, w[1]), CopyIn::kReady);

  for (int stop_after : {3, 1}) {
    std::vector<int> seen;
    visit_copies(s.forms(), *s.store, w2::kFormType, [&](int copy, int instance, bool held) {
      EXPECT_TRUE(held);
      EXPECT_EQ(s.forms().type(w2::kFormType).held, instance);
      seen.push_back(instance);
      return copy < stop_after;
    });
    EXPECT_EQ(seen, std::vector<int>(w, w + stop_after));
    EXPECT_EQ(s.forms().loaded_form(), w2::kFormType) << stop_after;
    EXPECT_EQ(s.forms().current_type(), w2::kFormType) << stop_after;
    EXPECT_EQ(s.forms().type(w2::kFormType).held, w[1]) << stop_after;
    EXPECT_EQ(s.snapshot(w2::kFormType), held_values) << stop_after;
  }

  // With another form on the screen, that form is selected again.
  ASSERT_EQ(s.store->load_copy(m::kFormType, 0), CopyIn::kReady);
  visit_copies(s.forms(), *s.store, w2::kFormType, [](int, int, bool) { return false; });
  EXPECT_EQ(s.forms().loaded_form(), m::kFormType);
  EXPECT_EQ(s.forms().current_type(), m::kFormType);
}

}  // namespace
}  // namespace orvika
