/*
 * Turns one print layout source into the byte streams of its layout files. The run method cuts the
 * source into lines and gives them to one_line, which carries out a directive or, inside a text
 * block, hands a drawn line to text_items. Both append through emit to the body of the current
 * section, while column_ follows the printed position so that overlaps and overlong lines are
 * refused. A layout line must come first and a section line before anything that prints. Faults
 * are collected and the reading goes on, so one run can report several; the files are given out at
 * the end if this source added none.
 */
#include "tools/formc/print_layout.h"

#include <array>
#include <cctype>
#include <optional>

namespace orvika::formc {

namespace {

constexpr int kMaxName = kMaxLayoutName;
constexpr unsigned char kSlash = '/';

// The words are views into the line, so they are valid as long as the source text is. A blank line
// gives an empty list.
std::vector<std::string_view> words(std::string_view line) {
  std::vector<std::string_view> out;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
    size_t j = i;
    while (j < line.size() && line[j] != ' ' && line[j] != '\t' && line[j] != '\r') ++j;
    // With blanks at the end of the line, i and j both stand at its end, and no empty word is
    // added.
    if (j > i) out.push_back(line.substr(i, j - i));
    i = j;
  }
  return out;
}

// Accepts 32 to 126. A byte of 128 or more is refused whether char is signed (it is negative) or
// unsigned (it is above 126).
bool printable(char c) { return c >= 32 && c < 127; }

bool is_tab_stop_name(std::string_view n) {
  return n.size() == 4 && n.substr(0, 3) == "TAB" && n[3] >= 'A' && n[3] <= 'G';
}

std::string lower(std::string_view s) {
  std::string out(s);
  // The cast is needed because std::tolower is undefined for negative values other than EOF, which
  // a signed char can hold.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// Printed width of a field's value: amounts gain a place for the thousands
// separator, yes/no prints "YES".
int printed_width(const FieldSrc& f) {
  switch (f.kind) {
    case 'B':
      return 1;
    case 'Y':
      return 3;
    case '$':
    case 'Z':
    case '%':
    case '@':
    case 'X':
      // A field of width 6 counts as 7 columns, room for 123,456.
      return f.width + 1;
    default:
      return f.width;
  }
}

// Holds the state of one source and has no reset, so an object serves for one run. It keeps a view
// of the file name and references to the catalogue and the screens, which must outlive it.
class LayoutCompiler {
 public:
  LayoutCompiler(std::string_view file, const Catalogue& catalogue, const ScreensByType& screens,
                 Diagnostics* errors)
      : file_(file), catalogue_(catalogue), screens_(screens), errors_(errors) {}

  bool run(std::string_view content, std::vector<PrintFile>* out) {
    // The list may already hold messages from other sources; comparing sizes makes this result
    // depend on this source's faults alone.
    const size_t before = errors_->size();
    size_t pos = 0;
    int number = 0;
    while (pos < content.size()) {
      size_t nl = content.find('\n', pos);
      // A last line without a newline ends where the content ends.
      if (nl == std::string_view::npos) nl = content.size();
      line_ = ++number;
      std::string_view line = content.substr(pos, nl - pos);
      // Without this, the carriage return of a CRLF source would reach text_items and be refused
      // as an unprintable character.
      if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
      one_line(line);
      pos = nl + 1;
    }
    line_ = number;
    if (in_text_) error("text block not closed with 'end'", text_line_);
    // Must run before the bodies are joined below: it reports a page left open and separates a
    // slash at the end of the last section.
    close_section();
    // Tested after the last line because section 1 may stand after section 4 in the source.
    if (like_one_ && !has_[1])
      error("section 4 is made from section 1, which this layout lacks", like_line_);
    // Reached without a message when the source holds nothing but blank lines and comments.
    if (name_.empty() && errors_->size() == before) error("expected 'layout NAME'", 1);
    if (errors_->size() != before) return false;

    std::string main;
    // The sections go out in the order of their modes, whatever their order in the source.
    for (int m = 1; m <= 3; ++m) {
      if (has_[static_cast<size_t>(m)])
        main += "//" + std::to_string(m) + body_[static_cast<size_t>(m)];
    }
    if (!main.empty()) out->push_back({name_ + ".P90", main});
    // With 'section 4 like 1' the bytes of section 1 are used a second time under the mode digit
    // 4. A layout without section 4 gets no DOT file.
    if (has_[4]) out->push_back({"DOT" + name_ + ".P90", "//4" + body_[like_one_ ? 1 : 4]});
    return true;
  }

 private:
  void error(std::string message, int at = 0) {
    // Leaving out the line, or giving 0, reports the line being read; faults found later pass the
    // line where the block began.
    errors_->push_back({std::string(file_), at ? at : line_, std::move(message)});
  }

  // Appends one item (a code with its operands, or text) to the section, with
  // the empty code between two slashes that would meet.
  void emit(std::string item) {
    // An operand byte can be a slash too. After 'tab 47' the body ends in byte 47, which is '/',
    // so a text beginning with '/' gets the empty code in between.
    std::string& b = body_[static_cast<size_t>(section_)];
    if (!b.empty() && !item.empty() && static_cast<unsigned char>(b.back()) == kSlash &&
        static_cast<unsigned char>(item.front()) == kSlash) {
      b.push_back(static_cast<char>(pcode::kNothing));
    }
    b += item;
  }
  void emit_code(unsigned char code, std::string operands = "") {
    // Code and operands go in as one item, so emit cannot put the empty code between them, where
    // the reader would take it for an operand.
    emit(std::string(1, static_cast<char>(code)) + operands);
  }
  static std::string byte(int v) { return std::string(1, static_cast<char>(v)); }

  // Separates slashes within the text: "a//b" becomes a, slash, 255, slash, b. A slash at either
  // end of the text is left to emit.
  void emit_text(std::string_view text) {
    std::string item;
    for (char c : text) {
      if (c == '/' && !item.empty() && item.back() == '/')
        item.push_back(static_cast<char>(pcode::kNothing));
      item.push_back(c);
    }
    emit(std::move(item));
  }

  // The width check covers modes 1 and 2. A section 4 made from section 1 was checked as section
  // 1.
  bool limited() const { return section_ == 1 || section_ == 2; }

  // The line's column after `width` more positions; refused past the edge.
  void advance(int width, std::string_view what) {
    // Since column_ counts from 0, after the addition it equals the last column used, counted from
    // 1. An item that ends exactly on the last column is therefore accepted.
    column_ += width;
    if (limited() && column_ > kPrintColumns) {
      error(std::string(what) + " reaches column " + std::to_string(column_) +
            "; modes 1 and 2 print " + std::to_string(kPrintColumns) + " columns");
      column_ = 0;  // one message per line
    }
  }

  bool need_section() {
    if (section_ == 0) {
      error("expected 'section MODE' first");
      return false;
    }
    // Lines accepted here would be lost, because run takes the body of section 1 for such a
    // section 4.
    if (like_one_ && section_ == 4) {
      error("section 4 is made from section 1; it has no lines of its own");
      return false;
    }
    return true;
  }

  // Also called when a new page or section begins, so a page cannot run on into the next one.
  // Clearing page_line_ keeps the same page from being reported twice.
  void close_page() {
    if (page_line_ != 0) error("page " + std::to_string(page_) + " has no 'page end'", page_line_);
    page_line_ = 0;
  }

  void close_section() {
    close_page();
    if (section_ == 0) return;
    std::string& b = body_[static_cast<size_t>(section_)];
    // The next section's "//" must not join a slash here.
    if (!b.empty() && static_cast<unsigned char>(b.back()) == kSlash)
      b.push_back(static_cast<char>(pcode::kNothing));
  }

  // Columns in the source and in the operand count from 1, column_ from 0: tab 10 leaves column_
  // at 9. The tab may also go back to the left.
  void tab(int column) {
    emit_code(pcode::kTab, byte(column));
    column_ = column - 1;
  }

  // Gives the field's position in the screen's whole field list, which becomes the operand byte.
  // Adding or moving a field on the screen therefore shifts the numbers, and the layout must be
  // compiled again. A form without a screen ends in the same message as an unknown field.
  const FieldSrc* field(std::string_view name, int* number) {
    const ScreenSrc* s = screen_;
    if (s != nullptr) {
      const auto fields = s->all_fields();
      for (size_t i = 0; i < fields.size(); ++i) {
        if (fields[i]->name == name) {
          if (i > 255) {
            error("field " + std::string(name) + " is number " + std::to_string(i) +
                  "; a field operand is one byte (0 to 255)");
            return nullptr;
          }
          *number = static_cast<int>(i);
          return fields[i];
        }
      }
    }
    error(list_name_ + " has no field '" + std::string(name) + "'");
    return nullptr;
  }

  void put_field(std::string_view name) {
    int n = 0;
    if (const FieldSrc* f = field(name, &n)) {
      emit_code(pcode::kField, byte(n));
      advance(printed_width(*f), "the value of " + std::string(name));
    }
  }

  // The operands are the field number, a blank and the mark. The blank also keeps a field number
  // of 47 apart from a '/' mark. The mark takes one column.
  void put_check(std::string_view name, std::string_view mark) {
    if (mark.size() != 1 || !printable(mark[0])) {
      error("a check mark tests one printable character, not '" + std::string(mark) + "'");
      return;
    }
    int n = 0;
    if (field(name, &n) != nullptr) {
      emit_code(pcode::kCheck, byte(n) + " " + std::string(mark));
      advance(1, "the check mark of " + std::string(name));
    }
  }

  bool good_name(std::string_view name, std::string_view what) {
    if (name.empty() || name.size() > kMaxName) {
      error(std::string(what) + " name must be 1 to " + std::to_string(kMaxName) + " characters");
      return false;
    }
    // The stream ends a name with '*', so a name holding one would be cut short there; slashes are
    // refused because two could stand side by side inside the name.
    for (char c : name) {
      if (!printable(c) || c == '*' || c == '/' || c == ' ') {
        error(std::string(what) + " name '" + std::string(name) +
              "' may not hold '*', '/', blanks or other than printable characters");
        return false;
      }
    }
    return true;
  }

  void put_value(std::string_view name) {
    // These names must be caught before the width is looked up: named_value_width knows them with
    // width 0, and they would go out without the two column digits that tabstop adds.
    if (is_tab_stop_name(name)) {
      error(std::string(name) + " sets a tab stop: write 'tabstop " + std::string(1, name[3]) +
            " COLUMN'");
      return;
    }
    const int width = named_value_width(name);
    if (width < 0) {
      error("no named value '" + std::string(name) + "'");
      return;
    }
    emit_code(pcode::kNamed, std::string(name) + "*");
    // Counts the widest text the value can have, so a shorter one still fits the place checked
    // here.
    advance(width, "the value " + std::string(name));
  }

  void put_repeat(char c, int count) {
    if (count < 1 || count > 256) {
      error("repeat count must be 1 to 256 (its operand byte holds the count less one)");
      return;
    }
    // A slash repeated 48 times would put two slash bytes together.
    if (c == '/' && count == 48) {
      // A count of 48 has the operand 47, the code of '/', right behind the repeated slash. Split
      // up, the operands are 46 and 0.
      put_repeat(c, 47);
      put_repeat(c, 1);
      return;
    }
    emit_code(pcode::kRepeat, std::string(1, c) + byte(count - 1));
    advance(count, "the repeat");
  }

  void line_end() {
    emit_code(pcode::kLineEnd);
    column_ = 0;
  }

  // Prints a '|' line and ends it. The line end goes out even after a fault in the items, so
  // checking starts the next line at column 0.
  void text_line(std::string_view line) {
    text_items(line);
    line_end();
  }

  // Compiles a drawn line in which the character at index i is meant for column i + 1. Plain text
  // gathers in run and goes out as one item. A slot or repeat is seldom as wide in the source as
  // in print, so after one the next item is put in place by a tab. A fault gives up the rest of
  // this line.
  void text_items(std::string_view line) {
    while (!line.empty() && line.back() == ' ') line.remove_suffix(1);
    bool placed = true;  // the column is where the source has it
    size_t i = 0;
    std::string run;
    auto flush = [&] {
      if (run.empty()) return;
      emit_text(run);
      advance(static_cast<int>(run.size()), "text");
      run.clear();
    };
    // Moves to the item at source column i + 1; refused when a value before
    // it ends beyond that column.
    auto go = [&](std::string_view what) {
      // The waiting text goes out first, because column_ does not count it until then.
      const int target = static_cast<int>(i);
      flush();
      if (placed && column_ == target) return true;
      // An item touching the one before it follows it where that one ends
      // ("[{box=X}]" prints "[X]"), whatever its own source column.
      if (i > 0 && line[i - 1] != ' ') {
        // In "[{box=X}]" the mark prints in column 2 and leaves column_ at 2. The closing bracket
        // stands at source column 9, but this tab puts it in column 3.
        if (!placed) tab(column_ + 1);
        return true;
      }
      // Say a value 10 wide starts in column 1, so column_ is 10. After a blank, an item drawn at
      // column 9 overlaps it, one at column 11 touches its place, and one at column 12 is reached
      // by a tab.
      if (column_ > target) {
        error(std::string(what) + " at column " + std::to_string(target + 1) +
              " overlaps the item before it, which runs to column " + std::to_string(column_));
        return false;
      }
      // A value as wide as its place would run into the text after it.
      if (!placed && column_ == target) {
        error(std::string(what) + " at column " + std::to_string(target + 1) +
              " touches the place of the value before it; leave a blank column");
        return false;
      }
      tab(target + 1);
      return true;
    };
    while (i < line.size()) {
      const char c = line[i];
      if (c == '{') {
        const size_t close = line.find('}', i);
        if (close == std::string_view::npos) {
          error("a slot '{' is closed with '}'");
          return;
        }
        const std::string_view slot = line.substr(i + 1, close - i - 1);
        if (!go("slot {" + std::string(slot) + "}")) return;
        // The place of '=' decides: {=NAME} is a named value, {FIELD=X} a check mark and {FIELD} a
        // field's value.
        const size_t eq = slot.find('=');
        if (eq == 0) {
          put_value(slot.substr(1));
        } else if (eq != std::string_view::npos) {
          put_check(slot.substr(0, eq), slot.substr(eq + 1));
        } else {
          put_field(slot);
        }
        placed = false;
        i = close + 1;
      } else if (c == '<') {
        const size_t star = line.find('*', i);
        const auto count = star == std::string_view::npos
                               ? std::nullopt
                               : to_int(line.substr(i + 1, star - i - 1));
        // An absent '*' leaves count empty, so this test comes first and star is not used as an
        // index. The character is taken by position, so <5**> repeats '*' and <5*>> repeats '>'.
        if (!count || star + 2 >= line.size() || line[star + 2] != '>' ||
            !printable(line[star + 1])) {
          error("a repeat is written <COUNT*CHAR>; '<' is not printed otherwise");
          return;
        }
        if (!go("repeat")) return;
        flush();
        put_repeat(line[star + 1], *count);
        placed = false;  // its source is wider than what it prints
        i = star + 3;
      } else if (!printable(c)) {
        error("printed text is printable ASCII");
        return;
      } else if (!placed && c == ' ') {
        ++i;  // blanks after a value only space the next item
      } else {
        // While text is in its place, blanks are gathered and printed like other characters; the
        // first text after a slot or repeat must find its column first.
        if (!placed && !go("text")) return;
        placed = true;
        run.push_back(c);
        ++i;
      }
    }
    flush();
  }

  // Inside a text block, '#' starts no comment and blank lines are refused. Outside one, a comment
  // needs its '#' in the first column.
  void one_line(std::string_view line) {
    if (in_text_) {
      if (!line.empty() && line[0] == '|') {
        text_line(line.substr(1));
        return;
      }
      // The printed line goes on after the block: fields placed by
      // directives, then `line`.
      if (!line.empty() && line[0] == '+') {
        text_items(line.substr(1));
        return;
      }
      if (words(line) == std::vector<std::string_view>{"end"}) {
        in_text_ = false;
        return;
      }
      error("a text line starts with '|' or '+'; the block ends with 'end'");
      return;
    }
    if (!line.empty() && line[0] == '#') return;
    const auto w = words(line);
    if (w.empty()) return;
    const std::string_view d = w[0];
    // Must succeed before a directive reads its operands, because w holds just the words that were
    // given.
    auto args = [&](size_t n) {
      if (w.size() == n + 1) return true;
      error("'" + std::string(d) + "' takes " + std::to_string(n) +
            (n == 1 ? " operand" : " operands"));
      return false;
    };
    if (name_.empty()) {
      if (d != "layout") {
        error("expected 'layout NAME'");
        name_ = "?";
        return;
      }
      if (w.size() != 2 && !(w.size() == 4 && w[2] == "form")) {
        error("expected 'layout NAME' or 'layout NAME form FORM'");
        name_ = "?";
        return;
      }
      // Without 'form FORM' the layout's name is also the name of its form.
      layout(w[1], w.size() == 4 ? w[3] : w[1]);
      return;
    }
    if (d == "section") {
      section(w);
      return;
    }
    if (!need_section()) return;
    if (d == "text") {
      if (!args(0)) return;
      in_text_ = true;
      text_line_ = line_;
    } else if (d == "page") {
      if (w.size() == 2 && w[1] == "end") {
        if (page_line_ == 0) {
          error("'page end' without a page");
          return;
        }
        page_line_ = 0;
        emit_code(pcode::kPageEnd);
        column_ = 0;
        return;
      }
      if (!args(1)) return;
      const auto n = to_int(w[1]);
      if (!n || *n < 1 || *n > 9) {
        error("page number must be 1 to 9");
        return;
      }
      // Reports the page before this one if it is still open, then starts the new one.
      close_page();
      page_ = *n;
      page_line_ = line_;
      emit_code(pcode::kPageStart, byte('0' + *n));
      column_ = 0;
    } else if (d == "tab") {
      if (!args(1)) return;
      const auto n = to_int(w[1]);
      if (!n || *n < 1 || *n > kLineBuffer) {
        error("tab column must be 1 to " + std::to_string(kLineBuffer));
        return;
      }
      if (limited() && *n > kPrintColumns) {
        error("tab to column " + std::to_string(*n) + " is beyond the line's " +
              std::to_string(kPrintColumns) + " columns");
        return;
      }
      tab(*n);
    } else if (d == "field") {
      if (args(1)) put_field(w[1]);
    } else if (d == "check") {
      if (args(2)) put_check(w[1], w[2]);
    } else if (d == "value") {
      if (args(1)) put_value(w[1]);
    } else if (d == "tabstop") {
      if (!args(2)) return;
      const auto col = to_int(w[2]);
      if (w[1].size() != 1 || w[1][0] < 'A' || w[1][0] > 'G') {
        error("tab stops are A to G");
      } else if (!col || *col < 1 || *col > 99) {
        error("a tab stop's column must be 1 to 99");
      } else {
        // The column goes out as two digits after the name: 'tabstop C 7' gives TABC*07. Setting a
        // stop prints nothing, so column_ stays.
        emit_code(pcode::kNamed,
                  "TAB" + std::string(w[1]) + "*" + byte('0' + *col / 10) + byte('0' + *col % 10));
      }
    } else if (d == "repeat") {
      if (!args(2)) return;
      const auto n = to_int(w[2]);
      if (w[1].size() != 1 || !printable(w[1][0])) {
        error("repeat takes one printable character");
      } else if (!n) {
        error("repeat count must be 1 to 256 (its operand byte holds the count less one)");
      } else {
        put_repeat(w[1][0], *n);
      }
    } else if (d == "line") {
      if (args(0)) line_end();
    } else if (d == "lines") {
      if (!args(1)) return;
      const auto n = to_int(w[1]);
      if (!n || *n < 1 || *n > 99) {
        error("lines takes a count of 1 to 99");
        return;
      }
      for (int k = 0; k < *n; ++k) line_end();
    } else if (d == "cr") {
      if (!args(0)) return;
      emit_code(pcode::kCarriageReturn);
      // The next items start again from the left edge, so they may cover columns already used
      // without counting as an overlap.
      column_ = 0;
    } else if (d == "command") {
      if (!args(1)) return;
      for (const auto& c : kLayoutCommands) {
        if (c.name == w[1]) {
          emit_code(c.code);
          return;
        }
      }
      error("no printer command '" + std::string(w[1]) + "'");
    } else if (d == "send") {
      if (!args(1)) return;
      const auto n = to_int(w[1]);
      if (!n || *n < 0 || *n > 255) {
        error("a byte operand is 0 to 255");
      } else if (!pcode::sent_as_is(*n) && *n != pcode::kNothing) {
        // The empty code is accepted here as well, though it is not among the codes passed to the
        // printer.
        error("send passes the codes 222, 224 and 245 to 255 to the printer");
      } else {
        emit_code(static_cast<unsigned char>(*n));
      }
    } else if (d == "underline") {
      if (!args(1)) return;
      if (w[1] == "on")
        emit_code(pcode::kUnderlineOn);
      else if (w[1] == "off")
        emit_code(pcode::kUnderlineOff);
      else
        error("underline on or underline off");
    } else if (d == "reset") {
      if (args(0)) emit_code(pcode::kReset);
    } else if (d == "overlay") {
      if (args(1) && good_name(w[1], "an overlay"))
        emit_code(pcode::kOverlay, std::string(w[1]) + "*");
    } else {
      error("unknown directive '" + std::string(d) + "'");
    }
  }

  // The layout's own name names its files; the form lends it its fields.
  // They differ where the print run asks for a layout by another name than
  // the form's (Schedule SE prints from SE1 or SE2).
  void layout(std::string_view name, std::string_view form) {
    name_ = std::string(name);
    for (size_t t = 0; t < catalogue_.entries.size(); ++t) {
      if (catalogue_.entries[t].name == form) {
        list_name_ = catalogue_.entries[t].list_name;
        // The position in the catalogue is the form type, which also indexes screens_. That list
        // may be shorter, and a form past its end has no screen.
        screen_ = t < screens_.size() ? screens_[t] : nullptr;
        type_ = static_cast<int>(t);
      }
    }
    if (type_ < 0) {
      error("no form named '" + std::string(form) + "' in the catalogue");
      return;
    }
    if (name != form) {
      if (!valid_name(name)) {
        error("a layout name is 1 to 5 upper-case letters or digits, not '" + name_ + "'");
        return;
      }
      // A name of its own may not be another catalogue form's name, since both layouts would claim
      // the same file names.
      for (const auto& e : catalogue_.entries) {
        if (e.name == name) {
          error(name_ + " names the layout of " + e.list_name + "; choose another name");
          return;
        }
      }
    }
    // In a path without '/', rfind gives npos, and npos + 1 wraps to 0, so the whole name is kept.
    const std::string base = std::string(file_).substr(std::string(file_).rfind('/') + 1);
    if (base != lower(name_) + ".txt") {
      error("the layout of " + name_ + " is kept in print/" + lower(name_) + ".txt");
    }
  }

  void section(const std::vector<std::string_view>& w) {
    const auto m = w.size() >= 2 ? to_int(w[1]) : std::nullopt;
    const bool like = w.size() == 4 && w[2] == "like" && w[3] == "1";
    if (!m || *m < 1 || *m > 4 || (w.size() != 2 && !(like && *m == 4))) {
      error("expected 'section 1' to 'section 4', or 'section 4 like 1'");
      return;
    }
    // Must come before section_ changes, because it finishes the body that section_ still points
    // to.
    close_section();
    if (has_[static_cast<size_t>(*m)]) {
      error("section " + std::to_string(*m) + " is given twice");
      return;
    }
    section_ = *m;
    has_[static_cast<size_t>(*m)] = true;
    if (like) {
      like_one_ = true;
      like_line_ = line_;
    }
    column_ = 0;
  }

  std::string_view file_;
  const Catalogue& catalogue_;
  const ScreensByType& screens_;
  Diagnostics* errors_;

  int line_ = 0;
  std::string name_;
  std::string list_name_;
  int type_ = -1;
  const ScreenSrc* screen_ = nullptr;
  int section_ = 0;
  // Indexed by the mode number itself, 1 to 4, as is body_; element 0 stays unused.
  std::array<bool, 5> has_{};
  std::array<std::string, 5> body_;
  bool like_one_ = false;
  int like_line_ = 0;
  bool in_text_ = false;
  int text_line_ = 0;
  int page_ = 0;
  int page_line_ = 0;  // of the open page; 0: none
  int column_ = 0;     // next position of the printed line, from 0
};

}  // namespace

// Tab stop names count as known with width 0, so a caller can tell them from an unknown name,
// which gives -1.
int named_value_width(std::string_view name) {
  for (const auto& v : kLayoutNamedValues) {
    if (v.name == name) return v.width;
  }
  return is_tab_stop_name(name) ? 0 : -1;
}

bool compile_print_layout(std::string_view file, std::string_view content,
                          const Catalogue& catalogue, const ScreensByType& screens,
                          std::vector<PrintFile>* out, Diagnostics* errors) {
  // A new compiler for each source, so no name, section or column carries over from the one
  // before.
  LayoutCompiler c(file, catalogue, screens, errors);
  return c.run(content, out);
}

}  // namespace orvika::formc
