// The list of saved returns (or their backups) in the returns directory:
// every file found, with its packed date and time, kept between listings and
// read again only when it may have changed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/options.h"
#include "forms/return_state.h"
#include "platform/dos.h"
#include "screen/messages.h"

namespace orvika {

struct DirEntry {
  char name[9] = {};  // the part before the dot, zero-ended
  uint16_t date = 0;  // year - 1980 in bits 9-15, month 5-8, day 0-4
  uint16_t time = 0;  // hours in bits 11-15, minutes 5-10, seconds / 2
};

uint16_t pack_date(int year, int month, int day);
uint16_t pack_time(int hour, int minute, int second);
// "MM-DD-YY" and "HH:MM" of packed words.
std::string packed_date_text(uint16_t date);
std::string packed_time_text(uint16_t time);

class ReturnDirectory {
 public:
  ReturnDirectory(Dos& dos, Messages& messages, const Options& options, ReturnState& ret)
      : dos_(dos), messages_(messages), options_(options), ret_(ret) {}

  // Number of entries; shows its messages. Uses the list in memory
  // when it is still good for the same directory and extension.
  int read(const std::string& directory, const std::string& extension);

  // The description stored in entry i's file (25 characters, blanks when it
  // has none).
  std::string description(int i);

  int count() const { return static_cast<int>(entries_.size()); }
  const DirEntry& entry(int i) const { return entries_[static_cast<size_t>(i)]; }
  const std::string& directory() const { return directory_; }
  const std::string& extension() const { return extension_; }
  // The DOS path of entry i with the given extension.
  std::string path(int i, const std::string& extension) const;

 private:
  void sort(char order);

  Dos& dos_;
  Messages& messages_;
  const Options& options_;
  ReturnState& ret_;
  std::vector<DirEntry> entries_;
  std::string directory_;
  std::string extension_;
};

}  // namespace orvika
