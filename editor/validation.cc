/*
 * Decides whether the value just entered on a form line can stay, and tidies it in place.
 * check_line picks a rule by the line's label and passes labels it has not settled to
 * form_type_checks, which looks at form type and label together. Both work on a Line, which reads
 * and writes the stored value through the form's view, so a tidied value stays on the line even
 * when it is then refused. Accepting a filing status also rewrites other Form 1040 lines.
 */
#include "editor/validation.h"

#include <cstring>
#include <span>
#include <string>

#include "base/amount.h"
#include "base/messages.h"
#include "form_fields.h"
#include "screen/painter.h"

namespace orvika {

namespace {

namespace m = fields::F1040;

// Form 1040 fields that the filing status sets.
constexpr CharField kJointBox = m::kBox6b;
constexpr CharField kSpouseBoxes[] = {m::kSpouse65, m::kSpouseBlind};
constexpr AmountField kSpouseAmounts[] = {m::kSpouseWages, m::kHalfSeTax, m::kSpouseKeogh};

char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// strchr also finds the zero that ends the list, so without the second test a zero byte would pass
// as allowed.
bool one_of(char c, const char* allowed) { return std::strchr(allowed, c) != nullptr && c != 0; }

// The line being checked, read and written through its form's view.
struct Line {
  FormView view;
  int field;

