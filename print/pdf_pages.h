// Printed pages as a PDF: one page of paper to one US Letter page, 80
// columns at 10 characters and 66 lines at 6 lines an inch in the PDF's
// built-in Courier, so no font file is needed. A page that holds more than
// 66 lines keeps them all at a closer line pitch rather than losing any.
// Underlined characters are drawn with a rule under them; characters that
// the font's Latin set lacks (the box-drawing ones) print as their closest
// plain look-alike.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "print/printed_pages.h"

namespace orvika {

inline constexpr int kPdfColumns = 80;
inline constexpr int kPdfLines = 66;

// The PDF file's bytes; empty when the library failed (out of memory). No
// pages gives one blank page.
std::optional<std::string> render_pdf(const std::vector<PrintedPage>& pages);

}  // namespace orvika
