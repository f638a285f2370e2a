// Reads arbitrary bytes as a saved return over two small bound forms and
// checks that whatever was accepted is a return the rest of the program can
// walk: the main form first, every link and copy number inside the table.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

#include "platform/fake_terminal.h"
#include "returns/return_file.h"

namespace {

using namespace orvika;

// Files in memory, any number open at once.
class MemDos : public Dos {
 public:
  // Keyed by the path exactly as given, with no folding of case or directories.
  std::map<std::string, std::string> files;

  int current_drive() override { return 3; }
  std::string current_directory(int) override { return "C:\\"; }
  bool select_drive(int) override { return true; }
  bool change_directory(const std::string&) override { return true; }
  int64_t drive_capacity(char) override { return 1 << 30; }
  int64_t drive_free_space(char) override { return 1 << 30; }
  bool path_exists(const std::string& p) override { return files.count(p) != 0; }
  std::string program_path() override { return "C:\\ORVIKA.EXE"; }
  // A missing file gives -1 only in the two modes that need one; kReadWriteCreate makes it but
  // keeps old contents, and kCreate empties it. Handles to the same path share its contents, but
  // each has its own position.
  int open(const std::string& path, DosOpen mode) override {
    if (files.count(path) == 0) {
      if (mode == DosOpen::kRead || mode == DosOpen::kReadWrite) return -1;
      files[path];
    }
    if (mode == DosOpen::kCreate) files[path].clear();
    const int h = next_++;
    open_[h] = {path, 0};
    return h;
  }
  int32_t read(int h, void* buf, int32_t n) override {
    auto it = open_.find(h);
    if (it == open_.end()) return -1;
    const std::string& data = files[it->second.name];
    // A position past the end leaves nothing to read, not a negative count.
    int64_t avail = std::max<int64_t>(0, static_cast<int64_t>(data.size()) - it->second.pos);
    int32_t got = static_cast<int32_t>(std::min<int64_t>(n, avail));
    if (got > 0) std::memcpy(buf, data.data() + it->second.pos, static_cast<size_t>(got));
    it->second.pos += got;
    return got;
  }
  int32_t write(int h, const void* buf, int32_t n) override {
    auto it = open_.find(h);
    if (it == open_.end()) return -1;
    std::string& data = files[it->second.name];
    const auto pos = static_cast<size_t>(it->second.pos);
    // The file grows to fit, and a gap left by a seek fills with zeros: 10 bytes, a position of 12
    // and a write of 4 give 16 bytes.
    if (data.size() < pos + static_cast<size_t>(n)) data.resize(pos + static_cast<size_t>(n));
    std::memcpy(&data[pos], buf, static_cast<size_t>(n));
    it->second.pos += n;
    return n;
  }
  int64_t seek(int h, int64_t offset, DosSeek whence) override {
    auto it = open_.find(h);
    if (it == open_.end()) return -1;
    int64_t base = whence == DosSeek::kSet   ? 0
                   : whence == DosSeek::kCur ? it->second.pos
                                             : static_cast<int64_t>(files[it->second.name].size());
    if (base + offset < 0) return -1;
    return it->second.pos = base + offset;
  }
  bool flush(int) override { return true; }
  bool close(int h) override { return open_.erase(h) != 0; }
  bool rename(const std::string&, const std::string&) override { return false; }
  bool remove(const std::string& p) override { return files.erase(p) != 0; }
  std::vector<DosDirEntry> find(const std::string&) override { return {}; }

