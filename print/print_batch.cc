// Printing the marked saved returns, one after the other, as one run.
#include <cstring>
#include <memory>
#include <utility>

#include "compute/return_setup.h"
#include "form_fields.h"
#include "platform/terminal.h"
#include "print/print_run.h"
#include "print/run_helpers.h"
#include "returns/return_file.h"

namespace orvika {

using print_helpers::count_of;

int PrintRun::print_returns_from_disk() {
  sink_.reset();
  Options& o = s_.options;
  const int picked = picker_.run(".R90", fields::System::kPagePrintDiskHelp, "Yy_ ", marks_);
  if (picked == 0) return 0;
  if (picked != 1) return 1;
  line_.printed_lines = 1;
  bool any = false;
  for (int i = 0; i < directory_.count() && !any; ++i) any = marks_[static_cast<size_t>(i)] == 'Y';
  if (any) {
    const int k = options_screen();
    if (k == key::kEsc || k == key::F(10)) return 1;
  }
  if (!check_ready()) return 1;

  // The run's own changes (the laser-forms data option) do not outlive it.
  char* flags = o.print_flags;
  const char saved[] = {flags[print_flag::kPrintAll], flags[print_flag::kMainMode],
                        flags[print_flag::kOtherMode], flags[print_flag::kUnderline],
                        flags[print_flag::kToFile]};
  const int hadj = o.hadj_n, vadj = o.vadj_n;
  batch_ = true;
  reported_ = false;
  int printed = 0, passed_over = 0;
  bool whole = true;
  for (int i = 0; i < directory_.count(); ++i) {
    if (marks_[static_cast<size_t>(i)] != 'Y') continue;
    sink_.reset();
    setup_ = convert_setup_text(o.setup);
    clear_return_storage(s_.forms, s_.ret);
    const char* name = directory_.entry(i).name;
    std::memset(s_.ret.name, ' ', 8);
    std::memcpy(s_.ret.name, name, strnlen(name, 8));
    s_.ret.name[8] = 0;
    if (work_file_check && !work_file_check('3').is_done()) {
      whole = false;
      break;
    }
    // A return that cannot be read is passed over: the next marked one prints.
    ReturnFile file(s_);
    if (!file.read(directory_.path(i, ".R90")).is_done()) {
      ++passed_over;
      continue;
    }
    if (!print_return().is_done()) {
      whole = false;
      break;
    }
    ++printed;
  }
  // The end of the batch's run; one that the work-file check ended keeps
  // the returns it printed whole.
  batch_ = false;
  if (held_ != nullptr) {
    const std::unique_ptr<PrintSink> port = std::move(held_);
    SinkFailure failure;
    if (!port->end_held(failure)) {
      report(failure);
      whole = false;
    }
  }
  if (whole && printed + passed_over > 0) {
    std::string done = "Printed " + count_of(static_cast<size_t>(printed), "return", "returns");
    if (passed_over > 0) done += " (" + std::to_string(passed_over) + " passed over)";
    s_.ui.messages.note(done);
  }
  hold_report();
  flags[print_flag::kPrintAll] = saved[0];
  flags[print_flag::kMainMode] = saved[1];
  flags[print_flag::kOtherMode] = saved[2];
  flags[print_flag::kUnderline] = saved[3];
  flags[print_flag::kToFile] = saved[4];
  o.hadj_n = hadj;
  o.vadj_n = vadj;
  return 1;
}

}  // namespace orvika
