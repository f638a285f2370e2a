// Row 25's function-key bar as the running screen sets it up, the keys that
// end a field entry, and the CAPS / NUM indicators of row 24.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "base/options.h"
#include "screen/video.h"

namespace orvika {

namespace label {
inline constexpr int kNone = 0;
inline constexpr int kHelp = 1;
inline constexpr int kGo = 2;
inline constexpr int kNewDir = 3;
inline constexpr int kReturn = 4;
inline constexpr int kSave = 5;
inline constexpr int kStatus = 6;
inline constexpr int kSupp = 7;
inline constexpr int kRecalc = 8;
inline constexpr int kCalc = 9;
inline constexpr int kOverride = 10;
inline constexpr int kYes = 11;
inline constexpr int kNo = 12;
inline constexpr int kClearEntry = 13;
inline constexpr int kClearMem = 14;
inline constexpr int kClearAll = 15;
inline constexpr int kMemPlus = 16;
inline constexpr int kMemMinus = 17;
inline constexpr int kRecallMem = 18;
inline constexpr int kSaveResult = 19;
inline constexpr int kNoSave = 20;
inline constexpr int kPrint = 21;
inline constexpr int kWhy = 22;
inline constexpr int kBlank = 23;
}  // namespace label

// The key bars the running screens set up, one row each of the table in
// keybar.cc.
enum class Keys {
  kAnswer,       // no labels: a typed answer, Esc or Enter
  kEditor,       // the form editor
  kCalculator,   // the calculator over the editor
  kYesNo,        // a yes / no question
  kMainMenu,     // the main menu
  kOptions,      // the option pages
  kFormsList,    // the forms list of a return
  kCopies,       // a choice among a form's copies
  kReturnFiles,  // the list of returns on disk
  kSave,         // the save page
  kPrint,        // the print options
  kWhy,          // the editor's window on how a line got its amount
  kCheck,        // the list of the check of the return
};

// One key bar: F1's label first, the other keys that end an entry (0 ends
// the list), whether PgUp and PgDn move pages, and what a completed entry
// on a page's first field returns.
struct KeySet {
  std::array<int, 10> labels{};
  std::array<int, 10> exits{};
  bool page_keys = false;
  int completion = 0;
};
const KeySet& key_set(Keys keys);

const char* key_label(int index);      // six characters
const char* key_help_text(int index);  // for the help screen

// The keys that move between and edit inside fields, for the help screen.
struct EditingKey {
  const char* keys;
  const char* help;
  bool pages;  // only where PgUp and PgDn move between pages
};
std::span<const EditingKey> editing_keys();

// The marks the editor shows three columns left of a form line, each with the
// editor's function key that acts on it.
struct LineMark {
  char mark;
  const char* meaning;
  int label;  // index into the label table
};
std::span<const LineMark> line_marks();

class KeyBar {
 public:
  KeyBar(Video& video, const Colors& colors) : video_(video), colors_(colors) {}

  void set_up(Keys keys);
  bool shows(Keys keys) const;  // the labels of that key bar stand
  void reset();
  void set_label(int fkey, int label_index) { labels_[fkey - 1] = label_index; }
  void add_exit(int code);
  void set_page_keys(bool on) { page_keys_ = on; }
  void set_completion(int value) { completion_ = value; }

  int label_of(int fkey) const { return labels_[fkey - 1]; }
  bool is_exit(int code) const;  // in the exit-key table or a labelled F-key
  bool page_keys() const { return page_keys_; }
  int completion() const { return completion_; }

  void draw();
  void update_indicators(bool force);

 private:
  Video& video_;
  const Colors& colors_;
  std::array<int, 10> labels_{};
  std::array<int, 10> exits_{};
  bool page_keys_ = false;
  int completion_ = 0;
  int last_shift_ = 0;
};

}  // namespace orvika
