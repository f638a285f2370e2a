/*
 * Reads the text catalogue of form types, checks it and writes it out again as comma-separated
 * rows. parse_catalogue makes one pass over the lines, turning entry lines into Catalogue entries
 * at once and setting the keyword lines aside; these are attached by form type after the pass, so
 * they may stand before the entry they name. Problems are appended to a shared Diagnostics list
 * with their line, and parsing goes on to find more. The check functions then test a parsed
 * catalogue against field data from the caller, or for complete orders, and forms_file relies on
 * the character rules enforced while parsing.
 */
#include "tools/formc/catalogue.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <map>
#include <optional>
#include <sstream>

namespace orvika::formc {

namespace {

// Default parents that name a line past the parent screen's fields (its
// label is then blank). The program has always attached these forms so and
// saved returns record the lines, so exactly these rows are let through.
struct PastTheFields {
  int type, parent, line, paired;
};
constexpr PastTheFields kPastTheFields[] = {{33, 47, 26, 26}};

constexpr int kMaxLine = 254;  // 255 fields at most

// The whole word must be the number: "", "12x", "+5" and values too large for an int give nullopt.
// "-3" does convert, so callers test the range themselves.
std::optional<int> to_int(const std::string& s) {
  int v = 0;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (s.empty() || ec != std::errc() || p != s.data() + s.size()) return std::nullopt;
  return v;
}

// parent TYPE PARENT LINE PAIRED
struct ParentLine {
  int type = 0;
  DefaultParent parent;
};

void parse_parent(std::string_view file, int line_no, const std::vector<std::string>& words,
                  std::vector<ParentLine>* out, Diagnostics* errors) {
  auto error = [&](std::string m) {
    errors->push_back({std::string(file), line_no, std::move(m)});
  };
  std::optional<int> n[4];
  // With any word count but five the four numbers stay empty, so a line that is too short or too
  // long gets the same message as one with a bad number.
  for (size_t i = 0; i < 4 && words.size() == 5; ++i) n[i] = to_int(words[i + 1]);
  if (!n[0] || !n[1] || !n[2] || !n[3]) {
    error("expected 'parent TYPE PARENT LINE PAIRED'");
    return;
  }
  const int type = *n[0], parent = *n[1], line = *n[2], paired = *n[3];
  // The tests run in order and stop at the first failure, so a line gives at most one error and is
  // stored only when all of them pass.
  if (type < 1 || type >= kCatalogueEntries) {
    error("form type must be 1 to 51");
  } else if (parent < 1 || parent >= kCatalogueEntries || parent == type) {
    error("parent form type must be another form type 1 to 51");
  } else if (line < 0 || line > kMaxLine || paired < 0 || paired > kMaxLine) {
    error("parent lines must be 0 to " + std::to_string(kMaxLine));
  } else {
    out->push_back({type, {line_no, parent, line, paired}});
  }
}

// arg TYPE copy|instance
struct ArgLine {
  int line_no = 0;
  int type = 0;
  ComputeArg arg = ComputeArg::kNone;
};

void parse_arg(std::string_view file, int line_no, const std::vector<std::string>& words,
               std::vector<ArgLine>* out, Diagnostics* errors) {
  auto error = [&](std::string m) {
    errors->push_back({std::string(file), line_no, std::move(m)});
  };
  const std::optional<int> type = words.size() == 3 ? to_int(words[1]) : std::nullopt;
  // type is empty unless there are exactly three words, and that test comes first, so words[2] is
  // read only when it exists.
  if (!type || (words[2] != "copy" && words[2] != "instance")) {
    error("expected 'arg TYPE copy' or 'arg TYPE instance'");
  } else if (*type < 1 || *type >= kCatalogueEntries) {
    error("form type must be 1 to 51");
  } else {
    out->push_back(
        {line_no, *type, words[2] == "copy" ? ComputeArg::kCopy : ComputeArg::kInstance});
  }
}

// print TYPE|statements ... and list TYPE ...: the lines of one order, in
// turn, each type 1 to 51 at most once. Whether an order is whole is left to
// check_orders.
struct OrderWord {
  int line_no = 0;
  std::string word;
};

// Turns the collected words into form types in the order written. A bad word is reported at its
// own line and left out, and the rest are still taken. The word "statements" is accepted only when
// print is set, and becomes kPrintStatements.
void parse_order(std::string_view file, const char* what, const std::vector<OrderWord>& words,
                 bool print, std::vector<int>* out, Diagnostics* errors) {
  auto error = [&](int line, std::string m) {
    errors->push_back({std::string(file), line, std::move(m)});
  };
  std::map<int, int> seen;  // type -> line
  for (const OrderWord& w : words) {
    const std::optional<int> t =
        print && w.word == "statements" ? std::optional<int>(kPrintStatements) : to_int(w.word);
    if (!t) {
      error(w.line_no, std::string("expected '") + what +
                           (print ? " TYPE|statements ...'" : " TYPE ...'") + ", not '" + w.word +
                           "'");
      continue;
    }
    // kPrintStatements stands for no form type, so it is exempt from the range test.
    if (*t != kPrintStatements && (*t < 1 || *t >= kCatalogueEntries)) {
      error(w.line_no, "form type must be 1 to 51");
      continue;
    }
    // emplace keeps the first line seen for a type. For "print 3 5 3" the order becomes 3, 5, and
    // the second 3 is reported with the line of the first.
    if (auto [it, fresh] = seen.emplace(*t, w.line_no); !fresh) {
      error(w.line_no, (*t == kPrintStatements ? std::string("the statements are")
                                               : "form type " + std::to_string(*t) + " is") +
                           " already in the " + what + " order (line " +
                           std::to_string(it->second) + ")");
      continue;
    }
    out->push_back(*t);
  }
}

}  // namespace

// Accepts "AB12" but not "", "Ab" or "A-1". The casts matter because isupper and isdigit are
// undefined for negative char values. Refusing commas here also keeps the rows of forms_file in
// shape.
bool valid_name(std::string_view s) {
  if (s.empty() || static_cast<int>(s.size()) > kMaxNameLength) return false;
  for (char c : s) {
    if (!std::isupper(static_cast<unsigned char>(c)) &&
        !std::isdigit(static_cast<unsigned char>(c))) {
      return false;
    }
  }
  return true;
}

// True only when this call added no error; what errors already held does not count. Entries are
// numbered by their place in out, so out must come in empty. It is filled as far as possible even
// when the result is false.
bool parse_catalogue(std::string_view file, std::string_view content, Catalogue* out,
                     Diagnostics* errors) {
  const size_t before = errors->size();
  auto error = [&](int line, std::string m) {
    errors->push_back({std::string(file), line, std::move(m)});
  };
  int line_no = 0;
  int last_line = 0;
  size_t pos = 0;
  std::vector<ParentLine> parents;
  std::vector<ArgLine> args;
  std::vector<ArgLine> owners;
  std::vector<OrderWord> print_words, list_words;
  struct Delivered {
    int line_no = 0;
    int type = 0;
    std::vector<std::string> fields;
  };
  std::vector<Delivered> delivered, kept;
  while (pos < content.size()) {
    size_t end = content.find('\n', pos);
    if (end == std::string_view::npos) end = content.size();
    std::string line(content.substr(pos, end - pos));
    pos = end + 1;
    // Counted before blank and '#' lines are skipped, so reported numbers match the text. Counting
    // from 1 also leaves 0 free to mean "not given" in the entries.
    ++line_no;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    size_t first = line.find_first_not_of(" \t");
    if (first == std::string::npos || line[first] == '#') continue;
    std::vector<std::string> words;
    std::istringstream word_in(line);
    for (std::string w; word_in >> w;) words.push_back(w);
    if (!words.empty() && words[0] == "parent") {
      parse_parent(file, line_no, words, &parents, errors);
      continue;
    }
    if (!words.empty() && words[0] == "owner") {
      const std::optional<int> t = words.size() == 2 ? to_int(words[1]) : std::nullopt;
      if (!t) {
        error(line_no, "expected 'owner TYPE'");
      } else if (*t < 1 || *t >= kCatalogueEntries) {
        error(line_no, "form type must be 1 to 51");
      } else {
        owners.push_back({line_no, *t, ComputeArg::kNone});
      }
      continue;
    }
    if (!words.empty() && (words[0] == "print" || words[0] == "list")) {
      auto& to = words[0] == "print" ? print_words : list_words;
      if (words.size() == 1) error(line_no, "expected '" + words[0] + " TYPE ...'");
      // Words of several print or list lines run together into one order, each keeping its own
      // line number for errors.
      for (size_t i = 1; i < words.size(); ++i) to.push_back({line_no, words[i]});
      continue;
    }
    if (!words.empty() && (words[0] == "delivers" || words[0] == "keeps")) {
      // Three words are the least, so a delivers or keeps line names at least one field. The names
      // are taken as written here and looked up later by check_delivered.
      const std::optional<int> t = words.size() >= 3 ? to_int(words[1]) : std::nullopt;
      if (!t) {
        error(line_no, "expected '" + words[0] + " TYPE FIELD ...'");
      } else if (*t < 2 || *t >= kCatalogueEntries) {
        // Form type 1 is refused here, although parent, owner and arg lines accept it.
        error(line_no, "form type must be 2 to 51");
      } else {
        (words[0] == "keeps" ? kept : delivered)
            .push_back({line_no, *t, {words.begin() + 2, words.end()}});
      }
      continue;
    }
    if (!words.empty() && words[0] == "arg") {
      parse_arg(file, line_no, words, &args, errors);
      continue;
    }
    // Follows entry lines only, faulty ones included; errors about the catalogue as a whole are
    // reported at the last of them.
    last_line = line_no;
    std::istringstream in(line);
    std::string type_text, name, cls, copies_text;
    in >> type_text >> name >> cls >> copies_text;
    std::string list;
    // The list name is the rest of the line, so it may contain blanks; only those around it are
    // trimmed. "3 ABC Y 1  Some Form " gives "Some Form". When fewer than five words are present
    // it stays empty, which the test below reports.
    std::getline(in, list);
    list.erase(0, list.find_first_not_of(" \t"));
    while (!list.empty() && (list.back() == ' ' || list.back() == '\t')) list.pop_back();
    // Text that does not begin with a number leaves the -1, which fails both the order test and
    // the 1 to 99 test below.
    int type = -1, copies = -1;
    std::from_chars(type_text.data(), type_text.data() + type_text.size(), type);
    std::from_chars(copies_text.data(), copies_text.data() + copies_text.size(), copies);
    // An entry's type is its index in out->entries, so the written number only confirms the
    // position.
    const int expected = static_cast<int>(out->entries.size());
    if (list.empty()) {
      error(line_no, "expected 'TYPE NAME CLASS COPIES LIST NAME'");
      continue;
    }
    if (type != expected) {
      error(line_no,
            "form type " + type_text + " out of order (expected " + std::to_string(expected) + ")");
    }
    if (!valid_name(name)) {
      error(line_no, "name must be 1 to 5 upper-case letters or digits");
    }
    if (cls != "Y" && cls != "N") error(line_no, "class must be Y or N");
    if (copies < 1 || copies > 99) error(line_no, "maximum copies must be 1 to 99");
    // Another maximum would read or write past the type's region of the block.
    if (const int fixed = limits::summary_copies(expected); fixed > 0 && copies != fixed) {
      error(line_no, "form type " + std::to_string(expected) + " keeps " + std::to_string(fixed) +
                         " copies in the copy summary block");
    }
    if (static_cast<int>(list.size()) > kMaxListNameLength) {
      error(line_no, "list name longer than 24 characters");
    }
    for (char c : list) {
      // A comma would split the name into two fields in the rows forms_file writes. The break
      // limits this to one error per name.
      if (c == ',' || static_cast<unsigned char>(c) < 0x20 ||
          static_cast<unsigned char>(c) > 0x7E) {
        error(line_no, "list name may hold printable ASCII without commas");
        break;
      }
    }
    // Added even after errors, so later lines keep their positions and one wrong type number does
    // not put all that follow out of order. The line left by the empty list name test adds no
    // entry.
    out->entries.push_back({line_no, name, list, cls.empty() ? 'N' : cls[0], copies, {}});
  }
  for (const ParentLine& p : parents) {
    const size_t t = static_cast<size_t>(p.type);
    if (t >= out->entries.size()) continue;  // reported as a short catalogue
    CatalogueEntry& e = out->entries[t];
    // A source_line other than 0 means a parent is already attached. The first one stays, and each
    // later one is reported with the first one's line.
    if (e.parent.source_line != 0) {
      error(p.parent.source_line, "form type " + std::to_string(p.type) +
                                      " already has a default parent (line " +
                                      std::to_string(e.parent.source_line) + ")");
      continue;
    }
    e.parent = p.parent;
  }
  for (const ArgLine& a : args) {
    const size_t t = static_cast<size_t>(a.type);
    if (t >= out->entries.size()) continue;  // reported as a short catalogue
    CatalogueEntry& e = out->entries[t];
    // arg_line rather than arg tells whether the line was given, and again the first one wins.
    if (e.arg_line != 0) {
      error(a.line_no, "form type " + std::to_string(a.type) + " already has an arg (line " +
                           std::to_string(e.arg_line) + ")");
      continue;
    }
    e.arg = a.arg;
    e.arg_line = a.line_no;
  }
  for (const ArgLine& o : owners) {
    const size_t t = static_cast<size_t>(o.type);
    if (t >= out->entries.size()) continue;  // reported as a short catalogue
    CatalogueEntry& e = out->entries[t];
    if (e.owner_line != 0) {
      error(o.line_no, "form type " + std::to_string(o.type) + " already has an owner line (line " +
                           std::to_string(e.owner_line) + ")");
      continue;
    }
    // An owner line has no value beyond its type, so the recorded line number is itself the mark
    // that the entry has one.
    e.owner_line = o.line_no;
  }
  for (const Delivered& d : delivered) {
    const size_t t = static_cast<size_t>(d.type);
    if (t >= out->entries.size()) continue;  // reported as a short catalogue
    CatalogueEntry& e = out->entries[t];
    // A second delivers line is refused, not merged, so all the fields of a type have to stand on
    // one line.
    if (e.delivers_line != 0) {
      error(d.line_no, "form type " + std::to_string(d.type) +
                           " already has a delivers line (line " + std::to_string(e.delivers_line) +
                           ")");
      continue;
    }
    e.delivers = d.fields;
    e.delivers_line = d.line_no;
  }
  for (const Delivered& k : kept) {
    const size_t t = static_cast<size_t>(k.type);
    if (t >= out->entries.size()) continue;  // reported as a short catalogue
    CatalogueEntry& e = out->entries[t];
    if (e.keeps_line != 0) {
      error(k.line_no, "form type " + std::to_string(k.type) + " already has a keeps line (line " +
                           std::to_string(e.keeps_line) + ")");
      continue;
    }
    e.keeps = k.fields;
    e.keeps_line = k.line_no;
  }
  parse_order(file, "print", print_words, true, &out->print_order, errors);
  parse_order(file, "list", list_words, false, &out->list_order, errors);
  // check_orders has no line of its own for something left out, so it reports at the last word of
  // the order, or at the last entry line when the order was not given at all.
  out->print_line = print_words.empty() ? last_line : print_words.back().line_no;
  out->list_line = list_words.empty() ? last_line : list_words.back().line_no;
  if (static_cast<int>(out->entries.size()) != kCatalogueEntries) {
    error(last_line, "catalogue has " + std::to_string(out->entries.size()) +
                         " entries; it must have 52 (form types 0 to 51)");
  }
  int names = 0, lists = 0;
  for (const auto& e : out->entries) {
    // Each name costs its length plus a closing zero, so "ABC" takes 4 bytes. The sums are
    // compared with fixed pool sizes, so a longer name can fail here although it is valid by
    // itself.
    names += static_cast<int>(e.name.size()) + 1;
    lists += static_cast<int>(e.list_name.size()) + 1;
  }
  if (names > kNamePool) {
    error(last_line, "names take " + std::to_string(names) +
                         " bytes with their zeros; the pool holds " + std::to_string(kNamePool));
  }
  if (lists > kListNamePool) {
    error(last_line, "list names take " + std::to_string(lists) +
                         " bytes with their zeros; the pool holds " +
                         std::to_string(kListNamePool));
  }
  return errors->size() == before;
}

void check_parents(std::string_view file, const Catalogue& c, const std::vector<int>& field_counts,
                   Diagnostics* errors) {
  for (size_t t = 0; t < c.entries.size(); ++t) {
    const DefaultParent& p = c.entries[t].parent;
    if (p.source_line == 0) continue;
    const int fields = static_cast<size_t>(p.type) < field_counts.size()
                           ? field_counts[static_cast<size_t>(p.type)]
                           : -1;
    // A parent type beyond the end of field_counts, or with a negative count, has an unknown
    // number of fields and is passed over.
    if (fields < 0 || (p.line < fields && p.paired < fields)) continue;
    bool known = false;
    for (const auto& k : kPastTheFields) {
      known = known || (k.type == static_cast<int>(t) && k.parent == p.type && k.line == p.line &&
                        k.paired == p.paired);
    }
    if (known) continue;
    errors->push_back({std::string(file), p.source_line,
                       "form type " + std::to_string(p.type) + " has " + std::to_string(fields) +
                           " fields; line " + std::to_string(std::max(p.line, p.paired)) +
                           " is not one of them"});
  }
}

// main_fields maps each Form 1040 field name to its kind letter. Every name is looked up, so one
// line can give several errors. Entries without these lines have empty lists and add nothing.
void check_delivered(std::string_view file, const Catalogue& c,
                     const std::map<std::string, char>& main_fields, Diagnostics* errors) {
  for (const CatalogueEntry& e : c.entries) {
    for (const std::string& name : e.delivers) {
      auto it = main_fields.find(name);
      if (it == main_fields.end()) {
        errors->push_back(
            {std::string(file), e.delivers_line, "Form 1040 has no field named " + name});
      } else if (std::string_view("N$%Z@X").find(it->second) == std::string_view::npos) {
        errors->push_back(
            {std::string(file), e.delivers_line, "Form 1040 field " + name + " holds no amount"});
      }
    }
    for (const std::string& name : e.keeps) {
      auto it = main_fields.find(name);
      if (it == main_fields.end()) {
        errors->push_back(
            {std::string(file), e.keeps_line, "Form 1040 has no field named " + name});
      } else if (std::string_view("N$%Z@XI").find(it->second) == std::string_view::npos) {
        errors->push_back({std::string(file), e.keeps_line,
                           "Form 1040 field " + name + " holds no amount or count"});
      }
    }
  }
}

// Duplicates were already refused by parse_order, so finding a value once is enough here. The
// print order is tested only for the statements; a form type left out of it is not reported.
void check_orders(std::string_view file, const Catalogue& c, Diagnostics* errors) {
  auto has = [](const std::vector<int>& order, int t) {
    return std::find(order.begin(), order.end(), t) != order.end();
  };
  if (!has(c.print_order, kPrintStatements)) {
    errors->push_back(
        {std::string(file), c.print_line, "the print order must name the statements once"});
  }
  for (int t = 1; t < kCatalogueEntries; ++t) {
    if (!has(c.list_order, t)) {
      errors->push_back({std::string(file), c.list_line,
                         "form type " + std::to_string(t) + " is missing from the list order"});
      // Only the lowest missing form type is reported, so an absent list order gives one error
      // instead of 51.
      break;
    }
  }
}

// One row for each entry in form type order, with a comma also after the last field and CR LF at
// the end, such as "ABC,Some Form,Y,1,". Nothing is quoted or escaped, so the catalogue should
// have passed parse_catalogue first.
std::string forms_file(const Catalogue& c) {
  std::string out;
  for (const auto& e : c.entries) {
    out += e.name + "," + e.list_name + "," + e.cls + "," + std::to_string(e.copies) + ",\r\n";
  }
  return out;
}

}  // namespace orvika::formc
