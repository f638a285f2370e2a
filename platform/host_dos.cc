/*
 * Serves DOS file calls through POSIX ones. A path goes through parse, which chooses the drive's
 * root, starts from that drive's stored directory or from the root, and matches the components one
 * by one against host names; the result is a host path plus its component list. Open files sit in
 * a fixed slot table, and a handle is the slot index plus kFirstHandle, so calls on a handle need
 * no path. Failures return -1, false or an empty result, while critical_error_ and open_error_
 * carry the DOS reason for the cases that set them. Directory search splits its pattern itself and
 * resolves just the directory part.
 */
#include "platform/host_dos.h"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <limits>
#include <set>
#include <utility>

#include "platform/ascii.h"

namespace orvika {
namespace {

bool is_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// The dot, the blank, the wildcards and bytes outside ASCII are not in the set, so callers have to
// split off the separating dot before they test the characters.
bool is_dos_name_char(char c) {
  if (is_letter(c) || (c >= '0' && c <= '9')) return true;
  static constexpr std::string_view kAllowed = "!#$%&'()-@^_`{}~";
  return kAllowed.find(c) != std::string_view::npos;
}

// The slash is added just where it is missing: root "/" with part "A" gives "/A", not "//A".
// Without parts the root comes back unchanged.
std::string join(const std::string& root, const std::vector<std::string>& parts) {
  std::string out = root;
  for (const std::string& p : parts) {
    if (out.empty() || out.back() != '/') out += '/';
    out += p;
  }
  return out;
}

// Follows symbolic links, so a link to a directory counts as one. A stat that fails for whatever
// reason gives false.
bool host_directory(const std::string& host) {
  struct stat st;
  return ::stat(host.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// A file name as the program spells the files it makes for itself, the
// temporary copy of a save (NAME.$$$) and the backup (NAME.BAK): upper
// case. Such a file that is not there under that name is not there at all.
bool own_file_name(std::string_view name) {
  // The lower-case test covers the whole name, not just the extension: "LETTER.$$$" and
  // "LETTER.BAK" pass, "Letter.BAK" does not and takes the directory scan instead.
  const size_t dot = name.rfind('.');
  if (dot == std::string_view::npos) return false;
  const std::string_view ext = name.substr(dot + 1);
  if (ext != "$$$" && ext != "BAK") return false;
  for (char c : name)
    if (c >= 'a' && c <= 'z') return false;
  return true;
}

// The host name in `dir` that is `name` without regard to case; the
// upper-case form when there is none. The last part of a path, when it is
// one of the program's own file names, is its exact host name: a save then
// never reads through a large directory for a name that is not there.
std::string match_host_name(const std::string& dir, const std::string& name, bool last) {
  // An exact spelling wins before the scan, so where "Readme" and "README" both exist the one
  // asked for is taken. lstat does not follow links, so a link that leads nowhere still counts as
  // a name in use.
  struct stat st;
  if (::lstat((dir + "/" + name).c_str(), &st) == 0) return name;
  if (last && own_file_name(name)) return name;
  if (DIR* d = ::opendir(dir.c_str())) {
    std::string found;
    while (dirent* e = ::readdir(d)) {
      if (::strcasecmp(e->d_name, name.c_str()) == 0) {
        // Copied out because the entry's memory belongs to the directory stream, which is closed
        // before the name is returned.
        found = e->d_name;
        break;
      }
    }
    ::closedir(d);
    if (!found.empty()) return found;
  }
  return ascii_upper(name);
}

// One field of a name in the fixed 8 + 3 layout, wildcards expanded.
void fill_field(std::string_view text, size_t width, std::string& out) {
  size_t n = 0;
  for (char c : text) {
    if (n == width) break;
    if (c == '*') {
      out.append(width - n, '?');
      return;
    }
    out += ascii_upper(c);
    ++n;
  }
  out.append(width - n, ' ');
}

std::string fixed_name(std::string_view name) {
  size_t dot = name.find('.');
  std::string out;
  fill_field(name.substr(0, dot), 8, out);
  fill_field(dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1), 3, out);
  return out;
}

// Converts to local time. When the conversion fails or the year is before 1980, the entry's time
// fields are left as they were.
void set_entry_time(time_t t, DosDirEntry& e) {
  struct tm tm {};
  if (::localtime_r(&t, &tm) == nullptr) return;
  int year = tm.tm_year + 1900;
  // DOS dates run from 1980 to 2107.
  if (year < 1980) return;
  // A later date is pinned to the last moment a DOS time stamp can hold; its seconds go in steps
  // of two, hence 58 and not 59.
  if (year > 2107) {
    e.year = 2107, e.month = 12, e.day = 31, e.hour = 23, e.minute = 59, e.second = 58;
    return;
  }
  e.year = year;
  // tm_mon counts from 0, so January, 0, becomes 1.
  e.month = tm.tm_mon + 1;
  e.day = tm.tm_mday;
  e.hour = tm.tm_hour;
  e.minute = tm.tm_min;
  e.second = tm.tm_sec;
}

}  // namespace

// Splits at the first dot, and the dot itself is not an allowed character, so "A.B.C" fails on its
// extension "B.C". "." and ".." fail on the empty base, and "README." fails because a dot must be
// followed by an extension.
bool is_dos_name(std::string_view name) {
  size_t dot = name.find('.');
  std::string_view base = name.substr(0, dot);
  if (base.empty() || base.size() > 8) return false;
  std::string_view ext;
  if (dot != std::string_view::npos) {
    ext = name.substr(dot + 1);
    if (ext.empty() || ext.size() > 3) return false;
  }
  for (char c : base)
    if (!is_dos_name_char(c)) return false;
  for (char c : ext)
    if (!is_dos_name_char(c)) return false;
  return true;
}

bool dos_wildcard_match(std::string_view pattern, std::string_view name) {
  std::string p = fixed_name(pattern);
  std::string n = fixed_name(name);
  // Both strings come from fixed_name and are 11 long, so one index serves both. The blank that
  // pads a short name is compared like a letter: pattern "AB" does not match "ABC".
  for (size_t i = 0; i < p.size(); ++i)
    if (p[i] != '?' && p[i] != n[i]) return false;
  return true;
}

HostDos::HostDos(std::string program_dir, std::map<char, std::string> drives) {
  // Letters are folded to upper case. If the map holds both 'A' and 'a', the entry for 'a' comes
  // later in map order and wins.
  for (auto& [letter, dir] : drives)
    if (is_letter(letter)) roots_[ascii_upper(letter)] = std::move(dir);
  // Assigned after the loop so that an entry for C in the map cannot displace the program
  // directory.
  roots_['C'] = std::move(program_dir);
  // -1 marks a free slot. The array has no initial values of its own, and open, fd_of and the
  // destructor all depend on this mark.
  fds_.fill(-1);
}

HostDos::~HostDos() {
  for (int fd : fds_)
    if (fd >= 0) ::close(fd);
}

// The lookup is a parameter, so the values need not come from the process environment. Whether a
// directory exists is not tested here; ready_root does that at each use.
std::map<char, std::string> HostDos::drives_from_environment(
    const std::function<const char*(const char*)>& getenv) {
  std::map<char, std::string> drives;
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    if (letter == 'C') continue;
    std::string name = std::string("ORVIKA_DRIVE_") + letter;
    const char* value = getenv(name.c_str());
    if (value != nullptr && *value != '\0') drives[letter] = value;
  }
  return drives;
}

// The directory is tested on each call, so a drive can become ready or stop being ready while the
// program runs. The pointer goes into roots_, which is filled in the constructor and not changed
// afterwards, so it stays valid as long as the object.
const std::string* HostDos::ready_root(char letter) {
  auto it = roots_.find(ascii_upper(letter));
  if (it == roots_.end() || !host_directory(it->second)) {
    critical_error_ = kCritNotReady;
    return nullptr;
  }
  return &it->second;
}

// Turns a DOS path into host names below the drive's root. With C: at DOCS, "..\new.txt" starts
// from {DOCS}, drops it, and ends as {NEW.TXT} if no such file exists yet. A missing directory on
// the way is not an error here; the host call made with the result reports it. out is written just
// on kOk.
HostDos::Parse HostDos::parse(const std::string& dos_path, Resolved& out) {
  // A host call reads the path up to the first NUL, so a name with one inside would reach the host
  // shorter than the one parsed here.
  if (dos_path.empty() || dos_path.find('\0') != std::string::npos) return Parse::kMalformed;
  std::string s = dos_path;
  for (char& c : s)
    if (c == '/') c = '\\';
  char letter = current_;
  // The prefix goes before the test for a leading backslash, so "A:FILE" is relative to A:'s own
  // directory, and "A:" alone gives that directory.
  if (s.size() >= 2 && s[1] == ':') {
    if (!is_letter(s[0])) return Parse::kMalformed;
    letter = ascii_upper(s[0]);
    s.erase(0, 2);
  }
  const std::string* root = ready_root(letter);
  if (root == nullptr) return Parse::kNotReady;

  std::vector<std::string> parts;
  if (!s.empty() && s[0] == '\\') {
    s.erase(0, 1);
  } else {
    // A drive not used so far gets an empty list here, which stands for its root.
    parts = cwd_[letter];
  }
  if (!s.empty()) {
    size_t start = 0;
    while (true) {
      size_t end = s.find('\\', start);
      std::string part =
          s.substr(start, end == std::string::npos ? std::string::npos : end - start);
      // Catches doubled and trailing backslashes, as in "DIR\". A lone "\" does not get here: its
      // only character is already erased, so the root stays valid.
      if (part.empty()) return Parse::kMalformed;
      if (part == "..") {
        if (!parts.empty()) parts.pop_back();
      } else if (part != ".") {
        // The search runs in the directory built from the parts matched so far, so they have to be
        // resolved from left to right.
        parts.push_back(match_host_name(join(*root, parts), part, end == std::string::npos));
      }
      if (end == std::string::npos) break;
      start = end + 1;
    }
  }
  out.letter = letter;
  // Built before parts is moved away on the next line.
  out.host = join(*root, parts);
  out.parts = std::move(parts);
  return Parse::kOk;
}

// Handles 5 to 19 map to slots 0 to 14. A handle out of range and a closed one both give -1, so
// callers need a single test.
int HostDos::fd_of(int handle) const {
  int i = handle - kFirstHandle;
  if (i < 0 || i >= kMaxHandles) return -1;
  return fds_[i];
}

// Counts from 1, so C is 3, while select_drive counts from 0 and takes 2 for C.
int HostDos::current_drive() { return current_ - 'A' + 1; }

std::string HostDos::current_directory(int drive) {
  char letter = drive == 0 ? current_ : static_cast<char>('A' + drive - 1);
  // The range is tested first, so a drive number that makes no letter fails without setting the
  // not-ready code.
  if (drive < 0 || drive > 26 || ready_root(letter) == nullptr) return "";
  // The root keeps its backslash, "C:\", and further parts are joined without a trailing one:
  // "C:\DOCS\OLD".
  std::string out = std::string(1, letter) + ":\\";
  const std::vector<std::string>& parts = cwd_[letter];
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) out += '\\';
    out += ascii_upper(parts[i]);
  }
  return out;
}

