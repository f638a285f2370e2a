/*
 * Keeps the copies of a form type apart while memory has room for the values of one copy per type.
 * The instance table has a record for each copy, and the type's held index says whose values are
 * in memory. Making another copy current writes the held one to the work file, then reads the
 * wanted one; both directions end in move_record, which remembers the bytes it last moved.
 * Attaching, removing and compacting edit the same table and its index chains, and a removed
 * record stays as a hole until compact_table runs. HeldCopy borrows the held place and puts it
 * back.
 */
#include "forms/instance_store.h"

#include <array>
#include <cstring>
#include <vector>

#include "base/messages.h"
#include "form_fields.h"

namespace orvika {

namespace {

// Free space a transfer needs on the work drive when the file is opened for it.
constexpr int64_t kTransferSpace = 20000;
// Default parents nest only a few levels; a deeper chain is a bad table.
constexpr int kMaxAttachDepth = 10;

}  // namespace

// A type out of range gets an all-zero attachment, and attach() takes parent 0 as having no
// default parent.
Attachment default_attachment(int t) {
  if (t < 0 || t >= kFormTypes) return {};
  const FormSpec& form_spec = fields::kSchema[static_cast<size_t>(t)];
  return Attachment{form_spec.parent_type, form_spec.parent_line, form_spec.paired_line};
}

InstanceStore::InstanceStore(Forms& forms, Dos& dos, Options& options, ReturnState& ret,
                             WorkFile& work, std::function<void(int)> show_message)
    : forms_(forms),
      dos_(dos),
      options_(options),
      ret_(ret),
      work_(work),
      show_message_(std::move(show_message)) {}

// The last copy's next_same is its own index, so a copy number past the end gives the last copy
// instead of failing. A type without copies has first 0, which is the main form's index; parent_of
// therefore checks the type of what comes back.
int InstanceStore::instance_of_copy(int t, int copy) const {
  if (is_main_type(t)) return 0;
  int i = forms_.type(t).first;
  for (int n = 1; n < copy && i >= 0 && i < kMaxInstances; ++n)
    i = ret_.instances.table[i].next_same;
  return i;
}

int InstanceStore::find_copy(int t, int copy) const {
  if (t < 1 || t >= kFormTypes) return -1;
  const Instances& in = ret_.instances;
  for (int i = 0; i <= in.highest && i < kMaxInstances; ++i) {
    const InstanceRecord& r = in.table[static_cast<size_t>(i)];
    if (r.form_type == t && (is_main_type(t) || r.copy == copy)) return i;
  }
  return -1;
}

CopyIn InstanceStore::load_copy(int t, int i) {
  if (!forms_.load_screen(t)) return CopyIn::kNoScreen;
  return make_instance_current(t, i) == 1 ? CopyIn::kReady : CopyIn::kNotRead;
}

// With copy 3 held and 5 wanted, 3 is put away, 5 is brought in over the same areas, and then held
// becomes 5. The held index changes after the values do, so it does not name a copy whose values
// are not in memory.
int InstanceStore::make_instance_current(int t, int i) {
  if (t < 1 || t >= kFormTypes || i < 0 || i >= kMaxInstances) {
    show_message_(msg::kTempFileError);
    return 0;
  }
  FormType& ft = forms_.type(t);
  // A type limited to one copy has nothing to swap, so its index is noted and the work file is
  // left alone.
  if (ft.max_copies <= 1) {
    ft.held = static_cast<uint8_t>(i);
    return 1;
  }
  const int h = ft.held;
  if (h == i) return 1;
  const bool never_written = ret_.instances.table[i].never_written();
  if (h == 0 || ret_.instances.table[h].form_type != t) {
    // Nothing held that must be kept (none yet, or a copy deleted while
    // held). A copy in the work file is read; one never written takes the
    // areas: blank after a deleted copy, as they are when none was held
    // (the editor clears those).
    if (!never_written && !bring_in(i)) {
      // With 0 here the next call comes back to this branch and does not try to put away a copy
      // that was not read.
      ft.held = 0;
      return 0;
    }
    if (never_written && h != 0) clear_form_values(t);
    ft.held = static_cast<uint8_t>(i);
    return 1;
  }

  // The held copy's values are only in memory until the work file has them:
  // without that, or without the wanted copy's record, h stays held.
  if (!put_away(h)) return 0;
  if (never_written) {
    clear_form_values(t);
  } else if (!bring_in(i)) {
    // A failed read changes nothing in memory, so the areas still hold h.
    return 0;
  }
  ft.held = static_cast<uint8_t>(i);
  return 1;
}

void InstanceStore::start_new_return(int t) {
  for (int i = 1; i < kFormTypes; ++i) {
    FormType& ft = forms_.type(i);
    // Index 0 serves as none here. Old records above 0 stay in the table but lie beyond highest,
    // and append_instance blanks a record before using it again.
    ft.instances = ft.first = ft.last = ft.held = 0;
  }
  ret_.instances.highest = 0;
  forms_.forget_loaded();
  forms_.type(t).instances = 0;
  forms_.load_screen(t);
  clear_form_values(t);
  InstanceRecord& r = ret_.instances.table[0];
  r = InstanceRecord{};
  r.form_type = static_cast<uint8_t>(t);
  r.copy = 1;
  // Four bytes are three blanks and the terminating zero.
  std::memcpy(r.parent_label, "   ", 4);
  std::memset(r.description, ' ', 20);
  r.first_chained = r.prev_sibling = r.next_sibling = kNone;
  r.work_pos_low = r.work_pos_high = 0xffff;
}

void InstanceStore::clear_form_values(int t) {
  if (t < 1 || t >= kFormTypes) return;
  forms_.values().clear(t);
}

// Writes even when the file is known to hold the same bytes; put_away is the variant that skips
// such a write.
int InstanceStore::write_instance(int i) {
  if (transfer(i, true)) return 1;
  show_message_(msg::kTempFileError);
  return 0;
}

int InstanceStore::put_away(int i) {
  if (transfer(i, true, true)) return 1;
  show_message_(msg::kTempFileError);
  return 0;
}

int InstanceStore::bring_in(int i) {
  if (transfer(i, false, true)) return 1;
  show_message_(msg::kTempFileError);
  return 0;
}

// Asks the drive every time, unlike bring_in, which may take the bytes remembered from the last
// transfer.
int InstanceStore::read_instance(int i) {
  if (transfer(i, false)) return 1;
  show_message_(msg::kTempFileError);
  return 0;
}

// In disk mode 1 the file is opened, locked and checked for space for each transfer, and a failure
// after the open closes it again. In other modes the handle kept in work_ is used as it is.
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
  // A path such as C:\WORK gives its own letter. Otherwise the current drive number counts from 1,
  // so 3 gives 'A' + 3 - 1, which is 'C'.
  const char letter = work_.path.size() > 1 && work_.path[1] == ':'
                          ? work_.path[0]
                          : static_cast<char>('A' + dos_.current_drive() - 1);
  if (dos_.drive_free_space(letter) < kTransferSpace) {
    dos_.close(h);
    return -1;
  }
  return h;
}

