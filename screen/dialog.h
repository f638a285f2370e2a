// The dialog loop that runs every menu and dialog page of the system screen:
// moves among the page's input fields, edits each with the field line
// editor, checks it, and ends on an exit key or the completion value.
#pragma once

#include <string>

#include "screen/ui.h"

namespace orvika {

class Dialog {
 public:
  explicit Dialog(Ui& ui) : ui_(ui) {}

  // Key code that ended the dialog (positive), or the completion value.
  int run(int t, int page);

  // False (a message has been shown) when field f's value is refused.
  bool check_field(int f, int page);

  // Marks a selection list's one-character fields may hold.
  void set_allowed_letters(std::string letters) { allowed_ = std::move(letters); }

 private:
  static constexpr int kAccepted = -1;
  // The message that refuses field f's value, or kAccepted.
  int refusal(int f, int page);
  int check_directory(int f);

  Ui& ui_;
  std::string allowed_;
};

}  // namespace orvika
