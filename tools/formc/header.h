// The generated header form_fields.h: per screen source a namespace with the
// field numbers of its named fields, its field count and data size, and for a
// bound form its binding table; then kFormTables, every bound form type with
// its table, so that the program installs them in one loop.
#pragma once

#include <string>
#include <vector>

#include "tools/formc/layout.h"
#include "tools/formc/source.h"

namespace orvika::formc {

struct CompiledScreen {
  ScreenSrc source;
  Layout layout;
};

std::string header_file(const std::vector<CompiledScreen>& screens);

// "adjusted_gross_income" -> "AdjustedGrossIncome".
std::string camel_case(const std::string& snake);

}  // namespace orvika::formc
