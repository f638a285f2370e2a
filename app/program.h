// The program object: owns the state of a run (options, form data, screen,
// the return in memory) and runs start-up, the main menu and shutdown.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/options.h"
#include "base/outcome.h"
#include "compute/driver.h"
#include "editor/form_editor.h"
#include "editor/session.h"
#include "forms/forms.h"
#include "forms/instance_store.h"
#include "forms/return_state.h"
#include "platform/clock.h"
#include "platform/dos.h"
#include "platform/printer.h"
#include "platform/terminal.h"
#include "review/checks.h"
#include "screen/dialog.h"
#include "screen/ui.h"

namespace orvika {

struct Platform {
  Terminal& terminal;
  Dos& dos;
  Clock& clock;
  PrinterPorts* printers = nullptr;  // none: every printer port is "not ready"
};

// Entry points of subsystems that the menu starts. Each returns the main
// menu's redraw mark where the menu uses one.
struct MenuCommands {
  std::function<void(int instance)> edit_form_instance;
  std::function<int()> load_return;
  std::function<int()> print_from_disk;
  std::function<int()> delete_returns;
  std::function<int()> restore_return;
};

class Program {
 public:
  explicit Program(Platform platform);

  // The whole run; returns the exit code (0, 8 after a fatal error, or
  // kEndOfSessionCode when the session ended without the user leaving).
  int run(const std::vector<std::string>& args);
  static constexpr int kEndOfSessionCode = 1;

  // The message of the fatal error that ended the run, or "".
  const std::string& fatal_message() const { return fatal_message_; }
  // The exit screen's texts: the thanks, the maker's name and address, and
  // the maker's postal code.
  static std::vector<std::string> exit_lines();

  // Steps of the run, public for tests.
  bool start_up();
  void main_menu(char pretyped);
  void shutdown();
  // Opens the work file afresh: done, or failed with the message shown.
  Outcome work_file_check(char choice);
  void clear_return_storage();
  void new_return(int t);
  // A new return's instance 0 of type t, without editing it.
  void prepare_new_return(int t);
  void options_screen();
  void move_temporary_work_file();
  // After start-up: a run beside others in the same work directory keeps a
  // work file of its own, NAME.S90 there, in place of the shared TEMP!.S90.
  void use_own_work_file(const std::string& name);

  // The end of the session without the exit screen (the terminal hung up or
  // its input ended, or a termination signal came): the return in memory,
  // when the user changed it since it was last saved, goes to the recovery
  // file; then the options are written and the work file is removed.
  int end_of_session();
  // The whole return, with "Re-calculating.." on the status row meanwhile.
  void recalculate_all();
  // The findings of the check of the return in memory, as it stands.
  std::vector<Finding> check_in_memory();
  // Main menu choice 8: the return recalculated, its check listed, and the
  // form of the finding chosen there opened at its line.
  void check_screen();
  // At start, when a recovery file is there: asks, and on yes makes its
  // return the return in memory under its own name; on no deletes it. True
  // when the return was recovered.
  bool offer_recovery();
  // The recovery file (a return file) and the file of the return's name
  // beside it, in the work directory.
  std::string recovery_path() const;
  std::string recovery_name_path() const;
  // The return in memory as it is now counts as saved.
  void mark_saved();
  // The user changed the return in memory since it was last saved or loaded
  // (always true of one recovered): what the program recalculates, or swaps
  // between memory and the work file, by itself is no change.
  bool unsaved_changes() const;

  Options& options() { return options_; }
  Forms& forms() { return forms_; }
  Ui& ui() { return ui_; }
  Dialog& dialog() { return dialog_; }
  Instances& instances() { return ret_.instances; }
  ReturnState& return_state() { return ret_; }
  InstanceStore& store() { return store_; }
  Session& session() { return session_; }
  Hooks& hooks() { return hooks_; }
  Driver& driver() { return driver_; }
  MenuCommands& commands() { return commands_; }
  const std::string& work_file_path() const { return work_.path; }
  int work_file_handle() const { return work_.handle; }
  const WorkFile& work_file() const { return work_; }
  const std::string& current_directory() const { return cwd_; }
  bool directory_stale() const { return ret_.directory_stale; }

 private:
  void fatal(int message);
  // A fatal error of the program's own wording (a data file that is there
  // and cannot be opened, with the cause).
  void fatal(const std::string& text);
  void write_recovery_file();
  // Closes the work file and deletes it, unless another program holds it.
  void release_work_file();

  Platform platform_;
  Options options_;
  Forms forms_;
  Ui ui_;
  Dialog dialog_;
  ReturnState ret_;
  WorkFile work_;
  InstanceStore store_;
  Hooks hooks_;
  InstanceList list_;
  Session session_;
  FormEditor editor_;
  Driver driver_;
  MenuCommands commands_;

  std::array<uint8_t, 25> scratch_{};
  std::string cwd_;
  uint8_t choice_[2] = {' ', 0};
  std::string fatal_message_;
  bool fatal_ = false;
  // ZEPTA.OPT is there and this run's options are not what it holds (it
  // could not be read whole, or the defaults took its place): it is not
  // written back.
  bool keep_options_file_ = false;
  // The count of the user's changes at the last save or load; none: never
  // saved under its name. The description is kept too: the save screen
  // changes it even when the save is then left.
  std::optional<uint32_t> saved_changes_;
  std::string saved_description_;
};

}  // namespace orvika
