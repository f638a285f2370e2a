// Screen texts are stored as code page 437 bytes; sources are UTF-8. Only the
// characters of a small table (printable ASCII, line and box drawing, blocks,
// arrows and a few symbols) are accepted, so that what an author sees in the
// source is what the screen shows.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvika::formc {

// Decodes UTF-8; nullopt on a malformed sequence.
std::optional<std::u32string> decode_utf8(std::string_view text);

// The CP437 byte of code point c, or nullopt when the character is not allowed.
std::optional<uint8_t> to_cp437(char32_t c);

// "U+XXXX" for messages.
std::string code_point_name(char32_t c);

}  // namespace orvika::formc
