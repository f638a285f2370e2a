// formc --data DIR --out DIR --header FILE
// Compiles the form-data sources into the files the program reads: the
// screen files, the line help, the print layout files and the generated header.
#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>

#include "tools/formc/compiler.h"
#include "tools/formc/output_file.h"

// Reads and compiles everything before the first write, so a fault in the sources leaves the
// output files untouched. The exit status is 2 for a wrong command line, 1 for a failed step and 0
// on success.
int main(int argc, char** argv) {
  std::string data, out, header;
  for (int i = 1; i + 1 < argc; i += 2) {
    std::string a = argv[i];
    if (a == "--data")
      data = argv[i + 1];
    else if (a == "--out")
      out = argv[i + 1];
    else if (a == "--header")
      header = argv[i + 1];
  }
  // Seven arguments are the program name and three option pairs. A repeated or unknown option
  // takes the place of a needed one, whose string then stays empty.
  if (data.empty() || out.empty() || header.empty() || argc != 7) {
    std::fprintf(stderr, "usage: formc --data DIR --out DIR --header FILE\n");
    return 2;
  }
  orvika::formc::DataSources sources;
  orvika::formc::Diagnostics errors;
  orvika::formc::Outputs outputs;
  // The chain stops at the first step that fails, since the steps fill the same sources in turn.
  if (!orvika::formc::read_sources(data, &sources, &errors) ||
      !orvika::formc::read_layouts(data, &sources, &errors) ||
      !orvika::formc::read_help(data, &sources, &errors) ||
      !orvika::formc::read_rules(data, &sources, &errors) ||
      !orvika::formc::compile(sources, &outputs, &errors)) {
    for (const auto& e : errors) std::fprintf(stderr, "%s\n", e.str().c_str());
    return 1;
  }
  const std::filesystem::path dir = out;
  // The pairs point into outputs, which must stay alive and unchanged until the loop below is
  // done.
  const std::pair<std::filesystem::path, const std::string*> files[] = {
      {dir / "FORMS.S90", &outputs.forms},
      {dir / "SCREENS.S90", &outputs.screens},
      {dir / "ZEPTA.S90", &outputs.zepta},
      {dir / "HELP.S90", &outputs.help},
      {header, &outputs.header}};
  auto write = [](const std::filesystem::path& path, const std::string& bytes) {
    std::string error;
    if (orvika::formc::update_file(path, bytes, &error) == orvika::formc::WriteResult::kFailed) {
      std::fprintf(stderr, "formc: %s\n", error.c_str());
      return false;
    }
    return true;
  };
  // A failed write ends the run; files written before it stay in place.
  for (const auto& [path, bytes] : files) {
    if (!write(path, *bytes)) return 1;
  }
  for (const auto& p : outputs.print_files) {
    if (!write(dir / p.name, p.bytes)) return 1;
  }
  return 0;
}
