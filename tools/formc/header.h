// The generated header form_fields.h: per screen source a namespace with the
// field numbers of its named fields, its field count and data size, for a
// bound form its binding table, and kFields, every field's kind, width and
// value place; then kFormTables, every bound form type with its table, so that
// the program installs them in one loop; then kSchema, the catalogue facts,
// default parents and copy descriptions of every form type with its fields.
#pragma once

#include <string>
#include <vector>

#include "tools/formc/catalogue.h"
#include "tools/formc/layout.h"
#include "tools/formc/source.h"

namespace orvika::formc {

struct CompiledScreen {
  ScreenSrc source;
  Layout layout;
};

std::string header_file(const Catalogue& catalogue, const std::vector<CompiledScreen>& screens);

// The value layout of every form type a bound screen serves.
std::vector<std::pair<int, FormLayout>> form_layouts(const std::vector<CompiledScreen>& screens);

// "adjusted_gross_income" -> "AdjustedGrossIncome".
std::string camel_case(const std::string& snake);

}  // namespace orvika::formc
