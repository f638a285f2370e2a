/*
 * Turns the codes a Dos leaves after an open into an answer or a message text, and moves whole
 * files through its handles as strings in memory. A copy is the read followed by the write, so the
 * source is closed before the target is created. The critical error is not reset here first; that
 * stays with the caller.
 */
#include "platform/dos.h"

#include <utility>

namespace orvika {

bool dos_open_missing(const Dos& dos) {
  return dos.open_error() == kErrFileNotFound || dos.open_error() == kErrPathNotFound;
}

std::string dos_open_error_text(const Dos& dos) {
  switch (dos.open_error()) {
    case kErrNone:
      return "no error";
    case kErrFileNotFound:
      return "file not found";
    case kErrPathNotFound:
      return "path not found";
    case kErrTooManyOpen:
      return "Too many open files";
    case kErrAccessDenied:
      return "Permission denied";
    default:
      return dos.critical_error() == kCritNotReady ? "Drive not ready" : "Disk drive error";
  }
}

bool dos_read_file(Dos& dos, const std::string& path, std::string& out) {
  int handle = dos.open(path, DosOpen::kRead);
  if (handle < 0) return false;
  std::string data;
  char buf[4096];
  while (true) {
    int32_t got = dos.read(handle, buf, static_cast<int32_t>(sizeof buf));
    if (got < 0) {
      dos.close(handle);
      return false;
    }
    if (got == 0) break;
    data.append(buf, static_cast<size_t>(got));
  }
  dos.close(handle);
  // out is changed only once the whole file has been read, so a failed read leaves the caller's
  // string as it was.
  out = std::move(data);
  return true;
}

bool dos_write_file(Dos& dos, const std::string& path, const std::string& bytes) {
  const int handle = dos.open(path, DosOpen::kCreate);
  if (handle < 0) return false;
  const auto n = static_cast<int32_t>(bytes.size());
  bool ok = dos.write(handle, bytes.data(), n) == n;
  ok = ok && dos.flush(handle);
  // close stands first so that the handle is given back even when the write or the flush failed.
  return dos.close(handle) && ok;
}

bool dos_copy_file(Dos& dos, const std::string& from, const std::string& to) {
  std::string bytes;
  if (!dos_read_file(dos, from, bytes)) return false;
  if (dos_write_file(dos, to, bytes)) return true;
  // Keep the critical error of the failed write for the caller's message.
  const int code = dos.critical_error();
  dos.remove(to);
  dos.set_critical_error(code);
  return false;
}

}  // namespace orvika
