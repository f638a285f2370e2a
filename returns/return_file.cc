#include "returns/return_file.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "base/messages.h"
#include "screen/field_editor.h"
#include "screen/painter.h"

namespace orvika {

namespace {

// Bytes of a line's value in the file and in memory.
int value_size(const FieldRec& f) {
  switch (kind_of(f.kind)) {
    case kKindA:
      return f.width + 1;
    case kKindB:
    case kKindY:
      return 1;
    case kKindI:
      return 2;
    default:
      return 4;
  }
}

// True when the value at v counts as empty (no "D" record unless flagged).
bool value_empty(const FieldRec& f, const uint8_t* v) {
  if (v == nullptr) return true;
  switch (kind_of(f.kind)) {
    case kKindA:
      for (int i = 0; i < f.width && v[i] != 0; ++i)
        if (v[i] != ' ') return false;
      return true;
    case kKindB:
      return *v == ' ';
    case kKindY:
      return *v == '_';
    case kKindI:
      return load_i16(v) == 0;
    default:
      return load_i32(v) == 0;
  }
}

void put16(std::vector<uint8_t>& out, int v) {
  out.push_back(static_cast<uint8_t>(v & 0xff));
  out.push_back(static_cast<uint8_t>((v >> 8) & 0xff));
}

// A link that names an instance (255 = none).
bool link_ok(uint8_t link, int count) { return link == kNone || link < count; }

}  // namespace

int ReturnFile::write(const std::string& path) {
  Dos& dos = s_.ui.dos;
  Forms& forms = s_.forms;
  ReturnState& ret = s_.ret;

  dos.set_critical_error(kNoCriticalError);
  const int h = dos.open(path, DosOpen::kCreate);
  if (h < 0) {
    s_.ui.messages.show(dos.critical_error() != kNoCriticalError ? msg::kDiskError
                                                                 : msg::kInvalidFilename);
    return 0;
  }
  Video& video = s_.ui.video;
  video.set_attr(static_cast<uint8_t>(s_.options.colors.status | 0x08));
  video.write_text(24, 3, "Saving tax return...");
  video.refresh();

  int failure = -1;  // message number once something failed
  auto put = [&](const std::vector<uint8_t>& bytes) {
    if (failure >= 0) return;
    const auto n = static_cast<int32_t>(bytes.size());
    if (dos.write(h, bytes.data(), n) != n) failure = msg::kDisketteError;
  };

  std::vector<uint8_t> rec;
  put16(rec, kHeaderRecordSize);
  rec.push_back('H');
  for (char c : std::string("SHARE   ")) rec.push_back(static_cast<uint8_t>(c));
  const std::string time = time_text(s_.ui.clock.now());
  for (int i = 0; i < 5; ++i) rec.push_back(static_cast<uint8_t>(time[i]));
  for (int i = 0; i < 25; ++i) rec.push_back(static_cast<uint8_t>(ret.description[i]));
  put(rec);

  for (int i = 0; i <= ret.instances.highest && i < kMaxInstances && failure < 0; ++i) {
    const InstanceRecord& r = ret.instances.table[i];
    rec.clear();
    put16(rec, kFormRecordSize);
    rec.push_back('F');
    const auto* raw = reinterpret_cast<const uint8_t*>(&r);
    rec.insert(rec.end(), raw, raw + sizeof r);
    put(rec);
    if (failure >= 0) break;

    const int t = r.form_type;
    if (t < 1 || t >= kFormTypes || !forms.load_screen(t)) {
      failure = msg::kCantWriteReturn;
      break;
    }
    if (!s_.store.make_instance_current(t, i)) {
      failure = msg::kLoadError;
      break;
    }
    // The current tables belong to t again after the swap above.
    forms.load_screen(t);
    const uint8_t* flags = forms.type_flags(t);
    const int last = forms.type(t).last_field;
    rec.clear();
    for (int line = 0; line <= last; ++line) {
      const FieldRec& f = forms.field(line);
      const uint8_t flag = flags ? flags[line] : 0;
      const bool empty = value_empty(f, f.value);
      if (flag == 0 && empty) continue;
      const int kind = kind_of(f.kind);
      int n = value_size(f);
      if (kind == kKindA && empty) n = 0;
      put16(rec, 7 + n);
      rec.push_back('D');
      put16(rec, line);
      rec.push_back(f.kind);
      rec.push_back(flag);
      if (n > 0) {
        if (f.value != nullptr) {
          rec.insert(rec.end(), f.value, f.value + n);
          if (kind == kKindA) rec.back() = 0;
        } else {
          // A flagged line with no place of its own: its blank value.
          const uint8_t blank = kind == kKindY ? '_' : kind == kKindB ? ' ' : 0;
          rec.insert(rec.end(), static_cast<size_t>(n), blank);
        }
      }
    }
    if (!rec.empty()) put(rec);
  }

  rec.clear();
  put16(rec, 3);
  rec.push_back('S');
  rec.insert(rec.end(), ret.summary.bytes.begin(), ret.summary.bytes.end());
  put(rec);

  // The file must be on the disk before it can take the return's name.
  if (failure < 0 && !dos.flush(h)) failure = msg::kDisketteError;
  if (!dos.close(h) && failure < 0) failure = msg::kDisketteError;
  if (failure >= 0) {
    s_.ui.messages.show(failure);
    return 0;
  }
  return 1;
}

int ReturnFile::read(const std::string& path) {
  Dos& dos = s_.ui.dos;
  Forms& forms = s_.forms;
  ReturnState& ret = s_.ret;
  Instances& inst = ret.instances;

  inst.table.fill(InstanceRecord{});
  inst.highest = 0;
  for (int t = 1; t < kFormTypes; ++t) {
    FormType& ft = forms.type(t);
    ft.instances = ft.first = ft.last = ft.held = 0;
  }

  dos.set_critical_error(kNoCriticalError);
  const int h = dos.open(path, DosOpen::kRead);
  if (h < 0) {
    s_.ui.messages.show(msg::kDiskError);
    return 0;
  }

  int error = -1;
  int count = 0;
  int form = 0;       // form type of the last "F" record, 0 before the first
  int max_link = -1;  // highest instance index named by a line's flag byte
  std::array<uint8_t, kMaxRecordRest> buf{};

  for (;;) {
    uint8_t len[2];
    const int32_t got = dos.read(h, len, 2);
    if (got == 0) break;
    if (got != 2) {
      error = msg::kLoadError;  // a record cut inside its length word
      break;
    }
    const int rest = (len[0] | (len[1] << 8)) - 2;
    if (rest < 1 || rest > kMaxRecordRest || dos.read(h, buf.data(), rest) != rest) {
      error = msg::kLoadError;
      break;
    }
    const uint8_t type = buf[0];
    if (type == 'H') {
      if (rest < kHeaderRecordSize - 2) {
        error = msg::kLoadError;
        break;
      }
      const uint8_t* d = buf.data() + 14;
      int n = 0;
      while (n < 25 && d[n] != 0) ++n;
      std::memset(ret.description, ' ', 25);
      std::memcpy(ret.description, d, static_cast<size_t>(n));
      ret.description[25] = 0;
    } else if (type == 'S') {
      if (dos.read(h, ret.summary.bytes.data(), kCopySummarySize) != kCopySummarySize) {
        error = msg::kLoadError;
        break;
      }
    } else if (type == 'F') {
      if (rest < kFormRecordSize - 2 || count >= kMaxInstances) {
        error = msg::kLoadError;
        break;
      }
      InstanceRecord r;
      std::memcpy(&r, buf.data() + 1, sizeof r);
      r.work_pos_low = r.work_pos_high = 0xffff;
      r.parent_label[3] = 0;
      r.description[20] = 0;
      const int t = r.form_type;
      // The main form is instance 0 and only instance 0.
      const bool main_ok = (count == 0) == is_main_type(t);
      if (t < 1 || t >= kFormTypes || !main_ok || r.parent_type >= kFormTypes ||
          r.parent_line >= kMaxFields || r.paired_line >= kMaxFields || r.copy < 1) {
        error = msg::kLoadError;
        break;
      }
      FormType& ft = forms.type(t);
      const int copies = std::max<int>(ft.max_copies, 1);
      if (r.copy > copies || (!is_main_type(t) && ft.instances >= copies)) {
        error = msg::kLoadError;
        break;
      }
      inst.table[count] = r;
      if (!forms.load_screen(t)) {
        error = msg::kLoadError;
        break;
      }
      if (!is_main_type(t)) ++ft.instances;
      if (is_main_type(t) || ft.instances == 1) {
        ft.first = static_cast<uint8_t>(count);
      } else if (!s_.store.write_instance(ft.last)) {
        error = msg::kTempFileError;
        break;
      }
      forms.load_screen(t);
      s_.store.clear_form_values(t);
      ft.last = ft.held = static_cast<uint8_t>(count);
      form = t;
      ++count;
    } else {
      if (rest < 5 || form == 0) {
        error = msg::kLoadError;
        break;
      }
      const int line = buf[1] | (buf[2] << 8);
      const uint8_t kind = buf[3];
      const uint8_t flag = buf[4];
      const int n = rest - 5;
      if (line > forms.type(form).last_field) {
        error = msg::kLoadError;
        break;
      }
      const FieldRec& f = forms.field(line);
      if (((f.kind ^ kind) & 0x7f) != 0 || n > value_size(f)) {
        error = msg::kLoadError;
        break;
      }
      if ((flag & 0x7f) != 0) max_link = std::max<int>(max_link, flag & 0x7f);
      if (uint8_t* flags = forms.type_flags(form)) flags[line] = flag;
      if (f.value != nullptr && n > 0) {
        const int k = kind_of(f.kind);
        const int take = (k == kKindB || k == kKindY) ? 1 : n;
        std::memcpy(f.value, buf.data() + 5, static_cast<size_t>(take));
        if (k == kKindA) f.value[f.width] = 0;
      }
    }
  }
  dos.close(h);
  inst.highest = count > 0 ? count - 1 : 0;
  // A file without its main form, or whose flag bytes name instances it
  // does not hold, is no return.
  if (error < 0 && (count == 0 || max_link >= count)) error = msg::kLoadError;
  if (error < 0) {
    // Every chain must stay inside the instances read.
    for (int i = 0; i < count && error < 0; ++i) {
      const InstanceRecord& r = inst.table[i];
      if (!link_ok(r.next_same, count) || !link_ok(r.first_chained, count) ||
          !link_ok(r.prev_sibling, count) || !link_ok(r.next_sibling, count))
        error = msg::kLoadError;
    }
  }
  if (error >= 0) {
    s_.ui.messages.show(error);
    return 0;
  }
  return 1;
}

}  // namespace orvika
