// A refusal of the form-data compiler: where in which source, and why.
#pragma once

#include <string>
#include <vector>

namespace orvika::formc {

struct Diagnostic {
  std::string file;  // name relative to the data directory
  int line = 0;      // 1-based; 0 when the fault is not on one line
  std::string message;

  std::string str() const { return file + ":" + std::to_string(line) + ": " + message; }
};

using Diagnostics = std::vector<Diagnostic>;

}  // namespace orvika::formc
