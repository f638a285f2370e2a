// Test support: the real data sources compiled with stand-in form sources,
// each added or put in place of the real one of the same form type.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tools/formc/compiler.h"

namespace orvika::formc {

// The outputs of the real sources with `forms` in them; a failed read or
// compile fails the test.
inline void compile_with_stand_ins(const std::vector<SourceFile>& forms, Outputs* out) {
  DataSources sources;
  Diagnostics errors;
  ASSERT_TRUE(read_sources(std::filesystem::path(ORVIKA_SOURCE_DIR) / "data", &sources, &errors));
  // A fixture takes the place of the real screen of its form type ("forms/NN-").
  auto type_of = [](const std::string& name) { return name.substr(0, 9); };
  for (const auto& f : forms) {
    bool replaced = false;
    for (auto& existing : sources.forms)
      if (type_of(existing.name) == type_of(f.name)) existing = f, replaced = true;
    if (!replaced) sources.forms.push_back(f);
  }
  ASSERT_TRUE(compile(sources, out, &errors));
}

}  // namespace orvika::formc
