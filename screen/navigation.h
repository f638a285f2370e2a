// Moving among the input fields of a page: used by the dialog loop and the
// form editor. A field with the protected bit is never an input field.
// Every search is bounded, so a page without input fields cannot hang.
#pragma once

#include "forms/forms.h"

namespace orvika {

int first_input_field(Forms& forms, int t, int page);
int last_input_field(Forms& forms, int t, int page);
int next_input_field(Forms& forms, int t, int page, int f);
int previous_input_field(Forms& forms, int t, int page, int f);
int next_field_down(Forms& forms, int t, int page, int f);
int next_page(Forms& forms, int t, int page);      // after the last page, 1
int previous_page(Forms& forms, int t, int page);  // before page 1, the last
int page_of_field(Forms& forms, int t, int f);
bool field_on_page(Forms& forms, int t, int page, int f);

}  // namespace orvika
