/*
 * Turns the text of one screen source into a ScreenSrc and reports faults with file and line.
 * Parser::parse goes line by line: the first directive is the header, later ones are split into
 * tokens and sent to a handler, but inside a drawing the raw line is cut into text items and field
 * slots. Texts and fields gather on the page that current_ points to. When the next page starts or
 * the source ends, finish_page places the slot fields and then checks the page as a whole. Parsing
 * goes on after a fault, so one run can report several.
 */
#include "tools/formc/source.h"

#include <cctype>
#include <charconv>
#include <set>

#include "tools/formc/cp437.h"

namespace orvika::formc {

// The whole string has to be a decimal number: "12a", "+5", " 5" and a value too large for int
// give nullopt, while a leading "-" is accepted, so callers check the range themselves.
std::optional<int> to_int(std::string_view s) {
  int v = 0;
  if (s.empty()) return std::nullopt;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || p != s.data() + s.size()) return std::nullopt;
  return v;
}

namespace {

constexpr int kDefaultGap = 4;  // blanks that split a drawn line into items
constexpr int kMinRun = 5;      // identical characters stored as one repeat code
constexpr int kMaxLabel = 3;    // the instance record keeps three characters

// The schema keeps a description's offset signed, -1 for none.
constexpr int kMaxDescribeOffset = 32767;

// quoted keeps a word apart from the same characters in quotes: text() takes bright as the option
// and "bright" as something to paint.
struct Token {
  std::string text;
  bool quoted = false;
};

// Splits at blanks, tabs and carriage returns. A token that starts with a quote runs to the next
// bare quote and may be empty; inside it a backslash takes the next character as it is, so \"
// gives a quote. A quote in the middle of an unquoted word is an ordinary character.
bool tokenize(std::string_view line, std::vector<Token>* out, std::string* err) {
  size_t i = 0;
  while (i < line.size()) {
    if (line[i] == ' ' || line[i] == '\t' || line[i] == '\r') {
      ++i;
      continue;
    }
    Token t;
    if (line[i] == '"') {
      t.quoted = true;
      ++i;
      bool closed = false;
      while (i < line.size()) {
        char c = line[i++];
        if (c == '\\' && i < line.size()) {
          t.text.push_back(line[i++]);
        } else if (c == '"') {
          closed = true;
          break;
        } else {
          t.text.push_back(c);
        }
      }
      if (!closed) {
        *err = "unterminated quoted text";
        return false;
      }
    } else {
      while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') {
        t.text.push_back(line[i++]);
      }
    }
    out->push_back(std::move(t));
  }
  return true;
}

bool is_identifier(std::string_view s) {
  if (s.empty() || !std::islower(static_cast<unsigned char>(s[0]))) return false;
  for (char c : s) {
    // The ctype functions are undefined for negative values other than EOF, so each char goes
    // through unsigned char first; bytes of a UTF-8 sequence may be negative as plain char.
    if (!std::islower(static_cast<unsigned char>(c)) &&
        !std::isdigit(static_cast<unsigned char>(c)) && c != '_') {
      return false;
    }
  }
  return true;
}

bool is_namespace(std::string_view s) {
  if (s.empty() || !std::isupper(static_cast<unsigned char>(s[0]))) return false;
  for (char c : s) {
    if (!std::isalnum(static_cast<unsigned char>(c))) return false;
  }
  return true;
}

