// A Dos that forwards every call to another one and can be told to fail the
// way a real disk does: a drive not ready, a write-protected disk, a disk
// that fills up, one failing open, read, write or rename, chosen free space,
// capacity and memory.
// For tests.
//
// The critical-error code and the open error of the wrapped Dos follow this
// one's: they are set from it before each forwarded call and copied back
// afterwards, so callers read and reset them on the wrapper only.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/dos.h"

namespace orvika {

class FaultyDos : public Dos {
 public:
  explicit FaultyDos(Dos& inner) : inner_(inner) {}

  // Every call that reaches the drive fails with kCritNotReady.
  void set_not_ready(char letter, bool on);
  // Creating, writing, renaming and deleting fail with kCritWriteProtect;
  // reading and opening an existing file still work.
  void set_write_protected(char letter, bool on);
  // Writes may put `bytes` more in total; afterwards they are short (with no
  // critical error, as DOS reports a full disk). -1: never full.
  void set_disk_full_after(int64_t bytes);
  // The n-th open call from now (1 = the next) opens nothing and fails as a
  // disk that cannot read the file does (kCritGeneral), or with refused as
  // a file there that may not be opened (kErrAccessDenied, no critical
  // error). 0: no failing open.
  void fail_open_number(int n, bool refused = false);
  // Every open of a file of this name (its last part, any case) fails the
  // same way once `passing` of them have opened: a data file that was read
  // at the start and later cannot be. An empty name: none fails.
  void fail_opens_of(const std::string& name, int passing = 0, bool refused = false);
  // The n-th read call from now reads nothing and returns -1 with
  // kCritGeneral. 0: no failing read.
  void fail_read_number(int n);
  // The n-th write call from now (1 = the next) writes nothing and returns
  // -1 with kCritGeneral. 0: no failing write.
  void fail_write_number(int n);
  // The same for the n-th rename or replace call from now: it changes
  // nothing and fails with kCritGeneral; with and_later every later one
  // fails too, as on a disk that has gone. 0: none fails.
  void fail_rename_number(int n, bool and_later = false);
  // The n-th flush call from now flushes nothing and fails with
  // kCritGeneral. 0: no failing flush.
  void fail_flush_number(int n);
  // The n-th close call from now fails with kCritGeneral, as a disk that
  // could not take a file's last buffers; the handle is closed all the
  // same, as DOS frees it. 0: no failing close.
  void fail_close_number(int n);
  // Open, read, write, flush and close calls and rename or replace calls so
  // far, failed
  // ones included: what a test counts to fail each one of an operation in
  // turn.
  int opens_seen() const { return opens_seen_; }
  int reads_seen() const { return reads_seen_; }
  int writes_seen() const { return writes_seen_; }
  int renames_seen() const { return renames_seen_; }
  int flushes_seen() const { return flushes_seen_; }
  int closes_seen() const { return closes_seen_; }
  void set_free_space(char letter, int64_t bytes);
  void set_capacity(char letter, int64_t bytes);
  void set_largest_free_paragraphs(uint32_t paragraphs);

  int current_drive() override;
  std::string current_directory(int drive) override;
  bool select_drive(int drive0) override;
  bool change_directory(const std::string& path) override;
  int64_t drive_capacity(char letter) override;
  int64_t drive_free_space(char letter) override;
  bool path_exists(const std::string& path) override;
  bool is_directory(const std::string& path) override;
  std::string program_path() override;

  int open(const std::string& path, DosOpen mode) override;
  int32_t read(int handle, void* buf, int32_t n) override;
  int32_t write(int handle, const void* buf, int32_t n) override;
  int64_t seek(int handle, int64_t offset, DosSeek whence) override;
  bool flush(int handle) override;
  bool close(int handle) override;
  bool rename(const std::string& from, const std::string& to) override;
  bool remove(const std::string& path) override;
  bool replace(const std::string& from, const std::string& to) override;
  bool lock(int handle) override;

  uint32_t largest_free_paragraphs() override;
  std::vector<DosDirEntry> find(const std::string& pattern) override;

 private:
  char drive_of(const std::string& path);
  // False (with the code set) when the drive is not ready.
  bool ready(char letter);
  // False (with the code set) when the drive is not ready or write-protected.
  bool writable(char letter);
  // Counts a rename or replace; false (with the code set) when it is the
  // one chosen to fail.
  bool rename_allowed();
  template <typename F>
  auto forward(F call) {
    inner_.set_critical_error(critical_error_);
    inner_.set_open_error(open_error_);
    auto result = call();
    critical_error_ = inner_.critical_error();
    open_error_ = inner_.open_error();
    return result;
  }

  Dos& inner_;
  std::set<char> not_ready_;
  std::set<char> write_protected_;
  int64_t room_ = -1;
  int opens_to_failure_ = 0;
  bool open_refused_ = false;
  std::string failing_name_;
  int failing_name_passes_ = 0;
  bool failing_name_refused_ = false;
  int reads_to_failure_ = 0;
  int writes_to_failure_ = 0;
  int renames_to_failure_ = 0;
  bool renames_stay_failed_ = false;
  int opens_seen_ = 0;
  int reads_seen_ = 0;
  int writes_seen_ = 0;
  int renames_seen_ = 0;
  int flushes_to_failure_ = 0;
  int closes_to_failure_ = 0;
  int flushes_seen_ = 0;
  int closes_seen_ = 0;
  std::map<char, int64_t> free_space_;
  std::map<char, int64_t> capacity_;
  std::optional<uint32_t> largest_free_;
  std::map<int, char> handle_drive_;
};

}  // namespace orvika
