#include "editor/calculator.h"

#include <charconv>
#include <cmath>
#include <cstring>

#include "base/amount.h"
#include "base/amount_format.h"
#include "base/messages.h"
#include "form_fields.h"
#include "screen/binder.h"
#include "screen/painter.h"

namespace orvika {

namespace {

constexpr int kSystem = fields::System::kFormType;
constexpr int kCalculatorPage = 15;
constexpr int kEntryWidth = 10;
// The range runs from -99,999.99 to 999,999.99, well inside int32_t, so a value that passes
// within_limits can be cast without overflow.
constexpr double kHighest = 99999999;  // cents
constexpr double kLowest = -9999999;

bool within_limits(double cents) {
  return std::isfinite(cents) && cents <= kHighest && cents >= kLowest;
}

// Whole cents, dropping the fraction. A product or quotient that should be
// whole can land a hair below it in binary (1.15 * 100 is 114.999...), so a
// millionth of a cent is allowed for before the fraction goes.
int32_t whole_cents(double cents) {
  const double nudge = cents < 0 ? -1e-6 : 1e-6;
  return static_cast<int32_t>(std::trunc(cents + nudge));
}

// Decimal text to a number: leading blanks skipped, the conversion stops at
// the first character that does not belong to the number; blank gives 0.
double entry_value(const char* text) {
  const char* p = text;
  const char* end = text + std::strlen(text);
  while (p < end && *p == ' ') ++p;
  double v = 0;
  // from_chars does not accept a leading plus, so it is stepped over here.
  if (p < end && *p == '+') ++p;
  // On a failed conversion from_chars leaves v alone, which is how blank text yields 0.
  std::from_chars(p, end, v);
  return v;
}

struct CalculatorState {
  uint8_t memory[4] = {};
  uint8_t accumulator[4] = {};
  char entry[kEntryWidth + 1] = {};
  // Starting with plus on a zero accumulator makes the first entry simply load: 0 + 12.50.
  char op[2] = {'+', 0};