// Quoted text: "<COUNT*C>" is the painter's repeat code, "^" its arrow.
bool encode_quoted(const std::u32string& s, std::string* bytes, int* painted, std::string* err) {
  for (size_t i = 0; i < s.size(); ++i) {
    char32_t c = s[i];
    if (c == U'<') {
      size_t j = i + 1;
      int n = 0;
      // The limit on n keeps a long row of digits from overflowing int. <1000*x> still reaches the
      // range check below, while <10000*x> stops at its last digit and is refused for its form.
      while (j < s.size() && s[j] >= U'0' && s[j] <= U'9' && n < 1000) {
        n = n * 10 + static_cast<int>(s[j] - U'0');
        ++j;
      }
      // At least one digit must follow the "<", and "*", one character and ">" must all lie inside
      // the string, which is why j + 2 is tested before s[j + 2] is read.
      if (j == i + 1 || j + 2 >= s.size() || s[j] != U'*' || s[j + 2] != U'>') {
        *err = "a repeat is written <COUNT*CHAR>, for example <20*─>";
        return false;
      }
      if (n < 1 || n > 254) {
        *err = "repeat count must be 1 to 254";
        return false;
      }
      auto b = to_cp437(s[j + 1]);
      if (!b) {
        *err = "character " + code_point_name(s[j + 1]) + " has no screen form";
        return false;
      }
      // The count is stored as a raw byte, not as digits: <20*x> becomes "<", the byte 20 and "x",
      // three bytes that paint 20 cells.
      bytes->push_back('<');
      bytes->push_back(static_cast<char>(n));
      bytes->push_back(static_cast<char>(*b));
      *painted += n;
      i = j + 2;
    } else if (c == U'^') {
      bytes->push_back('^');
      *painted += 3;
    } else {
      auto b = to_cp437(c);
      if (!b) {
        *err = "character " + code_point_name(c) + " has no screen form";
        return false;
      }
      bytes->push_back(static_cast<char>(*b));
      *painted += 1;
    }
  }
  return true;
}

// A drawn segment: literal characters; "==>" becomes the arrow code and long
// runs the repeat code, so that the drawing keeps its columns.
bool encode_drawn(const std::u32string& s, std::string* bytes, std::string* err) {
  // No painted width is returned, since each code stands for as many columns as were drawn: "==>"
  // is three columns and a run keeps its length. The caller can therefore use the segment's own
  // length.
  for (size_t i = 0; i < s.size();) {
    char32_t c = s[i];
    if (c == U'<' || c == U'^') {
      *err = "'<' and '^' cannot be drawn; write a text item with <COUNT*CHAR> or ==>";
      return false;
    }
    if (s.compare(i, 3, U"==>") == 0) {
      bytes->push_back('^');
      i += 3;
      continue;
    }
    auto b = to_cp437(c);
    if (!b) {
      *err = "character " + code_point_name(c) + " has no screen form";
      return false;
    }
    size_t run = 1;
    while (i + run < s.size() && s[i + run] == c && run < 254) ++run;
    // Blanks are stored singly however many there are. A run below five is written one character
    // at a time; the next round finds the same run one shorter, so it stays literal as well.
    if (c != U' ' && run >= kMinRun) {
      bytes->push_back('<');
      bytes->push_back(static_cast<char>(run));
      bytes->push_back(static_cast<char>(*b));
      i += run;
    } else {
      bytes->push_back(static_cast<char>(*b));
      ++i;
    }
  }
  return true;
}

// The cells a text item paints: the painter's "<" COUNT CHAR repeats and the
// "^" arrow spelled out.
std::string painted_cells(const std::string& bytes) {
  std::string out;
  for (size_t i = 0; i < bytes.size(); ++i) {
    // The count and character bytes are skipped along with the "<". A count of 60 or 94 has the
    // same value as "<" or "^" and would otherwise be read as a new code.
    if (bytes[i] == '<' && i + 2 < bytes.size()) {
      out.append(static_cast<unsigned char>(bytes[i + 1]), bytes[i + 2]);
      i += 2;
    } else if (bytes[i] == '^') {
      out += "==>";
    } else {
      out += bytes[i];
    }
  }
  return out;
}

// The place where {name} was drawn on the current page: line is for messages, row and col are the
// screen position of the "{", and used is set once a field has taken the slot.
struct Slot {
  int line = 0;
  int row = 0;
  int col = 0;
  bool used = false;
};

class Parser {
 public:
  Parser(std::string_view file, ScreenSrc* out, Diagnostics* errors)
      : file_(file), out_(out), errors_(errors) {
    out_->file = std::string(file);
  }

