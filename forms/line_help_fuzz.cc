// Reads arbitrary bytes as HELP.S90, through the disk as the program does,
// and checks that whatever was accepted holds only texts the help screen can
// show, and that a refusal leaves none and says why.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "forms/form_type.h"
#include "forms/line_help.h"
#include "platform/memory_dos.h"

namespace {

using namespace orvika;

void check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  MemoryDos dos;
  dos.put_file("HELP.S90", bytes);
  LineHelp help;
  std::string error;
  const bool ok = help.load(dos, &error);
  check(ok == error.empty());
  if (!ok) {
    check(help.size() == 0);
    return 0;
  }
  for (int t = 0; t < kFormTypes; ++t) {
    for (int f : {0, 1, 211, static_cast<int>(kAboutField)}) {
      const std::string_view text = help.text(t, f);
      check(text.size() <= kMaxLineHelpText);
      for (char c : text) check(c >= 0x20 && c <= 0x7e);
    }
  }
  return 0;
}
