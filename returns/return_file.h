// Reading and writing the saved return file (format in return_codec.h)
// between the disk and the return in memory.
#pragma once

#include <optional>
#include <string>

#include "base/outcome.h"
#include "returns/context.h"
#include "returns/return_codec.h"

namespace orvika {

class ReturnFile {
 public:
  explicit ReturnFile(ReturnsContext& context) : s_(context) {}

  // Creates the file at path and writes the return in memory into it,
  // flushed to the disk before it is closed. Done, or failed with the
  // message shown.
  Outcome write(const std::string& path);

  // Replaces the return in memory with the file at path. Done, or failed
  // with the message shown; on failure the return in memory is as it was.
  Outcome read(const std::string& path);

  // The return in memory as an image: each type's held copy from the value
  // store, the other copies from the work file. Empty after message 19.
  std::optional<ReturnImage> capture();
  // Makes the image the return in memory in one step: the copies that are
  // not held go to the work file first, and only when all are there does
  // anything in memory change. Failed with message 19 otherwise.
  Outcome apply(const ReturnImage& image);

 private:
  ReturnsContext& s_;
};

// When a directory stands at path, where a file of the return is to go,
// says so ("C:\TAX\SMITH.$$$ is a directory") and gives the failure it told;
// nothing otherwise.
std::optional<Outcome> tell_directory_in_the_way(Ui& ui, const std::string& path);

enum class ReadStatus { kOk, kCannotOpen, kCannotRead };
// The whole file at path through the DOS services; kCannotRead when a read
// fails or the file is larger than any return.
ReadStatus read_whole_file(Dos& dos, const std::string& path, std::vector<uint8_t>& out);

}  // namespace orvika
