// Amount and text routines shared by entry, computation and printing.
// Amounts are signed 32-bit cents; percentages and rates hundredths.
// Field texts are fixed-width blank-padded buffers of `width` characters.
#pragma once

#include <cstdint>
#include <string>

#include "base/field_kind.h"

namespace orvika {

// Rewrites an amount field's text (kinds $ % @ Z with two decimals, X with
// none) into the amount layout, right-aligned; a text that cannot fit becomes
// all '*'. With whole_dollars, $ and Z round to whole dollars.
void normalise_amount_text(std::string& text, FieldKind kind, bool whole_dollars);

// Parses an amount text into hundredths ($ % Z @ X) or plain digits (any
// other kind). False when the digits do not fit in a signed 32-bit value; out
// is then 0.
bool parse_amount_text(const std::string& text, FieldKind kind, int32_t& out);

// With the option on, rounds cents to whole dollars, halves away from zero.
int32_t round_to_whole_dollars(int32_t cents, bool whole_dollars);

// Trailing blanks move to the front.
void right_align(std::string& text);
// 0, or -1 (text unchanged) when there are fewer than n leading blanks.
int shift_text_left(std::string& text, int n);
// 0, or -1 (text unchanged) when n is larger than the last index.
int shift_text_right(std::string& text, int n);
void trim_trailing_blanks(std::string& text);
int count_blanks(const std::string& text);
// Index of c at or after start, or -1.
int find_character(const std::string& text, int start, char c);

}  // namespace orvika
