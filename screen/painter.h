// Draws one page of the selected form type: its texts, then every field's
// value in the display form of its kind, with "*" (supporting form) or "O"
// (overridden) three columns left of a field.
#pragma once

#include <string>

#include "app/options.h"
#include "forms/forms.h"
#include "screen/video.h"

namespace orvika {

class Painter {
 public:
  Painter(Video& video, Forms& forms, const Options& options)
      : video_(video), forms_(forms), options_(options) {}

  void paint_page(int t, int page, bool with_texts);
  void paint_texts(int t, int page);

  // What the painter shows for field f of the current tables.
  std::string display_form(int t, const FieldRec& f) const;

 private:
  Video& video_;
  Forms& forms_;
  const Options& options_;
};

// Little-endian reads and writes of bound values (null: nothing there).
int32_t load_i32(const uint8_t* p);
int16_t load_i16(const uint8_t* p);
void store_i32(uint8_t* p, int32_t v);
void store_i16(uint8_t* p, int16_t v);

}  // namespace orvika