  // The first byte of the value, whatever its kind.
  char first() {
    const std::span<uint8_t> b = view.bytes(field);
    return b.empty() ? '\0' : static_cast<char>(b[0]);
  }
  int16_t count() { return view.count(CountField{field}); }
  // Exactly width characters (a zero ends it early).
  std::string text() { return view.text(TextField{field}); }
  void set_text(const std::string& s) { view.set_text(TextField{field}, s); }
  // The first character, of a one-character line or of a text.
  void set_first(char c) {
    if (view.kind(field) != kKindA) return view.set_ch(CharField{field}, c);
    std::string s = text();
    if (!s.empty()) s[0] = c;
    set_text(s);
  }
  int width() { return view.width(field); }
};

// Leading blanks skipped, digits up to the first other character.
int pair_number(const std::string& s, size_t at) {
  // Looks at two characters at most and stops at the end of the text, so a text too short for this
  // part gives 0, which date_ok refuses. " 7" gives 7.
  size_t i = at, end = at + 2 < s.size() ? at + 2 : s.size();
  while (i < end && s[i] == ' ') ++i;
  int v = 0;
  for (; i < end && s[i] >= '0' && s[i] <= '9'; ++i) v = v * 10 + (s[i] - '0');
  return v;
}

bool date_ok(Line& f) {
  const std::string s = f.text();
  if (s == "See Stmt") return true;
  if (count_blanks(s) == f.width()) return true;
  // The parts start at 0, 3 and 6, as in "12-31-90". The characters between them are not looked
  // at, so "12/31/90" passes too; a year of 00 is refused.
  const int month = pair_number(s, 0), day = pair_number(s, 3), year = pair_number(s, 6);
  return month >= 1 && month <= 12 && day >= 1 && day <= 31 && year >= 1 && year <= 99;
}

bool id_number_ok(const std::string& s) {
  if (s == "APPLIED    " || s == "NRA        " || s == "DECEDENT   ") return true;
  // Ten leading blanks count as an empty line, whatever the eleventh character is.
  if (s.substr(0, 10).find_first_not_of(' ') == std::string::npos) return true;
  return s.find_first_not_of(" -0123456789") == std::string::npos;
}

// Form 1040's values, whichever screen is loaded.
FormView main_form(Forms& forms) { return forms.values().view(m::kFormType); }

char filing_status(Forms& forms) { return main_form(forms).ch(m::kFilingStatus); }

// Returns false so that "test || refuse(...)" shows the message just when the test fails.
bool refuse(Session& s, int message) {
  s.ui.messages.show(message);
  return false;
}

// Status '2' marks the joint box and keeps the spouse's lines as entered. Any other status clears
// them, so going from '2' to '1' and back loses those amounts.
void set_filing_status_lines(Session& s, char status) {
  FormView main = main_form(s.forms);
  auto put_char = [&](CharField field, char c) { main.set_ch(field, c); };
  if (status == '2') {
    put_char(kJointBox, 'X');
    return;
  }
  put_char(kJointBox, ' ');
  for (CharField f : kSpouseBoxes) put_char(f, ' ');
  for (AmountField f : kSpouseAmounts) main.set_amount(f, 0);
}

bool form_type_checks(Session& s, int t, Line& f, const std::string& label) {
  const char c = f.first();
  if (is_main_type(t) && label == "F1") {
    if (!one_of(c, "12345")) return refuse(s, msg::kInvalidValue);
    set_filing_status_lines(s, c);
    return true;
  }
  if (t == fields::SchC::kFormType && label == "D")
    return one_of(c, " 123") || refuse(s, msg::kInvalidValue);
  if (t == fields::SchC::kFormType && label == "E")
    return one_of(c, " 1234") || refuse(s, msg::kInvalidValue);
  if (t == fields::SchC::kFormType && label == "BC") {
    std::string text = f.text();
    // "12  " is moved to "  12" here and filled to "0012" below. A blank code still ends in a
    // blank after the move, so it gets no zeros.
    right_align(text);
    const size_t n = text.size() < 4 ? text.size() : 4;
    for (size_t i = 0; i < n; ++i) {
      if (text[i] != ' ' && !(text[i] >= '0' && text[i] <= '9')) {
        f.set_text(text);
        return refuse(s, msg::kInvalidValue);
      }
    }
    if (n == 4 && text[3] != ' ') {
      for (size_t i = 0; i < n; ++i)
        if (text[i] == ' ') text[i] = '0';
    }
    f.set_text(text);
    return true;
  }
  if (t == fields::SchE2::kFormType && label == "b") {
    f.set_first(upper(c));
    return one_of(f.first(), " PS") || refuse(s, msg::kInvalidValue);
  }
  if (t == fields::SchF::kFormType && label == "C")
    return one_of(c, " 12") || refuse(s, msg::kInvalidValue);
  if ((t == fields::W2::kFormType || t == fields::W2P::kFormType) && label == "ST") {
    std::string text = f.text();
    for (char& ch : text) ch = upper(ch);
    f.set_text(text);
    return true;
  }
  return true;
}

}  // namespace

bool check_line(Session& s, int t, int line) {
  Forms& forms = s.forms;
  if (line < 0 || line >= kMaxFields) return true;
  const std::string label = forms.field_label(line);
  Line f{forms.values().view(t), line};
  if (label.empty() || f.view.bytes(line).empty()) return true;
  const char c = f.first();

  if (label == "EE") {
    if (c == ' ') {
      f.set_first('1');
    } else if (c == '2') {
      // The status is read from Form 1040, whichever form t is.
      if (filing_status(forms) != '2') return refuse(s, msg::kNotJoint);
    } else if (c != '1') {
      return refuse(s, msg::kInvalidValue);
    }
    return form_type_checks(s, t, f, label);
  }
  if (label == "mm") return f.count() <= 12 || refuse(s, msg::kInvalidValue);
  if (label == "dd") return f.count() <= 31 || refuse(s, msg::kInvalidValue);
  if (label == "MDY") return date_ok(f) || refuse(s, msg::kBadDate);
  if (label == "X") {
    f.set_first(upper(c));
    return one_of(f.first(), "X _") || refuse(s, msg::kInvalidValue);
  }
  if (label == "T") return one_of(c, " _123") || refuse(s, msg::kInvalidValue);
  if (label == "P4") {
    std::string text = f.text();
    for (char& ch : text) ch = upper(ch);
    // Stored before the check, which compares with words in capitals: "applied    " passes as
    // "APPLIED    ", and a refused entry stays on the line in capitals.
    f.set_text(text);
    if (!id_number_ok(text)) return refuse(s, msg::kInvalidValue);
    return form_type_checks(s, t, f, label);
  }
  return form_type_checks(s, t, f, label);
}

}  // namespace orvika
