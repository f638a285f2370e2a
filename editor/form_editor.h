// The form screen editor: one form instance on screen, page by page and line
// by line, with the editor's function-key commands. It enters itself for a
// supporting form (F6) or a form picked from the forms list (F8).
#pragma once

#include "editor/session.h"

namespace orvika {

class FormEditor {
 public:
  explicit FormEditor(Session& session) : s_(session) {}

  // Runs until the user leaves the form.
  void edit(int instance);

  // Picking the main form from the forms list leaves the nested activations
  // back to the main form's own, which stays open.
  void request_main_form() { to_main_form_ = true; }
  bool main_form_requested() const { return to_main_form_; }
  void main_form_reached() { to_main_form_ = false; }

 private:
  Session& s_;
  bool to_main_form_ = false;
};

}  // namespace orvika