  void parse(std::string_view content) {
    size_t pos = 0;
    int line_no = 0;
    // The test is <= so that empty content still gives one line, and the break on the last line
    // ends the loop. Text that ends in a newline yields one more, empty line.
    while (pos <= content.size()) {
      size_t end = content.find('\n', pos);
      if (end == std::string_view::npos) end = content.size();
      std::string_view line = content.substr(pos, end - pos);
      if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
      ++line_no;
      line_ = line_no;
      handle_line(line);
      if (end == content.size()) break;
      pos = end + 1;
    }
    if (in_draw_) error("drawing not closed with 'end'", draw_line_);
    // The last page has no following 'page' to close it, so its slots and overlaps are checked
    // here, even if a drawing was left open.
    finish_page();
    if (!header_seen_) error("empty source: expected 'system NAME' or 'form TYPE NAME'", 1);
    if (!out_->system && header_seen_ && out_->pages.empty()) {
      error("a form screen needs at least page 1", out_->type_line);
    }
  }

 private:
  void error(std::string message, int line = -1) {
    errors_->push_back({file_, line < 0 ? line_ : line, std::move(message)});
  }

  void handle_line(std::string_view line) {
    // This comes before the tests for blank and "#" lines, so inside a drawing such lines are not
    // skipped: they lack the "|" and are reported.
    if (in_draw_) {
      draw_line(line);
      return;
    }
    size_t first = line.find_first_not_of(" \t");
    if (first == std::string_view::npos || line[first] == '#') return;
    std::vector<Token> toks;
    std::string err;
    if (!tokenize(line, &toks, &err)) {
      error(err);
      return;
    }
    const std::string& word = toks[0].text;
    if (!header_seen_) {
      header(toks);
      return;
    }
    if (word == "data" || word == "fields" || word == "also" || word == "gap") {
      setting(toks);
    } else if (word == "describe") {
      describe(toks);
    } else if (word == "page") {
      // Must stay ahead of the current_ test, since this directive is what sets current_. The
      // handlers below that test use the pointer without checking it.
      page(toks);
    } else if (!current_) {
      error("'" + word + "' before the first page");
    } else if (word == "text") {
      text(toks);
    } else if (word == "draw") {
      draw(toks);
    } else if (word == "field") {
      field(toks);
    } else {
      error("unknown directive '" + word + "'");
    }
  }

  void header(const std::vector<Token>& t) {
    // Set before the header is judged, so a faulty header is reported once and the next line is
    // read as an ordinary directive.
    header_seen_ = true;
    if (t[0].text == "system" && t.size() == 2 && is_namespace(t[1].text)) {
      out_->system = true;
      out_->type = 0;
      out_->ns = t[1].text;
    } else if (t[0].text == "form" && t.size() == 3 && is_namespace(t[2].text)) {
      auto n = to_int(t[1].text);
      if (!n || *n < 1 || *n > 51) {
        error("form type must be 1 to 51");
        return;
      }
      out_->type = *n;
      out_->ns = t[2].text;
    } else {
      error("expected 'system Name' or 'form TYPE Name' (Name capitalised)");
      return;
    }
    out_->type_line = line_;
  }

  void setting(const std::vector<Token>& t) {
    const std::string& w = t[0].text;
    std::optional<int> n = t.size() == 2 ? to_int(t[1].text) : std::nullopt;
    if (!n) {
      error("'" + w + "' takes one number");
      return;
    }
    // gap is handled before the system test, so a system screen may set it too. It applies to the
    // lines drawn after it, on later pages as well, until another gap changes it; a value out of
    // range leaves the old one.
    if (w == "gap") {
      if (*n < 1 || *n > 80)
        error("gap must be 1 to 80");
      else
        gap_ = *n;
      return;
    }
    if (out_->system) {
      error("the system screen has no '" + w + "'");
      return;
    }
    if (w == "data") {
      if (*n < 1 || *n > 65535) error("data size must be 1 to 65535");
      out_->data_size = *n;
      out_->data_line = line_;
    } else if (w == "fields") {
      if (*n < 0 || *n > 255) error("field count must be 0 to 255");
      out_->declared_fields = *n;
      out_->fields_line = line_;
    } else {
      if (*n < 1 || *n > 51 || *n == out_->type)
        error("'also' names another form type 1 to 51");
      else
        out_->also.push_back(*n);
    }
  }

