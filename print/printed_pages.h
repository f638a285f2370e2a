// The printer bytes of a print run as the pages a printer puts on paper, for
// outputs that are not a printer: the PDF and the plain text file.
//
// Carriage return goes back to column 0, line feed down a line, form feed to
// the next page; backspace moves back a column and tab to the next multiple
// of 8. Printer commands print nothing: the dot-matrix table's (Esc and one
// byte, with one parameter byte after "-", "S" and "3") and the laser
// printer's parameterised ones (Esc, a byte from "!" to "/", then values and
// letters up to an upper-case one). Of them only underline is kept: Esc "-"
// 1 or "1" on, 0 or "0" off; the laser's Esc "&d" with "D" on, "@" off. A
// character printed over another replaces it, a blank leaves it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace orvika {

struct PrintedLine {
  std::string text;             // code page 437 bytes, no trailing blanks
  std::vector<bool> underline;  // one per byte of text
};

struct PrintedPage {
  std::vector<PrintedLine> lines;  // no trailing blank lines
};

// The pages of the bytes. Nothing after the last form feed is no page; a
// run with no bytes at all has none.
std::vector<PrintedPage> pages_from_bytes(std::string_view bytes);

// The pages as plain text: each line ends with a line feed, a form feed
// stands between pages.
std::string pages_as_text(const std::vector<PrintedPage>& pages);

}  // namespace orvika
