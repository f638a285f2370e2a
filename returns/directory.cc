/*
 * Lists the files of one extension in a directory, packs their dates and times into 16-bit words
 * and sorts the list. read either rebuilds the list or keeps the one in memory; path and
 * description then take an index into it, which holds good only until the next rebuild. The
 * critical error is reset before the disk is touched, so that a failing disk can be told from a
 * missing file.
 */
#include "returns/directory.h"

#include <cstdio>
#include <cstring>
#include <utility>

#include "base/messages.h"
#include "forms/forms.h"

namespace orvika {

namespace {

int clamp(int v, int lo, int hi) { return v < lo ? lo : v > hi ? hi : v; }

}  // namespace

// Parts out of range are clamped so that they cannot spill into their neighbours' bits. 15 June
// 2001 gives 21 << 9 | 6 << 5 | 15 = 10959.
uint16_t pack_date(int year, int month, int day) {
  return static_cast<uint16_t>((clamp(year - 1980, 0, 127) << 9) | (clamp(month, 0, 15) << 5) |
                               clamp(day, 0, 31));
}

uint16_t pack_time(int hour, int minute, int second) {
  return static_cast<uint16_t>((clamp(hour, 0, 31) << 11) | (clamp(minute, 0, 63) << 5) |
                               clamp(second / 2, 0, 31));
}

std::string packed_date_text(uint16_t date) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d-%02d-%02d", (date >> 5) & 0x0f, date & 0x1f,
                (1980 + (date >> 9)) % 100);
  return buf;
}

std::string packed_time_text(uint16_t time) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d:%02d", time >> 11, (time >> 5) & 0x3f);
  return buf;
}

std::string ReturnDirectory::path(int i, const std::string& extension) const {
  return build_path(directory_, entry(i).name, extension);
}

int ReturnDirectory::read(const std::string& directory, const std::string& extension) {
  // The first entry's file stands for the whole list: a change to another file goes unnoticed
  // unless the stale flag is set.
  if (!ret_.directory_stale && count() > 0 && directory == directory_ && extension == extension_) {
    dos_.set_critical_error(kNoCriticalError);
    if (dos_.path_exists(path(0, extension))) return count();
  }
  directory_ = directory;
  extension_ = extension;
  messages_.show(msg::kReading);
  dos_.set_critical_error(kNoCriticalError);
  const std::vector<DosDirEntry> found = dos_.find(build_path(directory, "*", extension));
  const bool disk_error = dos_.critical_error() != kNoCriticalError;
  entries_.clear();
  for (const DosDirEntry& e : found) {
    if (e.directory) continue;
    DirEntry& d = entries_.emplace_back();
    const size_t dot = e.name.find('.');
    // At most 8 characters are kept, so the ninth byte of name stays zero.
    const std::string base = e.name.substr(0, dot == std::string::npos ? 8 : dot).substr(0, 8);
    std::memset(d.name, 0, sizeof d.name);
    std::memcpy(d.name, base.data(), base.size());
    d.date = pack_date(e.year, e.month, e.day);
    d.time = pack_time(e.hour, e.minute, e.second);
  }
  const char order = options_.dir_order();
  // Order 1 keeps the files as find returned them and leaves a set stale flag set, so the next
  // call reads again.
  if (order != '1') {
    messages_.show(msg::kSorting);
    ret_.directory_stale = false;
    sort(order);
  }
  if (disk_error) {
    messages_.show(msg::kDiskError);
  } else if (entries_.empty()) {
    messages_.show(msg::kNoReturns);
  }
  return count();
}

void ReturnDirectory::sort(char order) {
  // True when a belongs behind b: 2 sorts by name, 3 puts the newest first, 4 the oldest. The year
  // has the highest bits, so packed dates compare as plain numbers.
  auto after = [order](const DirEntry& a, const DirEntry& b) {
    switch (order) {
      case '2':
        return std::strcmp(a.name, b.name) > 0;
      case '3':
        return a.date < b.date || (a.date == b.date && a.time < b.time);
      case '4':
        return a.date > b.date || (a.date == b.date && a.time > b.time);
      default:
        return false;
    }
  };
  for (size_t i = 0; i < entries_.size(); ++i)
    for (size_t j = i + 1; j < entries_.size(); ++j)
      if (after(entries_[i], entries_[j])) std::swap(entries_[i], entries_[j]);
}

std::string ReturnDirectory::description(int i) {
  std::string text(25, ' ');
  dos_.set_critical_error(kNoCriticalError);
  const int h = dos_.open(path(i, extension_), DosOpen::kRead);
  if (h < 0) {
    if (dos_.critical_error() != kNoCriticalError) messages_.show(msg::kDiskError);
    return text;
  }
  uint8_t head[41];
  const int32_t got = dos_.read(h, head, sizeof head);
  dos_.close(h);
  if (got < 0 && dos_.critical_error() != kNoCriticalError) messages_.show(msg::kDiskError);
  // A short header or another record type counts as no description. The type letter follows the
  // two length bytes; the text fills bytes 16 to 40.
  if (got != static_cast<int32_t>(sizeof head) || head[2] != 'H') return text;
  for (int k = 0; k < 25 && head[16 + k] != 0; ++k) text[k] = static_cast<char>(head[16 + k]);
  return text;
}

}  // namespace orvika
