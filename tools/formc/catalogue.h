// The form catalogue source (data/catalogue.txt) and FORMS.S90.
//
// FORMS.S90 is text: one line per form type from 0 to 51, four fields each
// followed by a comma (name, list name, class, maximum copies), CR LF line
// ends, the last line ended too. The loader keeps names and list names in
// fixed pools, so their total sizes are checked here.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "tools/formc/diagnostic.h"

namespace orvika::formc {

inline constexpr int kCatalogueEntries = 52;
inline constexpr int kNamePool = 250;
inline constexpr int kListNamePool = 680;
inline constexpr int kMaxNameLength = 5;       // "DOT" + name + ".P90" stays a DOS name
inline constexpr int kMaxListNameLength = 24;  // the list screens show 24 columns

struct CatalogueEntry {
  int line = 0;
  std::string name;
  std::string list_name;
  char cls = 'N';
  int copies = 1;
};

struct Catalogue {
  std::vector<CatalogueEntry> entries;  // index = form type
};

bool parse_catalogue(std::string_view file, std::string_view content, Catalogue* out,
                     Diagnostics* errors);

std::string forms_file(const Catalogue& c);

}  // namespace orvika::formc
