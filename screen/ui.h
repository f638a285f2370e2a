// The screen side of the program: cells and keys, messages, the key bar, the
// painter and the field line editor, handed together to every screen.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "base/options.h"
#include "forms/forms.h"
#include "platform/clock.h"
#include "platform/dos.h"
#include "screen/field_editor.h"
#include "screen/keybar.h"
#include "screen/messages.h"
#include "screen/painter.h"
#include "screen/video.h"

namespace orvika {

struct Ui {
  Ui(Terminal& terminal, Clock& clock_, Dos& dos_, Options& options_, Forms& forms_)
      : video(terminal),
        clock(clock_),
        dos(dos_),
        options(options_),
        forms(forms_),
        messages(video, clock, options.colors),
        keybar(video, options.colors),
        painter(video, forms, options),
        editor(video, forms, options, keybar, messages, clock) {}

  Video video;
  Clock& clock;
  Dos& dos;
  Options& options;
  Forms& forms;
  Messages messages;
  KeyBar keybar;
  Painter painter;
  FieldEditor editor;

  // Clears a rectangle in the background colour.
  void clear_background(int top, int bottom);
  // The whole screen in the given attribute.
  void clear_screen(uint8_t attr);
  // text from row, col on, broken at blanks (a word longer than a row at
  // its width) so that nothing passes column 80, on rows up to last_row;
  // text that does not fit there ends in "...". The row after the last one
  // written.
  int write_wrapped(int row, int col, int last_row, std::string_view text);
  // The rows write_wrapped() writes, without writing them.
  static std::vector<std::string> wrapped_rows(int rows, int col, std::string_view text);
  // The tax summary's text on the status row, from column 1, over what the
  // row showed up to the lock indicators.
  void show_tax_summary(std::string_view text);
  // work (a whole return's recalculation) under "Re-calculating.." on the
  // status row, which is blanked after it.
  void recalculating(const std::function<void()>& work);
  // The next key, the lock indicators and the clock kept up to date while
  // it is awaited; a message shown goes when it comes.
  int wait_key();
};

// The help screen of the labelled keys; waits for a key. A form line's help
// text, when there is one, stands word-wrapped under the function keys in
// place of the editing keys.
void help_screen(Ui& ui, std::string_view line_text = {});

// Asks q on the status row; true for yes.
bool yes_no_prompt(Ui& ui, const std::string& question);

}  // namespace orvika
