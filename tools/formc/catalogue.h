// The form catalogue source (data/catalogue.txt) and FORMS.S90.
//
// FORMS.S90 is text: one line per form type from 0 to 51, four fields each
// followed by a comma (name, list name, class, maximum copies), CR LF line
// ends, the last line ended too. The loader keeps names and list names in
// fixed pools, so their total sizes are checked here. The source's 'parent'
// lines give the default parents and its 'arg' lines what each computation is
// handed; both go only into the generated header, as do its 'owner',
// 'delivers' and 'keeps' lines and the orders the forms print and are listed
// in.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "base/data_limits.h"
#include "tools/formc/diagnostic.h"

namespace orvika::formc {

inline constexpr int kCatalogueEntries = limits::kFormTypes;
inline constexpr int kNamePool = limits::kNamePool;
inline constexpr int kListNamePool = limits::kListNamePool;
inline constexpr int kMaxNameLength = 5;       // "DOT" + name + ".P90" stays a DOS name
inline constexpr int kMaxListNameLength = 24;  // the list screens show 24 columns

// The form a copy is attached under when the program adds it by itself: the
// parent's line that points at the copy and a second line flagged with it.
struct DefaultParent {
  int source_line = 0;  // of the 'parent' line; 0: the type has none
  int type = 0;
  int line = 0;
  int paired = 0;
};

// What a form's computation is handed: nothing, the number of the copy it
// works on, or the statement's instance (a statement is one copy per line).
enum class ComputeArg { kNone = 0, kCopy = 1, kInstance = 2 };

struct CatalogueEntry {
  int line = 0;
  std::string name;
  std::string list_name;
  char cls = 'N';
  int copies = 1;
  DefaultParent parent;
  ComputeArg arg = ComputeArg::kNone;
  int arg_line = 0;    // of the 'arg' line
  int owner_line = 0;  // of the 'owner' line; 0: its first line is no owner line
  // Form 1040 fields (source names) only its copies deliver.
  std::vector<std::string> delivers = {};
  int delivers_line = 0;  // of the 'delivers' line
  // Form 1040 totals (source names) its copies keep: zeroed when one goes.
  std::vector<std::string> keeps = {};
  int keeps_line = 0;  // of the 'keeps' line
};

// In the print order, where the attached statements print and its end.
inline constexpr int kPrintStatements = 254;
inline constexpr int kPrintEnd = 255;

struct Catalogue {
  std::vector<CatalogueEntry> entries;  // index = form type
  // Form types in the order they print, kPrintStatements among them; each
  // type at most once, the statements once.
  std::vector<int> print_order;
  // Form types in the order a return's forms are listed: every type 1 to 51
  // once.
  std::vector<int> list_order;
  int print_line = 0;  // of the last 'print' line, or the catalogue's last line
  int list_line = 0;   // of the last 'list' line, or the catalogue's last line
};

// A form name: 1 to 5 upper-case letters or digits. Layouts named apart from
// their form keep to it too.
bool valid_name(std::string_view s);

bool parse_catalogue(std::string_view file, std::string_view content, Catalogue* out,
                     Diagnostics* errors);

// The default parents against the screens: field_counts[t] is the number of
// fields of type t's screen, -1 when it has none. A parent line must be one of
// the parent's fields.
void check_parents(std::string_view file, const Catalogue& c, const std::vector<int>& field_counts,
                   Diagnostics* errors);

// The fields of the 'delivers' and 'keeps' lines against the Form 1040
// screen's named fields (source name -> kind letter): each delivered line an
// amount field of it, each kept total an amount or count field.
void check_delivered(std::string_view file, const Catalogue& c,
                     const std::map<std::string, char>& main_fields, Diagnostics* errors);

// The orders whole: the print order names the statements, the list order
// every type 1 to 51.
void check_orders(std::string_view file, const Catalogue& c, Diagnostics* errors);

std::string forms_file(const Catalogue& c);

}  // namespace orvika::formc