  // describe OFFSET LENGTH: the characters of a copy's values that name it in the lists.
  void describe(const std::vector<Token>& t) {
    auto offset = t.size() == 3 ? to_int(t[1].text) : std::nullopt;
    auto length = t.size() == 3 ? to_int(t[2].text) : std::nullopt;
    if (!offset || !length) {
      error("expected 'describe OFFSET LENGTH'");
      return;
    }
    if (out_->system) {
      error("the system screen has no 'describe'");
      return;
    }
    // Line numbers start at 1, so a line of 0 means that no 'describe' has been accepted yet.
    if (out_->describe_line != 0) {
      error("second 'describe' (the first is on line " + std::to_string(out_->describe_line) + ")");
      return;
    }
    if (*offset < 0 || *offset > kMaxDescribeOffset) {
      error("description offset must be 0 to " + std::to_string(kMaxDescribeOffset));
      return;
    }
    if (*length < 1 || *length > kDescriptionLength) {
      error("description length must be 1 to " + std::to_string(kDescriptionLength));
      return;
    }
    out_->describe_offset = *offset;
    out_->describe_length = *length;
    out_->describe_line = line_;
  }

  void page(const std::vector<Token>& t) {
    auto n = t.size() >= 2 && t.size() <= 3 ? to_int(t[1].text) : std::nullopt;
    if (!n) {
      error("expected 'page NUMBER [name]'");
      return;
    }
    if (*n < 0 || *n > kMaxPage) {
      error("page " + std::to_string(*n) + " is above 21");
      return;
    }
    // Has to run before push_back: the vector may move its pages, and current_ must not point into
    // the old storage. It also empties slots_ for the new page.
    finish_page();
    int last = out_->pages.empty() ? -1 : out_->pages.back().number;
    if (*n <= last) {
      error("page " + std::to_string(*n) + " after page " + std::to_string(last) +
            " (pages go in ascending order)");
    } else if (!out_->system && *n != last + (last < 0 ? 2 : 1)) {
      error("form pages are numbered 1, 2, 3, ... (expected page " +
            std::to_string(last < 0 ? 1 : last + 1) + ")");
    }
    PageSrc p;
    p.number = *n;
    p.line = line_;
    if (t.size() == 3) {
      if (!is_identifier(t[2].text)) error("page name must be lower_case");
      p.name = t[2].text;
    }
    out_->pages.push_back(std::move(p));
    current_ = &out_->pages.back();
  }

  // Checks where an item may stand and reports the first broken rule at line_. The width counts
  // the first column: 5 columns from column 76 end at 80 and fit, from 77 they do not. A title
  // text starting at column 20 may be 39 wide, ending at 58. Collisions between items are left to
  // finish_page.
  bool place(int row, int col, int width, bool is_field) {
    if (row < 1 || row > 25) {
      error("row " + std::to_string(row) + " is outside rows 1 to 25");
      return false;
    }
    if (row == 2) {
      error("row 2 is kept blank (24-row terminals drop it)");
      return false;
    }
    if (row == 25) {
      error("row 25 is the function-key bar");
      return false;
    }
    if (col < 1 || col > 80) {
      error("column " + std::to_string(col) + " is outside columns 1 to 80");
      return false;
    }
    if (col + width - 1 > 80) {
      error(std::string(is_field ? "field" : "text") + " runs past column 80");
      return false;
    }
    if (row == 1 && is_field) {
      error("row 1 is the title row; fields cannot go there");
      return false;
    }
    if (row == 1 && (col < 20 || col + width - 1 > 58)) {
      error("row 1 texts belong in the title area, columns 20 to 58");
      return false;
    }
    return true;
  }

  // Shared by text() and draw_line(). painted is the number of columns on the screen, which can
  // exceed the number of bytes, so the placement check uses it.
  void add_text(int row, int col, bool bright, std::string bytes, int painted) {
    if (bytes.empty()) {
      error("empty text");
      return;
    }
    if (!place(row, col, painted, false)) return;
    current_->texts.push_back({line_, row, col, bright, std::move(bytes), painted});
  }

  void text(const std::vector<Token>& t) {
    // text ROW COL [bright] "..."
    bool bright = t.size() == 5 && t[3].text == "bright" && !t[3].quoted;
    auto row = t.size() >= 4 ? to_int(t[1].text) : std::nullopt;
    auto col = t.size() >= 4 ? to_int(t[2].text) : std::nullopt;
    if (!row || !col || !(t.size() == 4 || bright) || !t.back().quoted) {
      error("expected 'text ROW COL [bright] \"text\"'");
      return;
    }
    auto chars = decode_utf8(t.back().text);
    if (!chars) {
      error("text is not valid UTF-8");
      return;
    }
    std::string bytes, err;
    int painted = 0;
    // The width comes from the encoded text: "ab<10*x>" is five bytes but paints 12 columns.
    if (!encode_quoted(*chars, &bytes, &painted, &err)) {
      error(err);
      return;
    }
    add_text(*row, *col, bright, std::move(bytes), painted);
  }

