/*
 * Moves a tax return between memory and its disk file, with ReturnImage as the form both
 * directions share. Saving runs from capture(), which gathers the value store and the work file,
 * through encode_return to one write; loading runs from read_whole_file through decode_return to
 * apply(). Both ends rely on the same split: the value store has one held copy of a form type and
 * the work file has the others. A failure that ends a save or a load is shown on the screen and
 * comes back as a failed Outcome.
 */
#include "returns/return_file.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "base/messages.h"
#include "platform/ascii.h"
#include "screen/field_editor.h"

namespace orvika {

namespace {

// Larger than the largest return: 100 instances of 255 lines of 263 bytes.
constexpr size_t kMaxFileSize = 8u << 20;
// What the status row shows of a note.
constexpr size_t kNoteRoom = 50;

}  // namespace

std::optional<Outcome> tell_directory_in_the_way(Ui& ui, const std::string& path) {
  if (!ui.dos.is_directory(path)) return std::nullopt;
  // At 15 characters this leaves room for a path of 35. When a longer path has no colon or
  // backslash, find_last_of gives npos, npos + 1 wraps to 0 and nothing is cut.
  constexpr std::string_view kWhat = " is a directory";
  std::string shown = ascii_upper(path);
  // The name alone when the whole path does not fit.
  if (shown.size() + kWhat.size() > kNoteRoom) shown.erase(0, shown.find_last_of(":\\") + 1);
  shown += kWhat;
  ui.messages.error(shown);
  return Outcome::failed_as(shown);
}

ReadStatus read_whole_file(Dos& dos, const std::string& path, std::vector<uint8_t>& out) {
  out.clear();
  dos.set_critical_error(kNoCriticalError);
  const int h = dos.open(path, DosOpen::kRead);
  if (h < 0) return ReadStatus::kCannotOpen;
  uint8_t buf[4096];
  ReadStatus status = ReadStatus::kOk;
  for (;;) {
    const int32_t n = dos.read(h, buf, static_cast<int32_t>(sizeof buf));
    // The limit is tested before the insert, so out never grows past kMaxFileSize; the end of the
    // file gives n of 0 and leaves the status at kOk.
    if (n < 0 || out.size() + static_cast<size_t>(std::max(n, 0)) > kMaxFileSize)
      status = ReadStatus::kCannotRead;
    if (n <= 0 || status != ReadStatus::kOk) break;
    out.insert(out.end(), buf, buf + n);
  }
  dos.close(h);
  return status;
}

std::optional<ReturnImage> ReturnFile::capture() {
  Forms& forms = s_.forms;
  ValueStore& store = forms.values();
  ReturnState& ret = s_.ret;
  ReturnImage image;
  image.time = time_text(s_.ui.clock.now());
  std::memcpy(image.description.data(), ret.description, 26);
  image.main_record.assign(store.main_record().begin(), store.main_record().end());
  image.summary = ret.summary;

  // highest is an index, not a count, so instance 0 is taken even when highest is 0.
  for (int i = 0; i <= ret.instances.highest && i < kMaxInstances; ++i) {
    InstanceImage in;
    in.record = ret.instances.table[i];
    const int t = in.record.form_type;
    if (t < 1 || t >= kFormTypes) return std::nullopt;
    const std::span<uint8_t> own = t == kMainForm ? std::span<uint8_t>() : store.own(t);
    // Cut to one flag for each field; an empty flag area must ask for 0, since first() may not
    // exceed the span.
    const std::span<uint8_t> flags = store.flags(t).first(
        store.flags(t).empty() ? 0 : static_cast<size_t>(store.field_count(t)));
    // The store has the values of a copy that is held or of a type with a single copy; another
    // copy must come from elsewhere, or it would be saved with the held copy's values.
    const FormType& ft = forms.type(t);
    // With none held, a copy in the work file is read from there.
    if (is_main_type(t) || ft.max_copies <= 1 || ft.held == i ||
        (ft.held == 0 && in.record.never_written())) {
      in.own.assign(own.begin(), own.end());
      in.flags.assign(flags.begin(), flags.end());
    } else {
      // Sized here because read_record fills these buffers; the zeros stay as the flags of a copy
      // never written.
      in.own.assign(own.size(), 0);
      in.flags.assign(flags.size(), 0);
      if (in.record.never_written()) {
        // Blank, as the copy would be made current.
        for (int f = 0; f < store.field_count(t); ++f) {
          const FieldLayout& fl = store.layout(t).fields[static_cast<size_t>(f)];
          if (fl.area == Area::kOwn) blank_value(in.own.data() + fl.offset, fl.kind, fl.width);
        }
      } else if (!s_.store.read_record(in.record, in.own, in.flags)) {
        s_.ui.messages.show(msg::kTempFileError);
        return std::nullopt;
      }
    }
    image.instances.push_back(std::move(in));
  }
  return image;
}

Outcome ReturnFile::write(const std::string& path) {
  Dos& dos = s_.ui.dos;
  dos.set_critical_error(kNoCriticalError);
  const int h = dos.open(path, DosOpen::kCreate);
  if (h < 0) {
    // The reset above lets this test see only what the open raised. A drive error is ruled out
    // first, then a directory, and only then is the name blamed.
    if (dos.critical_error() != kNoCriticalError) {
      s_.ui.messages.show(msg::kDiskError);
      return Outcome::failed(msg::kDiskError);
    }
    if (std::optional<Outcome> told = tell_directory_in_the_way(s_.ui, path)) return *told;
    s_.ui.messages.show(msg::kInvalidFilename);
    return Outcome::failed(msg::kInvalidFilename);
  }
  Video& video = s_.ui.video;
  video.set_attr(static_cast<uint8_t>(s_.options.colors.status | 0x08));
  video.write_text(24, 3, "Saving tax return...");
  video.refresh();

  // Kept instead of returning at once, so that the handle is closed whatever fails; the first
  // failure is the one told.
  int failure = -1;  // message number once something failed
  const std::optional<ReturnImage> image = capture();
  if (!image) {
    failure = msg::kLoadError;
  } else {
    const std::vector<uint8_t> bytes = encode_return(*image, s_.forms);
    const auto n = static_cast<int32_t>(bytes.size());
    if (dos.write(h, bytes.data(), n) != n) failure = msg::kDisketteError;
  }

  // The file must be on the disk before it can take the return's name.
  if (failure < 0 && !dos.flush(h)) failure = msg::kDisketteError;
  // close() stands first in the condition so that it runs even after a failure.
  if (!dos.close(h) && failure < 0) failure = msg::kDisketteError;
  if (failure >= 0) {
    s_.ui.messages.show(failure);
    return Outcome::failed(failure);
  }
  return Outcome::done();
}

Outcome ReturnFile::apply(const ReturnImage& image) {
  Forms& forms = s_.forms;
  ValueStore& store = forms.values();
  const int count = static_cast<int>(image.instances.size());

  // Each type keeps its last copy in memory; the others go to the work file.
  std::array<int, kFormTypes> last{};
  last.fill(-1);
  for (int i = 0; i < count; ++i)
    last[image.instances[static_cast<size_t>(i)].record.form_type] = i;
  // Built apart from ret.instances, so a failed append leaves the return in memory as it was.
  // Instances of types 1, 43, 43 give last[43] = 2, so only instance 1 is appended.
  Instances table;
  for (int i = 0; i < count; ++i) {
    const InstanceImage& in = image.instances[static_cast<size_t>(i)];
    table.table[static_cast<size_t>(i)] = in.record;
    const int t = in.record.form_type;
    if (is_main_type(t) || last[t] == i) continue;
    if (!s_.store.append_record(table.table[static_cast<size_t>(i)], in.own, in.flags)) {
      s_.ui.messages.show(msg::kTempFileError);
      return Outcome::failed(msg::kTempFileError);
    }
  }
  table.highest = count > 0 ? count - 1 : 0;

  // From here on nothing can fail.
  for (int t = 1; t < kFormTypes; ++t) {
    FormType& ft = forms.type(t);
    ft.instances = ft.first = ft.last = ft.held = 0;
  }
  for (int i = 0; i < count; ++i) {
    const InstanceImage& in = image.instances[static_cast<size_t>(i)];
    const int t = in.record.form_type;
    FormType& ft = forms.type(t);
    // The main form counts as its one instance once its screen is known.
    if (is_main_type(t)) {
      ft.instances = 1;
    } else {
      ++ft.instances;
    }
    if (is_main_type(t) || ft.instances == 1) ft.first = static_cast<uint8_t>(i);
    ft.last = ft.held = static_cast<uint8_t>(i);
    if (last[t] != i) continue;
    // Cleared first, so that bytes beyond a shorter image area do not survive from the earlier
    // return.
    store.clear(t);
    std::span<uint8_t> own = t == kMainForm ? std::span<uint8_t>() : store.own(t);
    std::copy_n(in.own.begin(), std::min(in.own.size(), own.size()), own.begin());
    std::span<uint8_t> flags = store.flags(t);
    std::copy_n(in.flags.begin(), std::min(in.flags.size(), flags.size()), flags.begin());
  }
  // Done after the loop, so that no clear() there can undo it.
  std::copy_n(image.main_record.begin(),
              std::min(image.main_record.size(), store.main_record().size()),
              store.main_record().begin());
  ReturnState& ret = s_.ret;
  ret.instances = table;
  ret.summary = image.summary;
  std::memcpy(ret.description, image.description.data(), 26);
  return Outcome::done();
}

Outcome ReturnFile::read(const std::string& path) {
  std::vector<uint8_t> bytes;
  const ReadStatus status = read_whole_file(s_.ui.dos, path, bytes);
  if (status == ReadStatus::kCannotOpen) {
    s_.ui.messages.show(msg::kDiskError);
    return Outcome::failed(msg::kDiskError);
  }
  // Bytes of a failed read are not decoded; the default DecodeResult must have ok false, so that
  // both cases end in the load message.
  const DecodeResult decoded =
      status == ReadStatus::kOk ? decode_return(bytes, s_.forms) : DecodeResult{};
  if (!decoded.ok) {
    s_.ui.messages.show(msg::kLoadError);
    return Outcome::failed(msg::kLoadError);
  }
  return apply(decoded.image);
}

}  // namespace orvika