  int32_t mem() const { return load_i32(memory); }
  int32_t acc() const { return load_i32(accumulator); }
  void set_mem(int32_t v) { store_i32(memory, v); }
  void set_acc(int32_t v) { store_i32(accumulator, v); }
  void clear_entry() {
    std::memset(entry, ' ', kEntryWidth);
    entry[kEntryWidth] = 0;
  }
};

// False (message 42) when the result is outside the calculator's limits.
bool apply(Session& s, CalculatorState& c) {
  const double a = c.acc();
  const double e = entry_value(c.entry) * 100;
  double r = a;
  switch (c.op[0]) {
    case '+':
      r = a + e;
      break;
    case '-':
      r = a - e;
      break;
    case '*':
      // Both operands are in cents, so one is scaled back to units: 10.00 times 1.5 is 1000 * (150
      // * 0.01) = 1500, or 15.00.
      r = a * (e * 0.01);
      break;
    case '/':
      // Dividing by zero or a blank entry leaves the accumulator as it was.
      if (e != 0) r = a / (e * 0.01);
      break;
    default:
      break;
  }
  // The entry is consumed even when the result is then rejected; the accumulator keeps its old
  // value in that case.
  c.clear_entry();
  if (!within_limits(r)) {
    s.ui.messages.show(msg::kOverLimits);
    return false;
  }
  c.set_acc(whole_cents(r));
  return true;
}

// One run of the calculator, as its keys change it.
struct CalculatorRun {
  Session& s;
  CalculatorState& c;
  bool full = true;  // the whole page and the bar to draw again
  bool saved = false;
  bool open = true;
};

// Memory plus or minus the result, kept to the same limits as results so
// memory cannot overflow.
void add_to_memory(CalculatorRun& r, int sign) {
  const double m = r.c.mem() + sign * static_cast<double>(r.c.acc());
  if (within_limits(m)) {
    r.c.set_mem(static_cast<int32_t>(m));
    r.c.set_acc(0);
  } else {
    r.s.ui.messages.show(msg::kOverLimits);
  }
}

// The calculator's function keys by the label its key bar gives them: the
// bar's table says which key, this one what it does.
struct CalculatorAction {
  int label;
  void (*run)(CalculatorRun& r);
};
constexpr CalculatorAction kCalculatorActions[] = {
    {label::kHelp,
     [](CalculatorRun& r) {
       help_screen(r.s.ui);
       r.full = true;
     }},
    {label::kClearEntry, [](CalculatorRun& r) { r.c.clear_entry(); }},
    {label::kClearMem, [](CalculatorRun& r) { r.c.set_mem(0); }},
    {label::kClearAll,
     [](CalculatorRun& r) {
       r.c.set_acc(0);
       r.c.clear_entry();
     }},
    {label::kMemPlus, [](CalculatorRun& r) { add_to_memory(r, 1); }},
    {label::kMemMinus, [](CalculatorRun& r) { add_to_memory(r, -1); }},
    {label::kRecallMem,
     [](CalculatorRun& r) {
       const std::string text = format_amount(r.c.mem(), kEntryWidth, 2);
       std::memcpy(r.c.entry, text.data(), kEntryWidth);
     }},
    {label::kSaveResult,
     [](CalculatorRun& r) {
       r.saved = true;
       r.open = false;
     }},
    {label::kNoSave, [](CalculatorRun& r) { r.open = false; }},
};

}  // namespace

bool calculator(Session& s, int32_t& result) {
  Ui& ui = s.ui;
  Forms& forms = s.forms;
  Terminal& terminal = ui.video.terminal();
  // The keypad types digits while the calculator is open.
  terminal.set_keypad_numeric(true);
  const char rounding = s.options.prefs[0];
  s.options.prefs[0] = 'N';

  CalculatorState c;
  c.clear_entry();
  result = 0;
  forms.select_form_type(kSystem);
  ScreenTables& tables = forms.system_tables();
  const FormType& sys = forms.type(kSystem);
  const int first = sys.field_page[kCalculatorPage];
  const int end = sys.field_page[kCalculatorPage + 1];
  FieldBinder binder(tables);
  if (first < end) binder.bind(first, c.memory);
  if (first + 1 < end) binder.bind(first + 1, c.accumulator);
  if (first + 2 < end) binder.bind(first + 2, c.entry);
  if (first + 3 < end) binder.bind(first + 3, c.op);

  ui.keybar.set_up(Keys::kCalculator);
  CalculatorRun run{s, c};
  while (run.open) {
    forms.select_form_type(kSystem);
    if (run.full) {
      ui.keybar.draw();
      ui.painter.paint_page(kSystem, kCalculatorPage, true);
      run.full = false;
    } else {
      ui.painter.paint_page(kSystem, kCalculatorPage, false);
    }
    const int k = s.dialog.run(kSystem, kCalculatorPage);
    if (k >= key::kF1 && k <= key::kF10) {
      const int label = key_set(Keys::kCalculator).labels[static_cast<size_t>(k - key::kF1)];
      for (const CalculatorAction& a : kCalculatorActions)
        if (a.label == label) a.run(run);
      continue;
    }
    switch (k) {
      case '+':
      case '-':
      case '*':
      case '/':
        apply(s, c);
        result = c.acc();
        c.op[0] = static_cast<char>(k);
        break;
      case key::kEnter:
      case '=':
        apply(s, c);
        result = c.acc();
        c.op[0] = '+';
        break;
      case key::kEsc:
        run.open = false;
        break;
      default:
        break;
    }
  }

  binder.unbind(first, std::min(first + 4, end));
  terminal.set_keypad_numeric(false);
  s.options.prefs[0] = rounding;
  if (run.saved) result = round_to_whole_dollars(result, s.options.whole_dollars());
  return run.saved;
}

}  // namespace orvika
