/*
 * Runs each FaultyDos test over two kinds of wrapped Dos, so both must give the same results. The
 * fixture builds the wrapped Dos, puts one file on it and then wraps it. Tests set a fault and
 * make their calls on dos_, while put and get work on inner_ directly: they set off no fault, add
 * nothing to the counts and show what really reached the disk. Tests reset the critical-error code
 * after a fault, so that a later check does not see the old one.
 */
#include "platform/faulty_dos.h"

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>

#include "gtest/gtest.h"
#include "platform/host_dos.h"
#include "platform/memory_dos.h"

namespace orvika {
namespace {

namespace fs = std::filesystem;

enum class Inner { kHost, kMemory };

// FaultyDos over HostDos on a temporary directory and over MemoryDos; drive
// C: holds OLD.R90 ("old").
class FaultyDosTest : public testing::TestWithParam<Inner> {
 protected:
  void SetUp() override {
    if (GetParam() == Inner::kHost) {
      std::string tmpl = (fs::temp_directory_path() / "faulty_dos_XXXXXX").string();
      // mkdtemp replaces the X characters in the string itself, so tmpl must be writable and holds
      // the real name afterwards.
      ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
      root_ = tmpl;
      inner_ = std::make_unique<HostDos>(root_.string(), std::map<char, std::string>{});
    } else {
      inner_ = std::make_unique<MemoryDos>();
    }
    put("OLD.R90", "old");
    dos_ = std::make_unique<FaultyDos>(*inner_);
  }
  void TearDown() override {
    // The wrapper keeps a reference to inner_, so it goes first; the directory is removed last,
    // when the HostDos is gone.
    dos_.reset();
    inner_.reset();
    std::error_code ec;
    // root_ stays empty for MemoryDos. With ec a failed removal is reported there and does not
    // throw.
    if (!root_.empty()) fs::remove_all(root_, ec);
  }
  // Files on C: as the wrapped Dos has them.
  void put(const std::string& name, const std::string& text) {
    int h = inner_->open("C:\\" + name, DosOpen::kCreate);
    // DOS keeps handles 0 to 4 for its standard devices, so a file gets 5 or more. A failed ASSERT
    // leaves only this helper, not the test that called it.
    ASSERT_GE(h, 5);
    ASSERT_EQ(inner_->write(h, text.data(), static_cast<int32_t>(text.size())),
              static_cast<int32_t>(text.size()));
    inner_->close(h);
  }
  std::string get(const std::string& name) {
    std::string out;
    // The marker text tells a file that could not be read from an empty one.
    return dos_read_file(*inner_, "C:\\" + name, out) ? out : "<none>";
  }

