/*
 * Keeps each drive as a tree of named nodes below a root directory, where a file is shared by its
 * directory entry and the handles open on it. Path calls parse the text into a drive letter and
 * upper-case parts, check everything, and only then edit the tree; handle calls reach the file
 * through a slot table, so they still work once its name is gone. The drive's held total moves
 * with every change of a file's size, and deleting, replacing or closing first updates linked or
 * opens and then lets release_if_gone() settle it. A missing or write-protected drive leaves a
 * code in critical_error_, which nothing here clears; open() records its own result in open_error_
 * as well.
 */
#include "platform/memory_dos.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <limits>
#include <utility>

#include "platform/ascii.h"

namespace orvika {
namespace {

bool is_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// What a host file system takes as one name; a longer one cannot be made.
constexpr size_t kMaxNameBytes = 255;

// DOS dates run from 1980 to 2107; earlier ones show as the DOS epoch.
void set_entry_time(const DateTime& t, DosDirEntry& e) {
  // Returning early leaves the entry's default date and time in place.
  if (t.year < 1980) return;
  if (t.year > 2107) {
    // The last moment a DOS stamp can hold: its seconds count in steps of two, so 58 and not 59.
    e.year = 2107, e.month = 12, e.day = 31, e.hour = 23, e.minute = 59, e.second = 58;
    return;
  }
  e.year = t.year, e.month = t.month, e.day = t.day;
  e.hour = t.hour, e.minute = t.minute, e.second = t.second;
}

}  // namespace

MemoryDos::MemoryDos(int64_t c_capacity) { add_drive('C', c_capacity); }

MemoryDos::~MemoryDos() = default;

// The map key is the upper-case letter, which parse() and ready_drive() rely on for their lookups.
// A negative capacity counts as 0, and emplace() leaves a drive that already exists untouched,
// with its files. Drives are never taken out again, so current_ keeps naming a real one.
bool MemoryDos::add_drive(char letter, int64_t capacity) {
  if (!is_letter(letter)) return false;
  Drive d;
  d.capacity = std::max<int64_t>(capacity, 0);
  return drives_.emplace(ascii_upper(letter), std::move(d)).second;
}

void MemoryDos::set_read_only(char letter, bool on) {
  auto it = drives_.find(ascii_upper(letter));
  if (it != drives_.end()) it->second.read_only = on;
}

// The flag sits on the shared file, not on its name, so it follows the file through a rename. Only
// open() looks at it, which is why a handle opened for writing earlier is unaffected.
bool MemoryDos::set_file_read_only(const std::string& path, bool on) {
  Path p;
  if (parse(path, p) != Parse::kOk) return false;
  Node* node = entry_at(drives_.at(p.letter), p.parts);
  if (node == nullptr || !node->file) return false;
  node->file->read_only = on;
  return true;
}

void MemoryDos::set_time(const DateTime& now) { now_ = now; }

void MemoryDos::set_largest_free_paragraphs(uint32_t paragraphs) { largest_free_ = paragraphs; }

// Works on the text alone apart from the drive: no part is checked for existence, so "NOSUCH\..\A"
// gives {"A"}. With {"GAMES"} as current directory, "..\saves/x.dat" starts from that, drops it,
// and gives {"SAVES", "X.DAT"}. On kOk the drive is known to exist, so callers may use
// drives_.at(); on any other result `out` is left as it was.
MemoryDos::Parse MemoryDos::parse(const std::string& dos_path, Path& out) const {
  if (dos_path.empty() || dos_path.find('\0') != std::string::npos) return Parse::kMalformed;
  std::string_view s = dos_path;
  char letter = current_;
  if (s.size() >= 2 && s[1] == ':') {
    if (!is_letter(s[0])) return Parse::kMalformed;
    letter = ascii_upper(s[0]);
    s.remove_prefix(2);
  }
  // Looked up before the rest is examined, so a doubled separator on a missing drive still reports
  // not ready, not malformed.
  auto drive = drives_.find(letter);
  if (drive == drives_.end()) return Parse::kNotReady;

  std::vector<std::string> parts;
  if (!s.empty() && (s[0] == '\\' || s[0] == '/')) {
    s.remove_prefix(1);
  } else {
    // "C:NAME" and "NAME" continue from the drive's own current directory, and a bare "C:" names
    // that directory itself.
    parts = drive->second.cwd;
  }
  while (!s.empty()) {
    size_t end = s.find_first_of("\\/");
    std::string_view part = s.substr(0, end);
    // Catches a doubled separator, as in "A\\B". A lone "\" never gets here, because its only
    // character was removed above, and it yields the root with no parts.
    if (part.empty()) return Parse::kMalformed;
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (part != ".") {
      parts.push_back(ascii_upper(part));
    }
    if (end == std::string_view::npos) break;
    s.remove_prefix(end + 1);
    // A separator at the very end leaves an empty last part.
    if (s.empty()) return Parse::kMalformed;
  }
  out.letter = letter;
  out.parts = std::move(parts);
  return Parse::kOk;
}

// For calls that need only success or failure. open() calls parse() directly because it reports
// malformed paths and missing drives with different errors.
bool MemoryDos::resolve(const std::string& dos_path, Path& out) {
  Parse r = parse(dos_path, out);
  if (r == Parse::kNotReady) critical_error_ = kCritNotReady;
  return r == Parse::kOk;
}

MemoryDos::Drive* MemoryDos::ready_drive(char letter) {
  auto it = drives_.find(ascii_upper(letter));
  if (it == drives_.end()) {
    critical_error_ = kCritNotReady;
    return nullptr;
  }
  return &it->second;
}

// Reports as well as tests, so call it only when the disk is really about to change; an earlier
// call would leave a critical-error code for a request that fails for another reason.
bool MemoryDos::write_protected(const Drive& d) {
  if (d.read_only) critical_error_ = kCritWriteProtect;
  return d.read_only;
}

// `count` may not exceed parts.size(); 0 gives the root. Names are compared exactly, so the parts
// must already be upper case, as parse() makes them. The Dir found lives in its own allocation and
// stays put when entries around it are added or erased.
MemoryDos::Dir* MemoryDos::dir_at(const Drive& d, const std::vector<std::string>& parts,
                                  size_t count) {
  Dir* dir = d.root.get();
  for (size_t i = 0; i < count; ++i) {
    auto it = std::find_if(dir->entries.begin(), dir->entries.end(),
                           [&](const Node& n) { return n.name == parts[i]; });
    // A file in the middle of a path ends the walk just as a missing name does.
    if (it == dir->entries.end() || !it->dir) return nullptr;
    dir = it->dir.get();
  }
  return dir;
}

// The pointer goes into the directory's vector, so adding or erasing an entry there makes it
// stale; look the entry up again after such a change.
MemoryDos::Node* MemoryDos::entry_at(const Drive& d, const std::vector<std::string>& parts) {
  if (parts.empty()) return nullptr;
  Dir* dir = dir_at(d, parts, parts.size() - 1);
  if (dir == nullptr) return nullptr;
  auto it = std::find_if(dir->entries.begin(), dir->entries.end(),
                         [&](const Node& n) { return n.name == parts.back(); });
  return it == dir->entries.end() ? nullptr : &*it;
}

bool MemoryDos::is_directory(const Drive& d, const std::vector<std::string>& parts) {
  return dir_at(d, parts, parts.size()) != nullptr;
}

// The entry must exist and the parts must not be empty, since nothing is checked here. Erasing
// shifts the later entries down, so Node pointers into this directory are no good afterwards.
MemoryDos::Node MemoryDos::detach(const Drive& d, const std::vector<std::string>& parts) {
  Dir* dir = dir_at(d, parts, parts.size() - 1);
  auto it = std::find_if(dir->entries.begin(), dir->entries.end(),
                         [&](const Node& n) { return n.name == parts.back(); });
  Node out = std::move(*it);
  dir->entries.erase(it);
  return out;
}

// Call it once after each change to linked or opens that might be the last. A 100-byte file open
// twice and then deleted keeps its bytes held: the delete leaves opens at 2, the first close
// leaves 1, and the second reaches 0 and gives back 100.
void MemoryDos::release_if_gone(Drive& d, const File& f) {
  if (!f.linked && f.opens == 0) d.held -= static_cast<int64_t>(f.bytes.size());
}

// Slot 0 is handle kFirstHandle. A slot with no file is free, so a closed handle number is refused
// until open() hands it out again.
MemoryDos::Handle* MemoryDos::handle_of(int handle) {
  int i = handle - kFirstHandle;
  if (i < 0 || i >= kMaxHandles || handles_[i].file == nullptr) return nullptr;
  return &handles_[i];
}

bool MemoryDos::make_directory(const std::string& path) {
  Path p;
  // The root has no parts, so refusing it here also keeps parts.size() - 1 below from wrapping
  // round.
  if (!resolve(path, p) || p.parts.empty()) return false;
  Drive& d = drives_.at(p.letter);
  Dir* parent = dir_at(d, p.parts, p.parts.size() - 1);
  if (parent == nullptr || entry_at(d, p.parts) != nullptr || p.parts.back().size() > kMaxNameBytes)
    return false;
  if (write_protected(d)) return false;
  parent->entries.push_back(Node{p.parts.back(), nullptr, std::make_unique<Dir>()});
  return true;
}

bool MemoryDos::remove_directory(const std::string& path) {
  Path p;
  if (!resolve(path, p) || p.parts.empty()) return false;
  Drive& d = drives_.at(p.letter);
  Node* node = entry_at(d, p.parts);
  if (node == nullptr || !node->dir) return false;
  if (write_protected(d)) return false;
  // Comparing with the current directory itself is enough, because a directory that contains it is
  // not empty.
  if (!node->dir->entries.empty() || p.parts == d.cwd) return false;
  detach(d, p.parts);
  return true;
}

std::optional<std::string> MemoryDos::file_bytes(const std::string& path) const {
  Path p;
  if (parse(path, p) != Parse::kOk) return std::nullopt;
  const Node* node = entry_at(drives_.at(p.letter), p.parts);
  if (node == nullptr || !node->file) return std::nullopt;
  return node->file->bytes;
}

// Directories made on the way are not left behind by a failure: names are measured first, and once
// one directory is new, everything below it is new too, so nothing can be in the way.
bool MemoryDos::put_file(const std::string& path, std::string_view bytes) {
  Path p;
  if (parse(path, p) != Parse::kOk || p.parts.empty()) return false;
  for (const std::string& name : p.parts)
    if (name.size() > kMaxNameBytes) return false;
  Drive& d = drives_.at(p.letter);
  Dir* dir = d.root.get();
  for (size_t i = 0; i < p.parts.size(); ++i) {
    const std::string& name = p.parts[i];
    auto it = std::find_if(dir->entries.begin(), dir->entries.end(),
                           [&](const Node& n) { return n.name == name; });
    const bool last = i + 1 == p.parts.size();
    if (it == dir->entries.end()) {
      dir->entries.push_back(last ? Node{name, std::make_shared<File>(), nullptr}
                                  : Node{name, nullptr, std::make_unique<Dir>()});
      // push_back() may have moved the whole vector, so the iterator is taken afresh.
      it = std::prev(dir->entries.end());
    }
    if (last != (it->file != nullptr)) return false;  // a directory or a file in the way
    if (!last) dir = it->dir.get();
  }
  File& f = *entry_at(d, p.parts)->file;
  // Only the difference counts: replacing 300 bytes with 100 lowers the total by 200. An existing
  // file keeps its File object, so handles open on it see the new bytes.
  d.held += static_cast<int64_t>(bytes.size()) - static_cast<int64_t>(f.bytes.size());
  f.bytes.assign(bytes);
  f.stamp = now_;
  return true;
}

std::vector<std::string> MemoryDos::directory_names(const std::string& path) const {
  std::vector<std::string> out;
  Path p;
  if (parse(path, p) != Parse::kOk) return out;
  const Dir* dir = dir_at(drives_.at(p.letter), p.parts, p.parts.size());
  if (dir == nullptr) return out;
  for (const Node& n : dir->entries) out.push_back(n.name);
  return out;
}

int MemoryDos::open_handles() const {
  return static_cast<int>(std::count_if(handles_.begin(), handles_.end(),
                                        [](const Handle& h) { return h.file != nullptr; }));
}

// Counts from 1, so C: is 3, while select_drive() counts from 0 and takes 2 for the same drive.
int MemoryDos::current_drive() { return current_ - 'A' + 1; }

std::string MemoryDos::current_directory(int drive) {
  if (drive < 0 || drive > 26) return "";
  char letter = drive == 0 ? current_ : static_cast<char>('A' + drive - 1);
  Drive* d = ready_drive(letter);
  if (d == nullptr) return "";
  std::string out = std::string(1, letter) + ":\\";
  for (size_t i = 0; i < d->cwd.size(); ++i) {
    if (i > 0) out += '\\';
    out += d->cwd[i];
  }
  return out;
}

bool MemoryDos::select_drive(int drive0) {
  if (drive0 < 0 || drive0 >= 26) return false;
  char letter = static_cast<char>('A' + drive0);
  if (ready_drive(letter) == nullptr) return false;
  current_ = letter;
  return true;
}

// Changes the directory of the drive named in the path, not the current drive: "A:\X" leaves C:
// selected.
bool MemoryDos::change_directory(const std::string& path) {
  Path p;
  if (!resolve(path, p)) return false;
  Drive& d = drives_.at(p.letter);
  if (!is_directory(d, p.parts)) return false;
  d.cwd = std::move(p.parts);
  return true;
}

int64_t MemoryDos::drive_capacity(char letter) {
  Drive* d = ready_drive(letter);
  return d == nullptr ? -1 : d->capacity;
}

int64_t MemoryDos::drive_free_space(char letter) {
  Drive* d = ready_drive(letter);
  // put_file() ignores the free space and can push held above the capacity, hence the floor of 0.
  return d == nullptr ? -1 : std::max<int64_t>(d->capacity - d->held, 0);
}

bool MemoryDos::path_exists(const std::string& path) {
  Path p;
  if (!resolve(path, p)) return false;
  const Drive& d = drives_.at(p.letter);
  // entry_at() has no entry for the root, so the root is answered separately.
  return p.parts.empty() || entry_at(d, p.parts) != nullptr;
}

bool MemoryDos::is_directory(const std::string& path) {
  Path p;
  if (!resolve(path, p)) return false;
  return is_directory(drives_.at(p.letter), p.parts);
}

// Only a path: the constructor puts no such file on the drive.
std::string MemoryDos::program_path() { return "C:\\ORVIKA.EXE"; }

int MemoryDos::open(const std::string& path, DosOpen mode) {
  auto failed = [this](int error) {
    open_error_ = error;
    return -1;
  };
  Path p;
  switch (parse(path, p)) {
    case Parse::kOk:
      break;
    case Parse::kMalformed:
      return failed(kErrPathNotFound);
    case Parse::kNotReady:
      critical_error_ = kCritNotReady;
      return failed(kErrCriticalFail);
  }
  int slot = 0;
  while (slot < kMaxHandles && handles_[slot].file != nullptr) ++slot;
  // Checked before the path is looked up, so a full table neither creates nor truncates a file.
  if (slot == kMaxHandles) return failed(kErrTooManyOpen);
  if (p.parts.empty()) return failed(kErrAccessDenied);  // the root is no file

  Drive& d = drives_.at(p.letter);
  Node* node = entry_at(d, p.parts);
  if (node != nullptr && node->dir) return failed(kErrAccessDenied);
  if (node == nullptr) {
    Dir* parent = dir_at(d, p.parts, p.parts.size() - 1);
    const bool creates = mode == DosOpen::kCreate || mode == DosOpen::kReadWriteCreate;
    // A missing parent is reported as path not found before the mode matters; file not found means
    // that the directory exists and only the last name is missing.
    if (parent == nullptr || p.parts.back().size() > kMaxNameBytes) return failed(kErrPathNotFound);
    if (!creates) return failed(kErrFileNotFound);
    if (write_protected(d)) return failed(kErrCriticalFail);
    auto file = std::make_shared<File>();
    file->stamp = now_;
    parent->entries.push_back(Node{p.parts.back(), std::move(file), nullptr});
    node = &parent->entries.back();
  } else {
    // Opening an existing file changes nothing on the disk; truncating does.
    if (mode == DosOpen::kCreate && write_protected(d)) return failed(kErrCriticalFail);
    // Comes after the write-protect test, so truncating a read-only file on a protected drive
    // reports the critical error.
    if (mode != DosOpen::kRead && node->file->read_only) return failed(kErrAccessDenied);
    if (mode == DosOpen::kCreate) {
      // The bytes are given back before clear() loses their count. Other handles on the file see
      // it empty and keep their positions, which may now lie past its end.
      d.held -= static_cast<int64_t>(node->file->bytes.size());
      node->file->bytes.clear();
      node->file->stamp = now_;
    }
  }
  Handle& h = handles_[slot];
  h.file = node->file;
  h.letter = p.letter;
  h.pos = 0;
  h.writable = mode != DosOpen::kRead;
  ++h.file->opens;
  open_error_ = kErrNone;
  return kFirstHandle + slot;
}

int32_t MemoryDos::read(int handle, void* buf, int32_t n) {
  Handle* h = handle_of(handle);
  if (h == nullptr || n < 0 || (buf == nullptr && n > 0)) return -1;
  const std::string& bytes = h->file->bytes;
  const auto size = static_cast<int64_t>(bytes.size());
  // A position at or past the end, reached by seek() or left by a truncation, reads as end of
  // file.
  if (h->pos >= size) return 0;
  const auto got = static_cast<int32_t>(std::min<int64_t>(n, size - h->pos));
  if (got > 0) std::memcpy(buf, bytes.data() + h->pos, static_cast<size_t>(got));
  h->pos += got;
  return got;
}

int32_t MemoryDos::write(int handle, const void* buf, int32_t n) {
  Handle* h = handle_of(handle);
  if (h == nullptr || n < 0 || (buf == nullptr && n > 0)) return -1;
  if (n == 0) return 0;
  if (!h->writable) return -1;
  Drive& d = drives_.at(h->letter);
  if (write_protected(d)) return -1;
  File& f = *h->file;
  const auto size = static_cast<int64_t>(f.bytes.size());
  // The file can grow by the free space; what lies beyond it is not written.
  const int64_t room = std::max<int64_t>(d.capacity - d.held, 0);
  const int64_t limit = room > std::numeric_limits<int64_t>::max() - size
                            ? std::numeric_limits<int64_t>::max()
                            : size + room;
  // With 100 bytes in the file and 100 free, the limit is 200: writing 100 bytes at position 150
  // puts 50. On a full disk the limit is the present size, so overwriting existing bytes still
  // works.
  const int64_t put = h->pos >= limit ? 0 : std::min<int64_t>(n, limit - h->pos);
  if (put == 0) return 0;
  const int64_t end = h->pos + put;
  if (end > size) {
    // Zeros fill any gap between the old end and the position. In the example above the file grows
    // from 100 to 200, so held rises by 100 although 50 bytes were written.
    f.bytes.resize(static_cast<size_t>(end), '\0');
    d.held += end - size;
  }
  std::memcpy(f.bytes.data() + h->pos, buf, static_cast<size_t>(put));
  h->pos = end;
  f.stamp = now_;
  return static_cast<int32_t>(put);
}

// The position may go beyond the end of the file; nothing is allocated until a write. A refused
// seek leaves the position unchanged.
int64_t MemoryDos::seek(int handle, int64_t offset, DosSeek whence) {
  Handle* h = handle_of(handle);
  if (h == nullptr) return -1;
  const int64_t base = whence == DosSeek::kSet   ? 0
                       : whence == DosSeek::kCur ? h->pos
                                                 : static_cast<int64_t>(h->file->bytes.size());
  // base is never negative, so only a positive offset can overflow.
  if (offset > 0 && base > std::numeric_limits<int64_t>::max() - offset) return -1;
  if (base + offset < 0) return -1;
  h->pos = base + offset;
  return h->pos;
}

// Writes go straight into the file's bytes, so there is nothing to flush and only the handle is
// checked.
bool MemoryDos::flush(int handle) { return handle_of(handle) != nullptr; }

bool MemoryDos::close(int handle) {
  Handle* h = handle_of(handle);
  if (h == nullptr) return false;
  File& f = *h->file;
  if (f.locked_by == handle) f.locked_by = -1;
  --f.opens;
  // Must come before the slot is cleared: for a deleted file this handle may be the last owner,
  // and f would then refer to a destroyed object.
  release_if_gone(drives_.at(h->letter), f);
  *h = Handle{};
  return true;
}

bool MemoryDos::rename(const std::string& from, const std::string& to) {
  Path a, b;
  if (!resolve(from, a) || !resolve(to, b)) return false;
  if (a.letter != b.letter) return false;  // DOS renames within one drive only
  Drive& d = drives_.at(a.letter);
  // The root always exists, so it is never a new name.
  if ((!a.parts.empty() && entry_at(d, a.parts) == nullptr) || b.parts.empty() ||
      entry_at(d, b.parts) != nullptr)
    return false;
  Dir* to_dir = dir_at(d, b.parts, b.parts.size() - 1);
  if (to_dir == nullptr || b.parts.back().size() > kMaxNameBytes) return false;
  if (write_protected(d)) return false;
  // Neither the root nor a directory can move into itself.
  if (a.parts.empty() || (b.parts.size() > a.parts.size() &&
                          std::equal(a.parts.begin(), a.parts.end(), b.parts.begin())))
    return false;

  // Past the checks above, `from` is not the root, so size() - 1 is in range. Renaming in place
  // avoids the detach and append below, which would move the entry to the end of the listing.
  if (dir_at(d, a.parts, a.parts.size() - 1) == to_dir) {
    entry_at(d, a.parts)->name = b.parts.back();  // keeps its place
    return true;
  }
  // to_dir stays valid although detach() shifts entries, because a directory's Dir does not move
  // with its node. The check against moving into itself matters here: otherwise to_dir would lie
  // inside the node being taken out.
  Node moved = detach(d, a.parts);
  moved.name = b.parts.back();
  to_dir->entries.push_back(std::move(moved));
  return true;
}

bool MemoryDos::replace(const std::string& from, const std::string& to) {
  Path a, b;
  if (!resolve(from, a) || !resolve(to, b)) return false;
  if (a.letter != b.letter) return false;
  Drive& d = drives_.at(a.letter);
  Node* source = entry_at(d, a.parts);
  if (source == nullptr || !source->file || b.parts.empty()) return false;
  Dir* to_dir = dir_at(d, b.parts, b.parts.size() - 1);
  if (to_dir == nullptr || b.parts.back().size() > kMaxNameBytes) return false;
  if (write_protected(d)) return false;
  Node* target = entry_at(d, b.parts);
  // Replacing a file by itself succeeds without a change; going on would detach the very entry
  // that is to receive the file.
  if (target == source) return true;
  if (target != nullptr && target->dir) return false;

  if (target != nullptr) {
    // The file takes the place of the one it replaces.
    std::shared_ptr<File> moved = detach(d, a.parts).file;
    // The target is looked up again because detaching the source may have shifted it: with SRC and
    // DST side by side, DST moves from index 1 to 0. Only the file is exchanged, so the entry
    // keeps the target's name.
    std::shared_ptr<File> old = std::exchange(entry_at(d, b.parts)->file, std::move(moved));
    old->linked = false;
    release_if_gone(d, *old);
  } else if (dir_at(d, a.parts, a.parts.size() - 1) == to_dir) {
    source->name = b.parts.back();
  } else {
    Node moved = detach(d, a.parts);
    moved.name = b.parts.back();
    to_dir->entries.push_back(std::move(moved));
  }
  return true;
}

// Locking again through the same handle succeeds. The owner is recorded in the shared file, so a
// second handle on that file is refused until close() on the first frees the lock.
bool MemoryDos::lock(int handle) {
  Handle* h = handle_of(handle);
  if (h == nullptr) return false;
  File& f = *h->file;
  if (f.locked_by >= 0 && f.locked_by != handle) return false;
  f.locked_by = handle;
  return true;
}

bool MemoryDos::remove(const std::string& path) {
  Path p;
  if (!resolve(path, p)) return false;
  Drive& d = drives_.at(p.letter);
  Node* node = entry_at(d, p.parts);
  if (node == nullptr || !node->file) return false;
  if (write_protected(d)) return false;
  // This reference keeps the file alive after its entry is gone, so that its size can still be
  // given back.
  std::shared_ptr<File> file = detach(d, p.parts).file;
  file->linked = false;
  release_if_gone(d, *file);
  return true;
}

uint32_t MemoryDos::largest_free_paragraphs() { return largest_free_; }

std::vector<DosDirEntry> MemoryDos::find(const std::string& pattern) {
  std::vector<DosDirEntry> out;
  // Tested on the whole pattern because resolve() sees only the directory part.
  if (pattern.find('\0') != std::string::npos) return out;
  std::string s = pattern;
  std::replace(s.begin(), s.end(), '/', '\\');
  const bool has_drive = s.size() >= 2 && s[1] == ':';
  std::string dir, last;
  size_t slash = s.rfind('\\');
  if (slash != std::string::npos) {
    // "\*.R90" and "C:\*.R90" search the root, so keep its backslash.
    const bool root = slash == 0 || (slash == 2 && has_drive);
    // Elsewhere the backslash is dropped, since parse() refuses a trailing one: "SUB\*.*" searches
    // "SUB". In "AB\*.*" the backslash is also at index 2, but without a drive it does not mean
    // the root.
    dir = s.substr(0, root ? slash + 1 : slash);
    last = s.substr(slash + 1);
  } else {
    // "C:*.R90" becomes "C:" and "*.R90", which searches the current directory of C:.
    dir = has_drive ? s.substr(0, 2) : ".";
    last = s.substr(has_drive ? 2 : 0);
  }
  Path p;
  if (last.empty() || !resolve(dir, p)) return out;
  const Dir* d = dir_at(drives_.at(p.letter), p.parts, p.parts.size());
  if (d == nullptr) return out;
  for (const Node& n : d->entries) {
    if (!n.file || !is_dos_name(n.name) || !dos_wildcard_match(last, n.name)) continue;
    DosDirEntry entry;
    entry.name = n.name;
    // The entry's size has 32 bits, so a larger file shows the maximum instead of wrapping round
    // to a small number.
    entry.size = static_cast<uint32_t>(
        std::min<size_t>(n.file->bytes.size(), std::numeric_limits<uint32_t>::max()));
    set_entry_time(n.file->stamp, entry);
    out.push_back(std::move(entry));
  }
  return out;
}

}  // namespace orvika