// Closes just what open_for_transfer opened; the handle kept for the session must stay open.
void InstanceStore::end_transfer(int handle) {
  if (options_.disk_mode == 1) dos_.close(handle);
}

// Finds the type's areas through the record, so a freed record, with form type 0, is refused
// before the file is touched.
bool InstanceStore::transfer(int i, bool writing, bool only_changed) {
  if (i < 0 || i >= kMaxInstances) return false;
  InstanceRecord& rec = ret_.instances.table[i];
  const int t = rec.form_type;
  if (t < 1 || t >= kFormTypes) return false;
  ValueStore& store = forms_.values();
  return move_record(rec, store.own(t), record_flags(t, store.flags(t)), writing, only_changed);
}

std::span<uint8_t> InstanceStore::record_flags(int t, std::span<uint8_t> flags) const {
  // A type without its own flag array has no flags to keep.
  if (flags.empty()) return {};
  // The record keeps one flag per field of the type. The smaller size is taken because first()
  // must not be asked for more than the span has.
  return flags.first(std::min(flags.size(), static_cast<size_t>(forms_.values().field_count(t))));
}

bool InstanceStore::read_record(const InstanceRecord& rec, std::span<uint8_t> own,
                                std::span<uint8_t> flags) {
  // move_record may note a new place in the record it is given, so it gets a copy; a read leaves
  // the place as it was.
  InstanceRecord copy = rec;
  return move_record(copy, own, flags, false);
}

