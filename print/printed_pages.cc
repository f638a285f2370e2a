#include "print/printed_pages.h"

#include <cstdint>

namespace orvika {

namespace {

constexpr uint8_t kEsc = 27;

bool printable(uint8_t b) { return b >= 32 && b != 127; }

class PageBuilder {
 public:
  void byte(uint8_t b) {
    if (b != '\f') open_ = true;
    switch (b) {
      case '\r':
        column_ = 0;
        break;
      case '\n':
        ++line_;
        break;
      case '\f':
        end_page();
        break;
      case '\b':
        if (column_ > 0) --column_;
        break;
      case '\t':
        column_ = (column_ / 8 + 1) * 8;
        break;
      default:
        if (printable(b)) put(b);
        break;
    }
  }
  // Printable bytes in a row, as put one by one would place them.
  void text(std::string_view run) {
    open_ = true;
    if (page_.lines.size() <= line_) page_.lines.resize(line_ + 1);
    PrintedLine& l = page_.lines[line_];
    // Most runs go on the end of their line: added at once.
    if (l.text.size() == column_) {
      l.text.append(run);
      l.underline.insert(l.underline.end(), run.size(), underline_);
      column_ += run.size();
      return;
    }
    for (const char c : run) put(static_cast<uint8_t>(c));
  }
  // A printer command: it prints nothing but belongs to the page.
  void command() { open_ = true; }
  void set_underline(bool on) { underline_ = on; }
  std::vector<PrintedPage> finish() {
    if (open_) end_page();
    return std::move(pages_);
  }

 private:
  void put(uint8_t b) {
    // Lines and columns grow only when something is put there, so line feeds alone add no lines.
    if (page_.lines.size() <= line_) page_.lines.resize(line_ + 1);
    PrintedLine& l = page_.lines[line_];
    if (l.text.size() <= column_) {
      l.text.resize(column_ + 1, ' ');
      l.underline.resize(column_ + 1, false);
    }
    if (b != ' ') l.text[column_] = static_cast<char>(b);
    // Marks are only ever set here, so overprinting without underline keeps an earlier mark.
    if (underline_) l.underline[column_] = true;
    ++column_;
  }
  void end_page() {
    for (PrintedLine& l : page_.lines) {
      // A trailing blank stays when it is underlined.
      size_t n = l.text.size();
      while (n > 0 && l.text[n - 1] == ' ' && !l.underline[n - 1]) --n;
      l.text.resize(n);
      l.underline.resize(n);
    }
    while (!page_.lines.empty() && page_.lines.back().text.empty()) page_.lines.pop_back();
    pages_.push_back(std::move(page_));
    page_ = {};
    line_ = column_ = 0;
    open_ = false;
  }

  std::vector<PrintedPage> pages_;
  PrintedPage page_;
  size_t line_ = 0;
  size_t column_ = 0;
  // Outlives end_page(): underline left on goes on to the next page.
  bool underline_ = false;
  bool open_ = false;
};

// The bytes of the command that starts at bytes[at] (an Esc); sets underline
// where the command is one.
size_t command(std::string_view bytes, size_t at, PageBuilder& out) {
  // Reads past the end give 0, so a command cut short needs no bounds check at each step.
  auto byte_at = [&](size_t i) -> uint8_t {
    return i < bytes.size() ? static_cast<uint8_t>(bytes[i]) : uint8_t{0};
  };
  const uint8_t c = byte_at(at + 1);
  if (at + 1 >= bytes.size()) return 1;
  // Must come before the range test below, because "-" also lies between "!" and "/".
  if (c == '-' || c == 'S' || c == '3') {
    if (c == '-') {
      const uint8_t p = byte_at(at + 2);
      if (p == 1 || p == '1') out.set_underline(true);
      if (p == 0 || p == '0') out.set_underline(false);
    }
    // The parameter is skipped with the command, or it would print as text.
    return at + 2 < bytes.size() ? 3 : 2;
  }
  if (c < '!' || c > '/') return 2;
  // Parameterised: a group letter, then values each closed by a letter;
  // a lower-case one goes on, an upper-case one (or "@") ends it.
  size_t i = at + 2;
  // The group letter may be absent, as in Esc "(8U", where the value follows at once.
  const uint8_t group = byte_at(i);
  if (group >= '`' && group <= '~') ++i;
  while (i < bytes.size()) {
    while (i < bytes.size()) {
      const uint8_t v = byte_at(i);
      if (!((v >= '0' && v <= '9') || v == '+' || v == '-' || v == '.')) break;
      ++i;
    }
    if (i >= bytes.size()) break;
    const uint8_t letter = byte_at(i++);
    if (c == '&' && group == 'd') {
      if (letter == 'D' || letter == 'd') out.set_underline(true);
      if (letter == '@') out.set_underline(false);
    }
    // For Esc "&l0O" the "O" ends the command after 5 bytes; in "&l8c66P" the "c" lets it go on to
    // "66P".
    if (!(letter >= '`' && letter <= '~')) break;
  }
  return i - at;
}

}  // namespace

std::vector<PrintedPage> pages_from_bytes(std::string_view bytes) {
  PageBuilder out;
  for (size_t i = 0; i < bytes.size();) {
    const auto b = static_cast<uint8_t>(bytes[i]);
    if (b == kEsc) {
      out.command();
      i += command(bytes, i, out);
      continue;
    }
    if (printable(b)) {
      size_t end = i + 1;
      while (end < bytes.size() && printable(static_cast<uint8_t>(bytes[end]))) ++end;
      out.text(bytes.substr(i, end - i));
      i = end;
      continue;
    }
    out.byte(b);
    ++i;
  }
  return out.finish();
}

std::string pages_as_text(const std::vector<PrintedPage>& pages) {
  std::string text;
  for (size_t p = 0; p < pages.size(); ++p) {
    if (p > 0) text += '\f';
    for (const PrintedLine& l : pages[p].lines) {
      text += l.text;
      text += '\n';
    }
  }
  return text;
}

}  // namespace orvika
