#include "base/options.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace orvika {

namespace {

constexpr char kOptionsFile[] = "ZEPTA.OPT";
constexpr char kOptionsTemporary[] = "ZEPTA.OP$";  // the next options, until complete
// A real options file is about a kilobyte; anything past this is not one.
constexpr int32_t kMaxOptionsBytes = 64 * 1024;
constexpr int64_t kSmallDisk = 2'000'000;

// A text option of N characters held in char[N + 1]: the value as given,
// cut to N, zero-terminated and zero-filled.
template <size_t Size>
void set_text(char (&field)[Size], std::string_view value) {
  std::memset(field, 0, Size);
  std::memcpy(field, value.data(), std::min(value.size(), Size - 1));
}

template <size_t Size>
void set_blanks(char (&field)[Size]) {
  std::memset(field, ' ', Size - 1);
  field[Size - 1] = '\0';
}

// By-position options: the positions the line has; the rest keep theirs.
template <size_t Size>
void set_positions(char (&field)[Size], std::string_view value) {
  std::memcpy(field, value.data(), std::min(value.size(), Size - 1));
  field[Size - 1] = '\0';
}

template <size_t Size>
std::string_view held_text(const char (&field)[Size]) {
  return std::string_view(field, strnlen(field, Size - 1));
}

template <size_t Size>
std::string_view all_positions(const char (&field)[Size]) {
  return std::string_view(field, Size - 1);
}

// Leading white space, an optional sign, then digits up to the first
// non-digit; blank or no digits gives 0. Saturates instead of overflowing.
int decimal_value(std::string_view s) {
  size_t i = 0;
  while (i < s.size() && (s[i] == ' ' || (s[i] >= '\t' && s[i] <= '\r'))) ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == '-' || s[i] == '+')) negative = s[i++] == '-';
  int64_t v = 0;
  for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
    v = v * 10 + (s[i] - '0');
    if (v > INT32_MAX) v = int64_t{INT32_MAX} + 1;
  }
  if (negative) v = -v;
  if (v > INT32_MAX) v = INT32_MAX;
  return static_cast<int>(v);
}

bool valid_colour_digit(char c) { return c >= '0' && c <= '7'; }

void apply_line(Options& o, char key, std::string_view value) {
  switch (key) {
    case 'A':
      set_text(o.prior_dir, value);
      break;
    case 'B':
      set_text(o.returns_dir, value);
      break;
    case 'C':
      set_text(o.work_dir, value);
      break;
    case 'D':
      set_positions(o.print_flags, value);
      break;
    case 'E': {
      char digits[7];
      colors_to_digits(o.colors, digits);
      for (size_t i = 0; i < 7 && i < value.size(); ++i) {
        if (valid_colour_digit(value[i])) digits[i] = value[i];
      }
      set_colors_from_digits(o.colors, digits);
      break;
    }
    case 'F':
      set_positions(o.prefs, value);
      break;
    case 'G':
      set_text(o.setup, value);
      break;
    case 'H':
      set_text(o.hadj, value);
      o.hadj_n = decimal_value(held_text(o.hadj));
      break;
    case 'I':
      set_text(o.vadj, value);
      o.vadj_n = decimal_value(held_text(o.vadj));
      break;
    case 'J':
      if (!value.empty()) set_positions(o.self_employed, value.substr(0, 1));
      break;
    case 'K':
      set_text(o.prep_id, value);
      break;
    case 'L':
      set_text(o.prep_name, value);
      break;
    case 'M':
      set_text(o.prep_street, value);
      break;
    case 'N':
      set_text(o.prep_city, value);
      break;
    case 'O':
      set_text(o.prep_zip, value);
      break;
    case 'P':
      set_text(o.firm_id, value);
      break;
    case 'Q':
      set_text(o.unused_q, value);
      break;
    case 'R':
      set_text(o.prep_r, value);
      break;
    case 'S':
      set_positions(o.printer, value);
      break;
    case 'T':
      set_text(o.prep_state, value);
      break;
    case 'U':
      set_text(o.firm_name, value);
      break;
    case 'V':
      set_text(o.laser_dir, value);
      break;
    default:
      break;  // not an option of ours
  }
}

void add_line(std::string& out, char key, std::string_view value) {
  out += key;
  out.append(value);
  out += "\r\n";
}

}  // namespace

void set_default_options(Options& o, const std::string& cwd) {
  o = Options{};
  set_text(o.prior_dir, cwd);
  set_text(o.returns_dir, cwd);
  set_text(o.work_dir, cwd);
  set_text(o.laser_dir, cwd);
  set_text(o.print_flags, "Y1NN1YNYYNN1Y");
  o.colors = Colors{};
  set_text(o.prefs, "N2NY");
  set_blanks(o.setup);
  set_blanks(o.hadj);
  o.hadj_n = 0;
  set_blanks(o.vadj);
  o.vadj_n = 0;
  set_text(o.self_employed, "N");
  set_blanks(o.prep_id);
  set_blanks(o.prep_name);
  set_blanks(o.prep_street);
  set_blanks(o.prep_city);
  set_blanks(o.prep_zip);
  set_blanks(o.firm_id);
  set_blanks(o.unused_q);
  set_blanks(o.prep_r);
  set_text(o.printer, "11");
  set_blanks(o.prep_state);
  set_blanks(o.firm_name);
  // The disk mode needs the drive's capacity: derive_disk_mode does it.
  o.disk_mode = 2;
}

