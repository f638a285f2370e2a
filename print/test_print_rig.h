#pragma once

// A started program for print tests: the real forms and layouts, a new Form
// 1040 return in memory, and Esc polls that find no key.

#include <string>

#include "app/test_rig.h"
#include "form_fields.h"

namespace orvika {

struct PrintRig {
  PrintRig() {
    rig.terminal.set_idle_when_empty(true);
    Program& p = *rig.program;
    started = p.start_up() && p.work_file_check('1') == 1;
    p.prepare_new_return(fields::F1040::kFormType);
  }
  // A new copy of t under its default parent, made current; -1 when that
  // failed.
  int add(int t) {
    Program& p = *rig.program;
    const int i = p.store().attach_automatically(t);
    return i > 0 && p.store().make_instance_current(t, i) == 1 ? i : -1;
  }

  TestRig rig;
  bool started = false;
};

// What the run wrote to the host file name in the program directory.
inline std::string host_file(TestRig& rig, const std::string& name) {
  return read_host_file(rig.host_path(name));
}

}  // namespace orvika
