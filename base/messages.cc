/*
 * Holds the status row texts in one table and looks them up by number, the number being the
 * position in the table. Each used text carries its kind character in front, which the lookup
 * leaves in place for the caller to interpret and strip.
 */
#include "base/messages.h"

#include <array>

namespace orvika {

namespace {

// Order matters: the constants in the header are indexes into this list, so the empty entries at
// 33 to 36, 38 and 43 keep later texts in position. Removing the one at 38 would make 39 return
// the wrong text.
constexpr std::array<const char*, 44> kMessages = {
    "1FORMS.S90 file not found",
    "1Invalid drive for temp work file",
    "1Invalid value",
    "1Not enough temp work space",
    "1Insufficient memory",
    "1Diskette error (probably full)",
    "1Invalid filename",
    "1Drive for temp work disk not ready",
    "1ZEPTA.S90 file not found",
    "1Can't delete 1040",
    "1Disk drive error",
    "1Can't write tax return to disk",
    "1Must first load a tax return into memory",
    "1No tax returns on diskette",
    "1Printer not ready. Correct and press any key.",
    "1No supporting detail for this line",
    "1Can't support any more forms",
    "0Calculated field is being overridden",
    "0Returning field to calculated mode",
    "1Error with temp storage file",
    "1Can't chain any more forms to this form",
    "1Not filing joint return",
    "1Max number of copies in use",
    "0Loading tax return...",
    "1Drive and/or path invalid.",
    "1SCREEN.S90 file not found",
    "1Max number of returns listed",
    "0Working.  Please wait...",
    "1Error loading tax return",
    "1Entry not permitted. Supporting form present.",
    "1Form not available in this Orvika version.",
    "1Bad date format. Enter as MM-DD-YY (01-01-91)",
    "1Work file in use by another Orvika",
    "",
    "",
    "",
    "",
    "0Sorting directory...",
    "",
    "0Reading directory...",
    "1Print file for form not found",
    "1Laser Forms Software not installed",
    "1Calculator result exceeds Orvika limits",
    "",
};

}  // namespace

// Negative or too large numbers give an empty string rather than null, so a caller must allow for
// a text with no kind character. The pointer refers to a string literal and must not be freed.
const char* message_text(int n) {
  if (n < 0 || n >= static_cast<int>(kMessages.size())) return "";
  return kMessages[n];
}

}  // namespace orvika