// The current drive changes just when the new one is ready. The directories of both drives stay as
// they were.
bool HostDos::select_drive(int drive0) {
  if (drive0 < 0 || drive0 >= 26) return false;
  char letter = static_cast<char>('A' + drive0);
  if (ready_root(letter) == nullptr) return false;
  current_ = letter;
  return true;
}

// Sets the directory of the drive named in the path, not the current drive: "A:\X" given while on
// C: moves A: alone. On failure the old directory stays.
bool HostDos::change_directory(const std::string& path) {
  Resolved r;
  if (!resolve(path, r) || !host_directory(r.host)) return false;
  cwd_[r.letter] = std::move(r.parts);
  return true;
}

int64_t HostDos::drive_capacity(char letter) {
  const std::string* root = ready_root(letter);
  struct statvfs st;
  if (root == nullptr || ::statvfs(root->c_str(), &st) != 0) return -1;
  // f_blocks is counted in units of f_frsize: 1000 blocks of 4096 bytes give 4096000. Widening
  // before the product keeps large disks from overflowing a narrower type.
  return static_cast<int64_t>(st.f_blocks) * static_cast<int64_t>(st.f_frsize);
}

int64_t HostDos::drive_free_space(char letter) {
  const std::string* root = ready_root(letter);
  struct statvfs st;
  if (root == nullptr || ::statvfs(root->c_str(), &st) != 0) return -1;
  // f_bavail counts what an ordinary user may still fill, so blocks reserved for the superuser are
  // left out.
  return static_cast<int64_t>(st.f_bavail) * static_cast<int64_t>(st.f_frsize);
}

