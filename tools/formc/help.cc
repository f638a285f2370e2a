/*
 * Compiles the help sources into one byte string: a magic, then records of form type, field
 * number, text length and text. Each help file is split into blocks, matched to the screen source
 * with the same path and stem, and its field names are turned into field numbers. Faults are
 * collected across the files instead of stopping at the first, and the output is assigned only
 * when this run added none.
 */
#include "tools/formc/help.h"

#include <filesystem>
#include <map>
#include <set>
#include <sstream>

namespace orvika::formc {

namespace {

constexpr std::string_view kMagic = "OHL1";
// Stands in the field number's place for the form's own paragraph, so no field may have this
// number.
constexpr int kAbout = 0xFFFF;

// Keeps the directory and drops the extension: "a/b.help" and "a/b.txt" both give "a/b".
std::string stem(const std::string& file) {
  return (std::filesystem::path(file).parent_path() / std::filesystem::path(file).stem())
      .generic_string();
}

// A carriage return goes only at the back, where getline leaves it in files with CRLF line ends.
std::string trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
    s.remove_suffix(1);
  return std::string(s);
}

// One text and what it explains. An about block names no fields; line is where the block opens,
// for messages.
struct Block {
  int line = 0;
  bool about = false;
  std::vector<std::string> fields;
  std::string text;
};

// Parses one help file into its blocks; false (with diagnostics) on a fault.
bool parse_help(const HelpFile& f, std::vector<Block>* blocks, Diagnostics* errors) {
  const size_t before = errors->size();
  std::istringstream in(f.content);
  std::string raw;
  int n = 0;
  // Points into *blocks, which push_back may reallocate. That is harmless because a block is added
  // only while open is null, and open is set again right after.
  Block* open = nullptr;
  auto refuse = [&](int line, const std::string& m) { errors->push_back({f.file, line, m}); };
  while (std::getline(in, raw)) {
    ++n;
    const std::string line = trimmed(raw);
    if (open) {
      if (line == "end") {
        if (open->text.empty()) refuse(open->line, "the text is empty");
        // Measured after the lines are joined, so indentation and repeated spaces in the source
        // don't count.
        if (open->text.size() > static_cast<size_t>(kMaxHelpText)) {
          refuse(open->line, "the text has " + std::to_string(open->text.size()) +
                                 " characters; a help text holds at most " +
                                 std::to_string(kMaxHelpText));
        }
        open = nullptr;
        continue;
      }
      if (line.empty() || line[0] != '|') {
        refuse(n, "expected '| text' or 'end'");
        continue;
      }
      const std::string words = trimmed(std::string_view(line).substr(1));
      for (char c : words) {
        // Bytes above 0x7e are refused whether char is signed or not: a negative value fails the
        // first test. A tab inside the text is refused too.
        if (c < 0x20 || c > 0x7e) {
          refuse(n, "a help text holds only printable ASCII characters");
          break;
        }
      }
      // Joins words with single spaces across source lines: "|  a   b" then "| c" gives "a b c". A
      // bare "|" adds nothing.
      std::istringstream split(words);
      for (std::string word; split >> word;) {
        if (!open->text.empty()) open->text += ' ';
        open->text += word;
      }
      continue;
    }
    if (line.empty() || line[0] == '#') continue;
    std::istringstream words(line);
    std::string word;
    words >> word;
    Block b;
    b.line = n;
    if (word == "about") {
      b.about = true;
      if (words >> word) refuse(n, "'about' takes nothing after it");
    } else if (word == "help") {
      while (words >> word) b.fields.push_back(word);
      if (b.fields.empty()) refuse(n, "'help' names one field or more");
    } else if (word[0] == '|') {
      refuse(n, "a text line outside 'about' or 'help'");
      continue;
    } else {
      refuse(n, "expected 'about' or 'help FIELD ...', not '" + word + "'");
      continue;
    }
    blocks->push_back(std::move(b));
    open = &blocks->back();
  }
  if (open) refuse(open->line, "this text has no 'end'");
  // The list may already hold faults of earlier files, so only growth counts.
  return errors->size() == before;
}

// Low byte first: 300 is written as 0x2C 0x01. Higher bits are dropped, so v must fit in 16 bits.
void put_u16(std::string* out, int v) {
  out->push_back(static_cast<char>(v & 0xff));
  out->push_back(static_cast<char>((v >> 8) & 0xff));
}

}  // namespace

