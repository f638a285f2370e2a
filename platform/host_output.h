// An output file on the host that is never left half written.
//
// A path that leads (through any symbolic links) to a plain file, or to no
// file yet, gets its bytes in a temporary beside that file, "NAME.tmpXXXXXX",
// which takes the file's place in one step when the output is committed.
// Until then, and for good when it is abandoned, the previous file stays as
// it was and only the temporary goes. The link itself is left in place. A
// plain file that may not be written to is not replaced either. Any other
// kind of file (a device, a FIFO) is opened for writing as it is: never
// created, truncated or removed.
#pragma once

#include <cstddef>
#include <string>

namespace orvika {

// The file that bytes written to `path` reach once its symbolic links are
// followed; false with `error` when they cannot be followed.
bool host_output_target(const std::string& path, std::string& target, std::string& error);

// Whether an output could be opened at `path` now; false with `error`.
bool host_output_ready(const std::string& path, std::string& error);

class HostOutput {
 public:
  HostOutput() = default;
  ~HostOutput() { abandon(); }
  HostOutput(const HostOutput&) = delete;
  HostOutput& operator=(const HostOutput&) = delete;

  // Starts an output. extra_flags (O_NONBLOCK) go to the open of a device;
  // a temporary is an ordinary file. False with error() when it cannot.
  bool open(const std::string& path, int extra_flags = 0);
  bool is_open() const { return fd_ >= 0; }
  // The descriptor the bytes go to while open; -1 otherwise.
  int fd() const { return fd_; }
  // Writes all of the bytes, waiting as long as it takes; false with error().
  bool write(const void* data, size_t n);
  // Closes the output and puts the file in its place; false with error()
  // when it could not, the previous file kept and the temporary removed.
  bool commit();
  // Closes the output leaving the previous file as it was.
  void abandon();
  const std::string& error() const { return error_; }

 private:
  bool fail(const std::string& why);

  int fd_ = -1;
  std::string target_;
  std::string temporary_;  // empty: written in place
  std::string error_;
};

}  // namespace orvika
