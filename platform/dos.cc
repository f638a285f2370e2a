#include "platform/dos.h"

#include <utility>

namespace orvika {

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
  out = std::move(data);
  return true;
}

}  // namespace orvika
