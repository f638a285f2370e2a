#include "forms/forms.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "base/messages.h"
#include "form_fields.h"
#include "forms/byte_reader.h"

namespace orvika {
namespace {

constexpr int kMaxPage = 21;
constexpr int kScreenRows = 25;
constexpr int kScreenCols = 80;
constexpr int kEndMark = 126;  // "~"
constexpr int kPageMark = 45;  // "-"
constexpr int kTextEnd = 255;
constexpr int kNoSupport = 255;
constexpr uint32_t kCacheParagraphs = 3000;
constexpr int kSystem = fields::System::kFormType;
constexpr int kF1040 = fields::F1040::kFormType;

// One definition as read, before it is committed to the tables.
struct ParsedScreen {
  std::vector<FieldRec> fields;
  std::vector<TextItem> texts;
  std::vector<char> pool;
  std::vector<char> labels;
  std::array<uint8_t, kPageSlots> field_page{};
  std::array<uint8_t, kPageSlots> text_page{};
  int pages = 0;
};

// Characters up to the byte 255, appended with a terminating zero; false at
// the end of the file or when more than `cap` bytes would be used.
bool read_text(ByteReader& in, std::vector<char>& out, size_t cap) {
  for (;;) {
    int c = in.next();
    if (c < 0) return false;
    if (c == kTextEnd) break;
    if (out.size() + 2 > cap) return false;  // no room for it and the zero
    out.push_back(static_cast<char>(c));
  }
  if (out.size() + 1 > cap) return false;
  out.push_back('\0');
  return true;
}

// Definition items up to "~" or the end of the file. Refuses a definition
// that does not fit the tables or would put anything off the screen.
bool parse_definition(ByteReader& in, size_t pool_cap, size_t label_cap, int label_base,
                      ParsedScreen& out) {
  int page = 0;
  bool any = false;
  for (;;) {
    int b = in.next();
    if (b < 0) {
      // The end of the file ends the definition, but an offset with nothing
      // behind it is a bad offset.
      return any && !in.error();
    }
    any = true;
    if (b == kEndMark) return true;
    if (b == kPageMark) {
      int p = in.next();
      if (p < 0 || p > kMaxPage) return false;
      page = p;
      out.field_page[page] = static_cast<uint8_t>(out.fields.size());
      out.text_page[page] = static_cast<uint8_t>(out.texts.size());
      out.pages = std::max(out.pages, page);
      continue;
    }
    int col = in.next();
    int flag = in.next();
    int kind = in.next();
    if (kind < 0) return false;
    if (b < 1 || b > kScreenRows || col < 1 || col > kScreenCols) return false;
    if (kind == 'T') {
      if (out.texts.size() == kMaxTexts) return false;
      TextItem item;
      item.row = static_cast<uint8_t>(b);
      item.col = static_cast<uint8_t>(flag != 0 ? (col | 0x80) : col);
      item.offset = static_cast<uint16_t>(out.pool.size());
      if (!read_text(in, out.pool, pool_cap)) return false;
      out.texts.push_back(item);
      out.text_page[page + 1] = static_cast<uint8_t>(out.texts.size());
      continue;
    }
    int prot = in.next();
    int width = in.next();
    int supp = in.next();
    if (supp < 0) return false;
    if (out.fields.size() == kMaxFields) return false;
    if (width > 0 && col + width - 1 > kScreenCols) return false;
    FieldRec f;
    f.row = static_cast<uint8_t>(b);
    f.col = static_cast<uint8_t>(col);
    f.kind = static_cast<uint8_t>(kind_from_letter(kind) | (flag == '1' ? kKindBright : 0) |
                                  (prot == 'Y' ? kKindProtected : 0));
    f.width = static_cast<uint8_t>(width);
    if (supp != kNoSupport) {
      // Others index the catalogue by the supporting type.
      if (supp >= kFormTypes) return false;
      f.supp = static_cast<uint8_t>(supp);
      size_t start = out.labels.size();
      // Room for the zero of a missing label too, which takes none.
      if (!read_text(in, out.labels, label_cap + 1)) return false;
      if (out.labels.size() == start + 1) {
        out.labels.pop_back();  // a 255 right after the type: no label
      } else if (out.labels.size() > label_cap) {
        return false;
      } else {
        f.label = static_cast<int16_t>(label_base + static_cast<int>(start));
      }
    }
    out.fields.push_back(f);
    out.field_page[page + 1] = static_cast<uint8_t>(out.fields.size());
  }
}

bool valid_type(int t) { return t >= 0 && t < kFormTypes; }

std::string without_blanks(std::string s) {
  s.erase(std::remove(s.begin(), s.end(), ' '), s.end());
  return s;
}

}  // namespace

std::string build_path(const std::string& d, const std::string& n, const std::string& e) {
  std::string path = without_blanks(d);
  if (d.size() > 3) path += '\\';
  path = without_blanks(path + n);
  return without_blanks(path + e);
}

Forms::Forms(Dos& dos, std::function<void(int)> show_message)
    : dos_(dos), show_message_(std::move(show_message)) {
  values_.install_schema(fields::kSchema);
  current_flags_ = values_.flags(0).data();
}

CatalogueStatus Forms::load_catalogue() {
  open_failure_.clear();
  return catalogue_.load(dos_, open_failure_);
}

bool Forms::reserve_far_memory() {
  uint16_t s = 0;
  for (int t = kF1040 + 1; t < kFormTypes; ++t)
    s = static_cast<uint16_t>(s + catalogue_.type(t).data_size);
  uint32_t n = s / 16u + 1;
  uint32_t largest = dos_.largest_free_paragraphs();
  uint32_t paragraphs = n + kCacheParagraphs < largest ? n + kCacheParagraphs : n;
  if (paragraphs > largest) return false;

  // The data areas themselves are the value store's; what is left of the
  // block is the screen cache's budget.
  cache_budget_ = size_t{paragraphs - n} * 16;
  cache_used_ = 0;
  return true;
}

int Forms::load_screen(int t) {
  load_failure_ = msg::kLoadError;
  if (!valid_type(t)) return 0;
  select_form_type(t);
  if (t == kSystem) {
    if (system_loaded()) return 1;
    int result = read_definition(kSystem, "SCREENS.S90", 0);
    if (result == 1) catalogue_.type(kSystem).instances = 1;
    return result;
  }
  if (is_main_type(t)) catalogue_.type(t).instances = 1;
  if (t == loaded_form_) return 1;
  if (loaded_form_ != 0) put_in_cache(loaded_form_);
  int result = 0;
  if (catalogue_.type(t).cache_offset >= 0) {
    restore_from_cache(t);
    result = 1;
  } else if (catalogue_.type(t).screen_offset != 0) {
    result = read_definition(t, "ZEPTA.S90", catalogue_.type(t).screen_offset);
  } else {
    load_failure_ = msg::kNotAvailable;
  }
  if (result == 1) loaded_form_ = t;
  return result;
}

const LineHelp& Forms::line_help() {
  if (!line_help_) {
    line_help_.emplace();
    std::string error;
    if (!line_help_->load(dos_, &error)) line_help_fault_ = error;
  }
  return *line_help_;
}

int Forms::read_definition(int t, const std::string& file, uint32_t offset) {
  open_failure_.clear();
  load_failure_ = msg::kDiskError;
  int h = dos_.open(file, DosOpen::kRead);
  if (h < 0) {
    if (!dos_open_missing(dos_)) {
      open_failure_ = file + ": " + dos_open_error_text(dos_);
    } else {
      load_failure_ = t == kSystem ? msg::kNoScreens : msg::kNoZepta;
    }
    return 0;
  }
  if (dos_.seek(h, offset, DosSeek::kSet) != static_cast<int64_t>(offset)) {
    dos_.close(h);
    return 0;
  }
  if (show_message_) show_message_(msg::kWorking);
  ++disk_reads_;

  // Read into scratch tables and commit only a whole, sound definition, so
  // that a failed read leaves the loaded screen as it was.
  FormType& rec = catalogue_.type(t);
  const bool new_label_area = rec.label_area < 0;
  const int label_base = new_label_area ? label_end_ : rec.label_area;
  const size_t label_cap = new_label_area ? static_cast<size_t>(kLabelPoolSize - label_end_)
                                          : static_cast<size_t>(label_size_[t]);
  ScreenTables& target = t == kSystem ? system_ : shared_;
  ParsedScreen parsed;
  ByteReader in(dos_, h);
  bool ok = parse_definition(in, target.pool.size(), label_cap, label_base, parsed);
  dos_.close(h);
  if (in.error()) return 0;  // the disk's failure, not the definition's
  load_failure_ = msg::kLoadError;
  if (ok && t != kSystem) ok = apply_binding(t, parsed.fields);
  if (!ok) return 0;

  for (size_t i = 0; i < parsed.fields.size(); ++i) {
    // The system screen's values are bound by the dialogs that use them.
    if (t == kSystem) parsed.fields[i].value = target.fields[i].value;
    target.fields[i] = parsed.fields[i];
  }
  std::copy(parsed.texts.begin(), parsed.texts.end(), target.texts.begin());
  std::copy(parsed.pool.begin(), parsed.pool.end(), target.pool.begin());
  std::copy(parsed.labels.begin(), parsed.labels.end(), labels_.begin() + label_base);
  if (t != kSystem) shared_text_bytes_ = parsed.pool.size();
  rec.field_page = parsed.field_page;
  rec.text_page = parsed.text_page;
  rec.pages = static_cast<uint8_t>(parsed.pages);
  rec.last_field = static_cast<int>(parsed.fields.size()) - 1;
  rec.last_text = static_cast<int>(parsed.texts.size()) - 1;
  if (new_label_area) {
    rec.label_area = label_base;
    label_size_[t] = static_cast<int>(parsed.labels.size());
    label_end_ += label_size_[t];
  }
  return 1;
}

bool Forms::apply_binding(int t, std::vector<FieldRec>& fields) {
  const FormLayout& layout = values_.layout(t);
  for (size_t i = 0; i < fields.size(); ++i) {
    const int f = static_cast<int>(i);
    fields[i].value = values_.address(t, f);  // nullptr past the layout: never another form's
    // A screen whose field holds more than the store keeps for it is refused.
    if (fields[i].value != nullptr && value_size(kind_of(fields[i].kind), fields[i].width) >
                                          value_size(layout.fields[i].kind, layout.fields[i].width))
      return false;
  }
  return true;
}

void Forms::put_in_cache(int u) {
  FormType& rec = catalogue_.type(u);
  const size_t nf = static_cast<size_t>(rec.last_field + 1);
  const size_t nt = static_cast<size_t>(rec.last_text + 1);
  const size_t text_bytes = nt == 0 ? 0 : shared_text_bytes_;
  if (rec.cache_offset < 0) {
    const size_t need = (text_bytes + 4 * nt + 10 * nf + 15) / 16 * 16;
    if (need > cache_budget_ - cache_used_) return;  // read from the disk next time
    rec.cache_offset = static_cast<int>(cache_used_);
    rec.cached_text_bytes = static_cast<uint16_t>(text_bytes);
    cache_used_ += need;
  }
  CachedScreen& c = cache_[u];
  c.fields.assign(shared_.fields.data(), shared_.fields.data() + nf);
  c.texts.assign(shared_.texts.data(), shared_.texts.data() + nt);
  c.pool.assign(shared_.pool.data(), shared_.pool.data() + rec.cached_text_bytes);
}

void Forms::restore_from_cache(int t) {
  const CachedScreen& c = cache_[t];
  std::copy(c.fields.begin(), c.fields.end(), shared_.fields.begin());
  std::copy(c.texts.begin(), c.texts.end(), shared_.texts.begin());
  std::copy(c.pool.begin(), c.pool.end(), shared_.pool.begin());
  shared_text_bytes_ = c.pool.size();
}

bool Forms::system_loaded() const { return catalogue_.type(kSystem).instances != 0; }

void Forms::select_form_type(int t) {
  if (!valid_type(t)) return;
  current_tables_ = t == kSystem ? &system_ : &shared_;
  if (!values_.flags(t).empty()) current_flags_ = values_.flags(t).data();
  current_type_ = t;
}

uint8_t* Forms::type_flags(int t) {
  std::span<uint8_t> flags = values_.flags(t);
  return flags.empty() ? nullptr : flags.data();
}

const char* Forms::field_label(int f) const {
  if (f < 0 || f >= kMaxFields) return "";
  int label = current_tables_->fields[f].label;
  if (label < 0 || label >= kLabelPoolSize) return "";
  return labels_.data() + label;
}

}  // namespace orvika
