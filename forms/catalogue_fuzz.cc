// Reads arbitrary bytes as the form catalogue and as the screen offset table,
// and checks that the names stay within their pools.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "forms/forms.h"

namespace {

using namespace orvika;

// One file at a time is open; the content depends only on its name.
class MemDos : public Dos {
 public:
  std::string forms, zepta;

  int current_drive() override { return 3; }
  std::string current_directory(int) override { return "C:\\"; }
  bool select_drive(int) override { return true; }
  bool change_directory(const std::string&) override { return true; }
  int64_t drive_capacity(char) override { return -1; }
  int64_t drive_free_space(char) override { return -1; }
  bool path_exists(const std::string&) override { return true; }
  std::string program_path() override { return "C:\\ORVIKA.EXE"; }
  int open(const std::string& path, DosOpen) override {
    if (path == "FORMS.S90") {
      file_ = &forms;
    } else if (path == "ZEPTA.S90") {
      file_ = &zepta;
    } else {
      return -1;
    }
    pos_ = 0;
    return 5;
  }
  int32_t read(int, void* buf, int32_t n) override {
    size_t got = std::min(static_cast<size_t>(n), file_->size() - pos_);
    std::memcpy(buf, file_->data() + pos_, got);
    pos_ += got;
    return static_cast<int32_t>(got);
  }
  int32_t write(int, const void*, int32_t) override { return -1; }
  int64_t seek(int, int64_t, DosSeek) override { return -1; }
  bool flush(int) override { return true; }
  bool close(int) override { return true; }
  bool rename(const std::string&, const std::string&) override { return false; }
  bool remove(const std::string&) override { return false; }
  std::vector<DosDirEntry> find(const std::string&) override { return {}; }

 private:
  std::string* file_ = nullptr;
  size_t pos_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  MemDos dos;
  dos.forms.assign(reinterpret_cast<const char*>(data), size);
  dos.zepta = dos.forms.substr(0, std::min<size_t>(size, 300));
  Forms forms(dos, nullptr);
  if (forms.load_catalogue() != CatalogueStatus::kOk) std::abort();
  size_t names = 0, list_names = 0;
  for (int t = 0; t < kFormTypes; ++t) {
    if (!forms.type(t).name.empty()) names += forms.type(t).name.size() + 1;
    if (!forms.type(t).list_name.empty()) list_names += forms.type(t).list_name.size() + 1;
  }
  if (names > kNamePoolSize || list_names > kListNamePoolSize) std::abort();
  return 0;
}
