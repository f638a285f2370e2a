#include "forms/catalogue.h"

#include <algorithm>
#include <string>

#include "base/data_limits.h"
#include "form_fields.h"
#include "forms/byte_reader.h"

namespace orvika {

namespace {

constexpr int kCatalogueFields = 4;
constexpr int kOffsetTableEntries = limits::kFormTypes;

// Leading blanks, then decimal digits; larger numbers are held at 255.
uint8_t parse_copies(const std::string& s) {
  size_t i = s.find_first_not_of(' ');
  unsigned v = 0;
  for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
    v = std::min(255u, v * 10 + static_cast<unsigned>(s[i] - '0'));
  }
  return static_cast<uint8_t>(v);
}

}  // namespace

Catalogue::Catalogue() {
  for (int t = 0; t < kFormTypes; ++t)
    types_[static_cast<size_t>(t)].data_size = fields::kSchema[static_cast<size_t>(t)].data_size;
}

CatalogueStatus Catalogue::load(Dos& dos, std::string& cannot_open) {
  // Not there is the file's own fatal error; there and refused says why.
  auto failed = [&](const char* file, CatalogueStatus missing) {
    if (dos_open_missing(dos)) return missing;
    cannot_open = std::string(file) + ": " + dos_open_error_text(dos);
    return CatalogueStatus::kCannotOpen;
  };
  int h = dos.open("FORMS.S90", DosOpen::kRead);
  if (h < 0) return failed("FORMS.S90", CatalogueStatus::kNoForms);

  // A line is four fields, each ended by a comma. A damaged line with fewer
  // commas still takes its type's slot: the fields it has, the rest empty.
  ByteReader in(dos, h);
  size_t names_used = 0;
  size_t list_names_used = 0;
  int t = 0;
  std::string line;
  while (t < kFormTypes) {
    int c = in.next();
    if (c < 0) break;  // a last line without a line feed is ignored
    if (c != '\n') {
      line.push_back(static_cast<char>(c));
      continue;
    }
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::array<std::string, kCatalogueFields> fields;
    size_t start = 0;
    for (auto& field : fields) {
      size_t comma = line.find(',', start);
      if (comma == std::string::npos) break;
      field = line.substr(start, comma - start);
      start = comma + 1;
    }
    FormType& rec = types_[static_cast<size_t>(t)];
    // Names that no longer fit their pool are stored empty.
    rec.name.clear();
    if (names_used + fields[0].size() + 1 <= kNamePoolSize) {
      rec.name = fields[0];
      names_used += fields[0].size() + 1;
    }
    rec.list_name.clear();
    if (list_names_used + fields[1].size() + 1 <= kListNamePoolSize) {
      rec.list_name = fields[1];
      list_names_used += fields[1].size() + 1;
    }
    rec.cls = fields[2].empty() ? 'N' : fields[2][0];
    rec.max_copies = parse_copies(fields[3]);
    rec.instances = rec.first = rec.last = rec.held = rec.pages = 0;
    rec.last_field = rec.last_text = -1;
    rec.cache_offset = -1;
    rec.cached_text_bytes = 0;
    rec.label_area = -1;
    rec.screen_offset = 0;
    ++t;
    line.clear();
  }
  dos.close(h);

  // Read only: the data files may stand where this user cannot write.
  h = dos.open("ZEPTA.S90", DosOpen::kRead);
  if (h < 0) return failed("ZEPTA.S90", CatalogueStatus::kNoZepta);
  ByteReader zin(dos, h);
  for (int k = 1; k <= kOffsetTableEntries; ++k) {
    uint32_t offset = 0;
    for (int i = 0; i < 4; ++i) {
      int c = zin.next();
      if (c < 0) {
        offset = 0;  // a short table: the missing offsets are 0
        break;
      }
      offset |= static_cast<uint32_t>(c) << (8 * i);
    }
    if (k < kFormTypes) types_[static_cast<size_t>(k)].screen_offset = offset;
  }
  dos.close(h);

  for (int k = 0; k < kFormTypes; ++k) {
    types_[static_cast<size_t>(k)].data_size = fields::kSchema[static_cast<size_t>(k)].data_size;
  }
  return CatalogueStatus::kOk;
}

}  // namespace orvika
