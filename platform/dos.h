// The disk operating system as the program sees it: drive letters, DOS paths
// ("C:\TAX\SMITH.R90", "C:TEMP!.S90", "SMITH.R90"), handles, find first/next
// and a critical-error code.
//
// A failing call returns its error value (-1 or false). When the failure is
// what DOS reports as a critical error, critical_error() holds its code
// afterwards; callers reset it to kNoCriticalError before the call. Every
// open also leaves open_error(): why it failed, so that a file that is not
// there can be told from one that is there and could not be opened.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace orvika {

enum class DosOpen {
  kRead,             // existing file, read only
  kReadWrite,        // existing file, read and write
  kCreate,           // create or truncate, read and write
  kReadWriteCreate,  // read and write, created when missing, never truncated
};

enum class DosSeek { kSet, kCur, kEnd };

// Critical-error codes (low four bits of the DOS code).
inline constexpr int kNoCriticalError = 255;
inline constexpr int kCritWriteProtect = 0;
inline constexpr int kCritNotReady = 2;
inline constexpr int kCritGeneral = 12;

// Open errors (DOS's extended error codes).
inline constexpr int kErrNone = 0;           // the file opened
inline constexpr int kErrFileNotFound = 2;   // no such file
inline constexpr int kErrPathNotFound = 3;   // no such directory, or a malformed path
inline constexpr int kErrTooManyOpen = 4;    // no handle left
inline constexpr int kErrAccessDenied = 5;   // there, and refused (permissions, a directory)
inline constexpr int kErrCriticalFail = 83;  // failed by a critical error: see its code

struct DosDirEntry {
  std::string name;  // "SMITH.R90", upper case as DOS shows it
  uint32_t size = 0;
  bool directory = false;
  int year = 1980, month = 1, day = 1, hour = 0, minute = 0, second = 0;
};

class Dos {
 public:
  virtual ~Dos() = default;

  int critical_error() const { return critical_error_; }
  void set_critical_error(int code) { critical_error_ = code; }
  int open_error() const { return open_error_; }
  void set_open_error(int code) { open_error_ = code; }

  // Drives and directories. Drive numbers: current_drive is 1-based (1 = A),
  // select_drive 0-based, as DOS has them.
  virtual int current_drive() = 0;
  virtual std::string current_directory(int drive) = 0;  // "C:\TAX"
  virtual bool select_drive(int drive0) = 0;
  virtual bool change_directory(const std::string& path) = 0;
  virtual int64_t drive_capacity(char letter) = 0;    // -1: cannot ask
  virtual int64_t drive_free_space(char letter) = 0;  // -1: cannot ask
  virtual bool path_exists(const std::string& path) = 0;
  // True when path names a directory (the root of a drive too): what stands
  // in the way of a file of that name.
  virtual bool is_directory(const std::string& path) = 0;

  // The DOS path of the running program file, e.g. "C:\ORVIKA.EXE".
  virtual std::string program_path() = 0;

  // Files. Handles are 5 or more; -1 is failure.
  virtual int open(const std::string& path, DosOpen mode) = 0;
  virtual int32_t read(int handle, void* buf, int32_t n) = 0;         // -1 on error
  virtual int32_t write(int handle, const void* buf, int32_t n) = 0;  // short when full
  virtual int64_t seek(int handle, int64_t offset, DosSeek whence) = 0;
  // A read or write at a place in the file, as seek then read or write;
  // where the file position is left afterwards is unspecified.
  virtual int32_t read_at(int handle, int64_t pos, void* buf, int32_t n) {
    return seek(handle, pos, DosSeek::kSet) == pos ? read(handle, buf, n) : -1;
  }
  virtual int32_t write_at(int handle, int64_t pos, const void* buf, int32_t n) {
    return seek(handle, pos, DosSeek::kSet) == pos ? write(handle, buf, n) : -1;
  }
  virtual bool flush(int handle) = 0;  // to the disk itself
  virtual bool close(int handle) = 0;
  virtual bool rename(const std::string& from, const std::string& to) = 0;
  virtual bool remove(const std::string& path) = 0;
  // Renames from over to in one step, replacing a file of that name.
  virtual bool replace(const std::string& from, const std::string& to) {
    (void)from;
    (void)to;
    return false;
  }
  // Takes an exclusive lock on an open file; false when another process
  // holds it.
  virtual bool lock(int handle) {
    (void)handle;
    return true;
  }

  // Largest memory block the program could reserve, in 16-byte paragraphs.
  virtual uint32_t largest_free_paragraphs() { return 40960; }

  // Files matching a pattern with "*" and "?" in its last part, in directory
  // order; directories and hidden host files are left out.
  virtual std::vector<DosDirEntry> find(const std::string& pattern) = 0;

 protected:
  int critical_error_ = kNoCriticalError;
  int open_error_ = kErrNone;
};

// After a failed open: true when the file is not there at all, false when
// it is there and could not be opened (refused, or a disk that failed).
bool dos_open_missing(const Dos& dos);

// Why the last open failed, in a few words for a message: "file not found",
// "Permission denied", "Disk drive error" (any critical error) ...
std::string dos_open_error_text(const Dos& dos);

// Reads a whole file through the service; false when it cannot be opened or
// read.
bool dos_read_file(Dos& dos, const std::string& path, std::string& out);

// Creates (replaces) the file at path with the bytes, flushed to the disk
// and closed; false when any step failed (the file may then be partial).
bool dos_write_file(Dos& dos, const std::string& path, const std::string& bytes);

// Makes to a complete copy of from, leaving from as it is; false when it
// could not (a partial copy is deleted).
bool dos_copy_file(Dos& dos, const std::string& from, const std::string& to);

}  // namespace orvika
