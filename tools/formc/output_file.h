// Writing one output of the form-data compiler. A file that already holds the
// bytes is left alone, so its time stays and nothing built from it is rebuilt
// (a data edit that does not change the generated header recompiles nothing).
// Otherwise the bytes go to a temporary beside it that then takes its place, so
// a failed write never leaves half a file.
#pragma once

#include <filesystem>
#include <string>

namespace orvika::formc {

enum class WriteResult { kUnchanged, kWritten, kFailed };

// On kFailed, *error says why; the file is as it was and no temporary is left.
WriteResult update_file(const std::filesystem::path& path, const std::string& bytes,
                        std::string* error);

}  // namespace orvika::formc
