#include "editor/support.h"

namespace orvika {

int supporting_form_of_line(Session& s, int instance, int line) {
  (void)instance;
  (void)line;
  s.ui.messages.show(15);
  return -1;
}

int add_supporting_instance(Session&, int, int, int) { return -1; }

int copy_picker(Session&, int, int, int) { return -1; }

}  // namespace orvika
