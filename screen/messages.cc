#include "screen/messages.h"

#include <array>

namespace orvika {

namespace {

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

const char* message_text(int n) {
  if (n < 0 || n >= static_cast<int>(kMessages.size())) return "";
  return kMessages[n];
}

void Messages::show(int n) {
  const char* text = message_text(n);
  video_.set_attr(colors_.background);
  video_.clear_rect(0, 24, 1, 24, 53);
  video_.set_attr(static_cast<uint8_t>(colors_.status | 0x08));
  if (*text) video_.write_text(24, 3, text + 1);
  if (*text != '0') {
    video_.beep();
    video_.refresh();
    // Hold until the seconds count has moved on by two: one to two seconds.
    int64_t until = clock_.monotonic_ms() / 1000 + 2;
    while (clock_.monotonic_ms() / 1000 < until) clock_.sleep_ms(50);
  }
  shown_ = true;
}

void Messages::clear() {
  video_.set_attr(colors_.background);
  video_.clear_rect(0, 24, 1, 24, 53);
  shown_ = false;
}

}  // namespace orvika
