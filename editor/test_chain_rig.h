// Test support for supporting forms and the forms list: a program over the
// real form data, started up, its work file open, and holding a new return
// (instance 0, Form 1040) without the editor running. Tests build their
// chains of copies on it and reach values through the value store by the
// generated field names.
#pragma once

#include <string>

#include "app/test_rig.h"
#include "form_fields.h"

namespace orvika {

struct ChainRig {
  ChainRig() {
    Program& p = *rig.program;
    started = p.start_up() && p.work_file_check('1').is_done();
    // Marks and values are typed key by key; a full field does not move on.
    p.options().prefs[3] = 'N';
    p.commands().edit_form_instance = [](int) {};
    p.clear_return_storage();
    p.new_return(kMainForm);
  }

  TestRig rig;
  bool started = false;

  Program& program() { return *rig.program; }
  Session& session() { return rig.program->session(); }
  Instances& instances() { return rig.program->instances(); }
  InstanceRecord& rec(int i) { return instances().table[static_cast<size_t>(i)]; }
  FormType& type(int t) { return rig.program->forms().type(t); }
  FakeTerminal& terminal() { return rig.terminal; }
  // A row as the terminal last showed it.
  std::string row(int r) const { return rig.row(r); }
  // A row as the program's screen holds it now (the terminal sees it at the
  // next wait for a key).
  std::string screen_row(int r) {
    std::string s;
    for (int col = 1; col <= 80; ++col)
      s += static_cast<char>(rig.program->ui().video.read_char(r, col));
    return s;
  }

  // The values and line flags of t's held copy.
  FormView view(int t) { return rig.program->forms().values().view(t); }
  uint8_t flag(int t, AnyField f) { return view(t).flag(f); }
};

}  // namespace orvika