// True for files and directories alike. stat follows links, so a link that leads nowhere does not
// exist here.
bool HostDos::path_exists(const std::string& path) {
  Resolved r;
  struct stat st;
  return resolve(path, r) && ::stat(r.host.c_str(), &st) == 0;
}

bool HostDos::is_directory(const std::string& path) {
  Resolved r;
  return resolve(path, r) && host_directory(r.host);
}

std::string HostDos::program_path() { return "C:\\ORVIKA.EXE"; }

int HostDos::open_failed(int error) {
  open_error_ = error;
  return -1;
}

// Maps a host errno to a DOS open error. existed must be the answer from before the open, since
// EACCES means different things for a file that was there and for one to be created.
int HostDos::open_failed_errno(int err, bool existed, const Resolved& r) {
  switch (err) {
    case ENOENT: {
      // ENOENT does not say which part is missing, so the parent is tested: for "C:\DOCS\X.TXT" a
      // missing DOCS gives path not found, a present one file not found. The letter comes from a
      // successful parse, so roots_.at finds it.
      std::vector<std::string> up = r.parts;
      if (!up.empty()) up.pop_back();
      return open_failed(host_directory(join(roots_.at(r.letter), up)) ? kErrFileNotFound
                                                                       : kErrPathNotFound);
    }
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return open_failed(kErrPathNotFound);
    case EMFILE:
    case ENFILE:
      return open_failed(kErrTooManyOpen);
    case EROFS:
      critical_error_ = kCritWriteProtect;
      return open_failed(kErrCriticalFail);
    case EIO:
      critical_error_ = kCritGeneral;
      return open_failed(kErrCriticalFail);
    case EACCES:
      // A directory that cannot take a new name is a write-protected disk; a
      // file that is there and may not be opened so is a plain refusal.
      if (!existed) {
        critical_error_ = kCritWriteProtect;
        return open_failed(kErrCriticalFail);
      }
      return open_failed(kErrAccessDenied);
    default:
      // Whatever else stops an open: there, and not to be opened.
      return open_failed(kErrAccessDenied);
  }
}

