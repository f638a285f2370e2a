// Shows the numbered messages on the status row.
#pragma once

#include <functional>
#include <string>
#include <utility>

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
  // An error of the program's own wording ("C:\SMITH.$$$ is a directory"):
  // beeps and holds as a numbered error does, and stands as a note does.
  void error(const std::string& text);
  // An error of the program's own wording, shown as a numbered one is:
  // with a beep and the same short hold.
  void show(const std::string& text);
  // Keeps what is on show until a key is pressed, and takes that key: for
  // a failure the user must read before another screen is painted over it.
  void hold_until_key();
  // A status note of the program's own wording, without a beep or a hold.
  // It stays until the next key clears it: repeat_note() shows it again
  // over a screen that was painted meanwhile.
  void note(const std::string& text);
  void repeat_note();
  // Writes again, without a beep or a hold, the message or note that stood
  // before a repaint (the caller asked standing() before it).
  void repeat();

  // An error for the screen that comes next: the one that met it is giving
  // way, so keys typed during its pause belong to the next, which shows it
  // with show_pending() once it is painted. The first one waits; later ones
  // go.
  void show_later(int n);
  void show_pending();

  // Set whenever a message is shown; the line editor clears it.
  bool shown() const { return shown_; }
  // A message for the user to read still stands on the status row: shown,
  // not wiped since, and not a progress note ("Working", "Loading" ...).
  bool standing() const;
  // Blanks the message part of the status row, forgets the message and
  // paints again what the screen keeps there (see StatusRowScope).
  void clear();

  // What the running screen shows on the status row under a message; it
  // returns the painter it replaces.
  std::function<void()> set_status_row(std::function<void()> paint) {
    return std::exchange(status_row_, std::move(paint));
  }

 private:
  void show_text(const char* text, bool beep);

  Video& video_;
  Clock& clock_;
  const Colors& colors_;
  bool shown_ = false;
  int pending_ = -1;  // for show_pending(), -1 when none
  std::string note_;  // the note on show, "" when none
  std::string own_;   // the last message of the program's own wording
  int last_ = -1;
  std::function<void()> status_row_;
  bool later_ = false;  // see LaterScope
  friend class LaterScope;

  // Holds until a key or about two seconds: see show().
  void hold();
};

// While it lives, the errors shown wait for the next screen (show_later);
// progress notes still show at once.
class LaterScope {
 public:
  explicit LaterScope(Messages& messages)
      : messages_(messages), previous_(std::exchange(messages.later_, true)) {}
  ~LaterScope() { messages_.later_ = previous_; }
  LaterScope(const LaterScope&) = delete;
  LaterScope& operator=(const LaterScope&) = delete;

 private:
  Messages& messages_;
  bool previous_;
};

// While it lives, a cleared message gives way to `paint` (the form editor's
// tax summary) instead of a blank row; the screen before it gets its own back.
class StatusRowScope {
 public:
  StatusRowScope(Messages& messages, std::function<void()> paint)
      : messages_(messages), previous_(messages.set_status_row(std::move(paint))) {}
  ~StatusRowScope() { messages_.set_status_row(std::move(previous_)); }
  StatusRowScope(const StatusRowScope&) = delete;
  StatusRowScope& operator=(const StatusRowScope&) = delete;

 private:
  Messages& messages_;
  std::function<void()> previous_;
};

}  // namespace orvika
