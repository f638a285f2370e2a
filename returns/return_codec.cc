/*
 * Turns the bytes of a saved return into a checked image and back. decode_return walks the records
 * once and writes only into its result; a line record belongs to the latest form record, and links
 * are tested after the loop, when the number of instances is known. encode_return goes through the
 * instances and their layouts in order and writes the lines that carry something. Both find a
 * line's bytes through place, which hides whether they lie in the shared main record or with the
 * instance.
 */
#include "returns/return_codec.h"

#include <algorithm>
#include <cstring>

#include "base/bytes.h"
#include "forms/value_store.h"

namespace orvika {

namespace {

// A link that names an instance (255 = none).
bool link_ok(uint8_t link, size_t count) { return link == kNone || link < count; }

void put16(std::vector<uint8_t>& out, int v) {
  out.push_back(static_cast<uint8_t>(v & 0xff));
  out.push_back(static_cast<uint8_t>((v >> 8) & 0xff));
}

// Where a line of form type t keeps its value in an image: the main record
// (Form 1040's own values are the main record), the instance's own values,
// or nowhere.
uint8_t* place(int t, const FieldLayout& f, std::vector<uint8_t>& main, std::vector<uint8_t>& own) {
  switch (f.area) {
    case Area::kMain:
      return main.data() + f.offset;
    case Area::kOwn:
      return t == kMainForm ? main.data() + f.offset : own.data() + f.offset;
    case Area::kUnbound:
      break;
  }
  // A line without a place holds no value but can still have a flag, so callers test for null and
  // treat the flag separately.
  return nullptr;
}

// Blank values and no flags, as a copy holds that was never written; its
// lines in the main record go blank too.
InstanceImage blank_instance(const FormLayout& layout, int t, std::vector<uint8_t>& main) {
  InstanceImage in;
  // The storage needs its full size before the loop, because place points into it. Zeros are not
  // the blank value of every kind, hence the second pass over the lines.
  if (t != kMainForm) in.own.assign(layout.data_size, 0);
  if (layout.keeps_flags) in.flags.assign(layout.fields.size(), 0);
  for (const FieldLayout& f : layout.fields)
    if (uint8_t* v = place(t, f, main, in.own)) blank_value(v, f.kind, f.width);
  return in;
}

}  // namespace

// The offsets are the file layout: 6 + 4 = 10, 12 + 21 = 33, and the last word ends at 40, the
// room the caller must provide. Writing member by member keeps the struct's padding out of the
// file. get_instance_record must use the same offsets.
void put_instance_record(const InstanceRecord& r, uint8_t* out) {
  out[0] = r.form_type;
  out[1] = r.copy;
  out[2] = r.parent_type;
  out[3] = r.parent_copy;
  out[4] = r.parent_line;
  out[5] = r.paired_line;
  std::memcpy(out + 6, r.parent_label, 4);
  out[10] = r.next_same;
  out[11] = r.depth;
  std::memcpy(out + 12, r.description, 21);
  out[33] = r.first_chained;
  out[34] = r.prev_sibling;
  out[35] = r.next_sibling;
  store_u16(out + 36, r.work_pos_low);
  store_u16(out + 38, r.work_pos_high);
}

// Checks nothing itself; decode_return ends the texts with zeros and tests the ranges afterwards.
InstanceRecord get_instance_record(const uint8_t* in) {
  InstanceRecord r;
  r.form_type = in[0];
  r.copy = in[1];
  r.parent_type = in[2];
  r.parent_copy = in[3];
  r.parent_line = in[4];
  r.paired_line = in[5];
  std::memcpy(r.parent_label, in + 6, 4);
  r.next_same = in[10];
  r.depth = in[11];
  std::memcpy(r.description, in + 12, 21);
  r.first_chained = in[33];
  r.prev_sibling = in[34];
  r.next_sibling = in[35];
  r.work_pos_low = load_u16(in + 36);
  r.work_pos_high = load_u16(in + 38);
  return r;
}

DecodeResult decode_return(std::span<const uint8_t> bytes, const Forms& forms) {
  DecodeResult result;
  ReturnImage& image = result.image;
  image.description.fill(' ');
  image.description[25] = 0;
  image.main_record.assign(kMainRecordSize, 0);
  const ValueStore& values = forms.values();

  std::array<int, kFormTypes> copies_read{};
  int max_link = -1;  // highest instance index named by a line's flag byte
  size_t pos = 0;
  auto refuse = [&](size_t at, const char* what) {
    result.ok = false;
    result.error = what;
    result.offset = at;
    return result;
  };

  bool summary_read = false;
  while (pos < bytes.size()) {
    const size_t start = pos;
    // The copy summary block closes the file.
    if (summary_read) return refuse(start, "records after the copy summary block");
    if (bytes.size() - pos < 2) return refuse(start, "record cut inside its length");
    // The length counts its own two bytes, so 43 leaves 41. A length of 0 or 1 turns negative here
    // and is refused before the cast below could make it huge.
    const int rest = load_u16(bytes.data() + pos) - 2;
    pos += 2;
    if (rest < 1 || rest > kMaxRecordRest || bytes.size() - pos < static_cast<size_t>(rest))
      return refuse(start, "record length out of range or past the end");
    const uint8_t* buf = bytes.data() + pos;
    pos += static_cast<size_t>(rest);
    const uint8_t type = buf[0];

    if (type == 'H') {
      // At least 39 bytes are needed: the description starts at offset 14 and may run to 25
      // characters.
      if (rest < kHeaderRecordSize - 2) return refuse(start, "short header record");
      image.time.assign(reinterpret_cast<const char*>(buf + 9), 5);
      const uint8_t* d = buf + 14;
      int n = 0;
      while (n < 25 && d[n] != 0) ++n;
      image.description.fill(' ');
      std::memcpy(image.description.data(), d, static_cast<size_t>(n));
      image.description[25] = 0;
    } else if (type == 'S') {
      // The record's length does not count this block, so it gets its own size test and moves pos
      // itself.
      if (bytes.size() - pos < static_cast<size_t>(kCopySummarySize))
        return refuse(start, "short copy summary block");
      std::memcpy(image.summary.bytes.data(), bytes.data() + pos, kCopySummarySize);
      pos += kCopySummarySize;
      summary_read = true;
    } else if (type == 'F') {
      if (rest < kFormRecordSize - 2 || image.instances.size() >= kMaxInstances)
        return refuse(start, "short form record or more than 100 instances");
      InstanceRecord r = get_instance_record(buf + 1);
      // The saved positions belong to the work file of the session that wrote them, so they are
      // dropped; 0xffff in both words is -1.
      r.work_pos_low = r.work_pos_high = 0xffff;
      r.parent_label[3] = 0;
      r.description[20] = 0;
      const int t = r.form_type;
      // The main form is instance 0 and only instance 0.
      const bool main_ok = image.instances.empty() == is_main_type(t);
      if (t < 1 || t >= kFormTypes || !main_ok || r.parent_type >= kFormTypes ||
          r.parent_line >= kMaxFields || r.paired_line >= kMaxFields || r.copy < 1)
        return refuse(start, "form record out of range");
      const FormType& ft = forms.type(t);
      const int copies = std::max<int>(ft.max_copies, 1);
      // Both the copy number and the count are held to the limit: where two copies are allowed, a
      // copy numbered 3 is refused, and so is a third record that repeats number 1.
      if (r.copy > copies || (!is_main_type(t) && copies_read[t] >= copies))
        return refuse(start, "more copies than the form may have");
      if (ft.screen_offset == 0) return refuse(start, "form not in this version");
      ++copies_read[t];
      InstanceImage in = blank_instance(values.layout(t), t, image.main_record);
      in.record = r;
      image.instances.push_back(std::move(in));
    } else {
      if (rest < 5 || image.instances.empty())
        return refuse(start, "line record before any form or too short");
      InstanceImage& in = image.instances.back();
      const int t = in.record.form_type;
      const FormLayout& layout = values.layout(t);
      const int line = load_u16(buf + 1);
      const uint8_t kind = buf[3];
      const uint8_t flag = buf[4];
      const int n = rest - 5;
      if (line >= static_cast<int>(layout.fields.size()))
        return refuse(start, "line past the form");
      const FieldLayout& f = layout.fields[static_cast<size_t>(line)];
      // The top bit of the kind byte is left out of the comparison. Bounding n by the line's size
      // keeps the copy below inside the value's place.
      if (((f.kind_byte ^ kind) & 0x7f) != 0 || n > value_size(f.kind, f.width))
        return refuse(start, "line of another kind or longer than the line");
      // The low seven bits name an instance: 0x83 gives 3, 0x80 gives none. That instance may come
      // later in the file, so the test waits until the end.
      if ((flag & 0x7f) != 0) max_link = std::max<int>(max_link, flag & 0x7f);
      if (static_cast<size_t>(line) < in.flags.size()) in.flags[static_cast<size_t>(line)] = flag;
      uint8_t* v = place(t, f, image.main_record, in.own);
      // With no value bytes the line keeps the blanks from blank_instance, which is how an empty
      // text comes back.
      if (v != nullptr && n > 0) {
        const int take = (f.kind == kKindB || f.kind == kKindY) ? 1 : n;
        std::memcpy(v, buf + 5, static_cast<size_t>(take));
        if (f.kind == kKindA) {
          v[f.width] = 0;
          // A text that shows nothing is held blank, as it is saved: no
          // bytes behind an early zero survive to the next save.
          if (value_empty(v, f.kind, f.width)) blank_value(v, f.kind, f.width);
        }
      }
    }
  }

  const size_t count = image.instances.size();
  // A file without its main form, or whose flag bytes name instances it
  // does not hold, is no return.
  if (count == 0) return refuse(pos, "no main form");
  // A file cut between two records reads as whole records: only the block
  // that the writer puts last shows that nothing is missing.
  if (!summary_read) return refuse(pos, "no copy summary block");
  if (max_link >= static_cast<int>(count)) return refuse(pos, "a line names a missing instance");
  // Every chain must stay inside the instances read.
  for (const InstanceImage& in : image.instances) {
    const InstanceRecord& r = in.record;
    if (!link_ok(r.next_same, count) || !link_ok(r.first_chained, count) ||
        !link_ok(r.prev_sibling, count) || !link_ok(r.next_sibling, count))
      return refuse(pos, "a link names a missing instance");
  }
  result.ok = true;
  return result;
}

std::vector<uint8_t> encode_return(const ReturnImage& image, const Forms& forms) {
  std::vector<uint8_t> out;
  // The length goes out before the content, so the pushes below must add up to it: 2 + 1 + 8 + 5 +
  // 25 = 41.
  put16(out, kHeaderRecordSize);
  out.push_back('H');
  for (char c : std::string("SHARE   ")) out.push_back(static_cast<uint8_t>(c));
  for (size_t i = 0; i < 5; ++i)
    out.push_back(static_cast<uint8_t>(i < image.time.size() ? image.time[i] : ' '));
  for (size_t i = 0; i < 25; ++i) out.push_back(static_cast<uint8_t>(image.description[i]));

  // A working copy, because the image is const while place hands out writable pointers; the resize
  // brings a short record up to full size.
  std::vector<uint8_t> main = image.main_record;
  main.resize(kMainRecordSize, 0);
  for (const InstanceImage& in : image.instances) {
    put16(out, kFormRecordSize);
    out.push_back('F');
    // Kept as an index, since the resize may move the buffer; the pointer is taken only
    // afterwards.
    const size_t at = out.size();
    out.resize(at + kInstanceRecordSize);
    put_instance_record(in.record, out.data() + at);

    const int t = in.record.form_type;
    const FormLayout& layout = forms.values().layout(t);
    std::vector<uint8_t> own = in.own;
    own.resize(t == kMainForm ? 0 : layout.data_size, 0);
    for (size_t line = 0; line < layout.fields.size(); ++line) {
      const FieldLayout& f = layout.fields[line];
      const uint8_t flag = line < in.flags.size() ? in.flags[line] : 0;
      const uint8_t* v = place(t, f, main, own);
      const bool empty = v == nullptr || value_empty(v, f.kind, f.width);
      // A flag alone is enough to write the line, so it survives even when the value is blank.
      if (flag == 0 && empty) continue;
      int n = value_size(f.kind, f.width);
      if (f.kind == kKindA && empty) n = 0;
      put16(out, 7 + n);
      out.push_back('D');
      put16(out, static_cast<int>(line));
      out.push_back(f.kind_byte);
      out.push_back(flag);
      if (n == 0) continue;
      if (v != nullptr) {
        out.insert(out.end(), v, v + n);
        if (f.kind == kKindA) out.back() = 0;
      } else {
        // A flagged line with no place of its own: its blank value.
        const uint8_t blank = f.kind == kKindY ? '_' : f.kind == kKindB ? ' ' : 0;
        // Text does not come here: without a place it counts as empty, so its n is 0.
        out.insert(out.end(), static_cast<size_t>(n), blank);
      }
    }
  }

  // The 3 covers only the length word and the letter; decode_return takes the block by its fixed
  // size and refuses a file with anything after it.
  put16(out, 3);
  out.push_back('S');
  out.insert(out.end(), image.summary.bytes.begin(), image.summary.bytes.end());
  return out;
}

}  // namespace orvika
