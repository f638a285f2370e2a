// The form screen editor: one form instance on screen, page by page and line
// by line, with the editor's function-key commands. It enters itself for a
// supporting form (F6) or a form picked from the forms list (F8).
#pragma once

#include "editor/session.h"

namespace orvika {

class FormEditor {
 public:
  explicit FormEditor(Session& session) : s_(session) {}

  // Runs until the user leaves the form; it opens at line `line` when that
  // is one of the form's lines, else at the first line to enter.
  void edit(int instance, int line = -1);

  // Picking the main form from the forms list leaves the nested activations
  // back to the main form's own, which stays open; it then goes to `line`
  // when that is one of its lines.
  void request_main_form(int line = -1) {
    to_main_form_ = true;
    main_form_line_ = line;
  }
  bool main_form_requested() const { return to_main_form_; }
  // The line asked for with the request.
  int main_form_reached() {
    to_main_form_ = false;
    return main_form_line_;
  }

 private:
  Session& s_;
  bool to_main_form_ = false;
  int main_form_line_ = -1;
};

}  // namespace orvika
