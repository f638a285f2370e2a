// HELP.S90, the line help the form editor shows above the key help on F1:
// for a field its own text, else its form's "about" paragraph.
//
// The file: "OHL1", then records to its end, each a form type (1 byte), a
// field number (2 bytes, little-endian; 0xFFFF for the form's paragraph), a
// text length (2 bytes) and that many bytes of printable ASCII.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>

namespace orvika {

class Dos;

inline constexpr std::string_view kLineHelpMagic = "OHL1";
inline constexpr uint16_t kAboutField = 0xFFFF;
inline constexpr size_t kMaxLineHelpText = 1024;
inline constexpr size_t kMaxLineHelpFile = 1 << 20;

class LineHelp {
 public:
  // Takes the file's bytes whole or not at all: false with *error saying
  // why, leaving no texts.
  bool parse(std::string_view bytes, std::string* error);
  // Reads HELP.S90 from the current directory; false when it is missing
  // (*error empty: a program may run without it), unreadable or damaged
  // (*error: the file's name and why).
  bool load(Dos& dos, std::string* error);

  // The text of field f of form type t, else the form's paragraph; empty
  // when there is neither.
  std::string_view text(int t, int f) const;
  size_t size() const { return texts_.size(); }

 private:
  std::map<std::pair<int, int>, std::string> texts_;
};

}  // namespace orvika
