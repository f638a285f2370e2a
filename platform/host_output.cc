/*
 * Writes an output either into a temporary file that commit renames over the target, or straight
 * into a device or FIFO. open follows the links first, so both the temporary and the rename work
 * on the final file and not on a link. An empty temporary_ tells commit and abandon that there is
 * nothing to rename or remove. Calls run open, write, then commit or abandon.
 */
#include "platform/host_output.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "platform/sigpipe_hold.h"

namespace orvika {

namespace {

constexpr int kMaxLinks = 40;  // as the kernel follows them

std::string errno_text(int err) { return std::strerror(err); }

// "/x/y" gives "/x", "/y" gives "/" and a bare "y" gives ".".
std::string directory_of(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// The permission bits a new file gets from a plain create.
mode_t new_file_mode() {
  // The mask can be read just by setting it. It belongs to the whole process, so the old value
  // goes back at once; a mask of 022 gives 0644.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

}  // namespace

bool host_output_target(const std::string& path, std::string& target, std::string& error) {
  if (path.empty()) {
    error = "no file name";
    return false;
  }
  std::string at = path;
  for (int links = 0;; ++links) {
    struct stat st {};
    if (::lstat(at.c_str(), &st) != 0) {
      if (errno != ENOENT) {
        error = errno_text(errno);
        return false;
      }
      break;  // a new file, or the end of a link to none yet
    }
    if (!S_ISLNK(st.st_mode)) break;
    if (links == kMaxLinks) {
      error = errno_text(ELOOP);
      return false;
    }
    std::string link(PATH_MAX, '\0');
    const ssize_t n = ::readlink(at.c_str(), link.data(), link.size());
    // readlink cuts a long target without an error, so a completely filled buffer is treated as
    // too long.
    if (n < 0 || static_cast<size_t>(n) >= link.size()) {
      error = errno_text(n < 0 ? errno : ENAMETOOLONG);
      return false;
    }
    link.resize(static_cast<size_t>(n));
    // A relative link starts from the directory that holds it: "/a/l" pointing to "b" leads to
    // "/a/b".
    at = link[0] == '/' ? link : directory_of(at) + "/" + link;
  }
  target = at;
  return true;
}

bool host_output_ready(const std::string& path, std::string& error) {
  std::string target;
  if (!host_output_target(path, target, error)) return false;
  struct stat st {};
  const bool exists = ::stat(target.c_str(), &st) == 0;
  if (exists && S_ISDIR(st.st_mode)) {
    error = errno_text(EISDIR);
    return false;
  }
  // A device needs to be writable itself. A plain file also needs write and search rights on its
  // directory, where the temporary is created and renamed.
  const bool in_place = exists && !S_ISREG(st.st_mode);
  if ((exists && ::access(target.c_str(), W_OK) != 0) ||
      (!in_place && ::access(directory_of(target).c_str(), W_OK | X_OK) != 0)) {
    error = errno_text(errno);
    return false;
  }
  return true;
}

bool HostOutput::fail(const std::string& why) {
  error_ = why;
  return false;
}

bool HostOutput::open(const std::string& path, int extra_flags) {
  abandon();
  error_.clear();
  if (!host_output_target(path, target_, error_)) return false;
  struct stat st {};
  const bool exists = ::stat(target_.c_str(), &st) == 0;
  if (exists && S_ISDIR(st.st_mode)) return fail(errno_text(EISDIR));
  if (exists && !S_ISREG(st.st_mode)) {
    fd_ = ::open(target_.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC | extra_flags);
    return fd_ >= 0 || fail(errno_text(errno));
  }
  // A file made read-only is kept, as an open for writing would refuse it.
  if (exists && ::access(target_.c_str(), W_OK) != 0) return fail(errno_text(errno));
  std::string name = target_ + ".tmpXXXXXX";
  const int fd = ::mkostemp(name.data(), O_CLOEXEC);
  if (fd < 0) return fail(errno_text(errno));
  // Both members are set before fchmod, so that abandon can close and remove the temporary if it
  // fails.
  fd_ = fd;
  temporary_ = name;
  // The new file keeps the permissions of the one it replaces.
  const mode_t mode = exists ? (st.st_mode & 07777) : new_file_mode();
  if (::fchmod(fd_, mode) != 0) {
    // Saved because the calls inside abandon can change errno.
    const int err = errno;
    abandon();
    return fail(errno_text(err));
  }
  return true;
}

// A failure leaves the output open, and commit does not look at error_, so the caller has to
// abandon after a failed write.
bool HostOutput::write(const void* data, size_t n) {
  if (fd_ < 0) return fail("not open");
  const char* p = static_cast<const char*>(data);
  while (n > 0) {
    SigpipeHold hold;
    const ssize_t put = ::write(fd_, p, n);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return fail(errno_text(put < 0 ? errno : EIO));
    p += put;
    n -= static_cast<size_t>(put);
  }
  return true;
}

bool HostOutput::commit() {
  if (fd_ < 0) return fail("not open");
  const int fd = std::exchange(fd_, -1);
  if (temporary_.empty()) {
    if (::close(fd) != 0 && errno != EINTR) return fail(errno_text(errno));
    return true;
  }
  // The order matters: the bytes reach the disk before the rename, so the target's name does not
  // come to stand for unwritten data. The first error is kept and prevents the rename.
  int err = 0;
  if (::fsync(fd) != 0) err = errno;
  if (::close(fd) != 0 && errno != EINTR && err == 0) err = errno;
  if (err == 0 && ::rename(temporary_.c_str(), target_.c_str()) != 0) err = errno;
  if (err != 0) {
    ::unlink(temporary_.c_str());
    temporary_.clear();
    return fail(errno_text(err));
  }
  temporary_.clear();
  return true;
}

// exchange clears both members, so a repeated call, such as the destructor's after commit, does
// nothing.
void HostOutput::abandon() {
  if (fd_ >= 0) ::close(std::exchange(fd_, -1));
  if (!temporary_.empty()) ::unlink(std::exchange(temporary_, std::string()).c_str());
}

}  // namespace orvika
