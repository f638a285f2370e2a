// The print layout sources (data/print/name.txt; the grammar is in
// data/README.md) and the layout files they compile into.
//
// A layout file (NAME.P90, and DOTNAME.P90 for the dot-matrix text mode) is a
// byte stream: "//" and a mode digit start a section; bytes below 220 are
// printed text; bytes 220 to 255 are control codes, some followed by operand
// bytes (a tab column, a field number, a name ended by "*"). The reader takes
// operand bytes whatever their value and, in a section it skips, reads them as
// text, so no two "/" bytes may ever stand side by side and no section may end
// in "/": the compiler separates them with the empty code 255.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/layout_language.h"
#include "tools/formc/catalogue.h"
#include "tools/formc/diagnostic.h"
#include "tools/formc/source.h"

namespace orvika::formc {

// The control codes, as the layout reader knows them.
namespace pcode = ::orvika::layout_code;

inline constexpr int kPrintColumns = kLayoutColumns;  // modes 1 and 2 print this many
inline constexpr int kLineBuffer = kLayoutLineSize;   // positions of the printer's line

struct PrintFile {
  std::string name;  // "1040.P90", "DOT1040.P90"
  std::string bytes;
};

// The form screens the layouts print from: screens[t] serves form type t
// (nullptr: the type has no screen).
using ScreensByType = std::vector<const ScreenSrc*>;

// Compiles one layout source into its files; false (with diagnostics) when
// the source has a fault, and then nothing is added to *out.
bool compile_print_layout(std::string_view file, std::string_view content,
                          const Catalogue& catalogue, const ScreensByType& screens,
                          std::vector<PrintFile>* out, Diagnostics* errors);

// Widest text a named value can produce; -1 for a name the reader does not
// know. Table names (sales sheet rows, partnership rows) print whole lines
// themselves and take no room on the current line.
int named_value_width(std::string_view name);

}  // namespace orvika::formc
