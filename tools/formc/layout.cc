/*
 * Gives each field of one screen the place where its value is kept. lay_out works in two passes
 * over the fields in all_fields() order: the first places the explicit bindings and marks their
 * bytes in an owner map, the second fits the remaining fields into the bytes still free. A table
 * index is therefore a field index, and the explicit pass has to be complete before any gap is
 * handed out.
 */
#include "tools/formc/layout.h"

#include <string>

namespace orvika::formc {

bool lay_out(const ScreenSrc& s, Layout* out, Diagnostics* errors) {
  // Success means that this call added no message, so errors already in the list from other
  // screens do not make it fail.
  const size_t before = errors->size();
  auto error = [&](int line, std::string m) { errors->push_back({s.file, line, std::move(m)}); };
  const auto fields = s.all_fields();
  if (!s.data_size) {
    for (const auto* f : fields) {
      if (f->area != BindArea::kNone) {
        error(f->line, s.system ? "the system screen binds nothing; its dialogs bind their fields"
                                : "binding on a form without a data size");
      }
    }
    return errors->size() == before;
  }
  out->bound = true;
  // Form 1040's own area is the main form record.
  const bool main_form = s.type == 1;
  const int size = *s.data_size;
  // One entry per byte of the own area: the index of the field that holds it, or -1 while it is
  // free.
  std::vector<int> owner(static_cast<size_t>(size), -1);
  out->table.assign(fields.size(), Slot{});
  std::vector<bool> placed(fields.size(), false);
  for (size_t i = 0; i < fields.size(); ++i) {
    const FieldSrc& f = *fields[i];
    const int bytes = value_bytes(f);
    if (f.area == BindArea::kMain) {
      // Main record bindings are checked against the record's end only and do not enter the owner
      // map. A 2-byte value at 1282 ends at 1284 and fits; a 4-byte one does not.
      if (f.offset + bytes > kMainRecord) {
        error(f.line, "binding main:" + std::to_string(f.offset) +
                          " runs past the main form record (" + std::to_string(kMainRecord) +
                          " bytes)");
      }
      out->table[i] = {true, static_cast<uint16_t>(f.offset)};
      placed[i] = true;
    } else if (f.area == BindArea::kOwn) {
      if (f.offset + bytes > size) {
        error(f.line, "binding " + std::to_string(f.offset) + " (" + std::to_string(bytes) +
                          " bytes) overflows the data size " + std::to_string(size));
        // Counts as placed so that the second pass does not look for a gap and report the same
        // field again.
        placed[i] = true;
        continue;
      }
      // A binding that repeats an earlier one exactly (same place, same size)
      // shows that field's value again, as on a later page of a form.
      bool repeats = false;
      for (size_t j = 0; j < i && !repeats; ++j) {
        const FieldSrc& g = *fields[j];
        repeats = g.area == BindArea::kOwn && g.offset == f.offset && value_bytes(g) == bytes;
      }
      if (repeats) {
        out->table[i] = {main_form, static_cast<uint16_t>(f.offset)};
        placed[i] = true;
        continue;
      }
      for (int b = f.offset; b < f.offset + bytes; ++b) {
        if (owner[static_cast<size_t>(b)] >= 0) {
          error(f.line, "binding " + std::to_string(f.offset) + " overlaps field " +
                            std::to_string(owner[static_cast<size_t>(b)]));
          break;
        }
      }
      // Only free bytes are claimed, so a later overlap message still names the field that came
      // first.
      for (int b = f.offset; b < f.offset + bytes; ++b) {
        if (owner[static_cast<size_t>(b)] < 0) owner[static_cast<size_t>(b)] = static_cast<int>(i);
      }
      out->table[i] = {main_form, static_cast<uint16_t>(f.offset)};
      placed[i] = true;
    }
  }
  for (size_t i = 0; i < fields.size(); ++i) {
    if (placed[i]) continue;
    const FieldSrc& f = *fields[i];
    const int bytes = value_bytes(f);
    int at = -1;
    // Finds the first run of free bytes that is long enough; a taken byte restarts the search just
    // behind it. For 3 bytes with 0, 1 and 4 taken, the run from 2 stops at 4, start becomes 2 + 2
    // + 1 = 5, and 5 to 7 are used.
    for (int start = 0, run = 0; start + run < size;) {
      if (owner[static_cast<size_t>(start + run)] >= 0) {
        start += run + 1;
        run = 0;
      } else if (++run == bytes) {
        at = start;
        break;
      }
    }
    if (at < 0) {
      error(f.line, "no room for field " + std::to_string(i) + " (" + std::to_string(bytes) +
                        " bytes) in the data size " + std::to_string(size));
      continue;
    }
    for (int b = at; b < at + bytes; ++b) owner[static_cast<size_t>(b)] = static_cast<int>(i);
    out->table[i] = {main_form, static_cast<uint16_t>(at)};
  }
  return errors->size() == before;
}

}  // namespace orvika::formc
