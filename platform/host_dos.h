// DOS file services on a POSIX host, over a map of drive letters to host
// directories.
//
// Drive C: is the program's own directory; other letters come from the drive
// map (for instance ORVIKA_DRIVE_A=/media/floppy). A drive whose letter is not
// mapped, or whose directory does not exist, is "not ready". A drive whose
// directory cannot be written to is write-protected.
//
// DOS names are matched against host names without regard to case; a name
// that does not exist yet is given its upper-case form, as DOS would store
// it. Paths are resolved component by component inside the drive's directory
// and can never leave it ("..": the root stays the root). Every drive keeps
// its own current directory, starting at its root.
//
// Handles 5 and up index a small table of open host files; a closed handle's
// number is given out again.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos.h"

namespace orvika {

// True for a name DOS could hold: a base of 1 to 8 characters, optionally a
// dot and an extension of 1 to 3, only characters DOS allows in names (ASCII
// letters either case, digits, ! # $ % & ' ( ) - @ ^ _ ` { } ~).
bool is_dos_name(std::string_view name);

// DOS wildcard match of a name against a pattern of the last path part: base
// and extension compared as fixed fields of 8 and 3 characters, "*" fills the
// rest of its field with "?", "?" matches any character or the field's end.
// Case does not matter.
bool dos_wildcard_match(std::string_view pattern, std::string_view name);

class HostDos : public Dos {
 public:
  // Handles 5 to 5 + kMaxHandles - 1.
  static constexpr int kFirstHandle = 5;
  static constexpr int kMaxHandles = 15;

  // `drives` maps letters to host directories; C is always `program_dir`.
  HostDos(std::string program_dir, std::map<char, std::string> drives);
  ~HostDos() override;
  HostDos(const HostDos&) = delete;
  HostDos& operator=(const HostDos&) = delete;

  // The drive map from ORVIKA_DRIVE_A .. ORVIKA_DRIVE_Z (C is skipped: it is
  // always the program directory). Empty values are left out.
  static std::map<char, std::string> drives_from_environment(
      const std::function<const char*(const char*)>& getenv);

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
  // One system call each, the file position untouched.
  int32_t read_at(int handle, int64_t pos, void* buf, int32_t n) override;
  int32_t write_at(int handle, int64_t pos, const void* buf, int32_t n) override;
  bool flush(int handle) override;
  bool close(int handle) override;
  bool rename(const std::string& from, const std::string& to) override;
  bool remove(const std::string& path) override;
  bool replace(const std::string& from, const std::string& to) override;
  bool lock(int handle) override;

  std::vector<DosDirEntry> find(const std::string& pattern) override;

 private:
  struct Resolved {
    char letter = 'C';
    std::vector<std::string> parts;  // host names below the drive's root
    std::string host;                // the host path
  };

  enum class Parse { kOk, kMalformed, kNotReady };

  // The host directory of a ready drive, or nullptr after setting the
  // not-ready code.
  const std::string* ready_root(char letter);
  // Reads or writes at pos, or at the file position when pos < 0.
  int32_t read_from(int handle, int64_t pos, void* buf, int32_t n);
  int32_t write_to(int handle, int64_t pos, const void* buf, int32_t n);
  // A malformed path, or a drive that is not ready (code set).
  Parse parse(const std::string& dos_path, Resolved& out);
  // False for a malformed path or a drive that is not ready (code set).
  bool resolve(const std::string& dos_path, Resolved& out) {
    return parse(dos_path, out) == Parse::kOk;
  }
  // The failing open's -1, with its open error (and critical error, for the
  // host's errno).
  int open_failed(int error);
  int open_failed_errno(int err, bool existed, const Resolved& r);
  int fd_of(int handle) const;

  std::map<char, std::string> roots_;
  std::map<char, std::vector<std::string>> cwd_;
  char current_ = 'C';
  std::array<int, kMaxHandles> fds_;
};

}  // namespace orvika
