// Reads arbitrary bytes as the form catalogue and as the screen offset table,
// and checks that the names stay within their pools.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "forms/forms.h"
#include "platform/memory_dos.h"

using namespace orvika;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  MemoryDos dos;
  dos.put_file("FORMS.S90", bytes);
  dos.put_file("ZEPTA.S90", bytes.substr(0, std::min<size_t>(size, 300)));
  Forms forms(dos, nullptr);
  if (forms.load_catalogue() != CatalogueStatus::kOk) std::abort();
  size_t names = 0, list_names = 0;
  for (int t = 0; t < kFormTypes; ++t) {
    if (!forms.type(t).name.empty()) names += forms.type(t).name.size() + 1;
    if (!forms.type(t).list_name.empty()) list_names += forms.type(t).list_name.size() + 1;
  }
  if (names > kNamePoolSize || list_names > kListNamePoolSize) std::abort();
  return 0;
}
