// The field line editor: one entry field of the current form at a time. It
// filters keys by the field's kind, edits a working copy of the field's
// text, and stores the value when an exit or navigation key ends the entry.
// Exit keys come back negated. While it waits it keeps the clock and the
// lock-key indicators up to date.
#pragma once

#include <string>

#include "base/options.h"
#include "forms/forms.h"
#include "platform/clock.h"
#include "screen/keybar.h"
#include "screen/messages.h"
#include "screen/video.h"

namespace orvika {

class FieldEditor {
 public:
  FieldEditor(Video& video, Forms& forms, Options& options, KeyBar& keybar, Messages& messages,
              Clock& clock)
      : video_(video),
        forms_(forms),
        options_(options),
        keybar_(keybar),
        messages_(messages),
        clock_(clock) {}

  int edit(int field_index);

  // Makes the next wait write the clock again.
  void forget_clock() { clock_text_.clear(); }
  void refresh_clock();
  bool insert_mode() const { return insert_; }

 private:
  bool store(const FieldRec& f, int field_index, std::string& text);
  void draw_working(const FieldRec& f, const std::string& text, uint8_t attr);
  void show_insert();

  Video& video_;
  Forms& forms_;
  Options& options_;
  KeyBar& keybar_;
  Messages& messages_;
  Clock& clock_;
  std::string clock_text_;
  bool insert_ = false;
};

// "MM-DD-YY" and "HH:MM" of a time.
std::string date_text(const DateTime& t);
std::string time_text(const DateTime& t);

}  // namespace orvika