bool compile_help(const std::vector<HelpFile>& helps, const std::vector<const ScreenSrc*>& screens,
                  std::string* out, Diagnostics* errors) {
  const size_t before = errors->size();
  std::map<std::string, const ScreenSrc*> by_stem;
  for (const ScreenSrc* s : screens) by_stem[stem(s->file)] = s;
  std::set<std::string> helped;
  std::string bytes(kMagic);
  for (const HelpFile& f : helps) {
    auto it = by_stem.find(stem(f.file));
    if (it == by_stem.end()) {
      errors->push_back({f.file, 0, "no screen source " + stem(f.file) + ".txt beside it"});
      continue;
    }
    const ScreenSrc& s = *it->second;
    // Marked before parsing, so a faulty help file isn't also reported as absent below.
    helped.insert(it->first);
    std::vector<Block> blocks;
    if (!parse_help(f, &blocks, errors)) continue;
    // The number is the position in all_fields(), the same one the generated header gives the
    // field. Unnamed fields can't be given a text.
    std::map<std::string, int> number;  // field name -> field number
    const auto fields = s.all_fields();
    for (size_t i = 0; i < fields.size(); ++i)
      if (!fields[i]->name.empty()) number[fields[i]->name] = static_cast<int>(i);
    std::map<int, int> named_at;  // field number -> line of its text
    int about_line = 0;
    for (const Block& b : blocks) {
      if (b.about) {
        if (about_line != 0) {
          errors->push_back(
              {f.file, b.line,
               "a second 'about' (the first is on line " + std::to_string(about_line) + ")"});
        }
        about_line = b.line;
        continue;
      }
      for (const std::string& name : b.fields) {
        auto field = number.find(name);
        if (field == number.end()) {
          errors->push_back({f.file, b.line, "no field '" + name + "' on " + s.file});
          continue;
        }
        // emplace keeps an existing entry, so the message cites the earlier line. A name repeated
        // within one 'help' line is caught too.
        auto [at, fresh] = named_at.emplace(field->second, b.line);
        if (!fresh) {
          errors->push_back({f.file, b.line,
                             "field '" + name + "' already has a text (line " +
                                 std::to_string(at->second) + ")"});
        }
      }
    }
    if (about_line == 0) errors->push_back({f.file, 0, "no 'about' paragraph for the form"});
    // Every line of the main form is explained.
    if (s.type == 1) {
      for (size_t i = 0; i < fields.size(); ++i) {
        if (fields[i]->name.empty() || named_at.count(static_cast<int>(i))) continue;
        errors->push_back({f.file, 0,
                           "field '" + fields[i]->name + "' (" + s.file + ":" +
                               std::to_string(fields[i]->line) + ") has no help text"});
      }
    }
    // Texts are repeated per form type and field: a block naming 3 fields on a screen of 2 types
    // gives 6 records. The type takes one byte.
    for (int t : s.types()) {
      for (const Block& b : blocks) {
        std::vector<int> ids;
        if (b.about) ids.push_back(kAbout);
        for (const std::string& name : b.fields)
          if (auto field = number.find(name); field != number.end()) ids.push_back(field->second);
        for (int id : ids) {
          bytes.push_back(static_cast<char>(t));
          put_u16(&bytes, id);
          put_u16(&bytes, static_cast<int>(b.text.size()));
          bytes += b.text;
        }
      }
    }
  }
  for (const auto& [name, s] : by_stem) {
    if (!helped.count(name)) {
      errors->push_back({s->file, s->type_line,
                         "the form has no help file " + name + ".help (its 'about' paragraph)"});
    }
  }
  if (errors->size() != before) return false;
  *out = std::move(bytes);
  return true;
}

}  // namespace orvika::formc