  void draw(const std::vector<Token>& t) {
    auto row = t.size() >= 2 ? to_int(t[1].text) : std::nullopt;
    bool bright = t.size() == 3 && t[2].text == "bright";
    if (!row || !(t.size() == 2 || bright)) {
      error("expected 'draw FIRST_ROW [bright]'");
      return;
    }
    // From the next line on, handle_line sends lines to draw_line until "end". The row itself is
    // checked later, when a text or field is placed in it.
    in_draw_ = true;
    draw_line_ = line_;
    draw_row_ = *row;
    draw_bright_ = bright;
  }

  void draw_line(std::string_view line) {
    size_t first = line.find_first_not_of(" \t");
    // The rest of the line must be exactly "end"; with blanks after it the line counts as a faulty
    // drawn line.
    if (first != std::string_view::npos && line.substr(first) == "end") {
      in_draw_ = false;
      return;
    }
    if (first == std::string_view::npos || line[first] != '|') {
      error("a drawn line starts with '|' (column 1 follows it); 'end' closes the drawing");
      return;
    }
    // The row moves on before the line is looked at, so a bare "|" leaves an empty row and a line
    // that fails to decode does not shift those below it. A line without "|" uses up no row.
    int row = draw_row_++;
    auto decoded = decode_utf8(line.substr(first + 1));
    if (!decoded) {
      error("drawn line is not valid UTF-8");
      return;
    }
    std::u32string s = *decoded;
    while (!s.empty() && s.back() == U' ') s.pop_back();
    if (s.empty()) return;
    if (s.size() > 80) {
      error("drawn line is wider than 80 columns");
      return;
    }
    // Slots: {name} marks where a field of that name stands.
    constexpr char32_t kCut = 0;
    for (size_t i = 0; i < s.size(); ++i) {
      // A closing brace that belongs to a slot is jumped over by i = close, so one met here has no
      // opening brace.
      if (s[i] == U'}') {
        error("'}' outside a field slot {name}");
        return;
      }
      if (s[i] != U'{') continue;
      size_t close = s.find(U'}', i);
      std::string name;
      if (close != std::u32string::npos) {
        for (size_t k = i + 1; k < close; ++k) {
          // A non-ASCII character turns into "?", which is_identifier refuses.
          name.push_back(s[k] < 128 ? static_cast<char>(s[k]) : '?');
        }
      }
      if (close == std::u32string::npos || !is_identifier(name)) {
        error("a field slot is written {name} with a lower_case name");
        return;
      }
      if (slots_.count(name)) {
        error("slot {" + name + "} appears twice on this page");
        return;
      }
      // The field starts where the "{" stands. The length of {name} says nothing about the field's
      // width, which comes from the 'field' directive, so the room to the right is checked in
      // finish_page.
      slots_[name] = {line_, row, static_cast<int>(i) + 1, false};
      // The slot's cells become cut marks, which are neither painted nor joined to a text: the
      // split below ends an item at them however few blanks are around.
      for (size_t k = i; k <= close; ++k) s[k] = kCut;
      i = close;
    }
    // Split into text items at slots and at long runs of blanks.
    size_t i = 0;
    while (i < s.size()) {
      if (s[i] == U' ' || s[i] == kCut) {
        ++i;
        continue;
      }
      size_t start = i, end = i;
      while (i < s.size() && s[i] != kCut) {
        if (s[i] == U' ') {
          size_t blanks = i;
          while (blanks < s.size() && s[blanks] == U' ') ++blanks;
          // With the default gap of 4, "Tax    Due" has four blanks and gives two items, at
          // columns 1 and 8; with three blanks it stays one item that includes them.
          if (static_cast<int>(blanks - i) >= gap_ || blanks == s.size()) break;
          i = blanks;
          continue;
        }
        // end moves on non-blank characters alone, so blanks before a slot or a wide gap are not
        // part of the item.
        end = ++i;
      }
      std::string bytes, err;
      if (!encode_drawn(s.substr(start, end - start), &bytes, &err)) {
        error(err);
        return;
      }
      add_text(row, static_cast<int>(start) + 1, draw_bright_, std::move(bytes),
               static_cast<int>(end - start));
    }
  }

