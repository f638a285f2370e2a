// A whole program on the fake terminal and clock, over the real file
// services in a fresh temporary program directory that holds the built data
// files. Tests type keys and read the screen.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "app/program.h"
#include "platform/fake_printer.h"
#include "platform/fake_terminal.h"
#include "platform/faulty_dos.h"
#include "platform/host_dos.h"
#include "tools/formc/compiler.h"
#include "tools/formc/test_stand_ins.h"

namespace orvika {

class TempDir {
 public:
  TempDir() {
    std::random_device rd;
    auto base = std::filesystem::temp_directory_path();
    for (;;) {
      path_ = base / ("orvika-test-" + std::to_string(rd()));
      if (std::filesystem::create_directory(path_)) break;
    }
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

inline std::string read_host_file(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

inline void write_host_file(const std::filesystem::path& p, const std::string& bytes) {
  std::ofstream out(p, std::ios::binary);
  out << bytes;
}

// Compiles the real data sources, with the given form sources added or put in
// place of the real ones of the same form type, into FORMS.S90, SCREENS.S90 and
// ZEPTA.S90 in dir; layouts gets the value layout of every bound form type.
inline void compile_data_with(const std::filesystem::path& dir,
                              const std::vector<formc::SourceFile>& forms,
                              std::vector<std::pair<int, FormLayout>>& layouts) {
  formc::Outputs out;
  formc::compile_with_stand_ins(forms, &out);
  if (::testing::Test::HasFatalFailure()) return;
  write_host_file(dir / "FORMS.S90", out.forms);
  write_host_file(dir / "SCREENS.S90", out.screens);
  write_host_file(dir / "ZEPTA.S90", out.zepta);
  layouts = out.layouts;
}

struct TestRig {
  // with_data: the built data files; fixture_forms: compile the sources with
  // these form sources instead (see compile_data_with).
  explicit TestRig(bool with_data = true, std::vector<formc::SourceFile> fixture_forms = {}) {
    std::vector<std::pair<int, FormLayout>> layouts;
    if (!fixture_forms.empty()) {
      compile_data_with(dir.path(), fixture_forms, layouts);
    } else if (with_data) {
      for (const char* f : {"FORMS.S90", "SCREENS.S90", "ZEPTA.S90", "HELP.S90"})
        std::filesystem::copy_file(std::filesystem::path(ORVIKA_BUILD_DIR) / f, dir.path() / f);
      // The print layouts built beside them.
      for (const auto& e : std::filesystem::directory_iterator(ORVIKA_BUILD_DIR))
        if (e.path().extension() == ".P90")
          std::filesystem::copy_file(e.path(), dir.path() / e.path().filename());
    }
    host = std::make_unique<HostDos>(dir.path().string(), std::map<char, std::string>{});
    dos = std::make_unique<FaultyDos>(*host);
    program = std::make_unique<Program>(Platform{terminal, *dos, clock, &printers});
    // Fixture screens keep their values as they were compiled.
    for (const auto& [t, layout] : layouts) program->forms().values().install(t, layout);
  }

  // Runs the program until it ends; a script that runs out fails the test.
  int run(std::vector<std::string> args = {"orvika"}) {
    try {
      return program->run(args);
    } catch (const KeysExhausted& e) {
      ADD_FAILURE() << e.what();
      return -1;
    }
  }

  // Runs the program until the script runs out (the test's way to stop in
  // the middle); returns the exit code when it ended by itself first.
  int run_script(std::vector<std::string> args = {"orvika"}) {
    try {
      return program->run(args);
    } catch (const KeysExhausted&) {
      return -1;
    }
  }

  std::string row(int r) const { return terminal.row(r); }
  std::filesystem::path host_path(const std::string& name) const { return dir.path() / name; }

  TempDir dir;
  FakeTerminal terminal;
  FakeClock clock;
  // Every port ready and taking bytes until a test says otherwise.
  FakePrinterPorts printers{clock};
  std::unique_ptr<HostDos> host;
  std::unique_ptr<FaultyDos> dos;
  std::unique_ptr<Program> program;
};

}  // namespace orvika
