#include "base/amount.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>

namespace orvika {

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

bool all_blank(const std::string& text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c == ' '; });
}

void fill_stars(std::string& text) { std::fill(text.begin(), text.end(), '*'); }

// Adds one dollar to the magnitude of a text that ends in ".dd". Carries run
// through the digits before the point; other characters (blanks, sign, "$")
// are stepped over, so the digits read as the parser reads them. A carry out
// of the leftmost digit needs a new "1": the characters before that digit
// move one place to the front, which takes a leading blank. False when there
// is none.
bool add_one_dollar(std::string& text, int point) {
  int first_digit = -1;
  for (int i = point - 1; i >= 0; --i) {
    if (!is_digit(text[i])) continue;
    first_digit = i;
    if (text[i] != '9') {
      ++text[i];
      return true;
    }
    text[i] = '0';
  }
  int at = first_digit >= 0 ? first_digit : point;
  if (at == 0 || text[0] != ' ') return false;
  for (int i = 0; i < at - 1; ++i) text[i] = text[i + 1];
  text[at - 1] = '1';
  return true;
}

void round_text_to_whole_dollars(std::string& text) {
  int w = static_cast<int>(text.size());
  int point = w - 3;
  if (point < 0 || text[point] != '.') return;
  // The first digit after the point is the tenths, as the parser reads it,
  // even when a blank stands between.
  char tenths = is_digit(text[w - 2]) ? text[w - 2] : text[w - 1];
  bool up = is_digit(tenths) && tenths >= '5';
  if (up && !add_one_dollar(text, point)) {
    fill_stars(text);
    return;
  }
  for (int i = w - 2; i < w; ++i) {
    if (is_digit(text[i])) text[i] = '0';
  }
}

}  // namespace

void normalise_amount_text(std::string& text, FieldKind kind, bool whole_dollars) {
  right_align(text);
  if (all_blank(text) && (kind == kKindDollar || kind == kKindPercent || kind == kKindX)) return;

  int w = static_cast<int>(text.size());
  int point = find_character(text, 0, '.');
  int after = point < 0 ? -1 : w - 1 - point;  // characters after the point
  bool no_room = false;

  if (kind == kKindX) {
    if (point < 0) {
      no_room = shift_text_left(text, 1) != 0;
      if (!no_room) text[w - 1] = '.';
    } else if (after > 0) {
      shift_text_right(text, after);
    }
    if (no_room) fill_stars(text);
    return;
  }

  if (point < 0) {
    no_room = shift_text_left(text, 3) != 0;
    if (!no_room) text.replace(w - 3, 3, ".00");
  } else if (after == 0) {
    no_room = shift_text_left(text, 2) != 0;
    if (!no_room) text.replace(w - 2, 2, "00");
  } else if (after == 1) {
    no_room = shift_text_left(text, 1) != 0;
    if (!no_room) text[w - 1] = '0';
  } else if (after > 2) {
    shift_text_right(text, after - 2);
  }
  if (no_room) {
    fill_stars(text);
    return;
  }
  if (whole_dollars && (kind == kKindDollar || kind == kKindZ)) round_text_to_whole_dollars(text);
}

bool parse_amount_text(const std::string& text, FieldKind kind, int32_t& out) {
  out = 0;
  // The value is kept as its digit string, so that no length of text can
  // overflow; leading zeros add nothing and are not kept.
  bool negative = false;
  std::string digits;
  for (char c : text) {
    if (c == '-' || c == '(') negative = true;
    if (is_digit(c) && !(digits.empty() && c == '0')) digits += c;
  }
  // The decimal scale as a power of ten: each "." starts it again at 1, each
  // digit after a point multiplies it by 10 and each "%" by 100, so only what
  // follows the last point counts.
  int64_t scale_exp = 0;
  size_t last_point = text.rfind('.');
  for (size_t i = last_point == std::string::npos ? 0 : last_point + 1; i < text.size(); ++i) {
    if (last_point != std::string::npos && is_digit(text[i])) ++scale_exp;
    if (text[i] == '%') scale_exp += 2;
  }

  bool scaled = kind == kKindDollar || kind == kKindPercent || kind == kKindZ ||
                kind == kKindRate || kind == kKindX;
  if (scaled) {
    // Hundredths: value * 100 / scale, the remainder dropped.
    int64_t shift = 2 - scale_exp;
    if (shift >= 0) {
      if (!digits.empty()) digits.append(static_cast<size_t>(shift), '0');
    } else {
      size_t drop = static_cast<size_t>(-shift);
      if (drop >= digits.size()) {
        digits.clear();
      } else {
        // Only the trailing digits go; leading zeros were never kept.
        digits.resize(digits.size() - drop);
      }
    }
  }

  constexpr int64_t kLimit = int64_t{std::numeric_limits<int32_t>::max()} + 1;
  if (digits.size() > 10) return false;
  int64_t magnitude = 0;
  for (char c : digits) magnitude = magnitude * 10 + (c - '0');
  if (magnitude > kLimit || (!negative && magnitude == kLimit)) return false;
  out = static_cast<int32_t>(negative ? -magnitude : magnitude);
  return true;
}

int32_t round_to_whole_dollars(int32_t cents, bool whole_dollars) {
  if (!whole_dollars) return cents;
  // In 64 bits so that the magnitude of the smallest value exists. The
  // extremes end in 47 and 48 cents and round towards zero, so the result
  // always fits; the clamp keeps that true should the type ever widen.
  int64_t m = cents < 0 ? -int64_t{cents} : int64_t{cents};
  int64_t r = m % 100;
  m = r < 50 ? m - r : m + (100 - r);
  constexpr int64_t kLargestWhole = std::numeric_limits<int32_t>::max() / 100 * 100;
  m = std::min(m, kLargestWhole);
  return static_cast<int32_t>(cents < 0 ? -m : m);
}

void right_align(std::string& text) {
  size_t last = text.find_last_not_of(' ');
  if (last == std::string::npos || last + 1 == text.size()) return;
  size_t move = text.size() - 1 - last;
  text.insert(0, move, ' ');
  text.resize(text.size() - move);
}

int shift_text_left(std::string& text, int n) {
  if (n < 0) return -1;
  size_t lead = text.find_first_not_of(' ');
  if (lead == std::string::npos) lead = text.size();
  if (lead < static_cast<size_t>(n)) return -1;
  text.erase(0, static_cast<size_t>(n));
  text.append(static_cast<size_t>(n), ' ');
  return 0;
}

int shift_text_right(std::string& text, int n) {
  if (n < 0 || n > static_cast<int>(text.size()) - 1) return -1;
  text.insert(0, static_cast<size_t>(n), ' ');
  text.resize(text.size() - static_cast<size_t>(n));
  return 0;
}

void trim_trailing_blanks(std::string& text) {
  size_t last = text.find_last_not_of(' ');
  text.resize(last == std::string::npos ? 0 : last + 1);
}

int count_blanks(const std::string& text) {
  return static_cast<int>(std::count(text.begin(), text.end(), ' '));
}

int find_character(const std::string& text, int start, char c) {
  if (start < 0) start = 0;
  if (static_cast<size_t>(start) >= text.size()) return -1;
  size_t at = text.find(c, static_cast<size_t>(start));
  return at == std::string::npos ? -1 : static_cast<int>(at);
}

}  // namespace orvika
