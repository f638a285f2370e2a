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

 private:
  Session& s_;
};

}  // namespace orvika
