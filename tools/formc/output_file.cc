/*
 * Replaces an output file only when its bytes differ. update_file first asks holds to compare the
 * file with the new bytes, and on a difference writes a temporary and renames it over the target.
 */
#include "tools/formc/output_file.h"

#include <fstream>
#include <iterator>
#include <system_error>

namespace orvika::formc {

namespace {

bool holds(const std::filesystem::path& path, const std::string& bytes) {
  std::error_code ec;
  // The size is compared first, so a file of another length is not read at all.
  if (!std::filesystem::is_regular_file(path, ec) ||
      std::filesystem::file_size(path, ec) != bytes.size() || ec) {
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  const std::string old((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return !in.bad() && old == bytes;
}

}  // namespace

WriteResult update_file(const std::filesystem::path& path, const std::string& bytes,
                        std::string* error) {
  if (holds(path, bytes)) return WriteResult::kUnchanged;
  std::filesystem::path tmp = path;
  tmp += ".tmp";
  std::error_code ec;
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    if (out) out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the buffered bytes, so a full disk may show only here; the stream is tested
    // after it.
    out.close();
    if (!out) {
      *error = "cannot write " + tmp.string();
      std::filesystem::remove(tmp, ec);
      return WriteResult::kFailed;
    }
  }
  // The temporary lies in the target's own directory, which keeps the rename within one file
  // system.
  std::filesystem::rename(tmp, path, ec);
  if (ec) {
    *error = "cannot replace " + path.string() + ": " + ec.message();
    std::filesystem::remove(tmp, ec);
    return WriteResult::kFailed;
  }
  return WriteResult::kWritten;
}

}  // namespace orvika::formc
