// Upper case as DOS names and the program's texts know it: ASCII letters
// only, whatever the host's locale says of other bytes.
#pragma once

#include <string>
#include <string_view>

namespace orvika {

constexpr char ascii_upper(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

inline std::string ascii_upper(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = ascii_upper(c);
  return out;
}

}  // namespace orvika
