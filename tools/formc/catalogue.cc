#include "tools/formc/catalogue.h"

#include <cctype>
#include <charconv>
#include <map>
#include <sstream>

namespace orvika::formc {

namespace {

// Copy summary arrays are sized for these counts; another maximum would read
// or write past a type's region of the block.
const std::map<int, int> kFixedCopies = {{5, 5},  {7, 6},   {8, 6},  {9, 5},  {14, 2},
                                         {35, 5}, {43, 25}, {44, 5}, {45, 3}, {46, 5}};

bool valid_name(const std::string& s) {
  if (s.empty() || static_cast<int>(s.size()) > kMaxNameLength) return false;
  for (char c : s) {
    if (!std::isupper(static_cast<unsigned char>(c)) &&
        !std::isdigit(static_cast<unsigned char>(c))) {
      return false;
    }
  }
  return true;
}

}  // namespace

bool parse_catalogue(std::string_view file, std::string_view content, Catalogue* out,
                     Diagnostics* errors) {
  const size_t before = errors->size();
  auto error = [&](int line, std::string m) {
    errors->push_back({std::string(file), line, std::move(m)});
  };
  int line_no = 0;
  int last_line = 0;
  size_t pos = 0;
  while (pos < content.size()) {
    size_t end = content.find('\n', pos);
    if (end == std::string_view::npos) end = content.size();
    std::string line(content.substr(pos, end - pos));
    pos = end + 1;
    ++line_no;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    size_t first = line.find_first_not_of(" \t");
    if (first == std::string::npos || line[first] == '#') continue;
    last_line = line_no;
    std::istringstream in(line);
    std::string type_text, name, cls, copies_text;
    in >> type_text >> name >> cls >> copies_text;
    std::string list;
    std::getline(in, list);
    list.erase(0, list.find_first_not_of(" \t"));
    while (!list.empty() && (list.back() == ' ' || list.back() == '\t')) list.pop_back();
    int type = -1, copies = -1;
    std::from_chars(type_text.data(), type_text.data() + type_text.size(), type);
    std::from_chars(copies_text.data(), copies_text.data() + copies_text.size(), copies);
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
    if (auto it = kFixedCopies.find(expected); it != kFixedCopies.end() && copies != it->second) {
      error(line_no, "form type " + std::to_string(expected) + " keeps " +
                         std::to_string(it->second) + " copies in the copy summary block");
    }
    if (static_cast<int>(list.size()) > kMaxListNameLength) {
      error(line_no, "list name longer than 24 characters");
    }
    for (char c : list) {
      if (c == ',' || static_cast<unsigned char>(c) < 0x20 ||
          static_cast<unsigned char>(c) > 0x7E) {
        error(line_no, "list name may hold printable ASCII without commas");
        break;
      }
    }
    out->entries.push_back({line_no, name, list, cls.empty() ? 'N' : cls[0], copies});
  }
  if (static_cast<int>(out->entries.size()) != kCatalogueEntries) {
    error(last_line, "catalogue has " + std::to_string(out->entries.size()) +
                         " entries; it must have 52 (form types 0 to 51)");
  }
  int names = 0, lists = 0;
  for (const auto& e : out->entries) {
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

std::string forms_file(const Catalogue& c) {
  std::string out;
  for (const auto& e : c.entries) {
    out += e.name + "," + e.list_name + "," + e.cls + "," + std::to_string(e.copies) + ",\r\n";
  }
  return out;
}

}  // namespace orvika::formc
