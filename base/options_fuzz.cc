// Any bytes read over the defaults must give a file that reads back to
// itself: what is written is exactly what the next run will read.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "base/options.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  orvika::Options o;
  orvika::set_default_options(o, "C:\\TAX");
  orvika::parse_options(o, std::string(reinterpret_cast<const char*>(data), size));
  std::string once = orvika::format_options(o);

  orvika::Options again;
  orvika::set_default_options(again, "C:\\TAX");
  orvika::parse_options(again, once);
  if (orvika::format_options(again) != once) std::abort();
  return 0;
}
