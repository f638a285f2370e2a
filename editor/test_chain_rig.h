// Test support for supporting forms and the forms list: the editor's world
// over the real form data, started up, its work file open, and holding a new
// return (instance 0, Form 1040) without the editor running. Tests build their
// chains of copies on it and reach values through the value store by the
// generated field names.
#pragma once

#include <string>

#include "editor/test_editor_world.h"
#include "form_fields.h"

namespace orvika {

struct ChainRig {
  ChainRig() {
    EditorWorld& w = world;
    started = w.start_up() && w.work_file_check('1') == 1;
    // Marks and values are typed key by key; a full field does not move on.
    w.options().prefs[3] = 'N';
    w.clear_return_storage();
    w.prepare_new_return(kMainForm);
  }

  EditorWorld world;
  bool started = false;

  EditorWorld& program() { return world; }
  Session& session() { return world.session(); }
  Instances& instances() { return world.instances(); }
  InstanceRecord& rec(int i) { return instances().table[static_cast<size_t>(i)]; }
  FormType& type(int t) { return world.forms().type(t); }
  FakeTerminal& terminal() { return world.terminal(); }
  // A row as the terminal last showed it.
  std::string row(int r) const { return world.row(r); }
  // A row as the program's screen holds it now (the terminal sees it at the
  // next wait for a key).
  std::string screen_row(int r) {
    std::string s;
    for (int col = 1; col <= 80; ++col) s += static_cast<char>(world.ui().video.read_char(r, col));
    return s;
  }

  // The values and line flags of t's held copy.
  FormView view(int t) { return world.forms().values().view(t); }
  uint8_t flag(int t, AnyField f) { return view(t).flag(f); }
};

}  // namespace orvika