bool InstanceStore::append_record(InstanceRecord& rec, std::span<const uint8_t> own,
                                  std::span<const uint8_t> flags) {
  // Without a known place move_record goes to the end of the file, so a record that had a place
  // before gets a new one and its old bytes are not overwritten.
  rec.work_pos_low = rec.work_pos_high = 0xffff;
  // Writing only reads from the spans.
  return move_record(rec, {const_cast<uint8_t*>(own.data()), own.size()},
                     {const_cast<uint8_t*>(flags.data()), flags.size()}, true);
}

// A place means something within one file's contents only, so a new path or a new generation
// empties the image. work_file_rewritten relies on this by raising the generation.
std::unordered_map<uint32_t, std::vector<uint8_t>>& InstanceStore::file_image() {
  if (image_generation_ != work_.generation || image_path_ != work_.path) {
    image_.clear();
    image_path_ = work_.path;
    image_generation_ = work_.generation;
  }
  return image_;
}

// A record is the values followed directly by the flags, without a header or length, so reading
// needs spans of the same sizes as writing did. The bytes pass through record_, which also becomes
// the remembered image after a success.
bool InstanceStore::move_record(InstanceRecord& rec, std::span<uint8_t> values,
                                std::span<uint8_t> flags, bool writing, bool only_changed) {
  if (!writing && rec.never_written()) return false;
  const size_t data = values.size();
  const size_t nflags = flags.size();
  record_.resize(data + nflags);
  if (writing) {
    if (data > 0) std::memcpy(record_.data(), values.data(), data);
    if (nflags > 0) std::memcpy(record_.data() + data, flags.data(), nflags);
  }
  auto& image = file_image();
  const auto known_pos =
      static_cast<uint32_t>(rec.work_pos_low | (uint32_t{rec.work_pos_high} << 16));
  if (only_changed && !rec.never_written()) {
    auto it = image.find(known_pos);
    // The sizes must match before the remembered bytes are copied, as the copy takes its lengths
    // from the caller's spans.
    if (it != image.end() && it->second.size() == record_.size()) {
      // The file already has these bytes, so it is not even opened, whatever the disk mode.
      if (writing && it->second == record_) return true;
      // The file held open and locked for the session has what was last
      // moved; with one opened for each transfer, the drive is asked again.
      if (!writing && options_.disk_mode != 1) {
        if (data > 0) std::memcpy(values.data(), it->second.data(), data);
        if (nflags > 0) std::memcpy(flags.data(), it->second.data() + data, nflags);
        return true;
      }
    }
  }

  const int handle = open_for_transfer();
  if (handle < 0) return false;
  bool ok = true;
  int64_t pos = known_pos;
  if (rec.never_written()) {
    pos = dos_.seek(handle, 0, DosSeek::kEnd);
    // 0xffffffff is the mark for a record without a place, so it cannot be used as a position.
    ok = pos >= 0 && pos < 0xffffffffLL;
    if (ok) {
      // The position is split into halves: 70000 is 0x11170, stored as low 0x1170 and high 1,
      // which known_pos joins again to 70000.
      rec.work_pos_low = static_cast<uint16_t>(pos & 0xffff);
      rec.work_pos_high = static_cast<uint16_t>((pos >> 16) & 0xffff);
    }
  }
  const auto size = static_cast<int32_t>(record_.size());
  if (ok && writing) {
    // A type with neither values nor flags has an empty record, which counts as written.
    ok = size == 0 || dos_.write_at(handle, pos, record_.data(), size) == size;
  } else if (ok) {
    // Read whole before anything is replaced, so a short record changes nothing.
    int32_t got = 0;
    // One call may return fewer bytes than asked for, so reading goes on until the record is full
    // or a call brings nothing.
    while (got < size) {
      const int32_t n = dos_.read_at(handle, pos + got, record_.data() + got, size - got);
      if (n <= 0) break;
      got += n;
    }
    ok = got == size;
    if (ok) {
      if (data > 0) std::memcpy(values.data(), record_.data(), data);
      if (nflags > 0) std::memcpy(flags.data(), record_.data() + data, nflags);
    }
  }
  end_transfer(handle);

  if (ok) {
    image[static_cast<uint32_t>(pos)] = record_;
  } else if (pos >= 0) {
    // What a failed transfer left there is not known.
    image.erase(static_cast<uint32_t>(pos));
  }
  return ok;
}