  fs::path root_;
  std::unique_ptr<Dos> inner_;
  std::unique_ptr<FaultyDos> dos_;
};

INSTANTIATE_TEST_SUITE_P(Over, FaultyDosTest, testing::Values(Inner::kHost, Inner::kMemory),
                         [](const testing::TestParamInfo<Inner>& p) {
                           return p.param == Inner::kHost ? "Host" : "Memory";
                         });

TEST_P(FaultyDosTest, FullDiskGivesShortWritesWithoutCriticalError) {
  dos_->set_disk_full_after(10);
  int h = dos_->open("C:\\TEMP!.S90", DosOpen::kCreate);
  ASSERT_GE(h, 5);
  EXPECT_EQ(dos_->write(h, "abcdef", 6), 6);
  // Of the 10 bytes 6 are used, so 4 of these fit and the next write puts none.
  EXPECT_EQ(dos_->write(h, "ghijkl", 6), 4);
  EXPECT_EQ(dos_->write(h, "mnopqr", 6), 0);
  EXPECT_EQ(dos_->critical_error(), kNoCriticalError);
  dos_->set_disk_full_after(-1);
  EXPECT_EQ(dos_->write(h, "st", 2), 2);
  EXPECT_TRUE(dos_->close(h));
  EXPECT_EQ(get("TEMP!.S90"), "abcdefghijst");
}

TEST_P(FaultyDosTest, ChosenWriteFails) {
  dos_->fail_write_number(2);
  int h = dos_->open("C:\\TEMP!.S90", DosOpen::kCreate);
  EXPECT_EQ(dos_->write(h, "ab", 2), 2);
  EXPECT_EQ(dos_->write(h, "cd", 2), -1);
  EXPECT_EQ(dos_->critical_error(), kCritGeneral);
  dos_->set_critical_error(kNoCriticalError);
  EXPECT_EQ(dos_->write(h, "ef", 2), 2);
  EXPECT_EQ(dos_->critical_error(), kNoCriticalError);
  dos_->close(h);
  EXPECT_EQ(get("TEMP!.S90"), "abef");
}

TEST_P(FaultyDosTest, ChosenRenameFailsAndCallsAreCounted) {
  put("A.TXT", "a");
  put("B.TXT", "b");
  const int writes = dos_->writes_seen();
  dos_->fail_rename_number(2);
  EXPECT_TRUE(dos_->rename("C:\\A.TXT", "C:\\C.TXT"));
  // rename and replace share one countdown: the rename took it from 2 to 1, and this replace fails
  // with both files unchanged.
  EXPECT_FALSE(dos_->replace("C:\\B.TXT", "C:\\C.TXT"));
  EXPECT_EQ(dos_->critical_error(), kCritGeneral);
  EXPECT_EQ(get("C.TXT"), "a");
  EXPECT_EQ(get("B.TXT"), "b");
  dos_->set_critical_error(kNoCriticalError);
  EXPECT_TRUE(dos_->replace("C:\\B.TXT", "C:\\C.TXT"));
  EXPECT_EQ(get("C.TXT"), "b");
  EXPECT_EQ(dos_->renames_seen(), 3);
  // With and_later the count stays at 1, so both renames fail until 0 is set. C.TXT must still be
  // there for the last one.
  dos_->fail_rename_number(1, true);
  EXPECT_FALSE(dos_->rename("C:\\C.TXT", "C:\\E.TXT"));
  EXPECT_FALSE(dos_->rename("C:\\C.TXT", "C:\\E.TXT"));
  dos_->fail_rename_number(0);
  EXPECT_TRUE(dos_->rename("C:\\C.TXT", "C:\\E.TXT"));
  dos_->set_critical_error(kNoCriticalError);

  dos_->fail_write_number(1);
  const int h = dos_->open("C:\\D.TXT", DosOpen::kCreate);
  EXPECT_EQ(dos_->write(h, "x", 1), -1);
  EXPECT_EQ(dos_->write(h, "y", 1), 1);
  dos_->close(h);
  EXPECT_EQ(dos_->writes_seen(), writes + 2);
}

// A chosen flush fails once; a chosen close fails and still frees the
// handle; both are counted.
TEST_P(FaultyDosTest, ChosenFlushAndCloseFailAndAreCounted) {
  const int flushes = dos_->flushes_seen(), closes = dos_->closes_seen();
  const int h = dos_->open("C:\\NEW.TXT", DosOpen::kCreate);
  ASSERT_GE(h, 5);
  ASSERT_EQ(dos_->write(h, "new", 3), 3);
  // The first flush lowers the count to 1, the second fails, and the third goes through as the
  // count is then 0.
  dos_->fail_flush_number(2);
  EXPECT_TRUE(dos_->flush(h));
  EXPECT_FALSE(dos_->flush(h));
  EXPECT_EQ(dos_->critical_error(), kCritGeneral);
  dos_->set_critical_error(kNoCriticalError);
  EXPECT_TRUE(dos_->flush(h));
  dos_->fail_close_number(1);
  EXPECT_FALSE(dos_->close(h));
  EXPECT_EQ(dos_->critical_error(), kCritGeneral);
  dos_->set_critical_error(kNoCriticalError);
  // The handle is gone: the next open is given the same number.
  const int again = dos_->open("C:\\OLD.R90", DosOpen::kRead);
  EXPECT_EQ(again, h);
  EXPECT_TRUE(dos_->close(again));
  EXPECT_EQ(dos_->flushes_seen(), flushes + 3);
  EXPECT_EQ(dos_->closes_seen(), closes + 2);
}

// A chosen open fails as a disk fault or as a refusal, both unlike a file
// that is not there; a chosen read fails once; both are counted.
TEST_P(FaultyDosTest, ChosenOpenAndReadFailAndAreCounted) {
  const int opens = dos_->opens_seen(), reads = dos_->reads_seen();
  dos_->fail_open_number(2);
  int h = dos_->open("C:\\OLD.R90", DosOpen::kRead);
  ASSERT_GE(h, 5);
  EXPECT_EQ(dos_->open_error(), kErrNone);
  EXPECT_TRUE(dos_->close(h));
  EXPECT_EQ(dos_->open("C:\\OLD.R90", DosOpen::kRead), -1);
  EXPECT_EQ(dos_->critical_error(), kCritGeneral);
  EXPECT_EQ(dos_->open_error(), kErrCriticalFail);
  EXPECT_FALSE(dos_open_missing(*dos_));
  dos_->set_critical_error(kNoCriticalError);

  dos_->fail_open_number(1, true);
  EXPECT_EQ(dos_->open("C:\\OLD.R90", DosOpen::kReadWrite), -1);
  EXPECT_EQ(dos_->critical_error(), kNoCriticalError);
  EXPECT_EQ(dos_->open_error(), kErrAccessDenied);
  EXPECT_EQ(dos_open_error_text(*dos_), "Permission denied");
  // The chosen refusal is used up, so this open reaches the wrapped Dos, whose own error says that
  // the file is missing.
  EXPECT_EQ(dos_->open("C:\\NONE.R90", DosOpen::kReadWrite), -1);
  EXPECT_TRUE(dos_open_missing(*dos_));

  dos_->fail_read_number(2);
  h = dos_->open("C:\\OLD.R90", DosOpen::kRead);
  char c = 0;
  EXPECT_EQ(dos_->read(h, &c, 1), 1);
  EXPECT_EQ(dos_->read(h, &c, 1), -1);
  EXPECT_EQ(dos_->critical_error(), kCritGeneral);
  EXPECT_EQ(dos_->read(h, &c, 1), 1);
  EXPECT_EQ(c, 'l');  // the failed read took nothing
  dos_->close(h);
  // Five opens: one that worked, the disk fault, the refusal, the missing file and the one for
  // reading.
  EXPECT_EQ(dos_->opens_seen(), opens + 5);
  EXPECT_EQ(dos_->reads_seen(), reads + 3);
  EXPECT_EQ(get("OLD.R90"), "old");
}

// A file of a chosen name opens a chosen number of times, then never again;
// other files open as before.
TEST_P(FaultyDosTest, OpensOfAChosenNameFailAfterTheirPasses) {
  put("NEW.R90", "new");
  for (bool refused : {false, true}) {
    SCOPED_TRACE(refused);
    // The name is given in lower case, and the first open uses its one pass. Each round of the
    // loop sets the pass afresh.
    dos_->fail_opens_of("old.r90", 1, refused);
    int h = dos_->open("C:\\OLD.R90", DosOpen::kRead);
    ASSERT_GE(h, 5);
    dos_->close(h);
    // The second path has no drive and is in lower case, but its last part is the same name.
    for (const char* path : {"C:\\OLD.R90", "old.r90"}) {
      dos_->set_critical_error(kNoCriticalError);
      EXPECT_EQ(dos_->open(path, DosOpen::kRead), -1) << path;
      EXPECT_EQ(dos_->open_error(), refused ? kErrAccessDenied : kErrCriticalFail);
      EXPECT_EQ(dos_->critical_error(), refused ? kNoCriticalError : kCritGeneral);
    }
    h = dos_->open("C:\\NEW.R90", DosOpen::kRead);
    EXPECT_GE(h, 5);
    dos_->close(h);
  }
  dos_->fail_opens_of("");
  const int h = dos_->open("C:\\OLD.R90", DosOpen::kRead);
  EXPECT_GE(h, 5);
  dos_->close(h);
}

TEST_P(FaultyDosTest, NotReadyDriveFailsEveryCall) {
  // Opened while the drive still works, since the read below needs a handle whose drive was noted.
  int h = dos_->open("OLD.R90", DosOpen::kRead);
  ASSERT_GE(h, 5);
  dos_->set_not_ready('c', true);
  // select_drive(2) and current_directory(0) both mean C here: the first counts from A as 0, and
  // the second asks for the current drive.
  const std::function<bool()> calls[] = {
      [&] { return dos_->open("OLD.R90", DosOpen::kRead) == -1; },
      [&] { return !dos_->path_exists("C:\\OLD.R90"); },
      [&] { return dos_->find("*.R90").empty(); },
      [&] { return dos_->drive_free_space('C') == -1; },
      [&] { return dos_->drive_capacity('C') == -1; },
      [&] { return !dos_->select_drive(2); },
      [&] { return dos_->current_directory(0).empty(); },
      [&] { return !dos_->rename("OLD.R90", "OLD.BAK"); },
      [&] { return !dos_->remove("OLD.R90"); },
      [&] {
        char c;
        return dos_->read(h, &c, 1) == -1;
      },
  };
  int i = 0;
  for (const auto& call : calls) {
    // Reset for each call, or the code left by the one before would satisfy the check.
    dos_->set_critical_error(kNoCriticalError);
    EXPECT_TRUE(call()) << "call " << i;
    EXPECT_EQ(dos_->critical_error(), kCritNotReady) << "call " << i;
    ++i;
  }
  dos_->set_not_ready('C', false);
  dos_->set_critical_error(kNoCriticalError);
  char buf[4] = {};
  // The file's 3 bytes all come, though 4 are asked for: the read refused above did not move the
  // position.
  EXPECT_EQ(dos_->read(h, buf, 4), 3);
  EXPECT_EQ(dos_->find("*.R90").size(), 1u);
  EXPECT_EQ(dos_->critical_error(), kNoCriticalError);
  dos_->close(h);
}

TEST_P(FaultyDosTest, WriteProtectedDriveRefusesChangesOnly) {
  dos_->set_write_protected('C', true);
  EXPECT_EQ(dos_->open("C:\\NEW.R90", DosOpen::kCreate), -1);
  EXPECT_EQ(dos_->critical_error(), kCritWriteProtect);
  dos_->set_critical_error(kNoCriticalError);
  EXPECT_EQ(dos_->open("C:\\NEW.R90", DosOpen::kReadWriteCreate), -1);
  EXPECT_EQ(dos_->critical_error(), kCritWriteProtect);
  EXPECT_FALSE(inner_->path_exists("C:\\NEW.R90"));

  dos_->set_critical_error(kNoCriticalError);
  // Opening for writing works as the file exists; the protection shows at the write, through the
  // drive noted for the handle.
  int h = dos_->open("C:\\OLD.R90", DosOpen::kReadWrite);
  ASSERT_GE(h, 5);
  EXPECT_EQ(dos_->critical_error(), kNoCriticalError);
  EXPECT_EQ(dos_->write(h, "x", 1), -1);
  EXPECT_EQ(dos_->critical_error(), kCritWriteProtect);
  dos_->close(h);
  dos_->set_critical_error(kNoCriticalError);
  EXPECT_FALSE(dos_->rename("C:\\OLD.R90", "C:\\OLD.BAK"));
  EXPECT_EQ(dos_->critical_error(), kCritWriteProtect);
  dos_->set_critical_error(kNoCriticalError);
  EXPECT_FALSE(dos_->remove("C:\\OLD.R90"));
  EXPECT_EQ(dos_->critical_error(), kCritWriteProtect);
  EXPECT_EQ(get("OLD.R90"), "old");

  dos_->set_write_protected('C', false);
  EXPECT_TRUE(dos_->rename("C:\\OLD.R90", "C:\\OLD.BAK"));
}

TEST_P(FaultyDosTest, CriticalErrorFollowsTheWrappedDos) {
  // No fault is set, so the code comes from the wrapped Dos and is copied back by forward.
  EXPECT_EQ(dos_->open("B:\\X.R90", DosOpen::kRead), -1);  // B is not mapped underneath
  EXPECT_EQ(dos_->critical_error(), kCritNotReady);
  dos_->set_critical_error(kNoCriticalError);
  // The forwarded call carries the reset code down, which is why inner_ shows it cleared as well.
  EXPECT_TRUE(dos_->path_exists("C:\\OLD.R90"));
  EXPECT_EQ(dos_->critical_error(), kNoCriticalError);
  EXPECT_EQ(inner_->critical_error(), kNoCriticalError);
}

TEST_P(FaultyDosTest, ChosenSpaceAndMemory) {
  EXPECT_GT(dos_->drive_free_space('C'), 0);
  EXPECT_EQ(dos_->largest_free_paragraphs(), inner_->largest_free_paragraphs());
  // Set with a small letter and read with a capital one, and the other way round for the capacity:
  // both are stored under the capital.
  dos_->set_free_space('c', 19999);
  dos_->set_capacity('C', 1'457'664);
  dos_->set_largest_free_paragraphs(100);
  EXPECT_EQ(dos_->drive_free_space('C'), 19999);
  EXPECT_EQ(dos_->drive_capacity('c'), 1'457'664);
  EXPECT_EQ(dos_->largest_free_paragraphs(), 100u);
  // The size chosen for C does not apply to B, where the wrapped Dos answers -1.
  EXPECT_EQ(dos_->drive_free_space('B'), -1);
}

TEST_P(FaultyDosTest, ReadsWholeFilesThroughTheService) {
  std::string big(10000, 'z');
  put("BIG.DAT", big);
  std::string out = "keep";
  EXPECT_TRUE(dos_read_file(*dos_, "C:\\big.dat", out));
  EXPECT_EQ(out, big);
  out = "keep";
  // A file that cannot be opened must leave out as it was, not emptied.
  EXPECT_FALSE(dos_read_file(*dos_, "C:\\NONE.DAT", out));
  EXPECT_EQ(out, "keep");
  dos_->set_not_ready('C', true);
  EXPECT_FALSE(dos_read_file(*dos_, "C:\\BIG.DAT", out));
}

}  // namespace
}  // namespace orvika