void parse_options(Options& o, const std::string& bytes) {
  size_t start = 0;
  for (;;) {
    size_t end = bytes.find('\n', start);
    if (end == std::string::npos) break;  // a last line without a line feed
    std::string_view line(bytes.data() + start, end - start);
    start = end + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty()) continue;
    apply_line(o, line[0], line.substr(1));
  }
}

std::string format_options(const Options& o) {
  std::string out;
  add_line(out, 'A', held_text(o.prior_dir));
  add_line(out, 'B', held_text(o.returns_dir));
  add_line(out, 'C', held_text(o.work_dir));
  add_line(out, 'D', all_positions(o.print_flags));
  char digits[7];
  colors_to_digits(o.colors, digits);
  add_line(out, 'E', std::string_view(digits, 7));
  add_line(out, 'F', all_positions(o.prefs));
  add_line(out, 'G', held_text(o.setup));
  add_line(out, 'H', held_text(o.hadj));
  add_line(out, 'I', held_text(o.vadj));
  add_line(out, 'J', all_positions(o.self_employed));
  add_line(out, 'K', held_text(o.prep_id));
  add_line(out, 'L', held_text(o.prep_name));
  add_line(out, 'M', held_text(o.prep_street));
  add_line(out, 'N', held_text(o.prep_city));
  add_line(out, 'O', held_text(o.prep_zip));
  add_line(out, 'P', held_text(o.firm_id));
  add_line(out, 'R', held_text(o.prep_r));
  add_line(out, 'S', all_positions(o.printer));
  add_line(out, 'T', held_text(o.prep_state));
  add_line(out, 'U', held_text(o.firm_name));
  add_line(out, 'V', held_text(o.laser_dir));
  return out;
}

void set_colors_from_digits(Colors& c, const char digits[7]) {
  char d[7];
  colors_to_digits(c, d);
  for (int i = 0; i < 7; ++i) {
    if (valid_colour_digit(digits[i])) d[i] = digits[i];
  }
  auto b = static_cast<uint8_t>(d[6] - '0');
  auto attr = [b](char fg) { return static_cast<uint8_t>(b * 16 + (fg - '0')); };
  c.title = attr(d[0]);
  c.heading = attr(d[1]);
  c.keybar = attr(d[2]);
  c.status = attr(d[3]);
  c.text = attr(d[4]);
  c.value = attr(d[5]);
  c.background = static_cast<uint8_t>(b * 16 + b);
}

void colors_to_digits(const Colors& c, char digits[7]) {
  int b = c.background & 0x07;
  // attribute - b * 16 is the low three bits for every attribute made from
  // digits; taking the bits keeps any other attribute a digit too.
  auto fg = [](uint8_t attr) { return static_cast<char>('0' + (attr & 0x07)); };
  digits[0] = fg(c.title);
  digits[1] = fg(c.heading);
  digits[2] = fg(c.keybar);
  digits[3] = fg(c.status);
  digits[4] = fg(c.text);
  digits[5] = fg(c.value);
  digits[6] = static_cast<char>('0' + b);
}

void derive_disk_mode(Options& o, Dos& dos) {
  auto upper = [](char ch) { return (ch >= 'a' && ch <= 'z') ? static_cast<char>(ch - 32) : ch; };
  char work = upper(o.work_dir[0]);
  char returns = upper(o.returns_dir[0]);
  o.disk_mode = 2;
  if (work != returns) return;
  int64_t capacity = dos.drive_capacity(work);
  // A capacity that cannot be found counts as a small disk.
  if (capacity < kSmallDisk) o.disk_mode = 1;
}

OptionsFile read_options_file(Options& o, Dos& dos) {
  int handle = dos.open(kOptionsFile, DosOpen::kRead);
  if (handle < 0) {
    const bool missing = dos_open_missing(dos);
    derive_disk_mode(o, dos);
    return missing ? OptionsFile::kMissing : OptionsFile::kUnreadable;
  }
  std::string bytes;
  constexpr int32_t kChunk = 4096;
  char buf[kChunk];
  bool failed = false;
  while (static_cast<int32_t>(bytes.size()) < kMaxOptionsBytes) {
    int32_t n = dos.read(handle, buf, kChunk);
    failed = n < 0;
    if (n <= 0) break;
    bytes.append(buf, static_cast<size_t>(std::min(n, kChunk)));
  }
  dos.close(handle);
  // Lines read before a failed read still count; a cut line has no line
  // feed and is dropped like any unfinished last line.
  parse_options(o, bytes);
  derive_disk_mode(o, dos);
  return failed ? OptionsFile::kUnreadable : OptionsFile::kRead;
}

void write_options_file(const Options& o, Dos& dos) {
  // A file that cannot be written to (made read-only) is not replaced either.
  const int existing = dos.open(kOptionsFile, DosOpen::kReadWrite);
  if (existing >= 0) {
    dos.close(existing);
  } else if (dos.path_exists(kOptionsFile)) {
    return;
  }
  // Complete in a file of its own first: a disk that fills up or fails
  // leaves the previous options in place, never a cut or empty file.
  if (dos_write_file(dos, kOptionsTemporary, format_options(o)) &&
      dos.replace(kOptionsTemporary, kOptionsFile))
    return;
  dos.remove(kOptionsTemporary);
}

void update_adjustments(Options& o) {
  o.hadj_n = decimal_value(held_text(o.hadj));
  o.vadj_n = decimal_value(held_text(o.vadj));
}

}  // namespace orvika
