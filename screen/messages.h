// Shows the numbered messages on the status row.
#pragma once

#include <string>

#include "base/messages.h"
#include "base/options.h"
#include "platform/clock.h"
#include "screen/video.h"

namespace orvika {

class Messages {
 public:
  Messages(Video& video, Clock& clock, const Colors& colors)
      : video_(video), clock_(clock), colors_(colors) {}

  void show(int n);
  // A status note of the program's own wording, without a beep or a hold.
  // It stays until the next key clears it: repeat_note() shows it again
  // over a screen that was painted meanwhile.
  void note(const std::string& text);
  void repeat_note();

  // Set whenever a message is shown; the line editor clears it.
  bool shown() const { return shown_; }
  // Blanks the message part of the status row and forgets the message.
  void clear();

 private:
  Video& video_;
  Clock& clock_;
  const Colors& colors_;
  bool shown_ = false;
  std::string note_;  // the note on show, "" when none
};

}  // namespace orvika
