#include "print/print_format.h"

#include <algorithm>
#include <cctype>

#include "base/amount_format.h"
#include "base/field_kind.h"

namespace orvika {

namespace {

// The digits of the whole part: the run of digits just before the point,
// or at the end when there is none. Inserts at most `room` separators, the
// rightmost ones: where the slot is too narrow for every separator, the
// leftmost give way first, so that no digit is ever lost.
void group_whole_part(std::string& s, size_t room) {
  size_t point = s.find('.');
  size_t end = point == std::string::npos ? s.size() : point;
  size_t begin = end;
  while (begin > 0 && std::isdigit(static_cast<unsigned char>(s[begin - 1]))) --begin;
  for (size_t at = end; at > begin + 3 && room > 0; --room) {
    at -= 3;
    s.insert(at, 1, ',');
  }
}

}  // namespace

uint8_t FieldValue::first_byte() const {
  if (kind <= kKindY) return text.empty() ? uint8_t{0} : static_cast<uint8_t>(text[0]);
  return static_cast<uint8_t>(static_cast<uint32_t>(number) & 0xFFu);
}

std::string add_thousands_separators(std::string_view text, bool whole_dollars, int width) {
  std::string s(text);
  if (whole_dollars && s.size() >= 2) s.resize(s.size() - 2);
  if (width < 0) width = static_cast<int>(text.size());
  const size_t slot = static_cast<size_t>(std::max(whole_dollars ? width - 2 : width, 0)) + 1;
  // The separators take the text's leading blanks; the slot's width is all
  // they have.
  s.erase(0, std::min(s.find_first_not_of(' '), s.size()));
  group_whole_part(s, slot > s.size() ? slot - s.size() : 0);
  if (s.size() < slot) s.insert(0, slot - s.size(), ' ');
  return s;
}

int amount_slot(const FieldValue& field, bool whole_dollars) {
  if (!is_amount_kind(field.kind)) return 0;
  const int width = std::clamp(field.width, 0, LineBuffer::kSize);
  return (whole_dollars && field.kind != kKindX ? std::max(width - 2, 0) : width) + 1;
}

std::string format_field(const FieldValue& field, bool whole_dollars) {
  // A width from a damaged screen must not make a text wider than a line.
  int width = std::clamp(field.width, 0, LineBuffer::kSize);
  switch (field.kind) {
    case kKindA:
      return field.text;
    case kKindB:
      return field.text.substr(0, 1);
    case kKindY:
      if (!field.text.empty() && field.text[0] == 'Y') return "YES";
      if (!field.text.empty() && field.text[0] == 'N') return "NO";
      return "  ";
    case kKindI:
      return format_integer(static_cast<int16_t>(field.number), width);
    case kKindZ:
      if (field.number == 0)
        return std::string(static_cast<size_t>(std::max(width - 3, 0)), ' ') + "0.  ";
      [[fallthrough]];
    case kKindDollar:
      return add_thousands_separators(format_amount(field.number, width, 2), whole_dollars, width);
    case kKindPercent:
    case kKindRate: {
      std::string s = format_amount(field.number, width, 2);
      if (field.number != 0) s += '%';
      return s;
    }
    case kKindN:
      return format_amount(field.number, width, 0);
    default:
      // Whole amounts: the same separators, never a cents part to drop.
      return add_thousands_separators(format_whole_amount(field.number, width), false, width);
  }
}

void put_field(LineBuffer& line, const FieldValue& field, bool whole_dollars) {
  const std::string s = format_field(field, whole_dollars);
  int start = line.column();
  // An amount with more digits than its slot holds even without separators
  // widens into the blanks before the slot; only what they cannot take runs
  // on to the right. (A zero has no digits to keep: kind Z's "0." stays put.)
  int over = is_amount_kind(field.kind) && field.number != 0
                 ? static_cast<int>(s.size()) - amount_slot(field, whole_dollars)
                 : 0;
  for (; over > 0 && start > 0 && line.at(start - 1) == ' '; --over) --start;
  line.place_text(start, s);
  line.set_column(start + static_cast<int>(s.size()));
}

void format_amount_for_print(LineBuffer& line, int32_t amount, int column, bool whole_dollars) {
  std::string s = add_thousands_separators(format_amount(amount, 10, 2), whole_dollars, 10);
  int width = whole_dollars ? 9 : 11;
  int over = static_cast<int>(s.size()) - width;
  line.place_text(std::max(column - std::max(over, 0), 0), s);
}

FieldValue field_value(const FormView& view, int f) {
  FieldValue v;
  v.kind = view.kind(f);
  v.width = view.width(f);
  switch (v.kind) {
    case kKindA:
      v.text = view.text(TextField{f});
      break;
    case kKindB:
    case kKindY:
      v.text = std::string(1, view.ch(CharField{f}));
      break;
    case kKindI:
      v.number = view.count(CountField{f});
      break;
    default:
      v.number = view.amount(AmountField{f});

      break;
  }
  return v;
}

}  // namespace orvika
