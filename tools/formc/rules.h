// The one-sentence rules of the calculated lines (data/rules.txt): one line
// each, FORM FIELD "sentence", a form by its catalogue name and a line by
// its source name; '#' starts a comment line. Compiled into the generated
// header as kRules, the explanation's sentences.
#pragma once

#include <string>
#include <vector>

#include "tools/formc/catalogue.h"
#include "tools/formc/diagnostic.h"
#include "tools/formc/header.h"

namespace orvika::formc {

// The longest sentence: it stays within the rows of the Why window.
inline constexpr size_t kMaxRuleLength = 140;

// Checks the rules against the catalogue and the screens and appends the
// table to the header; false (with file:line diagnostics) on a fault.
bool compile_rules(const std::string& file, const std::string& content, const Catalogue& catalogue,
                   const std::vector<CompiledScreen>& screens, std::string* header,
                   Diagnostics* errors);

}  // namespace orvika::formc
