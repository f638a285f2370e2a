// formc --data DIR --out DIR --header FILE
// Compiles the form-data sources into the files the program reads.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "tools/formc/compiler.h"

namespace {

bool write_file(const std::filesystem::path& p, const std::string& bytes) {
  // Written under a temporary name first so that a failed build leaves no half file.
  std::filesystem::path tmp = p;
  tmp += ".tmp";
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) return false;
  }
  std::error_code ec;
  std::filesystem::rename(tmp, p, ec);
  return !ec;
}

}  // namespace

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
  if (data.empty() || out.empty() || header.empty() || argc != 7) {
    std::fprintf(stderr, "usage: formc --data DIR --out DIR --header FILE\n");
    return 2;
  }
  orvika::formc::DataSources sources;
  orvika::formc::Diagnostics errors;
  orvika::formc::Outputs outputs;
  if (!orvika::formc::read_sources(data, &sources, &errors) ||
      !orvika::formc::compile(sources, &outputs, &errors)) {
    for (const auto& e : errors) std::fprintf(stderr, "%s\n", e.str().c_str());
    return 1;
  }
  const std::filesystem::path dir = out;
  const bool ok = write_file(dir / "FORMS.S90", outputs.forms) &&
                  write_file(dir / "SCREENS.S90", outputs.screens) &&
                  write_file(dir / "ZEPTA.S90", outputs.zepta) &&
                  write_file(header, outputs.header);
  if (!ok) {
    std::fprintf(stderr, "formc: cannot write the output files\n");
    return 1;
  }
  return 0;
}
