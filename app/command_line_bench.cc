// `orvika print FILE.R90 --pdf OUT.pdf` of the largest return (100
// instances): start-up, reading the file, the print run and the PDF, as the
// command runs them. The return is the recalculation benchmarks' largest.
// Forms whose print layouts have not been written yet print from a one-line
// stand-in, so that every instance goes through the run; the forms that
// have layouts print from their own.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "app/command_line.h"
#include "compute/test_bench_return.h"
#include "returns/commands.h"

namespace orvika {
namespace {

namespace fs = std::filesystem;

void BM_PrintPdfCommand(benchmark::State& state) {
  BenchReturn r(ReturnSize::kLargest);
  if (!r.ok()) {
    state.SkipWithError("the return could not be built");
    return;
  }
  Program& p = r.program();
  std::memcpy(p.return_state().name, "LARGEST ", 9);
  ReturnCommands save(p.session());
  save.set_save_directory("C:\\");
  if (!save.save_procedure().is_done()) {
    state.SkipWithError("the return could not be saved");
    return;
  }
  // The command's own program directory: its work file is its own.
  const fs::path home = r.dir() / "home";
  fs::create_directory(home);
  for (const auto& e : fs::directory_iterator(ORVIKA_BUILD_DIR)) {
    const std::string ext = e.path().extension().string();
    if (ext == ".S90" || ext == ".P90") fs::copy_file(e.path(), home / e.path().filename());
  }
  std::vector<std::string> names = {"SE1", "SE2"};
  for (int t = 1; t < kFormTypes; ++t)
    if (p.forms().type(t).instances > 0) names.push_back(p.forms().type(t).name);
  for (const std::string& name : names) {
    if (fs::exists(home / (name + ".P90"))) continue;
    // The form's name on a line, a line end (221) and the page's end (240).
    std::ofstream(home / (name + ".P90"), std::ios::binary) << "//1" << name << "\xdd\xf0";
  }

  const std::string file = (r.dir() / "LARGEST.R90").string();
  const std::string out = (r.dir() / "largest.pdf").string();
  const std::vector<std::string> args = {"orvika", "print", file, "--pdf", out};
  for (auto _ : state) {
    std::ostringstream shown, err;
    if (run_command(args, {home.string(), {}}, shown, err) != 0) {
      state.SkipWithError(err.str().c_str());
      break;
    }
  }
  state.counters["instances"] = r.instances();
  std::ifstream in(out, std::ios::binary);
  const std::string pdf((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  state.counters["pdf_bytes"] = static_cast<double>(pdf.size());
  // Page objects ("/Type /Page", not the "/Type /Pages" tree) stand uncompressed.
  int pages = 0;
  for (size_t at = pdf.find("/Type /Page"); at != std::string::npos;
       at = pdf.find("/Type /Page", at + 1))
    pages += pdf.compare(at, 12, "/Type /Pages") != 0;
  state.counters["pdf_pages"] = pages;
}

BENCHMARK(BM_PrintPdfCommand)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace orvika
