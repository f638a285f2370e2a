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

}  // namespace orvika::limits