int HostDos::open(const std::string& path, DosOpen mode) {
  Resolved r;
  switch (parse(path, r)) {
    case Parse::kOk:
      break;
    case Parse::kMalformed:
      return open_failed(kErrPathNotFound);
    case Parse::kNotReady:
      return open_failed(kErrCriticalFail);
  }
  // The slot is sought before the host is touched, so a full table cannot leave behind a file
  // newly created or emptied.
  int slot = 0;
  while (slot < kMaxHandles && fds_[slot] >= 0) ++slot;
  if (slot == kMaxHandles) return open_failed(kErrTooManyOpen);

  struct stat st;
  // Kept for open_failed_errno, which needs to know whether the name was there before the open.
  bool existed = ::stat(r.host.c_str(), &st) == 0;
  // A directory (or a device) of that name is there and is no file.
  if (existed && !S_ISREG(st.st_mode)) return open_failed(kErrAccessDenied);
  int flags = O_CLOEXEC | O_NONBLOCK;  // no waiting on a fifo swapped in
  switch (mode) {
    case DosOpen::kRead:
      flags |= O_RDONLY;
      break;
    case DosOpen::kReadWrite:
      flags |= O_RDWR;
      break;
    case DosOpen::kCreate:
      flags |= O_RDWR | O_CREAT | O_TRUNC;
      break;
    // Without O_TRUNC an existing file keeps its contents, whereas kCreate empties it.
    case DosOpen::kReadWriteCreate:
      flags |= O_RDWR | O_CREAT;
      break;
  }
  int fd = ::open(r.host.c_str(), flags, 0666);
  if (fd < 0) return open_failed_errno(errno, existed, r);
  // The name may have come to mean another file since the stat above, so the descriptor itself is
  // tested again.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return open_failed(kErrAccessDenied);
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  // Entered last, so the failures above leave the table unchanged.
  fds_[slot] = fd;
  open_error_ = kErrNone;
  return kFirstHandle + slot;
}

// Position -1 tells read_from to use the file position and move it on.
int32_t HostDos::read(int handle, void* buf, int32_t n) { return read_from(handle, -1, buf, n); }

int32_t HostDos::write(int handle, const void* buf, int32_t n) {
  return write_to(handle, -1, buf, n);
}

