// Draws one page of the selected form type: its texts, then every field's
// value in the display form of its kind, with "*" (supporting form) or "O"
// (overridden) three columns left of a field.
#pragma once

#include <string>

#include "base/bytes.h"
#include "base/options.h"
#include "forms/forms.h"
#include "screen/video.h"

namespace orvika {

class Painter {
 public:
  Painter(Video& video, Forms& forms, const Options& options)
      : video_(video), forms_(forms), options_(options) {}

  void paint_page(int t, int page, bool with_texts);
  void paint_texts(int t, int page);
  // The character that the texts of t's page put at row, col (' ' where
  // none does), as paint_texts would show it.
  char text_char(int t, int page, int row, int col) const;

  // What the painter shows for field f of the current tables.
  std::string display_form(int t, const FieldRec& f) const;

 private:
  Video& video_;
  Forms& forms_;
  const Options& options_;
};

// The mark shown three columns left of field f ("C" calculated, "O"
// overridden, "*" has a form), read from the screen: whether a line may be
// overridden is decided by what its page shows there. 0 when the field has
// no such cell.
uint8_t shown_line_mark(const Video& video, const FieldRec& f);

}  // namespace orvika
