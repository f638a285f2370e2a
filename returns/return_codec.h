// The saved return file (".R90") as bytes, and the image of a whole return
// that it holds. Little-endian records, each opened by a 16-bit length that
// counts the whole record, then a type letter:
//
//   "H"  41 bytes   tag "SHARE   ", time "HH:MM", description (25, no zero)
//   "F"  43 bytes   the 40-byte instance record, field by field
//   "D"  7 + n      line index (16-bit), kind byte, flag byte, value:
//                   text width + 1 bytes (nothing when all blanks), B and Y
//                   1 byte, I 2 bytes, the other kinds 4 bytes
//   "S"  3          followed by the 4586-byte copy summary block, uncounted
//
// Order: H; per instance in table order its F and the D records of the
// lines that carry something (a flag byte or a value that is not empty), in
// line order; S; end of file. A record of any other letter reads as a "D".
//
// Decoding takes files from anywhere and touches nothing: it gives a whole,
// checked image or the reason it refused. Besides the length and kind
// checks it refuses form types outside 1 to 51 or without a screen, more
// than 100 instances, copy numbers beyond a form's copies, links and flag
// bytes that name no instance of the file, lines past a form's last line,
// values longer than their line, a short "S" block, a file without its "S"
// record (cut between records) and anything after it.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "forms/copy_summary.h"
#include "forms/forms.h"
#include "forms/instances.h"

namespace orvika {

inline constexpr int kHeaderRecordSize = 41;
inline constexpr int kFormRecordSize = 43;
inline constexpr int kInstanceRecordSize = 40;
inline constexpr int kMaxRecordRest = 256;  // bytes after the length word

// One instance with its values as the file holds them.
struct InstanceImage {
  InstanceRecord record;       // work-file position -1, -1
  std::vector<uint8_t> own;    // the type's own values (empty for Form 1040)
  std::vector<uint8_t> flags;  // one per line, empty when the type keeps none
};

struct ReturnImage {
  std::string time = "00:00";             // "HH:MM"
  std::array<char, 26> description = {};  // blank-padded, zero-ended
  std::vector<uint8_t> main_record;       // Form 1040's values
  std::vector<InstanceImage> instances;   // instance 0 is the main form
  CopySummary summary;
};

struct DecodeResult {
  bool ok = false;
  std::string error;  // what was wrong, for tests and the command line
  size_t offset = 0;  // where the record that was refused starts
  ReturnImage image;
};

// The 40 bytes of an instance record and back.
void put_instance_record(const InstanceRecord& r, uint8_t* out);
InstanceRecord get_instance_record(const uint8_t* in);

// What the layouts, the catalogue and the screen offset table say of the
// forms a file may hold.
DecodeResult decode_return(std::span<const uint8_t> bytes, const Forms& forms);
std::vector<uint8_t> encode_return(const ReturnImage& image, const Forms& forms);

}  // namespace orvika