int InstanceStore::attach_automatically(int t) { return attach(t, 0); }

// Missing parents are attached first, from the top down, by recursion. Parents added that way stay
// in the table when a later step returns -1.
int InstanceStore::attach(int t, int depth) {
  show_message_(msg::kWorking);
  const Attachment a = default_attachment(t);
  const int q = a.parent;
  if (q == 0 || depth >= kMaxAttachDepth) return -1;
  Instances& inst = ret_.instances;

  // Main types share instance 0, so one is present when that record has its type; other types go
  // by their count of copies.
  const bool q_present =
      is_main_type(q) ? inst.table[0].form_type == q : forms_.type(q).instances > 0;
  if (!q_present && attach(q, depth + 1) < 0) return -1;

  if (!forms_.load_screen(q)) return -1;
  if (!is_main_type(q)) forms_.select_form_type(q);
  const char* label = a.line <= forms_.type(q).last_field ? forms_.field_label(a.line) : "";

  // Taken after the recursive call, which raises highest for each parent it adds.
  const int n = inst.highest + 1;
  if (n >= kMaxInstances) {
    show_message_(msg::kTooManyForms);
    return -1;
  }

  FormType& ft = forms_.type(t);
  // The copy in memory goes to the work file before the new one takes its
  // place; when it cannot, no new copy is made over it.
  if (ft.held != 0 && ft.max_copies > 1 && !put_away(ft.held)) return -1;

  // The copy is chained under the held copy of q and names copy 1 of q.
  const int p = forms_.type(q).held;
  if (append_instance(NewCopy{t, p, q, 1, a.line, a.paired, label}) != n) return -1;
  ft.held = static_cast<uint8_t>(n);

  if (forms_.load_screen(t)) {
    forms_.select_form_type(t);
    clear_form_values(t);
  }
  return n;
}

int InstanceStore::append_instance(const NewCopy& c) {
  Instances& inst = ret_.instances;
  const int t = c.type;
  const int n = inst.highest + 1;
  // Everything is checked before the first change, so -1 leaves the table and the types as they
  // were. The parent must lie below n, that is, within the table already in use.
  if (t < 1 || t >= kFormTypes || n >= kMaxInstances || c.parent < 0 || c.parent >= n ||
      c.parent_type < 0 || c.parent_type >= kFormTypes || c.line < 0 || c.line >= kMaxFields ||
      c.paired < 0 || c.paired >= kMaxFields)
    return -1;
  FormType& ft = forms_.type(t);
  const InstanceRecord& p = inst.table[c.parent];

  inst.highest = n;
  ft.instances = static_cast<uint8_t>(ft.instances + 1);
  InstanceRecord& r = inst.table[n];
  r = InstanceRecord{};
  r.form_type = static_cast<uint8_t>(t);
  // The count was raised just above, so the new copy takes the next number: with two copies
  // present it becomes copy 3.
  r.copy = ft.instances;
  r.parent_type = static_cast<uint8_t>(c.parent_type);
  r.parent_copy = static_cast<uint8_t>(c.parent_copy);
  r.parent_line = static_cast<uint8_t>(c.line);
  r.paired_line = static_cast<uint8_t>(c.paired);
  std::memcpy(r.parent_label, "   ", 4);
  for (int k = 0; k < 3 && c.label[k] != 0; ++k) r.parent_label[k] = c.label[k];
  // A record that points to itself ends the same-type chain; instance_of_copy and remove_instance
  // depend on that.
  r.next_same = static_cast<uint8_t>(n);
  r.depth = static_cast<uint8_t>(p.depth + 1);
  std::memset(r.description, ' ', 20);
  r.description[20] = 0;
  r.first_chained = r.prev_sibling = r.next_sibling = kNone;
  r.work_pos_low = r.work_pos_high = 0xffff;

  inst.chain_under(n, c.parent);

  if (uint8_t* flags = forms_.type_flags(c.parent_type)) {
    flags[c.line] = static_cast<uint8_t>(n);
    flags[c.paired] = static_cast<uint8_t>(n);
  }

  // A last copy that is not a copy of t is a stale index, never linked to.
  const int last = ft.last;
  if (r.copy > 1 && last != 0 && last < n && inst.table[last].form_type == t)
    inst.table[last].next_same = static_cast<uint8_t>(n);
  if (r.copy == 1) ft.first = static_cast<uint8_t>(n);
  ft.last = static_cast<uint8_t>(n);
  return n;
}

