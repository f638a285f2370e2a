/*
 * Puts chosen disk faults in front of a wrapped Dos. The setters store a fault; the calls it
 * concerns test the drive's state and their countdown, set the error codes themselves when they
 * must fail, and otherwise go on through forward. open notes the drive of each handle it gives
 * out, so that read, write and flush, which get no path, can still find the drive's state.
 */
#include "platform/faulty_dos.h"

#include <algorithm>

namespace orvika {
namespace {

char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

void FaultyDos::set_not_ready(char letter, bool on) {
  if (on) {
    not_ready_.insert(upper(letter));
  } else {
    not_ready_.erase(upper(letter));
  }
}

void FaultyDos::set_write_protected(char letter, bool on) {
  if (on) {
    write_protected_.insert(upper(letter));
  } else {
    write_protected_.erase(upper(letter));
  }
}

void FaultyDos::set_disk_full_after(int64_t bytes) { room_ = bytes; }
void FaultyDos::fail_open_number(int n, bool refused) {
  // Counts down to the failing open: 1 fails the next one, 0 means no fault is set, and a negative
  // n is taken as 0.
  opens_to_failure_ = std::max(n, 0);
  open_refused_ = refused;
}
void FaultyDos::fail_opens_of(const std::string& name, int passing, bool refused) {
  failing_name_.clear();
  for (char c : name) failing_name_ += upper(c);
  failing_name_passes_ = std::max(passing, 0);
  failing_name_refused_ = refused;
}
void FaultyDos::fail_read_number(int n) { reads_to_failure_ = std::max(n, 0); }
void FaultyDos::fail_write_number(int n) { writes_to_failure_ = std::max(n, 0); }

void FaultyDos::fail_flush_number(int n) { flushes_to_failure_ = std::max(n, 0); }

void FaultyDos::fail_close_number(int n) { closes_to_failure_ = std::max(n, 0); }
void FaultyDos::fail_rename_number(int n, bool and_later) {
  renames_to_failure_ = std::max(n, 0);
  renames_stay_failed_ = and_later;
}
void FaultyDos::set_free_space(char letter, int64_t bytes) { free_space_[upper(letter)] = bytes; }
void FaultyDos::set_capacity(char letter, int64_t bytes) { capacity_[upper(letter)] = bytes; }
void FaultyDos::set_largest_free_paragraphs(uint32_t paragraphs) { largest_free_ = paragraphs; }

char FaultyDos::drive_of(const std::string& path) {
  // A path without a drive belongs to the current one; current_drive counts from 1, so 3 gives
  // 'C'. It is asked of inner_ directly, which leaves the error codes of this object as they are.
  if (path.size() >= 2 && path[1] == ':') return upper(path[0]);
  return static_cast<char>('A' + inner_.current_drive() - 1);
}

bool FaultyDos::ready(char letter) {
  // Success leaves critical_error_ alone, so an earlier code is not cleared here.
  if (not_ready_.count(upper(letter)) == 0) return true;
  critical_error_ = kCritNotReady;
  return false;
}

bool FaultyDos::writable(char letter) {
  // Not ready comes first, so a drive with both faults reports kCritNotReady.
  if (!ready(letter)) return false;
  if (write_protected_.count(upper(letter)) == 0) return true;
  critical_error_ = kCritWriteProtect;
  return false;
}

int FaultyDos::current_drive() {
  return forward([&] { return inner_.current_drive(); });
}

std::string FaultyDos::current_directory(int drive) {
  // Here 0 means the current drive and 1 is A, while select_drive counts A as 0.
  char letter = drive == 0 ? static_cast<char>('A' + inner_.current_drive() - 1)
                           : static_cast<char>('A' + drive - 1);
  if (!ready(letter)) return "";
  return forward([&] { return inner_.current_directory(drive); });
}

bool FaultyDos::select_drive(int drive0) {
  if (!ready(static_cast<char>('A' + drive0))) return false;
  return forward([&] { return inner_.select_drive(drive0); });
}

bool FaultyDos::change_directory(const std::string& path) {
  if (!ready(drive_of(path))) return false;
  return forward([&] { return inner_.change_directory(path); });
}

int64_t FaultyDos::drive_capacity(char letter) {
  if (!ready(letter)) return -1;
  if (auto it = capacity_.find(upper(letter)); it != capacity_.end()) return it->second;
  return forward([&] { return inner_.drive_capacity(letter); });
}

int64_t FaultyDos::drive_free_space(char letter) {
  if (!ready(letter)) return -1;
  if (auto it = free_space_.find(upper(letter)); it != free_space_.end()) return it->second;
  return forward([&] { return inner_.drive_free_space(letter); });
}

bool FaultyDos::path_exists(const std::string& path) {
  if (!ready(drive_of(path))) return false;
  return forward([&] { return inner_.path_exists(path); });
}

bool FaultyDos::is_directory(const std::string& path) {
  if (!ready(drive_of(path))) return false;
  return forward([&] { return inner_.is_directory(path); });
}

std::string FaultyDos::program_path() {
  return forward([&] { return inner_.program_path(); });
}

int FaultyDos::open(const std::string& path, DosOpen mode) {
  ++opens_seen_;
  char letter = drive_of(path);
  if (!ready(letter)) {
    open_error_ = kErrCriticalFail;
    return -1;
  }
  bool named = false;
  if (!failing_name_.empty()) {
    std::string last;
    // Without a colon or backslash find_last_of gives npos, and adding 1 wraps to 0, so the whole
    // path is the name.
    for (char c : path.substr(path.find_last_of(":\\") + 1)) last += upper(c);
    if (last == failing_name_) {
      // With one pass left the first match lowers the count to 0 and is let through; from the
      // second on the count is 0 and the match fails.
      named = failing_name_passes_ == 0;
      if (!named) --failing_name_passes_;
    }
  }
  // Worked out even when the name already fails this open, so the count stays in step with the
  // calls that get this far.
  const bool numbered = opens_to_failure_ > 0 && --opens_to_failure_ == 0;
  if (named || numbered) {
    if (named ? failing_name_refused_ : open_refused_) {
      open_error_ = kErrAccessDenied;
    } else {
      critical_error_ = kCritGeneral;
      open_error_ = kErrCriticalFail;
    }
    return -1;
  }
  // A write-protected disk can still open an existing file; what makes a
  // new entry (or truncates one) fails.
  bool creates = mode == DosOpen::kCreate || (mode == DosOpen::kReadWriteCreate &&
                                              !forward([&] { return inner_.path_exists(path); }));
  // Tested before the wrapped open runs, which would already have made or truncated the file.
  if (creates && !writable(letter)) {
    open_error_ = kErrCriticalFail;
    return -1;
  }
  int handle = forward([&] { return inner_.open(path, mode); });
  if (handle >= 0) handle_drive_[handle] = letter;
  return handle;
}

int32_t FaultyDos::read(int handle, void* buf, int32_t n) {
  ++reads_seen_;
  auto it = handle_drive_.find(handle);
  if (it != handle_drive_.end() && !ready(it->second)) return -1;
  // A count that reaches 0 fails this read and then stays at 0, so later reads go through. The
  // wrapped read is not called, so the file position does not move.
  if (reads_to_failure_ > 0 && --reads_to_failure_ == 0) {
    critical_error_ = kCritGeneral;
    return -1;
  }
  return forward([&] { return inner_.read(handle, buf, n); });
}

int32_t FaultyDos::write(int handle, const void* buf, int32_t n) {
  ++writes_seen_;
  auto it = handle_drive_.find(handle);
  if (it != handle_drive_.end() && !writable(it->second)) return -1;
  if (writes_to_failure_ > 0 && --writes_to_failure_ == 0) {
    critical_error_ = kCritGeneral;
    return -1;
  }
  int32_t allowed = n;
  // With 4 bytes of room a write of 6 is cut to 4, and the next one puts 0. A write of no bytes
  // skips the limit and is passed on even when the disk is full.
  if (room_ >= 0 && n > 0) allowed = static_cast<int32_t>(std::min<int64_t>(n, room_));
  if (allowed == 0 && n > 0) return 0;
  int32_t put = forward([&] { return inner_.write(handle, buf, allowed); });
  if (room_ >= 0 && put > 0) room_ -= put;
  return put;
}

int64_t FaultyDos::seek(int handle, int64_t offset, DosSeek whence) {
  return forward([&] { return inner_.seek(handle, offset, whence); });
}

bool FaultyDos::flush(int handle) {
  ++flushes_seen_;
  if (flushes_to_failure_ > 0 && --flushes_to_failure_ == 0) {
    critical_error_ = kCritGeneral;
    return false;
  }
  auto it = handle_drive_.find(handle);
  if (it != handle_drive_.end() && !ready(it->second)) return false;
  return forward([&] { return inner_.flush(handle); });
}

bool FaultyDos::close(int handle) {
  ++closes_seen_;
  // The number can be given out again for a file on another drive, so its old drive is forgotten
  // even when the close fails.
  handle_drive_.erase(handle);
  // Runs before the countdown is tested; a return ahead of it would leave the file open
  // underneath.
  const bool closed = forward([&] { return inner_.close(handle); });
  if (closes_to_failure_ > 0 && --closes_to_failure_ == 0) {
    critical_error_ = kCritGeneral;
    return false;
  }
  return closed;
}

bool FaultyDos::rename_allowed() {
  ++renames_seen_;
  if (renames_to_failure_ == 0) return true;
  // Set to 2, the first call lowers it to 1 and passes, and the second fails. After that it goes
  // to 0, or stays at 1 when later calls are to fail too.
  if (renames_to_failure_ > 1) {
    --renames_to_failure_;
    return true;
  }
  if (!renames_stay_failed_) renames_to_failure_ = 0;
  critical_error_ = kCritGeneral;
  return false;
}

bool FaultyDos::rename(const std::string& from, const std::string& to) {
  // rename_allowed stands first so that a call refused for its drive is counted too.
  if (!rename_allowed() || !writable(drive_of(from)) || !writable(drive_of(to))) return false;
  return forward([&] { return inner_.rename(from, to); });
}

bool FaultyDos::replace(const std::string& from, const std::string& to) {
  if (!rename_allowed() || !writable(drive_of(from)) || !writable(drive_of(to))) return false;
  return forward([&] { return inner_.replace(from, to); });
}

bool FaultyDos::lock(int handle) {
  return forward([&] { return inner_.lock(handle); });
}

bool FaultyDos::remove(const std::string& path) {
  if (!writable(drive_of(path))) return false;
  return forward([&] { return inner_.remove(path); });
}

uint32_t FaultyDos::largest_free_paragraphs() {
  if (largest_free_) return *largest_free_;
  return forward([&] { return inner_.largest_free_paragraphs(); });
}

std::vector<DosDirEntry> FaultyDos::find(const std::string& pattern) {
  if (!ready(drive_of(pattern))) return {};
  return forward([&] { return inner_.find(pattern); });
}

}  // namespace orvika
