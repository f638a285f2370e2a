// The numbered messages of the status row. A text's first character is its
// kind: '1' an error (beep, held about two seconds), '0' a status note.
#pragma once

#include "app/options.h"
#include "platform/clock.h"
#include "screen/video.h"

namespace orvika {

namespace msg {
inline constexpr int kNoForms = 0;
inline constexpr int kInvalidTempDrive = 1;
inline constexpr int kInvalidValue = 2;
inline constexpr int kNoTempSpace = 3;
inline constexpr int kNoMemory = 4;
inline constexpr int kDisketteError = 5;
inline constexpr int kInvalidFilename = 6;
inline constexpr int kTempNotReady = 7;
inline constexpr int kNoZepta = 8;
inline constexpr int kNoReturnInMemory = 12;
inline constexpr int kTempFileError = 19;
inline constexpr int kBadPath = 24;
inline constexpr int kNoScreens = 25;
inline constexpr int kWorking = 27;
inline constexpr int kSupportPresent = 29;
inline constexpr int kNotAvailable = 30;
// Another copy of the program holds the work file of this work directory.
inline constexpr int kWorkFileInUse = 32;
}  // namespace msg

// The text with its kind character; "" for an unused number.
const char* message_text(int n);

class Messages {
 public:
  Messages(Video& video, Clock& clock, const Colors& colors)
      : video_(video), clock_(clock), colors_(colors) {}

  void show(int n);

  // Set whenever a message is shown; the line editor clears it.
  bool shown() const { return shown_; }
  // Blanks the message part of the status row and forgets the message.
  void clear();

 private:
  Video& video_;
  Clock& clock_;
  const Colors& colors_;
  bool shown_ = false;
};

}  // namespace orvika
