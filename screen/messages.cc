/*
 * Writes messages on the status row and remembers what stands there, so that it can be checked,
 * repeated after a repaint or wiped. An error beeps and pauses briefly, while a progress message
 * or a note returns at once. A note has its own string and takes precedence over the last message
 * until something else is shown or the row is cleared.
 */
#include "screen/messages.h"

#include <utility>

namespace orvika {

namespace {
// The status row's room for a message, before the indicators.
constexpr size_t kMessageRoom = 50;
}  // namespace

void Messages::show(int n) {
  const char* text = message_text(n);
  // The first character of a numbered text is a marker and not part of the wording: '0' means
  // progress, shown at once and silently, and anything else an error, which may be put off.
  if (later_ && *text != '0') {
    show_later(n);
    return;
  }
  show_text(*text ? text + 1 : "", *text != '0');
  last_ = n;
}

void Messages::show(const std::string& text) {
  own_ = text.substr(0, kMessageRoom);
  show_text(own_.c_str(), true);
  last_ = -1;
}

void Messages::hold_until_key() {
  video_.refresh();
  video_.read_key();
}

void Messages::show_text(const char* text, bool beep) {
  note_.clear();
  video_.set_attr(colors_.background);
  // A message of 50 characters from column 3 ends at column 52, so clearing up to 53 leaves the
  // indicators from 54 on alone.
  video_.clear_rect(0, 24, 1, 24, 53);
  video_.set_attr(static_cast<uint8_t>(colors_.status | 0x08));
  if (*text) video_.write_text(24, 3, text);
  if (beep) {
    video_.beep();
    video_.refresh();
    hold();
  }
  shown_ = true;
}

// Started at 5900 ms, it waits for second 5 + 2 = 7, which is 1100 ms.
void Messages::hold() {
  // Until the seconds count has moved on by two (one to two seconds), or
  // until a key is pressed: the key is handled then and the message stays,
  // so typing on through errors never piles up the pauses.
  int64_t until = clock_.monotonic_ms() / 1000 + 2;
  while (clock_.monotonic_ms() / 1000 < until && !video_.key_waiting(0)) clock_.sleep_ms(50);
}

void Messages::error(const std::string& text) {
  note(text);
  video_.beep();
  video_.refresh();
  hold();
}

void Messages::show_later(int n) {
  if (pending_ < 0) pending_ = n;
}

void Messages::show_pending() {
  // Emptied before showing, so that show() can store the number again if a LaterScope is still
  // alive.
  const int n = std::exchange(pending_, -1);
  if (n >= 0) show(n);
}

bool Messages::standing() const {
  if (!shown_) return false;
  if (!note_.empty()) return true;
  switch (last_) {
    case msg::kLoading:
    case msg::kWorking:
    case msg::kSorting:
    case msg::kReading:
      return false;
    default:
      break;
  }
  const char* numbered = message_text(last_);
  const char* text = last_ < 0 ? own_.c_str() : *numbered ? numbered + 1 : "";
  if (!*text) return false;
  // One differing cell means that something has painted over the message, so it no longer stands.
  for (int i = 0; text[i]; ++i)
    if (video_.read_char(24, 3 + i) != static_cast<uint8_t>(text[i])) return false;
  return true;
}

void Messages::note(const std::string& text) {
  note_ = text.substr(0, kMessageRoom);
  repeat_note();
}

void Messages::repeat_note() {
  if (note_.empty()) return;
  video_.set_attr(colors_.background);
  video_.clear_rect(0, 24, 1, 24, 53);
  video_.set_attr(static_cast<uint8_t>(colors_.status | 0x08));
  video_.write_text(24, 3, note_);
  video_.refresh();
  shown_ = true;
}

void Messages::repeat() {
  if (!note_.empty()) {
    repeat_note();
    return;
  }
  const char* text = message_text(last_);
  if (!*text) return;
  video_.set_attr(colors_.background);
  video_.clear_rect(0, 24, 1, 24, 53);
  video_.set_attr(static_cast<uint8_t>(colors_.status | 0x08));
  video_.write_text(24, 3, text + 1);
  video_.refresh();
  shown_ = true;
}

void Messages::clear() {
  video_.set_attr(colors_.background);
  video_.clear_rect(0, 24, 1, 24, 53);
  shown_ = false;
  note_.clear();
  if (status_row_) status_row_();
}

}  // namespace orvika
