// Which copy of each form type has its values in memory, and the temporary
// work file that keeps the others. Also the automatic attachment of a form
// under its default parent.
#pragma once

#include <functional>

#include "base/options.h"
#include "forms/forms.h"
#include "forms/return_state.h"
#include "platform/dos.h"

namespace orvika {

// Default parent form type, parent line and paired line of a form type.
struct Attachment {
  uint8_t parent = 0;
  uint8_t line = 0;
  uint8_t paired = 0;
};
Attachment default_attachment(int t);

class InstanceStore {
 public:
  InstanceStore(Forms& forms, Dos& dos, Options& options, ReturnState& ret, WorkFile& work,
                std::function<void(int)> show_message);

  // 1 on success, 0 after message 19. The held instance changes either way.
  int make_instance_current(int t, int i);
  // Every field of t blank, every line flag 0; t loaded and selected.
  void clear_form_values(int t);
  int write_instance(int i);
  int read_instance(int i);
  // Adds an instance of t under the held instance of its default parent
  // type; returns the new index, or -1 when the table is full.
  int attach_automatically(int t);

  // 0 for the main form types; otherwise the first instance of t followed
  // along the same-type chain copy - 1 times.
  int instance_of_copy(int t, int copy) const;

 private:
  // The work file, open and checked for one transfer; -1 after a failure.
  int open_for_transfer();
  void end_transfer(int handle);
  // Moves instance i's values and line flags to or from the work file.
  bool transfer(int i, bool writing);
  int attach(int t, int depth);

  Forms& forms_;
  Dos& dos_;
  Options& options_;
  ReturnState& ret_;
  WorkFile& work_;
  std::function<void(int)> show_message_;
};

}  // namespace orvika
