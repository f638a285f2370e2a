// Test support for the return files on their own floor: the real form data
// and a return in memory with its work file, over the in-memory file services
// with fault injection, and the screen the return commands report on. No
// program, editor or driver.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "base/options.h"
#include "forms/forms.h"
#include "forms/instance_store.h"
#include "forms/return_state.h"
#include "forms/test_forms_world.h"
#include "platform/fake_terminal.h"
#include "platform/faulty_dos.h"
#include "platform/memory_dos.h"
#include "returns/context.h"
#include "screen/dialog.h"
#include "screen/ui.h"

namespace orvika {

class ReturnsWorld {
 public:
  ReturnsWorld()
      : forms_(dos_, [this](int n) { ui_.messages.show(n); }),
        ui_(terminal_, clock_, dos_, options_, forms_),
        dialog_(ui_),
        store_(forms_, dos_, options_, ret_, work_, [this](int n) { ui_.messages.show(n); }),
        context_{ui_, dialog_, forms_, options_, store_, ret_} {
    set_default_options(options_, "C:\\");
    put_built_data_files(memory_);
  }

  // The catalogue, the far memory and the work file, as the program starts.
  bool start_up() {
    if (forms_.load_catalogue() != CatalogueStatus::kOk || !forms_.reserve_far_memory())
      return false;
    work_.handle = dos_.open(work_.path, DosOpen::kReadWriteCreate);
    return work_.handle > 0 && dos_.lock(work_.handle);
  }
  void prepare_new_return(int t) { store_.start_new_return(t); }

  ReturnsContext& context() { return context_; }
  Forms& forms() { return forms_; }
  InstanceStore& store() { return store_; }
  ReturnState& return_state() { return ret_; }
  Instances& instances() { return ret_.instances; }
  MemoryDos& memory() { return memory_; }
  FaultyDos& dos() { return dos_; }
  std::string row(int r) const { return terminal_.row(r); }

 private:
  MemoryDos memory_;
  FaultyDos dos_{memory_};
  FakeTerminal terminal_;
  FakeClock clock_;
  Options options_;
  Forms forms_;
  Ui ui_;
  Dialog dialog_;
  ReturnState ret_;
  WorkFile work_{"C:\\TEMP!.S90", -1};
  InstanceStore store_;
  ReturnsContext context_;
};

}  // namespace orvika