  void field(const std::vector<Token>& t) {
    if (t.size() < 4) {
      error("expected 'field NAME|- KIND WIDTH [options]'");
      return;
    }
    FieldSrc f;
    f.line = line_;
    f.page = current_->number;
    if (t[1].text != "-") {
      if (!is_identifier(t[1].text)) {
        error("field name must be lower_case (or '-' for none)");
        return;
      }
      // names_ is not emptied between pages, so a field name is unique in the whole source, unlike
      // a slot name, which is unique on its page.
      if (!names_.insert(t[1].text).second) {
        error("field name '" + t[1].text + "' is used twice");
        return;
      }
      f.name = t[1].text;
    }
    if (t[2].text.size() != 1 || kKindLetters.find(t[2].text[0]) == std::string_view::npos) {
      error("field kind must be one of A B Y I N $ % Z @ X");
      return;
    }
    f.kind = t[2].text[0];
    auto w = to_int(t[3].text);
    if (!w || *w < 1 || *w > 80) {
      error("field width must be 1 to 80");
      return;
    }
    f.width = *w;
    if ((f.kind == 'B' || f.kind == 'Y') && f.width != 1) {
      error("a B or Y field is one character wide");
      return;
    }
    bool placed = false;
    for (size_t i = 4; i < t.size(); ++i) {
      const std::string& o = t[i].text;
      // Gives the k-th token after the option, or nullptr past the end of the line. An option that
      // lacks its operands fails its test and ends up as an unknown option.
      auto arg = [&](int k) -> const std::string* {
        return i + static_cast<size_t>(k) < t.size() ? &t[i + static_cast<size_t>(k)].text
                                                     : nullptr;
      };
      if (o == "bright") {
        f.bright = true;
      } else if (o == "protected") {
        f.protect = true;
      } else if (o == "at" && arg(2)) {
        auto r = to_int(*arg(1)), c = to_int(*arg(2));
        if (!r || !c) {
          error("expected 'at ROW COL'");
          return;
        }
        f.row = *r;
        f.col = *c;
        placed = true;
        i += 2;
      } else if (o == "supp" && arg(1)) {
        if (*arg(1) == "none") {
          f.supp = kNoSupport;
        } else {
          auto s = to_int(*arg(1));
          if (!s || *s < 0 || *s > 51) {
            error("supporting form type must be 0 to 51 or none");
            return;
          }
          f.supp = *s;
        }
        ++i;
      } else if (o == "label" && arg(1)) {
        auto chars = decode_utf8(*arg(1));
        std::string bytes, err;
        int painted = 0;
        // encode_quoted turns a repeat or an arrow into codes; the search for "<" and "^" refuses
        // them, so a label holds plain characters, one byte each.
        if (!chars || !encode_quoted(*chars, &bytes, &painted, &err) ||
            bytes.find_first_of("<^") != std::string::npos) {
          error("line label has a character that cannot be stored");
          return;
        }
        if (static_cast<int>(bytes.size()) > kMaxLabel) {
          error("line label longer than 3 characters");
          return;
        }
        f.label = bytes;
        ++i;
      } else if (o == "bind" && arg(1)) {
        std::string_view v = *arg(1);
        f.area = BindArea::kOwn;
        // A plain number is an offset in the form's own area and "main:" selects the main one; the
        // prefix is five characters and is removed before the number is read.
        if (v.substr(0, 5) == "main:") {
          f.area = BindArea::kMain;
          v.remove_prefix(5);
        }
        auto off = to_int(v);
        if (!off || *off < 0 || *off > 65535) {
          error("expected 'bind OFFSET' or 'bind main:OFFSET'");
          return;
        }
        f.offset = *off;
        ++i;
      } else {
        error("unknown field option '" + o + "'");
        return;
      }
    }
    if (!f.label.empty() && f.supp == kNoSupport) {
      error("a line label needs a supporting form type (supp 0 when the line has none)");
      return;
    }
    if (!placed) {
      if (f.name.empty()) {
        error("a field without 'at ROW COL' takes its place from a slot {name}: give it a name");
        return;
      }
      // The slot may be drawn after this line, so the position is unknown here and placing waits
      // for finish_page.
      f.from_slot = true;
    } else if (!place(f.row, f.col, f.width, true)) {
      return;
    }
    current_->fields.push_back(std::move(f));
  }

