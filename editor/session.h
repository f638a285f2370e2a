// Everything the form editor and its commands work on, handed down from the
// program object. Subsystems that come later are reached through hooks.
#pragma once

#include <array>
#include <functional>

#include "returns/context.h"
#include "review/explain.h"

namespace orvika {

struct Hooks {
  // Recalculation (the computation's driver).
  std::function<void(int instance)> recalculate_chain = [](int) {};
  std::function<void()> recalculate_all = [] {};
  std::function<void()> show_tax_summary = [] {};
  // The save command: 1 saved, 0 not.
  std::function<int()> save_command = [] { return 0; };
  // F7 in the editor: the print options screen and the print run.
  std::function<void()> print_from_editor = [] {};
  // F3 in the editor: how a line got its amount. Unset, F3 beeps.
  std::function<Explanation(const LineRef&)> explain;
};

// The instance list shared by the copy picker and the forms list.
struct InstanceList {
  std::array<uint8_t, 100> entries{};
  int last = -1;  // index of the last entry, -1 when empty
};

// The return-file commands' context, and what only the editor needs.
struct Session : ReturnsContext {
  WorkFile& work;
  Hooks& hooks;
  InstanceList& list;
};

}  // namespace orvika