 private:
  struct Open {
    std::string name;
    int64_t pos;
  };
  std::map<int, Open> open_;
  int next_ = 5;
};

// A screen of one field of every kind on page 1.
std::string screen() {
  // Each field adds seven bytes: its row from 3 to 12, a 2, '0', the kind letter, 'N', the width
  // and 0xff. With two bytes in front and the closing '~' that makes 73. Order and widths match
  // those in layout().
  std::string s = "-\x01";
  const char kinds[] = {'A', 'B', 'Y', 'I', 'N', '$', '%', 'Z', '@', 'X'};
  int row = 3;
  for (char k : kinds) {
    s += static_cast<char>(row++);
    s += '\x02';
    s += '0';
    s += k;
    s += 'N';
    s += static_cast<char>(k == 'A' ? 10 : k == 'B' || k == 'Y' ? 1 : 8);
    s += '\xff';
  }
  return s + "~";
}

// The layout of screen(): A 11 bytes, B 1, Y 1, I 2, then six 4-byte values.
FormLayout layout(int data_size) {
  FormLayout l;
  l.data_size = static_cast<uint16_t>(data_size);
  l.keeps_flags = true;
  auto add = [&l](uint8_t kind, uint8_t width, uint16_t offset) {
    l.fields.push_back(FieldLayout{kind, width, Area::kOwn, offset, kind});
  };
  add(kKindA, 10, 0);
  add(kKindB, 1, 11);
  add(kKindY, 1, 12);
  add(kKindI, 8, 13);
  const uint8_t longs[] = {kKindN, kKindDollar, kKindPercent, kKindZ, kKindRate, kKindX};
  // Offsets run from 15 to 35 in steps of 4, so the last value ends at 39, inside either data size
  // passed below.
  for (uint16_t i = 0; i < 6; ++i) add(longs[i], 8, static_cast<uint16_t>(15 + 4 * i));
  return l;
}

}  // namespace

// Everything is built anew for each input, so nothing carries over from one to the next; an abort
// marks the input as a failure.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  MemDos dos;
  std::string forms_file;
  for (int t = 0; t < 52; ++t) {
    // Type 43 may have 25 copies, so that copies outside the value store come into play; the other
    // types have one.
    const char* copies = t == 43 ? "25" : "1";
    forms_file += "F" + std::to_string(t) + ",Form," + "N," + copies + ",\r\n";
  }
  dos.files["FORMS.S90"] = forms_file;
  std::string zepta(52 * 4, '\0');
  const std::string def = screen();
  for (int t : {1, 43}) {
    // The offset is taken before the screen is appended. The table of 52 four-byte entries takes
    // 208 bytes, so type 1's screen starts at 208 and type 43's at 281; a type without a screen
    // keeps offset 0.
    const auto at = static_cast<uint32_t>(zepta.size());
    std::memcpy(&zepta[static_cast<size_t>(t - 1) * 4], &at, 4);
    zepta += def;
  }
  dos.files["ZEPTA.S90"] = zepta;
  dos.files["C:\\F.R90"] = std::string(reinterpret_cast<const char*>(data), size);

  FakeTerminal terminal;
  FakeClock clock;
  Options options;
  set_default_options(options, "C:\\");
  Forms forms(dos, [](int) {});
  if (forms.load_catalogue() != CatalogueStatus::kOk || !forms.reserve_far_memory()) std::abort();
  forms.values().install(1, layout(1284));
  forms.values().install(43, layout(314));
  Ui ui(terminal, clock, dos, options, forms);
  Dialog dialog(ui);
  ReturnState ret;
  WorkFile work{"C:\\TEMP!.S90", -1};
  // Opened before the read, because apply() appends to it the copies that are not held.
  work.handle = dos.open(work.path, DosOpen::kReadWriteCreate);
  InstanceStore store(forms, dos, options, ret, work, [](int) {});
  ReturnsContext context{ui, dialog, forms, options, store, ret};

  ReturnFile file(context);
  const int got = file.read("C:\\F.R90");
  const Instances& in = ret.instances;
  // Checked for refused input too, since a failed read must leave the table usable.
  if (in.highest < 0 || in.highest >= kMaxInstances) std::abort();
  if (got == 1) {
    if (!in.return_in_memory()) std::abort();
    for (int i = 0; i <= in.highest; ++i) {
      const InstanceRecord& r = in.table[i];
      if (r.form_type < 1 || r.form_type >= kFormTypes) std::abort();
      // A link is an index into the table or kNone; following one beyond highest would reach an
      // entry that is not part of the return.
      for (uint8_t link : {r.next_same, r.first_chained, r.prev_sibling, r.next_sibling})
        if (link != kNone && link > in.highest) std::abort();
      // Copies count from 1, and a type whose max_copies is 0 may still have copy 1.
      if (r.copy < 1 || r.copy > std::max<int>(forms.type(r.form_type).max_copies, 1)) std::abort();
    }
    // What was read writes back and reads again.
    if (file.write("C:\\G.R90") != 1) std::abort();
    // Fails if write() produces bytes that decode_return refuses, even though the return came from
    // an accepted file.
    if (file.read("C:\\G.R90") != 1) std::abort();
  }
  return 0;
}
