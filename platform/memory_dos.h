// DOS file services held in memory, for tests and fuzz targets: no host
// directory, nothing left behind, and a disk that really fills up.
//
// What a program can observe is what HostDos shows over a host directory:
// the same path rules (drive letter, "\" or "/", ".", "..", the root stays
// the root, each drive keeps its own current directory), names matched
// without regard to case and made upper case, find first/next with 8.3 names
// only, renames that refuse an existing target and stay on one drive,
// handles 5 and up given out lowest first, locks that one handle holds
// against every other, and the same critical-error codes and open errors.
// A file that is deleted or replaced while open stays readable and writable
// through its handle until it is closed, and its bytes stay held until then.
//
// Drive C: is always there; other letters exist once add_drive() made them,
// and every other letter is not ready. Free space is the drive's capacity
// less the bytes its files hold (a gap written past the end counts), so a
// write beyond it is short, as on a full disk, with no critical error.
// Directories take no space.
//
// A read-only drive is a write-protected diskette: existing files open in
// any mode but truncation, and whatever would change the disk (creating,
// truncating, writing, renaming, deleting, making or removing a directory)
// fails with kCritWriteProtect. The test accessors below ignore it.
//
// A read-only file is a host file without write permission in a writable
// directory: it opens for reading only, any other open fails with no
// critical error, and it can still be renamed, replaced and deleted.
//
// Files are stamped with the time set by set_time() when they are made,
// truncated or written. Find lists a directory in the order its entries were
// made; a rename within a directory keeps the entry's place, a replace takes
// the place of the file it replaces. A name longer than 255 bytes cannot be
// made, as on a host file system.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clock.h"
#include "platform/dos.h"
#include "platform/host_dos.h"

namespace orvika {

class MemoryDos : public Dos {
 public:
  static constexpr int kFirstHandle = HostDos::kFirstHandle;
  static constexpr int kMaxHandles = HostDos::kMaxHandles;
  // A 32 MB hard disk.
  static constexpr int64_t kDefaultCapacity = 32 * 1024 * 1024;

  explicit MemoryDos(int64_t c_capacity = kDefaultCapacity);
  ~MemoryDos() override;
  MemoryDos(const MemoryDos&) = delete;
  MemoryDos& operator=(const MemoryDos&) = delete;

  // Makes an empty drive of `capacity` bytes (1'457'664 for a 1.44 MB
  // floppy). False for a letter that is not A to Z (either case) or a drive
  // that is already there.
  bool add_drive(char letter, int64_t capacity);
  // No effect on a drive that is not there.
  void set_read_only(char letter, bool on);
  // False when the path names no file. Handles already open keep writing.
  bool set_file_read_only(const std::string& path, bool on);
  // The time stamped on files from now on; 1990-01-01 00:00:00 at first.
  void set_time(const DateTime& now);
  void set_largest_free_paragraphs(uint32_t paragraphs);

  // DOS make and remove directory. Making needs an existing parent and a new
  // name; removing refuses the root, a directory that is not empty and the
  // current directory of its drive. False on failure, with the code set for a
  // drive that is not ready or read-only.
  bool make_directory(const std::string& path);
  bool remove_directory(const std::string& path);

  // For tests: the contents of a file, or nothing when the path names no
  // file. Never touches the critical-error code.
  std::optional<std::string> file_bytes(const std::string& path) const;
  // For tests: makes or overwrites a file with `bytes`, stamped with the set
  // time, making missing directories on the way, on a read-only drive too
  // and whatever the free space (which then reads 0). False when the path is
  // malformed, its drive is not there, or a directory is in the way. Never
  // touches the critical-error code.
  bool put_file(const std::string& path, std::string_view bytes);
  // For tests: the names in a directory in its order, directories and the
  // names find leaves out included; empty when the path names no directory.
  std::vector<std::string> directory_names(const std::string& path) const;
  // For tests: how many handles are open, to show that nothing leaks one.
  int open_handles() const;

  int current_drive() override;
  std::string current_directory(int drive) override;  // 0 = current drive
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
  struct File {
    std::string bytes;
    DateTime stamp;
    bool linked = true;  // still has a name
    bool read_only = false;
    int opens = 0;
    int locked_by = -1;  // handle holding the lock
  };
  struct Node;
  struct Dir {
    std::vector<Node> entries;  // in the order they were made
  };
  struct Node {
    std::string name;  // upper case
    std::shared_ptr<File> file;
    std::unique_ptr<Dir> dir;  // set for a directory
  };
  struct Drive {
    int64_t capacity = 0;
    int64_t held = 0;  // bytes of files that have a name or are open
    bool read_only = false;
    std::unique_ptr<Dir> root = std::make_unique<Dir>();
    std::vector<std::string> cwd;
  };
  struct Path {
    char letter = 'C';
    std::vector<std::string> parts;  // upper-case names below the root
  };
  struct Handle {
    std::shared_ptr<File> file;
    char letter = 'C';
    int64_t pos = 0;
    bool writable = false;
  };
  enum class Parse { kOk, kMalformed, kNotReady };

  Parse parse(const std::string& dos_path, Path& out) const;
  // parse() that sets the not-ready code.
  bool resolve(const std::string& dos_path, Path& out);
  // The drive of a letter, or nullptr after setting the not-ready code.
  Drive* ready_drive(char letter);
  // True, with the write-protect code set, for a read-only drive.
  bool write_protected(const Drive& d);
  // The directory reached through the first `count` parts, or nullptr.
  static Dir* dir_at(const Drive& d, const std::vector<std::string>& parts, size_t count);
  // The entry a path names, or nullptr (the root is no entry).
  static Node* entry_at(const Drive& d, const std::vector<std::string>& parts);
  static bool is_directory(const Drive& d, const std::vector<std::string>& parts);
  // Takes the entry a path names out of its directory.
  static Node detach(const Drive& d, const std::vector<std::string>& parts);
  // Gives a file's bytes back to its drive once it has neither a name nor a
  // handle.
  static void release_if_gone(Drive& d, const File& f);
  Handle* handle_of(int handle);

  std::map<char, Drive> drives_;
  char current_ = 'C';
  DateTime now_;
  uint32_t largest_free_ = 40960;
  std::array<Handle, kMaxHandles> handles_;
};

}  // namespace orvika
