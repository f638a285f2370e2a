// Test support for the editor on its own floor: the real compiled data files
// in a disk in memory (with fault injection), the fake terminal and clock, the
// screen, the return in memory with its work file, the driver with every
// computation, and the editor's session with its hooks wired as the program
// wires them. The data may be compiled with stand-in screens instead. No program, main menu or
// print run (the editor's print key does nothing here).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "base/options.h"
#include "compute/computations.h"
#include "compute/driver.h"
#include "compute/return_setup.h"
#include "editor/session.h"
#include "form_fields.h"
#include "forms/forms.h"
#include "forms/instance_store.h"
#include "forms/return_state.h"
#include "forms/test_forms_world.h"
#include "platform/fake_terminal.h"
#include "platform/faulty_dos.h"
#include "platform/memory_dos.h"
#include "returns/commands.h"
#include "screen/binder.h"
#include "screen/dialog.h"
#include "screen/ui.h"
#include "tools/formc/test_stand_ins.h"

namespace orvika {

class EditorWorld {
 public:
  // stand_ins: compile the data sources with these form sources (see
  // compile_with_stand_ins) in place of the built data files.
  explicit EditorWorld(const std::vector<formc::SourceFile>& stand_ins = {})
      : forms_(dos_, [this](int n) { ui_.messages.show(n); }),
        ui_(terminal_, clock_, dos_, options_, forms_),
        dialog_(ui_),
        store_(forms_, dos_, options_, ret_, work_, [this](int n) { ui_.messages.show(n); }),
        session_{{ui_, dialog_, forms_, options_, store_, ret_}, work_, hooks_, list_},
        returns_(session_),
        driver_(forms_, store_, ret_, options_) {
    register_computations(driver_);
    hooks_.recalculate_chain = [this](int i) { driver_.recalculate_chain(i); };
    hooks_.recalculate_all = [this] { ui_.recalculating([this] { driver_.recalculate_all(); }); };
    hooks_.show_tax_summary = [this] {
      ui_.show_tax_summary(tax_summary_text(driver_.tax_summary()));
    };
    hooks_.save_command = [this] { return returns_.save_command(); };
    if (!stand_ins.empty()) {
      formc::Outputs out;
      formc::compile_with_stand_ins(stand_ins, &out);
      memory_.put_file("C:\\FORMS.S90", out.forms);
      memory_.put_file("C:\\SCREENS.S90", out.screens);
      memory_.put_file("C:\\ZEPTA.S90", out.zepta);
      // Stand-in screens keep their values as they were compiled.
      for (const auto& [t, layout] : out.layouts) forms_.values().install(t, layout);
      return;
    }
    put_built_data_files(memory_);
  }

  // What the program's start-up does before its opening screen: the
  // catalogue, the default options, the far memory, a clear screen and the
  // system form's screen, and the work file's name.
  bool start_up() {
    ui_.video.save_cursor_shape();
    ui_.video.hide_cursor();
    if (forms_.load_catalogue() != CatalogueStatus::kOk) return false;
    set_default_options(options_, "C:\\");
    derive_disk_mode(options_, dos_);
    ret_.clear_name();
    ret_.directory_stale = true;
    FieldBinder(forms_.system_tables()).bind(fields::System::kChoice.id, choice_);
    if (!forms_.reserve_far_memory()) return false;
    ui_.clear_screen(options_.colors.text);
    if (!forms_.load_screen(fields::System::kFormType)) return false;
    work_.path = build_path(options_.work_dir, "TEMP!", ".S90");
    return true;
  }
  // The work file opened and held for the run: 1, or 0 when it cannot be.
  int work_file_check(char) {
    if (work_.handle > 0) return 1;
    work_.handle = dos_.open(work_.path, DosOpen::kReadWriteCreate);
    return work_.handle > 0 && dos_.lock(work_.handle) ? 1 : 0;
  }
  void clear_return_storage() { orvika::clear_return_storage(forms_, ret_); }
  void prepare_new_return(int t) { orvika::prepare_new_return(forms_, store_, ret_, t); }

  Options& options() { return options_; }
  Forms& forms() { return forms_; }
  Ui& ui() { return ui_; }
  Dialog& dialog() { return dialog_; }
  InstanceStore& store() { return store_; }
  ReturnState& return_state() { return ret_; }
  Instances& instances() { return ret_.instances; }
  Session& session() { return session_; }
  Hooks& hooks() { return hooks_; }
  Driver& driver() { return driver_; }
  const std::string& work_file_path() const { return work_.path; }
  FakeTerminal& terminal() { return terminal_; }
  FakeClock& clock() { return clock_; }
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
  WorkFile work_{"", -1};
  InstanceStore store_;
  Hooks hooks_;
  InstanceList list_;
  Session session_;
  ReturnCommands returns_;
  Driver driver_;
  uint8_t choice_[2] = {' ', 0};
};

}  // namespace orvika