int32_t HostDos::read_at(int handle, int64_t pos, void* buf, int32_t n) {
  // A negative position has to be stopped here, or read_from would take it as the mark for the
  // file position.
  return pos < 0 ? -1 : read_from(handle, pos, buf, n);
}

int32_t HostDos::write_at(int handle, int64_t pos, const void* buf, int32_t n) {
  return pos < 0 ? -1 : write_to(handle, pos, buf, n);
}

// Repeats until n bytes are in or the file ends: asked for 512 with 200 left, it reads 200, then
// 0, and returns 200. An error gives -1 even if some bytes had already arrived. A null buffer is
// accepted when n is 0.
int32_t HostDos::read_from(int handle, int64_t pos, void* buf, int32_t n) {
  int fd = fd_of(handle);
  if (fd < 0 || n < 0 || (buf == nullptr && n > 0)) return -1;
  auto* p = static_cast<char*>(buf);
  int32_t done = 0;
  while (done < n) {
    const auto want = static_cast<size_t>(n - done);
    ssize_t got = pos < 0 ? ::read(fd, p + done, want)
                          : ::pread(fd, p + done, want, static_cast<off_t>(pos + done));
    if (got < 0) {
      if (errno == EINTR) continue;
      if (errno == EIO) critical_error_ = kCritGeneral;
      return -1;
    }
    if (got == 0) break;
    done += static_cast<int32_t>(got);
  }
  return done;
}

// Repeats until all is written or the disk is full. Room for 512 of 600 bytes returns 512, so
// callers have to compare the count with n and not just test for -1.
int32_t HostDos::write_to(int handle, int64_t pos, const void* buf, int32_t n) {
  int fd = fd_of(handle);
  if (fd < 0 || n < 0 || (buf == nullptr && n > 0)) return -1;
  const auto* p = static_cast<const char*>(buf);
  int32_t done = 0;
  while (done < n) {
    const auto want = static_cast<size_t>(n - done);
    ssize_t put = pos < 0 ? ::write(fd, p + done, want)
                          : ::pwrite(fd, p + done, want, static_cast<off_t>(pos + done));
    if (put < 0) {
      if (errno == EINTR) continue;
      // A full disk is a short write, not an error.
      if (errno == ENOSPC || errno == EDQUOT) break;
      if (errno == EROFS || errno == EACCES) critical_error_ = kCritWriteProtect;
      if (errno == EIO) critical_error_ = kCritGeneral;
      return -1;
    }
    // A write that takes nothing ends the loop, which would otherwise not advance.
    if (put == 0) break;
    done += static_cast<int32_t>(put);
  }
  return done;
}

int64_t HostDos::seek(int handle, int64_t offset, DosSeek whence) {
  int fd = fd_of(handle);
  if (fd < 0) return -1;
  int w = whence == DosSeek::kSet ? SEEK_SET : whence == DosSeek::kCur ? SEEK_CUR : SEEK_END;
  // The position may lie beyond the end of the file, while one before its start makes lseek fail
  // and gives -1.
  off_t pos = ::lseek(fd, static_cast<off_t>(offset), w);
  return pos < 0 ? -1 : static_cast<int64_t>(pos);
}

bool HostDos::flush(int handle) {
  int fd = fd_of(handle);
  if (fd < 0) return false;
  // EINVAL says that this kind of file has nothing to synchronize, so it counts as flushed.
  if (::fsync(fd) == 0 || errno == EINVAL) return true;
  if (errno == EIO) critical_error_ = kCritGeneral;
  return false;
}

bool HostDos::close(int handle) {
  int fd = fd_of(handle);
  if (fd < 0) return false;
  // Freed before the host close, so the handle is gone whatever that returns. An interrupted close
  // is not repeated: on Linux the descriptor is already released and its number may be in use
  // again.
  fds_[handle - kFirstHandle] = -1;
  return ::close(fd) == 0 || errno == EINTR;
}