// held_ is worked out from loaded_, so loaded_ must stay declared before it in the class.
HeldCopy::HeldCopy(Forms& forms, InstanceStore& store)
    : forms_(forms),
      store_(store),
      loaded_(forms.loaded_form()),
      held_(loaded_ > 0 ? forms.type(loaded_).held : 0),
      selected_(forms.current_type()) {}

// May be called repeatedly, as visit_copies does: what to put back was noted in the constructor
// and is not replaced here.
bool HeldCopy::hold(int instance) {
  if (instance < 0 || instance >= kMaxInstances) {
    ok_ = false;
    return false;
  }
  const int t = store_.form_type_of(instance);
  forms_.select_form_type(t);
  ok_ = store_.make_instance_current(t, instance) == 1;
  return ok_;
}

// The order matters: loading a screen selects its type, so the earlier selection is restored last.
// The held copy is put back for the type whose screen was loaded; other types keep whichever copy
// hold() gave them.
HeldCopy::~HeldCopy() {
  if (loaded_ > 0) {
    if (forms_.loaded_form() != loaded_) forms_.load_screen(loaded_);
    forms_.select_form_type(loaded_);
    if (!is_main_type(loaded_) && held_ != 0 && forms_.type(loaded_).held != held_)
      store_.make_instance_current(loaded_, held_);
  }
  if (selected_ >= 0 && forms_.current_type() != selected_) forms_.select_form_type(selected_);
}

void visit_copies(Forms& forms, InstanceStore& store, int t,
                  const std::function<bool(int copy, int instance, bool held)>& visit) {
  HeldCopy keep(forms, store);
  // The count is read again on each round, so a visit that adds or removes copies changes where
  // the loop ends.
  for (int copy = 1; copy <= forms.type(t).instances; ++copy) {
    const int i = store.instance_of_copy(t, copy);
    if (!visit(copy, i, keep.hold(i))) break;
  }
}

namespace {

// Types without flags give a null pointer, and a line out of range is passed over.
void set_line_mark(uint8_t* flags, int line, int value) {
  if (flags != nullptr && line >= 0 && line < kMaxFields) flags[line] = static_cast<uint8_t>(value);
}

}  // namespace

// Refuses freed records and indexes past highest, so the chain walks below stop at the first index
// that is not in use.
bool InstanceStore::holds(int i) const {
  if (i < 0 || i >= kMaxInstances || i > ret_.instances.highest) return false;
  const int t = ret_.instances.table[i].form_type;
  return t != 0 && t < kFormTypes;
}

