#include "editor/forms_list.h"

namespace orvika {

int forms_list(Session&) { return -2; }
int list_screen(Session&, int, char*) { return 27; }
void build_instance_list(Session& s) { s.list.last = -1; }
void delete_instance(Session&, int) {}
void compact_instance_table(Session&) {}

}  // namespace orvika
