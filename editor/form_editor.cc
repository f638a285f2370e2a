#include "editor/form_editor.h"

namespace orvika {

void set_editor_key_bar(KeyBar& bar) {
  bar.reset();
  bar.set_label(1, label::kHelp);
  bar.set_label(2, label::kSave);
  bar.set_label(4, label::kRecalc);
  bar.set_label(5, label::kCalc);
  bar.set_label(6, label::kSupp);
  bar.set_label(7, label::kPrint);
  bar.set_label(8, label::kStatus);
  bar.set_label(9, label::kOverride);
  bar.set_label(10, label::kReturn);
  bar.add_exit(key::kEsc);
  bar.set_page_keys(true);
  bar.set_completion(0);
}

void FormEditor::edit(int instance) { (void)instance; }

}  // namespace orvika
