// Test support for the forms layer on its own floor: the real compiled data
// files in a disk in memory, read by the forms as the program starts. No
// program, screen or editor.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "forms/forms.h"
#include "platform/memory_dos.h"

namespace orvika {

// The form data files the build made, put on drive C: of a disk in memory,
// as the program finds them beside itself.
inline void put_built_data_files(MemoryDos& dos) {
  for (const char* name : {"FORMS.S90", "SCREENS.S90", "ZEPTA.S90"}) {
    std::ifstream in(std::filesystem::path(ORVIKA_BUILD_DIR) / name, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), {}};
    EXPECT_FALSE(bytes.empty()) << name;
    dos.put_file(std::string("C:\\") + name, bytes);
  }
}

class FormsWorld {
 public:
  FormsWorld() : forms_(dos_, [this](int n) { messages_.push_back(n); }) {
    put_built_data_files(dos_);
  }

  Forms& forms() { return forms_; }
  MemoryDos& dos() { return dos_; }
  // The message numbers the forms showed, in order.
  const std::vector<int>& messages() const { return messages_; }

 private:
  MemoryDos dos_;
  std::vector<int> messages_;
  Forms forms_;
};

}  // namespace orvika
