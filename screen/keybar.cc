/*
 * Copies a row of a constant table into a KeyBar, which then paints row 25 and tells an input loop
 * whether a key ends the entry. A label is kept as an index: the number selects the six characters
 * drawn and the help sentence, and being nonzero makes its F-key an exit. set_up() changes state
 * alone and draw() brings it to the screen. Since draw() also wipes row 24 and, except under a
 * yes/no question, the work area, a screen paints its own content afterwards.
 */
#include "screen/keybar.h"

#include "platform/terminal.h"

namespace orvika {

namespace {

struct LabelEntry {
  const char* label;
  const char* help;
};

// Indexed by the label constants, so the order must match them: entry 9 is kCalc. Each label has
// exactly six characters, because draw() puts it after "F" and a digit in a cell of eight columns,
// and ten such cells fill the row.
constexpr std::array<LabelEntry, 24> kLabels = {{
    {"      ", " "},
    {" Help ", "Display function key HELP screen"},
    {"  Go  ", "Orvika will process screen input"},
    {"NewDir", "Display listing of tax returns on the default disk drive"},
    {"Return", "Return to the previous screen function"},
    {" Save ", "Write the tax return in memory onto a disk"},
    {"Status", "Display all forms used in the current tax return"},
    {" Supp ", "Display the tax form that supports the highlighted line"},
    {"Recalc", "Recalculate the tax return"},
    {"  +/- ", "Activate the calculator function"},
    {"Ovride", "Turn field 'override' feature on / off"},
    {"  Yes ", "Answer 'YES' to the question"},
    {"  No  ", "Answer 'NO' to the question"},
    {"C Ent.", "Clear the entry line of the calculator"},
    {"C Mem ", "Clear the entry in the calculator memory"},
    {"C All ", "Reset the calculator"},
    {"Mem + ", "Add the result to the calculator memory"},
    {"Mem - ", "Subtract the result from the calculator memory"},
    {"R Mem ", "Recall the value in the calculator memory"},
    {"Save R", "Leave calculator and transfer result to tax form"},
    {"NoSave", "Leave calculator but do not change tax form"},
    {"Print ", "Print the tax return currently in memory"},
    {" Why  ", "Explain how the highlighted line got its amount"},
    {"      ", " "},
}};

constexpr std::array<EditingKey, 10> kEditingKeys = {{
    {"Tab, Enter", "next field", false},
    {"Shift-Tab, Up", "previous field", false},
    {"Down", "next field further down", false},
    {"Home, End", "page's first, last field", false},
    {"PgUp, PgDn", "previous, next page", true},
    {"Left, Right", "move in the field", false},
    {"Backspace, Del", "erase a character", false},
    {"Ins", "insert mode on / off", false},
    {"Ctrl-End", "blank to the field's end", false},
    {"Esc", "leave this screen", false},
}};

// The F-key for a mark follows from the label's place in the editor's row below: kOverride stands
// ninth there, so F9, and kSupp sixth, so F6.
constexpr std::array<LineMark, 3> kLineMarks = {{
    {'C', "calculated", label::kOverride},
    {'*', "has a form", label::kSupp},
    {'O', "overridden", label::kOverride},
}};

using namespace label;

// key_set() finds a row by the enumerator's value, so the rows must keep the order of Keys. A
// label's place in its row is its F-key, and a labelled F-key needs no entry among the exits,
// because is_exit() also looks at the labels. Exit slots not given are 0.
constexpr std::array<KeySet, 13> kKeySets = {{
    // Keys::kAnswer
    {{}, {key::kEsc, key::kEnter}, false, 0},
    // Keys::kEditor
    {{kHelp, kSave, kWhy, kRecalc, kCalc, kSupp, kPrint, kStatus, kOverride, kReturn},
     {key::kEsc},
     true,
     0},
    // Keys::kCalculator
    {{kHelp, kClearEntry, kClearMem, kClearAll, kMemPlus, kMemMinus, kRecallMem, kNone, kSaveResult,
      kNoSave},
     {key::kEsc, '+', '-', '*', '=', '/', key::kEnter},
     false,
     0},
    // Keys::kYesNo
    {{kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone, kYes, kNo},
     {key::kEnter, key::kEsc},
     false,
     0},
    // Keys::kMainMenu
    {{kHelp, kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone, kReturn},
     {key::kEnter, key::kEsc},
     false,
     0},
    // Keys::kOptions
    {{kHelp, kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone, kReturn},
     {key::kEsc, key::kPgUp, key::kPgDn},
     false,
     0},
    // Keys::kFormsList
    {{kHelp, kGo, kNone, kNone, kNone, kNone, kNone, kNone, kNone, kReturn},
     {key::kEsc, key::kPgUp, key::kPgDn, '+', key::F(10)},
     false,
     0},
    // Keys::kCopies
    {{kHelp, kGo, kNone, kNone, kNone, kNone, kNone, kNone, kNone, kReturn},
     {'+', key::kEsc, key::kPgUp, key::kPgDn, key::kIns},
     false,
     0},
    // Keys::kReturnFiles
    {{kHelp, kGo, kNewDir, kNone, kNone, kNone, kNone, kNone, kNone, kReturn},
     {key::kEsc, key::kPgUp, key::kPgDn, '+'},
     false,
     0},
    // Keys::kSave: a completed name saves as "+" would
    {{kHelp, kGo, kNone, kNone, kNone, kNone, kNone, kNone, kNone, kReturn},
     {key::kEsc, '+'},
     false,
     '+'},
    // Keys::kPrint
    {{kHelp, kGo, kNone, kNone, kNone, kNone, kNone, kNone, kNone, kReturn}, {key::kEsc}, false, 0},
    // Keys::kWhy: Enter goes to the highlighted source line
    {{kHelp, kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone, kReturn},
     {key::kEsc, key::kEnter, key::kUp, key::kDown, key::kPgUp, key::kPgDn},
     false,
     0},
    // Keys::kCheck: Enter opens the highlighted finding's form at its line
    {{kHelp, kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone, kReturn},
     {key::kEsc, key::kEnter, key::kUp, key::kDown, key::kPgUp, key::kPgDn},
     false,
     0},
}};
// Checks the number of rows but cannot notice two that are swapped, and it relies on kCheck being
// the last enumerator.
static_assert(kKeySets.size() == static_cast<size_t>(Keys::kCheck) + 1, "one row per key bar");

// Exchanges the foreground and background halves of an attribute: 0x1f gives 0xf0 | 0x01, that is
// 0xf1.
uint8_t swap_colors(uint8_t a) { return static_cast<uint8_t>(((a & 0x0f) << 4) | (a >> 4)); }

}  // namespace

const char* key_label(int index) {
  if (index < 0 || index >= static_cast<int>(kLabels.size())) index = 0;
  return kLabels[index].label;
}

const char* key_help_text(int index) {
  if (index < 0 || index >= static_cast<int>(kLabels.size())) index = 0;
  return kLabels[index].help;
}

std::span<const EditingKey> editing_keys() { return kEditingKeys; }
std::span<const LineMark> line_marks() { return kLineMarks; }

const KeySet& key_set(Keys keys) { return kKeySets.at(static_cast<size_t>(keys)); }

void KeyBar::set_up(Keys keys) {
  const KeySet& k = key_set(keys);
  labels_ = k.labels;
  exits_ = k.exits;
  page_keys_ = k.page_keys;
  completion_ = k.completion;
}

// Compares the labels alone, so bars with equal labels count as the same: after
// set_up(Keys::kMainMenu), shows(Keys::kWhy) is true as well.
bool KeyBar::shows(Keys keys) const { return labels_ == key_set(keys).labels; }

// Leaves page_keys_ and completion_ as they are; set_up() replaces those too.
void KeyBar::reset() {
  labels_.fill(0);
  exits_.fill(0);
}

void KeyBar::add_exit(int code) {
  for (int& e : exits_) {
    if (e == 0) {
      e = code;
      return;
    }
  }
}

bool KeyBar::is_exit(int code) const {
  // 0 marks a free slot, so without the first test a code of 0 would match one.
  for (int e : exits_)
    if (e != 0 && e == code) return true;
  // kBlank looks like kNone on the bar but, being 23, still makes its key an exit.
  if (code >= key::kF1 && code <= key::kF10) return labels_[code - key::kF1] != 0;
  return false;
}

void KeyBar::draw() {
  for (int i = 1; i <= 10; ++i) {
    // Cells start at column 1 for F1, 9 for F2 and 73 for F10, whose digit comes out as 0.
    int col = 8 * (i - 1) + 1;
    video_.set_attr(colors_.keybar);
    video_.write_char(25, col, 'F');
    video_.write_char(25, col + 1, static_cast<uint8_t>('0' + i % 10));
    video_.set_attr(swap_colors(colors_.keybar));
    video_.write_text(25, col + 2, key_label(labels_[i - 1]));
  }
  video_.set_attr(colors_.background);
  // F10 reads "No" under a yes/no question, which leaves rows 3 to 22 standing behind it.
  if (labels_[9] != label::kNo) video_.clear_rect(0, 3, 1, 22, 80);
  video_.clear_rect(0, 24, 1, 24, 80);
  // Row 24 has just been wiped, so the indicators must be written even if the lock state is the
  // one last shown.
  update_indicators(true);
}

void KeyBar::update_indicators(bool force) {
  int s = video_.shift_state();
  if (s == last_shift_ && !force) return;
  last_shift_ = s;
  video_.set_attr(static_cast<uint8_t>(colors_.heading | 0x08));
  video_.write_text(24, 58, (s & kCapsLockBit) ? "CAPS" : "    ");
  video_.write_text(24, 54, (s & kNumLockBit) ? "NUM" : "   ");
}

}  // namespace orvika
