/*
 * Tests update_file on real files in a fresh temporary directory for each test. The cases check
 * the returned result, the bytes on disk, the file time and the number of directory entries, which
 * would show a temporary left behind.
 */
#include "tools/formc/output_file.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace orvika::formc {
namespace {

namespace fs = std::filesystem;

class FormcOutputFile : public testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "formc_out_XXXXXX").string();
    // mkdtemp writes the chosen name over the X characters in place, so tmpl holds the real path
    // afterwards.
    ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
    dir_ = tmpl;
  }
  void TearDown() override { fs::remove_all(dir_); }

  // The unnamed stream is destroyed at the end of the statement, so the bytes are on disk before
  // the caller goes on.
  void put(const fs::path& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary) << bytes;
  }
  static std::string get(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  // Only the file itself: no temporary left beside it.
  std::size_t entries() const {
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(dir_), {}));
  }

  fs::path dir_;
};

TEST_F(FormcOutputFile, NewFileIsWritten) {
  std::string error;
  EXPECT_EQ(update_file(dir_ / "FORMS.S90", "abc", &error), WriteResult::kWritten);
  EXPECT_EQ(get(dir_ / "FORMS.S90"), "abc");
  EXPECT_EQ(entries(), 1u);
}

TEST_F(FormcOutputFile, OnlyChangedBytesReplaceTheFile) {
  // The pairs cover equal bytes, the same length with other bytes, growth, shrinking and empty
  // content. The strings with a zero byte give their length, since a plain literal would end at
  // the zero.
  struct Case {
    std::string old_bytes, new_bytes;
    WriteResult result;
  };
  const Case cases[] = {
      {"abc", "abc", WriteResult::kUnchanged},
      {"", "", WriteResult::kUnchanged},
      {"abc", "abd", WriteResult::kWritten},
      {"abc", "abcd", WriteResult::kWritten},
      {"abcd", "abc", WriteResult::kWritten},
      {"abc", "", WriteResult::kWritten},
      {std::string("a\0b", 3), std::string("a\0c", 3), WriteResult::kWritten},
  };
  const fs::path p = dir_ / "form_fields.h";
  // A time one day back cannot be mistaken for that of a fresh write, even where file times are
  // coarse. It is set again for each case because put changes it.
  const auto long_ago = fs::file_time_type::clock::now() - std::chrono::hours(24);
  for (const Case& c : cases) {
    SCOPED_TRACE("'" + c.old_bytes + "' -> '" + c.new_bytes + "'");
    put(p, c.old_bytes);
    fs::last_write_time(p, long_ago);
    std::string error;
    EXPECT_EQ(update_file(p, c.new_bytes, &error), c.result);
    EXPECT_EQ(get(p), c.new_bytes);
    // The time is what make looks at: an unchanged file must keep it.
    EXPECT_EQ(fs::last_write_time(p) == long_ago, c.result == WriteResult::kUnchanged);
    EXPECT_EQ(entries(), 1u);
  }
}

TEST_F(FormcOutputFile, FailureLeavesNothingBehind) {
  std::string error;
  // The parent directory does not exist, so opening the temporary already fails and the rename is
  // not reached.
  EXPECT_EQ(update_file(dir_ / "missing" / "FORMS.S90", "abc", &error), WriteResult::kFailed);
  EXPECT_NE(error.find("missing"), std::string::npos) << error;
  EXPECT_EQ(entries(), 0u);

  // A directory in the way: the temporary is written but cannot take its place.
  fs::create_directory(dir_ / "ZEPTA.S90");
  error.clear();
  EXPECT_EQ(update_file(dir_ / "ZEPTA.S90", "abc", &error), WriteResult::kFailed);
  EXPECT_NE(error.find("ZEPTA.S90"), std::string::npos) << error;
  EXPECT_TRUE(fs::is_directory(dir_ / "ZEPTA.S90"));
  // The one entry is the directory itself; the temporary has been removed.
  EXPECT_EQ(entries(), 1u);
}

}  // namespace
}  // namespace orvika::formc