void InstanceStore::remove_instance(int x, int p) {
  if (!holds(x) || x == 0) return;
  Instances& inst = ret_.instances;
  auto& table = inst.table;
  InstanceRecord& rec = table[x];
  const int t = rec.form_type;
  const int pt = rec.parent_type;
  // Out of the same-type chain; the later copies move up one number.
  FormType& ft = forms_.type(t);
  const bool was_last = ft.last == x;
  // The last copy points to itself, so its own link must not be handed on as a successor.
  const int successor = was_last ? 0 : rec.next_same;
  if (ft.first == x) {
    ft.first = static_cast<uint8_t>(successor);
  } else {
    int i = ft.first;
    for (int guard = 0; guard < kMaxInstances && holds(i); ++guard) {
      // In the chain 2, 5, 7, removing 5 makes 2 point to 7. Removing 7 instead makes 5 point to
      // itself and become the last copy.
      if (table[i].next_same == x) {
        table[i].next_same = static_cast<uint8_t>(was_last ? i : successor);
        if (was_last) ft.last = static_cast<uint8_t>(i);
        break;
      }
      if (table[i].next_same == i) break;
      i = table[i].next_same;
    }
  }
  // When x was the sole copy, first is already 0 but last still names x.
  if (ft.instances <= 1) ft.first = ft.last = 0;
  for (int i = 0; i <= inst.highest; ++i) {
    InstanceRecord& r = table[i];
    // Removing copy 2 of 3 turns copy 3 into copy 2, and the supporting forms that name copy 3
    // follow below.
    if (i == x || r.form_type != t || r.copy <= rec.copy) continue;
    const int old_copy = r.copy;
    r.copy = static_cast<uint8_t>(old_copy - 1);
    int c = r.first_chained;
    for (int guard = 0; guard < kMaxInstances && holds(c); ++guard) {
      // A form can be chained under one copy and name another, as attach() does with copy 1, so
      // the name is checked before it is changed.
      if (table[c].parent_type == t && table[c].parent_copy == old_copy)
        table[c].parent_copy = static_cast<uint8_t>(old_copy - 1);
      c = table[c].next_sibling;
    }
  }

  // Out of the parent's chain of supporting forms.
  if (p >= 0 && table[p].first_chained == x) table[p].first_chained = rec.next_sibling;
  if (holds(rec.prev_sibling)) table[rec.prev_sibling].next_sibling = rec.next_sibling;
  if (holds(rec.next_sibling)) table[rec.next_sibling].prev_sibling = rec.prev_sibling;

  if (p >= 0) {
    // These are the line marks in memory, which belong to the held copy of the parent type, so p
    // must be that copy when this runs.
    uint8_t* flags = forms_.type_flags(pt);
    set_line_mark(flags, rec.parent_line, 0);
    set_line_mark(flags, rec.paired_line, 0);
  }

  if (ft.instances > 0) ft.instances = static_cast<uint8_t>(ft.instances - 1);
  // Gone before the next copy comes in: a deleted copy is not written away,
  // and when the next one cannot be read no index of x stays held.
  rec.form_type = 0;
  load_copy(t, ft.instances > 0 ? ft.first : 0);
}

int InstanceStore::parent_of(const InstanceRecord& x) const {
  const int pt = x.parent_type;
  if (pt < 1 || pt >= kFormTypes) return -1;
  const int p = instance_of_copy(pt, x.parent_copy);
  // A main type gives index 0 and a type without copies does too, so the record found must really
  // be of the parent type.
  if (!holds(p) || ret_.instances.table[p].form_type != pt) return -1;
  return p;
}

void InstanceStore::compact_table() {
  Instances& inst = ret_.instances;
  auto& table = inst.table;
  int top = std::min(inst.highest, kMaxInstances - 1);
  int free_left = 0;
  for (int i = 1; i <= top; ++i) free_left += table[i].form_type == 0 ? 1 : 0;

  int removed = 0;
  for (int i = 1; i <= top && free_left > 0;) {
    if (table[i].form_type != 0) {
      ++i;
      continue;
    }
    // The work file position moves along with its record, so closing a hole needs no change in the
    // file. i stays put afterwards, because the next record, perhaps free as well, has just moved
    // into it.
    for (int j = i; j < top; ++j) table[j] = table[j + 1];
    table[top] = InstanceRecord{};
    --top;
    // With slot 2 closed, index 4 becomes 3 and index 1 stays. As i is at least 1, the main form's
    // index 0 does not move.
    auto fix = [i](uint8_t& v) {
      if (v != kNone && v >= i) --v;
    };
    for (int j = 0; j <= top; ++j) {
      InstanceRecord& r = table[j];
      fix(r.next_same);
      fix(r.first_chained);
      fix(r.prev_sibling);
      fix(r.next_sibling);
    }
    for (int t = 1; t < kFormTypes; ++t) {
      FormType& ft = forms_.type(t);
      fix(ft.first);
      fix(ft.last);
      fix(ft.held);
    }
    ++removed;
    --free_left;
  }
  // Must be lowered before the next loop, since parent_of tests indexes against it.
  inst.highest -= removed;

  // Lines show and open the supporting forms under their new indexes.
  for (int n = 1; n <= inst.highest; ++n) {
    const InstanceRecord& r = table[n];
    const int p = parent_of(r);
    // Marks have to go into the flags of the right parent copy, so it is made current first; one
    // that cannot be is passed over. The last parent loaded stays loaded and held afterwards.
    if (p < 0 || load_copy(r.parent_type, p) != CopyIn::kReady) continue;
    uint8_t* flags = forms_.type_flags(r.parent_type);
    set_line_mark(flags, r.parent_line, n);
    set_line_mark(flags, r.paired_line, n);
  }
}

}  // namespace orvika
