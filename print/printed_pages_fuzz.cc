// Arbitrary printer bytes as pages and as a PDF: nothing may read past the
// bytes, every line keeps one underline mark a character, and the PDF
// library takes whatever the pages hold.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "print/pdf_pages.h"
#include "print/printed_pages.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::vector<orvika::PrintedPage> pages = orvika::pages_from_bytes(bytes);
  for (const orvika::PrintedPage& p : pages)
    for (const orvika::PrintedLine& l : p.lines)
      if (l.underline.size() != l.text.size()) std::abort();
  (void)orvika::pages_as_text(pages);
  if (size <= 4096 && !orvika::render_pdf(pages)) std::abort();
  return 0;
}
