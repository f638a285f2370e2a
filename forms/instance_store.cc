#include "forms/instance_store.h"

#include <array>
#include <cstring>
#include <vector>

#include "base/messages.h"

namespace orvika {

namespace {

// Free space a transfer needs on the work drive when the file is opened for it.
constexpr int64_t kTransferSpace = 20000;
// Default parents nest only a few levels; a deeper chain is a bad table.
constexpr int kMaxAttachDepth = 10;

// The blank value of a field of the given kind byte and width.
void blank_value(uint8_t* v, uint8_t kind, uint8_t width) {
  switch (kind_of(kind)) {
    case kKindA:
      std::memset(v, ' ', width);
      v[width] = 0;
      break;
    case kKindB:
      v[0] = ' ';
      break;
    case kKindY:
      v[0] = '_';
      break;
    case kKindI:
      std::memset(v, 0, 2);
      break;
    default:
      std::memset(v, 0, 4);
      break;
  }
}

// Default parents: form type -> parent type, parent line, paired line.
constexpr std::array<Attachment, 52> kAttachments = [] {
  std::array<Attachment, 52> a{};
  auto set = [&a](int t, int p, int l, int b) {
    a[t] = Attachment{static_cast<uint8_t>(p), static_cast<uint8_t>(l), static_cast<uint8_t>(b)};
  };
  set(2, 1, 136, 136);
  set(3, 1, 83, 85);
  set(4, 1, 72, 72);
  set(5, 1, 88, 88);
  set(6, 1, 89, 89);
  set(7, 6, 147, 147);  // line 10b, the long-term counterpart of line 2b
  set(8, 6, 57, 57);
  set(9, 1, 97, 97);
  set(10, 1, 98, 98);
  set(11, 1, 100, 100);
  set(12, 26, 0, 0);
  set(13, 1, 158, 158);
  set(14, 1, 168, 168);
  set(15, 1, 67, 67);
  set(16, 1, 68, 68);
  set(17, 1, 197, 197);
  set(18, 1, 156, 156);
  set(19, 1, 160, 160);
  set(20, 2, 26, 26);
  set(21, 1, 190, 190);
  set(22, 1, 173, 173);
  set(23, 1, 170, 170);
  set(25, 1, 69, 69);
  set(26, 1, 70, 70);
  set(27, 10, 52, 52);
  set(28, 1, 174, 174);
  set(29, 1, 169, 169);
  set(30, 1, 71, 71);
  set(31, 2, 22, 22);
  set(32, 1, 73, 73);
  set(33, 47, 26, 26);
  set(34, 1, 144, 144);
  set(35, 1, 108, 108);
  set(36, 1, 74, 74);
  set(38, 37, 71, 73);
  set(39, 37, 105, 105);
  set(40, 37, 106, 106);
  set(42, 1, 61, 61);
  set(43, 1, 75, 76);
  set(44, 1, 94, 94);
  set(45, 1, 107, 107);
  set(46, 10, 0, 0);
  set(47, 24, 0, 0);
  set(48, 1, 114, 114);
  set(49, 32, 0, 0);
  set(50, 32, 1, 1);
  set(51, 32, 2, 2);
  return a;
}();

}  // namespace

Attachment default_attachment(int t) {
  if (t < 0 || t >= static_cast<int>(kAttachments.size())) return {};
  return kAttachments[t];
}

InstanceStore::InstanceStore(Forms& forms, Dos& dos, Options& options, ReturnState& ret,
                             WorkFile& work, std::function<void(int)> show_message)
    : forms_(forms),
      dos_(dos),
      options_(options),
      ret_(ret),
      work_(work),
      show_message_(std::move(show_message)) {}

int InstanceStore::instance_of_copy(int t, int copy) const {
  if (is_main_type(t)) return 0;
  int i = forms_.type(t).first;
  for (int n = 1; n < copy && i >= 0 && i < kMaxInstances; ++n)
    i = ret_.instances.table[i].next_same;
  return i;
}

int InstanceStore::make_instance_current(int t, int i) {
  if (t < 1 || t >= kFormTypes || i < 0 || i >= kMaxInstances) {
    show_message_(msg::kTempFileError);
    return 0;
  }
  FormType& ft = forms_.type(t);
  if (ft.max_copies <= 1) {
    ft.held = static_cast<uint8_t>(i);
    return 1;
  }
  const int h = ft.held;
  if (h == 0) {
    ft.held = static_cast<uint8_t>(i);
    return 1;
  }
  if (h == i) return 1;

  const int wrote = write_instance(h);
  int got = 1;
  if (ret_.instances.table[i].never_written()) {
    clear_form_values(t);
  } else {
    got = read_instance(i);
    // Never leave another copy's values standing as this one's.
    if (!got) clear_form_values(t);
  }
  ft.held = static_cast<uint8_t>(i);
  return wrote && got ? 1 : 0;
}

void InstanceStore::clear_form_values(int t) {
  if (t < 1 || t >= kFormTypes) return;
  // Loads and selects t unless it already is (then nothing is read).
  if (!forms_.load_screen(t)) return;
  const int last = forms_.type(t).last_field;
  uint8_t* flags = forms_.type_flags(t);
  for (int f = 0; f <= last && f < kMaxFields; ++f) {
    if (flags != nullptr) flags[f] = 0;
    FieldRec& field = forms_.field(f);
    if (field.value != nullptr) blank_value(field.value, field.kind, field.width);
  }
}

int InstanceStore::write_instance(int i) {
  if (transfer(i, true)) return 1;
  show_message_(msg::kTempFileError);
  return 0;
}

int InstanceStore::read_instance(int i) {
  if (transfer(i, false)) return 1;
  show_message_(msg::kTempFileError);
  return 0;
}

int InstanceStore::open_for_transfer() {
  if (options_.disk_mode != 1) return work_.handle > 0 ? work_.handle : -1;
  dos_.set_critical_error(kNoCriticalError);
  const int h = dos_.open(work_.path, DosOpen::kReadWriteCreate);
  if (h < 0) return -1;
  // Another program on the same work directory owns the file.
  if (!dos_.lock(h)) {
    dos_.close(h);
    return -1;
  }
  const char letter = work_.path.size() > 1 && work_.path[1] == ':'
                          ? work_.path[0]
                          : static_cast<char>('A' + dos_.current_drive() - 1);
  if (dos_.drive_free_space(letter) < kTransferSpace) {
    dos_.close(h);
    return -1;
  }
  return h;
}

void InstanceStore::end_transfer(int handle) {
  if (options_.disk_mode == 1) dos_.close(handle);
}

bool InstanceStore::transfer(int i, bool writing) {
  if (i < 0 || i >= kMaxInstances) return false;
  InstanceRecord& rec = ret_.instances.table[i];
  const int t = rec.form_type;
  if (t < 1 || t >= kFormTypes) return false;
  if (!writing && rec.never_written()) return false;
  const int handle = open_for_transfer();
  if (handle < 0) return false;

  bool ok = forms_.load_screen(t) == 1;
  if (ok) {
    const size_t data = forms_.type(t).data_size;
    uint8_t* values = t == 1 ? forms_.main_record() : forms_.work_buffer();
    // A type without its own flag array has no flags to keep.
    uint8_t* flags = forms_.type_flags(t);
    const int last = forms_.type(t).last_field;
    const size_t nflags = flags != nullptr && last >= 0 ? static_cast<size_t>(last) + 1 : 0;
    std::vector<uint8_t> record(data + nflags);

    if (rec.never_written()) {
      const int64_t end = dos_.seek(handle, 0, DosSeek::kEnd);
      ok = end >= 0 && end < 0xffffffffLL;
      if (ok) {
        rec.work_pos_low = static_cast<uint16_t>(end & 0xffff);
        rec.work_pos_high = static_cast<uint16_t>((end >> 16) & 0xffff);
      }
    } else {
      const int64_t pos = int64_t{rec.work_pos_low} | (int64_t{rec.work_pos_high} << 16);
      ok = dos_.seek(handle, pos, DosSeek::kSet) == pos;
    }

    const auto size = static_cast<int32_t>(record.size());
    if (ok && writing) {
      if (data > 0) std::memcpy(record.data(), values, data);
      if (nflags > 0) std::memcpy(record.data() + data, flags, nflags);
      ok = size == 0 || dos_.write(handle, record.data(), size) == size;
    } else if (ok) {
      // Read whole before anything is replaced, so a short record changes nothing.
      int32_t got = 0;
      while (got < size) {
        const int32_t n = dos_.read(handle, record.data() + got, size - got);
        if (n <= 0) break;
        got += n;
      }
      ok = got == size;
      if (ok) {
        if (data > 0) std::memcpy(values, record.data(), data);
        if (nflags > 0) std::memcpy(flags, record.data() + data, nflags);
      }
    }
  }
  end_transfer(handle);
  return ok;
}

int InstanceStore::attach_automatically(int t) { return attach(t, 0); }

int InstanceStore::attach(int t, int depth) {
  show_message_(msg::kWorking);
  const Attachment a = default_attachment(t);
  const int q = a.parent;
  if (q == 0 || depth >= kMaxAttachDepth) return -1;
  Instances& inst = ret_.instances;

  const bool q_present =
      is_main_type(q) ? inst.table[0].form_type == q : forms_.type(q).instances > 0;
  if (!q_present && attach(q, depth + 1) < 0) return -1;
  const int p = forms_.type(q).held;

  if (!forms_.load_screen(q)) return -1;
  if (!is_main_type(q)) forms_.select_form_type(q);
  char label[4] = {' ', ' ', ' ', 0};
  const char* text = a.line <= forms_.type(q).last_field ? forms_.field_label(a.line) : "";
  for (int k = 0; k < 3 && text[k] != 0; ++k) label[k] = text[k];

  const int n = inst.highest + 1;
  if (n >= kMaxInstances) {
    show_message_(msg::kTooManyForms);
    return -1;
  }

  FormType& ft = forms_.type(t);
  // The copy in memory goes to the work file before the new one takes its place.
  if (ft.held != 0 && ft.max_copies > 1) write_instance(ft.held);

  inst.highest = n;
  ft.instances = static_cast<uint8_t>(ft.instances + 1);
  InstanceRecord& r = inst.table[n];
  r = InstanceRecord{};
  r.form_type = static_cast<uint8_t>(t);
  r.copy = ft.instances;
  r.parent_type = static_cast<uint8_t>(q);
  r.parent_copy = 1;
  r.parent_line = a.line;
  r.paired_line = a.paired;
  std::memcpy(r.parent_label, label, sizeof label);
  r.next_same = static_cast<uint8_t>(n);
  r.depth = static_cast<uint8_t>(inst.table[p].depth + 1);
  std::memset(r.description, ' ', 20);
  r.description[20] = 0;
  r.first_chained = r.prev_sibling = r.next_sibling = kNone;
  r.work_pos_low = r.work_pos_high = 0xffff;

  inst.chain_under(n, p);

  if (uint8_t* flags = forms_.type_flags(q)) {
    flags[a.line] = static_cast<uint8_t>(n);
    flags[a.paired] = static_cast<uint8_t>(n);
  }

  ft.held = static_cast<uint8_t>(n);
  if (ft.last != 0) inst.table[ft.last].next_same = static_cast<uint8_t>(n);
  if (r.copy == 1) ft.first = static_cast<uint8_t>(n);
  ft.last = static_cast<uint8_t>(n);

  if (forms_.load_screen(t)) {
    forms_.select_form_type(t);
    clear_form_values(t);
  }
  return n;
}

}  // namespace orvika
