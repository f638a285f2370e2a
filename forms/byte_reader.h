// Reads a file through the DOS services a byte at a time, in small blocks:
// what the catalogue and screen definition readers read with.
#pragma once

#include <cstdint>

#include "platform/dos.h"

namespace orvika {

class ByteReader {
 public:
  ByteReader(Dos& dos, int handle) : dos_(dos), handle_(handle) {}

  // Next byte, or -1 at the end of the file or on a read error.
  int next() {
    if (pos_ == len_) {
      if (done_) return -1;
      int32_t n = dos_.read(handle_, buf_, static_cast<int32_t>(sizeof buf_));
      if (n <= 0) {
        error_ = n < 0;
        done_ = true;
        return -1;
      }
      len_ = n;
      pos_ = 0;
    }
    return buf_[pos_++];
  }
  bool error() const { return error_; }

 private:
  Dos& dos_;
  int handle_;
  uint8_t buf_[512];
  int32_t len_ = 0;
  int32_t pos_ = 0;
  bool done_ = false;
  bool error_ = false;
};

}  // namespace orvika
