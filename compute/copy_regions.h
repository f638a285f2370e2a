// The per-copy arrays of the copy summary block: for each form type that
// keeps results per copy, the arrays of its region, one element per copy in
// copy-number order. Deleting a copy moves the later copies' elements down;
// clearing a return blanks them.
#pragma once

#include <cstdint>
#include <span>

#include "forms/copy_summary.h"

namespace orvika {

// One array: elements of `size` bytes (4 an amount, 2 a count, 1 a code),
// `count` of them from `offset`.
struct CopyArray {
  uint16_t offset;
  uint8_t size;
  uint8_t count;
};

// The arrays of form type t's region; empty for a type that keeps none.
std::span<const CopyArray> copy_arrays(int t);

// Blanks elements 0 .. copies - 1 of every array of t (amounts and counts 0,
// codes a blank); never past an array's end.
void blank_copy_elements(CopySummary& summary, int t, int copies);

// Copy `copy` (1-based) goes away: the elements of copies copy + 1 .. copies
// move down one place in every array of t. The last place keeps its bytes.
void move_copies_down(CopySummary& summary, int t, int copy, int copies);

}  // namespace orvika
