// What the return-file commands work on: the screen for their dialogs and
// messages, and the return in memory with the form data that reaches it.
#pragma once

#include "base/options.h"
#include "forms/forms.h"
#include "forms/instance_store.h"
#include "forms/return_state.h"
#include "screen/dialog.h"
#include "screen/ui.h"

namespace orvika {

struct ReturnsContext {
  Ui& ui;
  Dialog& dialog;
  Forms& forms;
  Options& options;
  InstanceStore& store;
  ReturnState& ret;
};

}  // namespace orvika
