#include "print/pdf_pages.h"

#include <hpdf.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>

#include "platform/cp437.h"

namespace orvika {

namespace {

constexpr float kPageWidth = 612;   // 8.5 in
constexpr float kPageHeight = 792;  // 11 in
constexpr float kFontSize = 12;     // Courier's advance is 0.6 em: 7.2 pt, 10 an inch
constexpr float kAdvance = 7.2f;
// Three columns of margin on the left, two on the right: whole columns, so
// that a reader of the file counts them the same way from the page edge.
constexpr float kLeft = 3 * kAdvance;
static_assert(kLeft + kPdfColumns * kAdvance < kPageWidth);
// A run of words ends at this many blanks in a row (or the line's end).
constexpr std::string_view kGap = "    ";
constexpr float kAscent = 9.5f;  // the first baseline below the top of its line

void HPDF_STDCALL on_error(HPDF_STATUS, HPDF_STATUS, void* failed) {
  *static_cast<bool*>(failed) = true;
}

// The font's byte (WinAnsi) for a code page 437 byte.
char latin(uint8_t b) {
  if (b < 128) return static_cast<char>(b);
  const char32_t u = cp437_to_unicode(b);
  if (u >= 0xA0 && u <= 0xFF) return static_cast<char>(static_cast<uint8_t>(u));
  const AsciiGlyph g = cp437_to_ascii(b);
  if (!g.line_drawing) return g.ch;
  // The line-drawing set's letters: q across, x down, j to w the corners and tees.
  if (g.ch == 'q') return '-';
  if (g.ch == 'x') return '|';
  return g.ch >= 'j' && g.ch <= 'w' ? '+' : '#';
}

class Document {
 public:
  Document() : pdf_(HPDF_New(on_error, &failed_)) {
    for (int b = 0; b < 256; ++b) latin_[b] = latin(static_cast<uint8_t>(b));
  }
  ~Document() {
    if (pdf_ != nullptr) HPDF_Free(pdf_);
  }
  Document(const Document&) = delete;
  Document& operator=(const Document&) = delete;

  std::optional<std::string> render(const std::vector<PrintedPage>& pages) {
    if (pdf_ == nullptr) return std::nullopt;
    HPDF_SetCompressionMode(pdf_, HPDF_COMP_ALL);
    font_ = HPDF_GetFont(pdf_, "Courier", "WinAnsiEncoding");
    if (pages.empty()) {
      page(PrintedPage{});
    } else {
      for (const PrintedPage& p : pages) page(p);
    }
    if (failed_ || HPDF_SaveToStream(pdf_) != HPDF_OK) return std::nullopt;
    std::string bytes(HPDF_GetStreamSize(pdf_), '\0');
    auto size = static_cast<HPDF_UINT32>(bytes.size());
    const HPDF_STATUS read =
        HPDF_ReadFromStream(pdf_, reinterpret_cast<HPDF_BYTE*>(bytes.data()), &size);
    if ((read != HPDF_OK && read != HPDF_STREAM_EOF) || size != bytes.size()) return std::nullopt;
    return bytes;
  }

 private:
  void page(const PrintedPage& p) {
    HPDF_Page page = HPDF_AddPage(pdf_);
    if (failed_) return;
    HPDF_Page_SetSize(page, HPDF_PAGE_SIZE_LETTER, HPDF_PAGE_PORTRAIT);
    const size_t lines = std::max<size_t>(p.lines.size(), kPdfLines);
    const float pitch = kPageHeight / static_cast<float>(lines);
    auto baseline = [&](size_t n) {
      return kPageHeight - static_cast<float>(n) * pitch - kAscent * pitch / kFontSize;
    };
    HPDF_Page_BeginText(page);
    HPDF_Page_SetFontAndSize(page, font_, kFontSize);
    std::string run;
    for (size_t n = 0; n < p.lines.size(); ++n) {
      const std::string& text = p.lines[n].text;
      if (text.empty()) continue;
      // Each run of words at its own column: in the fixed-pitch font the
      // blanks between words put each one where it was printed, and a gap
      // of blanks starts a fresh run so that a reader of the file finds the
      // columns as printed whatever it makes of blanks.
      for (size_t c = 0; c < text.size();) {
        if (text[c] == ' ') {
          ++c;
          continue;
        }
        run.clear();
        size_t end = c;
        while (end < text.size()) {
          if (text[end] == ' ' && kGap.starts_with(std::string_view(text).substr(end, kGap.size())))
            break;
          run += latin_[static_cast<uint8_t>(text[end++])];
        }
        HPDF_Page_TextOut(page, kLeft + static_cast<float>(c) * kAdvance, baseline(n), run.c_str());
        c = end;
      }
    }
    HPDF_Page_EndText(page);

    // The rules under underlined runs, below the baseline.
    HPDF_Page_SetLineWidth(page, 0.6f);
    bool drawn = false;
    for (size_t n = 0; n < p.lines.size(); ++n) {
      const std::vector<bool>& u = p.lines[n].underline;
      for (size_t c = 0; c < u.size();) {
        if (!u[c]) {
          ++c;
          continue;
        }
        size_t end = c;
        while (end < u.size() && u[end]) ++end;
        const float y = baseline(n) - 1.8f;
        HPDF_Page_MoveTo(page, kLeft + static_cast<float>(c) * kAdvance, y);
        HPDF_Page_LineTo(page, kLeft + static_cast<float>(end) * kAdvance, y);
        c = end;
        drawn = true;
      }
    }
    if (drawn) HPDF_Page_Stroke(page);
  }

  bool failed_ = false;
  HPDF_Doc pdf_;
  HPDF_Font font_ = nullptr;
  std::array<char, 256> latin_{};  // latin() of every byte, looked up once
};

}  // namespace

std::optional<std::string> render_pdf(const std::vector<PrintedPage>& pages) {
  Document doc;
  return doc.render(pages);
}

}  // namespace orvika