// The target is matched without regard to case like other paths, so renaming "readme" to "README"
// finds the file itself as an existing name and is refused.
bool HostDos::rename(const std::string& from, const std::string& to) {
  Resolved a, b;
  if (!resolve(from, a) || !resolve(to, b)) return false;
  if (a.letter != b.letter) return false;  // DOS renames within one drive only
  struct stat st;
  if (::stat(a.host.c_str(), &st) != 0) return false;
  // DOS refuses to rename onto an existing name.
  if (::lstat(b.host.c_str(), &st) == 0) return false;
  // The kernel tests and renames in one step, so a target that appears after the lstat is not
  // overwritten either.
  int rc = ::renameat2(AT_FDCWD, a.host.c_str(), AT_FDCWD, b.host.c_str(), RENAME_NOREPLACE);
  if (rc != 0 && errno == EINVAL) {
    // File systems without no-replace renames; the target was checked above.
    rc = ::rename(a.host.c_str(), b.host.c_str());
  }
  if (rc != 0) {
    if (errno == EROFS || errno == EACCES) critical_error_ = kCritWriteProtect;
    return false;
  }
  return true;
}

// Unlike rename, takes the place of an existing target, which the host does in one step. The
// source has to be a plain file on the same drive.
bool HostDos::replace(const std::string& from, const std::string& to) {
  Resolved a, b;
  if (!resolve(from, a) || !resolve(to, b)) return false;
  if (a.letter != b.letter) return false;
  struct stat st;
  if (::stat(a.host.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  if (::rename(a.host.c_str(), b.host.c_str()) != 0) {
    if (errno == EROFS || errno == EACCES) critical_error_ = kCritWriteProtect;
    return false;
  }
  return true;
}

bool HostDos::lock(int handle) {
  int fd = fd_of(handle);
  // Does not wait: if the file is locked through another open, the call fails at once. The lock
  // belongs to this open file and ends when it is closed.
  return fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0;
}

bool HostDos::remove(const std::string& path) {
  Resolved r;
  struct stat st;
  // The test for a plain file keeps directories and devices from being removed by name.
  if (!resolve(path, r) || ::stat(r.host.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  if (::unlink(r.host.c_str()) != 0) {
    if (errno == EROFS || errno == EACCES) critical_error_ = kCritWriteProtect;
    return false;
  }
  return true;
}

// Returns plain files in the order in which the host lists them, unsorted. An empty result can
// mean no match, a bad pattern or a drive that is not ready.
std::vector<DosDirEntry> HostDos::find(const std::string& pattern) {
  std::vector<DosDirEntry> out;
  // resolve tests the directory part alone, so the whole pattern, with its last part, is tested
  // here.
  if (pattern.find('\0') != std::string::npos) return out;
  std::string s = pattern;
  for (char& c : s)
    if (c == '/') c = '\\';
  std::string dir, last;
  size_t slash = s.rfind('\\');
  if (slash != std::string::npos) {
    dir = s.substr(0, slash);
    last = s.substr(slash + 1);
    // Puts back the backslash that marks a root: "\*.*" leaves an empty directory and "C:\*.*"
    // leaves "C:", which would otherwise mean the current directory of C:.
    if (dir.empty() || (dir.size() == 2 && dir[1] == ':')) dir += '\\';
  } else if (s.size() >= 2 && s[1] == ':') {
    dir = s.substr(0, 2);
    last = s.substr(2);
  } else {
    dir = ".";
    last = s;
  }
  Resolved r;
  if (last.empty() || !resolve(dir, r)) return out;
  DIR* d = ::opendir(r.host.c_str());
  if (d == nullptr) return out;
  std::set<std::string> seen;
  while (dirent* e = ::readdir(d)) {
    std::string_view host_name = e->d_name;
    // Host names that do not fit 8 + 3 stay out of the listing, even for "*.*".
    if (!is_dos_name(host_name) || !dos_wildcard_match(last, host_name)) continue;
    struct stat st;
    std::string host = r.host + "/" + e->d_name;
    if (::stat(host.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    std::string name = ascii_upper(host_name);
    if (!seen.insert(name).second) continue;  // two host names, one DOS name
    DosDirEntry entry;
    entry.name = std::move(name);
    constexpr auto kMaxSize = std::numeric_limits<uint32_t>::max();
    // The size field has 32 bits, so a larger file is reported as 4294967295 bytes and not with
    // its upper bits cut off.
    entry.size =
        st.st_size > static_cast<off_t>(kMaxSize) ? kMaxSize : static_cast<uint32_t>(st.st_size);
    set_entry_time(st.st_mtime, entry);
    out.push_back(std::move(entry));
  }
  ::closedir(d);
  return out;
}

}  // namespace orvika
