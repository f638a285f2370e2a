// Test support for the computations: the real form data and a return in
// memory with its work file, all over the in-memory file services, and the
// driver with every computation registered. No program, editor or screen
// loop.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "base/messages.h"
#include "base/options.h"
#include "base/outcome.h"
#include "compute/computations.h"
#include "compute/driver.h"
#include "compute/return_setup.h"
#include "forms/forms.h"
#include "forms/instance_store.h"
#include "forms/test_forms_world.h"
#include "platform/memory_dos.h"

namespace orvika {

class ComputeWorld {
 public:
  ComputeWorld()
      : forms_(dos_, [this](int n) { messages.push_back(n); }),
        store_(forms_, dos_, options_, ret_, work_, [this](int n) { messages.push_back(n); }),
        driver_(forms_, store_, ret_, options_) {
    register_computations(driver_);
    set_default_options(options_, "C:\\");
    put_built_data_files(dos_);
  }

  // The catalogue, the far memory and the work file, as the program starts.
  bool start_up() {
    return forms_.load_catalogue() == CatalogueStatus::kOk && forms_.reserve_far_memory() &&
           work_file_check('1').is_done();
  }
  Outcome work_file_check(char) {
    if (work_.handle > 0) return Outcome::done();
    work_.handle = dos_.open(work_.path, DosOpen::kReadWriteCreate);
    return work_.handle > 0 && dos_.lock(work_.handle) ? Outcome::done()
                                                       : Outcome::failed(msg::kInvalidTempDrive);
  }
  void clear_return_storage() { orvika::clear_return_storage(forms_, ret_); }
  void prepare_new_return(int t) { orvika::prepare_new_return(forms_, store_, ret_, t); }

  Options& options() { return options_; }
  Forms& forms() { return forms_; }
  InstanceStore& store() { return store_; }
  ReturnState& return_state() { return ret_; }
  Instances& instances() { return ret_.instances; }
  Driver& driver() { return driver_; }
  MemoryDos& dos() { return dos_; }

  std::vector<int> messages;  // numbered messages shown, in order

 private:
  MemoryDos dos_;
  Options options_;
  Forms forms_;
  ReturnState ret_;
  WorkFile work_{"C:\\TEMP!.S90", -1};
  InstanceStore store_;
  Driver driver_;
};

// What the computation tests hold: the world behind a pointer, as a test
// rig holds its program.
struct ComputeRig {
  std::unique_ptr<ComputeWorld> program = std::make_unique<ComputeWorld>();
};

}  // namespace orvika