  // What a cell of the page shows from its texts and fields: the text's
  // character, kFieldCell under a field, nullopt where nothing stands.
  static constexpr int kFieldCell = -1;
  struct Cell {
    int ch;    // CP437 byte, or kFieldCell
    int line;  // source line of the text or field
  };
  // Texts are looked up before fields. Fields that stand in slots have their row and column once
  // finish_page has resolved them, so the checks that call this must run after that step.
  std::optional<Cell> cell(int row, int col) const {
    for (const auto& t : current_->texts) {
      if (t.row != row || col < t.col || col > t.col + t.painted - 1) continue;
      const std::string cells = painted_cells(t.bytes);
      const auto at = static_cast<size_t>(col - t.col);
      if (at < cells.size()) return Cell{static_cast<unsigned char>(cells[at]), t.line};
    }
    for (const auto& f : current_->fields) {
      if (f.row == row && col >= f.col && col < f.col + f.width) return Cell{kFieldCell, f.line};
    }
    return std::nullopt;
  }

  // The cursor stops only on fields that are not protected; only they are
  // highlighted.
  static bool highlighted(const FieldSrc& f) { return !f.protect; }

  // The highlight of the field being typed paints a blank on each side of it:
  // anything standing there would be wiped.
  void check_neighbours() {
    for (const FieldSrc& f : current_->fields) {
      if (!highlighted(f)) continue;
      // For a field at column 10 that is 5 wide, these are columns 9 and 15. At the screen's edge
      // this asks for column 0 or 81, where nothing can be placed, so cell() finds nothing.
      for (int col : {f.col - 1, f.col + f.width}) {
        const auto c = cell(f.row, col);
        // A blank painted by a text does no harm, as the highlight paints the same. Any field
        // counts, even a protected one.
        if (!c || c->ch == ' ') continue;
        error(std::string(c->ch == kFieldCell ? "the field" : "the text") + " of line " +
                  std::to_string(c->line) + " stands in column " + std::to_string(col) +
                  " beside this field, which its highlight blanks",
              f.line);
      }
    }
  }

  // A lone "C" whose next neighbour on its row is a field marks that field as
  // calculated; the editor reads it, and draws "*" and "O", three columns left
  // of the field.
  void check_markers() {
    for (const auto& t : current_->texts) {
      const std::string cells = painted_cells(t.bytes);
      for (size_t i = 0; i < cells.size(); ++i) {
        const int col = t.col + static_cast<int>(i);
        if (cells[i] != 'C') continue;
        const auto left = cell(t.row, col - 1), right = cell(t.row, col + 1);
        auto letter = [](const std::optional<Cell>& c) {
          return c && c->ch != ' ' && c->ch != kFieldCell;
        };
        // A "C" inside a word has a letter on at least one side and is no marker; a field next to
        // it does not count as a letter.
        if (letter(left) || letter(right)) continue;
        int next = col + 1;
        std::optional<Cell> c;
        // Looks for the first cell to the right that is not blank. If none is found, c ends up
        // empty or holds a blank, and the test below drops it.
        for (; next <= 80; ++next) {
          c = cell(t.row, next);
          if (c && c->ch != ' ') break;
        }
        // A "C" at column 20 is right for a field at column 23. If another text comes before the
        // field, the "C" marks nothing and is left alone.
        if (!c || c->ch != kFieldCell || next == col + 3) continue;
        error("the \"C\" at row " + std::to_string(t.row) + ", column " + std::to_string(col) +
                  " marks the field of line " + std::to_string(c->line) + " at column " +
                  std::to_string(next) + "; it belongs three columns left of it, at column " +
                  std::to_string(next - 3),
              t.line);
      }
    }
  }

