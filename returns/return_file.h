// The saved return file (".R90"): every form instance of the return, the
// values and flag bytes of its lines, the description and the copy summary
// block. Little-endian records, each opened by a 16-bit length that counts
// the whole record, then a type letter:
//
//   "H"  41 bytes   tag "SHARE   ", time "HH:MM", description (25, no zero)
//   "F"  43 bytes   the 40-byte instance record as the table holds it
//   "D"  7 + n      line index (16-bit), kind byte, flag byte, value:
//                   text width + 1 bytes (nothing when all blanks), B and Y
//                   1 byte, I 2 bytes, the other kinds 4 bytes
//   "S"  3          followed by the 4586-byte copy summary block, uncounted
//
// Order: H; per instance in table order its F and the D records of the
// lines that carry something (a flag byte or a value that is not empty), in
// line order; S; end of file.
//
// The reader takes files from anywhere. Besides the length and kind checks
// it refuses form types outside 1 to 51, more than 100 instances, copy
// numbers beyond a form's copies, links and flag bytes that name no
// instance of the file, values longer than their line and a short "S"
// block; every refusal is "Error loading tax return".
#pragma once

#include <string>

#include "returns/context.h"

namespace orvika {

inline constexpr int kHeaderRecordSize = 41;
inline constexpr int kFormRecordSize = 43;
inline constexpr int kMaxRecordRest = 256;  // bytes after the length word

class ReturnFile {
 public:
  explicit ReturnFile(ReturnsContext& session) : s_(session) {}

  // Creates the file at path and writes the return in memory into it,
  // flushed to the disk before it is closed. 1 when written, 0 after a
  // message.
  int write(const std::string& path);

  // Replaces the return in memory with the file at path. 1 when read, 0
  // after a message; the instances read before an error stay in memory.
  int read(const std::string& path);

 private:
  ReturnsContext& s_;
};

}  // namespace orvika
