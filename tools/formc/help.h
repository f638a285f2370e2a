// The line help sources (data/forms/NN-name.help beside each screen source;
// the grammar is in data/README.md): each form's "about" paragraph and the
// texts of its lines, checked against the screens and encoded as HELP.S90.
#pragma once

#include <string>
#include <vector>

#include "tools/formc/diagnostic.h"
#include "tools/formc/source.h"

namespace orvika::formc {

// One help text on the help screen fills at most the seven rows under the
// function keys; this many bytes fit there, word-wrapped, with room to spare.
inline constexpr int kMaxHelpText = 420;

struct HelpFile {
  std::string file;  // relative to the data directory, e.g. "forms/02-scha.help"
  std::string content;
};

// Checks the help files against the form screens (screens[i].file names the
// screen source) and gives HELP.S90's bytes; false (with diagnostics) when a
// help file has a fault, a screen has no help file or no "about", or a Form
// 1040 field has no text.
bool compile_help(const std::vector<HelpFile>& helps, const std::vector<const ScreenSrc*>& screens,
                  std::string* out, Diagnostics* errors);

}  // namespace orvika::formc