  void finish_page() {
    // Does nothing when no page is open, as before the first page or when the source has none.
    if (!current_) return;
    for (auto& f : current_->fields) {
      if (!f.from_slot) continue;
      auto it = slots_.find(f.name);
      if (it == slots_.end()) {
        error("no slot {" + f.name + "} drawn on page " + std::to_string(current_->number), f.line);
        continue;
      }
      it->second.used = true;
      f.row = it->second.row;
      f.col = it->second.col;
      // place() reports at line_, which by now is at the next 'page' or the end of the source, so
      // the field's own line is put in for the call.
      int saved = line_;
      line_ = f.line;
      place(f.row, f.col, f.width, true);
      line_ = saved;
    }
    // Painting a field over a text or another field hides one of them.
    const auto& fields = current_->fields;
    for (size_t i = 0; i < fields.size(); ++i) {
      const FieldSrc& f = fields[i];
      const int f_end = f.col + f.width - 1;
      for (const auto& t : current_->texts) {
        // Two ranges meet when each starts no later than the other ends. A text on columns 10 to
        // 14 collides with a field at 14; a field at 15 passes here, but check_neighbours reports
        // it if it can be highlighted.
        if (t.row == f.row && t.col <= f_end && f.col <= t.col + t.painted - 1) {
          error("field overlaps the text at row " + std::to_string(t.row) + ", column " +
                    std::to_string(t.col) + " (line " + std::to_string(t.line) + ")",
                f.line);
        }
      }
      // Looking just at earlier fields reports each pair once, on the line of the later one.
      for (size_t j = 0; j < i; ++j) {
        const FieldSrc& g = fields[j];
        if (g.row == f.row && g.col <= f_end && f.col <= g.col + g.width - 1) {
          error("field overlaps the field of line " + std::to_string(g.line), f.line);
        }
      }
    }
    check_neighbours();
    check_markers();
    for (const auto& [name, slot] : slots_) {
      if (!slot.used) error("slot {" + name + "} has no field on this page", slot.line);
    }
    slots_.clear();
    current_ = nullptr;
  }

  std::string file_;
  ScreenSrc* out_;
  Diagnostics* errors_;
  int line_ = 0;
  bool header_seen_ = false;
  PageSrc* current_ = nullptr;
  bool in_draw_ = false;
  int draw_line_ = 0;
  int draw_row_ = 0;
  bool draw_bright_ = false;
  int gap_ = kDefaultGap;
  std::map<std::string, Slot> slots_;
  std::set<std::string> names_;
};

}  // namespace

// The form's own type comes first, then those of the 'also' lines in source order.
std::vector<int> ScreenSrc::types() const {
  std::vector<int> out = {type};
  out.insert(out.end(), also.begin(), also.end());
  return out;
}

int ScreenSrc::field_count() const {
  int n = 0;
  for (const auto& p : pages) n += static_cast<int>(p.fields.size());
  return n;
}

int ScreenSrc::text_count() const {
  int n = 0;
  for (const auto& p : pages) n += static_cast<int>(p.texts.size());
  return n;
}

// The pointers lead into the pages of this ScreenSrc, so they hold as long as it lives and its
// pages and fields are not added to or moved.
std::vector<const FieldSrc*> ScreenSrc::all_fields() const {
  std::vector<const FieldSrc*> out;
  for (const auto& p : pages) {
    for (const auto& f : p.fields) out.push_back(&f);
  }
  return out;
}

bool parse_screen(std::string_view file, std::string_view content, ScreenSrc* out,
                  Diagnostics* errors) {
  // Diagnostics may already hold entries from other sources, so success means that none were
  // added. On failure *out keeps whatever was read up to then.
  size_t before = errors->size();
  Parser(file, out, errors).parse(content);
  return errors->size() == before;
}

FieldKind kind_of_letter(char letter) {
  const size_t at = kKindLetters.find(letter);
  // The letter's position in kKindLetters is the number of its FieldKind, so the two must keep the
  // same order. An unknown letter gives kind 0; the parser refuses such letters before they get
  // into a FieldSrc.
  return static_cast<FieldKind>(at == std::string_view::npos ? 0 : at);
}

int value_bytes(const FieldSrc& f) { return value_size(kind_of_letter(f.kind), f.width); }

}  // namespace orvika::formc
