// The screen source format (data/system.txt, data/forms/NN-name.txt; the
// grammar is in data/README.md) and its parser. Parsing checks the form of
// each line and the placement of every item; the limits of the whole screen
// are checked by check_screen (limits.h).
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "forms/schema.h"
#include "tools/formc/diagnostic.h"

namespace orvika::formc {

inline constexpr int kMaxPage = 21;
inline constexpr int kNoSupport = 255;
inline constexpr int kDescriptionLength = 20;  // an instance record's copy description

// The kind letters of the sources, in FieldKind order.
inline constexpr std::string_view kKindLetters = "ABYIN$%Z@X";
static_assert(kKindLetters[kKindDollar] == '$' && kKindLetters[kKindRate] == '@' &&
              kKindLetters[kKindX] == 'X');

struct TextSrc {
  int line = 0;
  int row = 0;
  int col = 0;
  bool bright = false;
  std::string bytes;  // CP437 with the painter codes "<" n c and "^"
  int painted = 0;    // columns the text covers on screen
};

enum class BindArea { kNone, kOwn, kMain };

struct FieldSrc {
  int line = 0;
  int page = 0;
  int row = 0;
  int col = 0;
  bool bright = false;
  bool protect = false;
  char kind = 'A';  // one of kKindLetters
  int width = 0;
  int supp = kNoSupport;  // supporting form type, 255 = none (then no label)
  std::string label;      // CP437 bytes; empty = none
  std::string name;       // identifier in the generated header, may be empty
  BindArea area = BindArea::kNone;
  int offset = 0;
  bool from_slot = false;  // position taken from a {name} slot of a drawing
};

struct PageSrc {
  int number = 0;
  int line = 0;
  std::string name;
  std::vector<TextSrc> texts;
  std::vector<FieldSrc> fields;
};

struct ScreenSrc {
  std::string file;     // display name, relative to the data directory
  bool system = false;  // the system screen (form type 0)
  int type = 0;         // form type
  int type_line = 0;
  std::string ns;         // namespace of the generated header
  std::vector<int> also;  // further form types that use this same screen
  std::optional<int> data_size;
  int data_line = 0;
  std::optional<int> declared_fields;
  int fields_line = 0;
  // Where a copy's description is taken from in its values; -1: none.
  int describe_offset = -1;
  int describe_length = 0;
  int describe_line = 0;
  std::vector<PageSrc> pages;

  // The form types that use this screen: its own, then the 'also' types.
  std::vector<int> types() const;
  int field_count() const;
  int text_count() const;
  // Fields in field-number order.
  std::vector<const FieldSrc*> all_fields() const;
};

// Parses one screen source; false (with diagnostics) when it has faults.
bool parse_screen(std::string_view file, std::string_view content, ScreenSrc* out,
                  Diagnostics* errors);

// The FieldKind of a kind letter.
FieldKind kind_of_letter(char letter);

// A whole decimal number and nothing else; nullopt otherwise.
std::optional<int> to_int(std::string_view s);

// Bytes of the field's value in a data area.
int value_bytes(const FieldSrc& f);

}  // namespace orvika::formc
