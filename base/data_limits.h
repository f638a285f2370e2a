// Sizes fixed by the formats of the files formc writes and the program loads.
// Both sides include this header, so a size is written once: formc refuses
// sources that break one, the loader sizes its tables by them.
#pragma once

namespace orvika::limits {

inline constexpr int kFormTypes = 52;         // catalogue lines and offset-table entries
inline constexpr int kMaxItems = 255;         // fields, and text items, on one screen
inline constexpr int kSystemTextPool = 8000;  // system screen text pool
inline constexpr int kFormTextPool = 6500;    // shared form text pool
inline constexpr int kLabelPool = 2310;       // line labels of all types
inline constexpr int kNamePool = 250;         // catalogue names
inline constexpr int kListNamePool = 680;     // catalogue list names
inline constexpr int kMainRecord = 1284;      // bytes of the main form's values

// The form types with per-copy arrays in the copy summary block, and the
// copies each array holds: the catalogue keeps these maximum copies, and the
// block's regions are laid out for them.
struct SummaryCopies {
  int form_type;
  int copies;
};
inline constexpr SummaryCopies kSummaryCopies[] = {
    {5, 5},    // Schedule C
    {7, 6},    // short-term sales sheets
    {8, 6},    // long-term sales sheets
    {9, 5},    // Schedule E
    {14, 2},   // Schedule SE
    {35, 5},   // Form 8814
    {43, 25},  // W-2
    {44, 5},   // W-2P
    {45, 3},   // W-2G
    {46, 5},   // partnership and S corporation entries
};

// The copies type's arrays in the block hold; 0 for a type without any.
constexpr int summary_copies(int form_type) {
  for (const SummaryCopies& s : kSummaryCopies)
    if (s.form_type == form_type) return s.copies;
  return 0;
}

}  // namespace orvika::limits
