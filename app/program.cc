#include "app/program.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "compute/computations.h"
#include "compute/return_setup.h"
#include "editor/check_list.h"
#include "editor/forms_list.h"
#include "form_fields.h"
#include "platform/ascii.h"
#include "print/print_run.h"
#include "returns/commands.h"
#include "returns/directory.h"
#include "returns/return_codec.h"
#include "returns/return_file.h"
#include "review/checks.h"
#include "screen/binder.h"
#include "screen/navigation.h"

namespace orvika {

namespace {

constexpr int kSystem = fields::System::kFormType;
constexpr int kMenuPage = 1;
// The choice field has a page of its own, so main_menu() can repaint it without the menu around
// it.
constexpr int kChoicePage = 2;
constexpr int kOpeningPage = 9;
constexpr int kOptionsPage1 = 10;
constexpr int kOptionsPage2 = 11;

bool same_text(const std::string& a, const std::string& b) {
  return ascii_upper(a) == ascii_upper(b);
}

// Opens the work file for the whole run and takes it for this program; -1
// when it cannot be opened or another program holds it (the file is left).
int open_work_file_locked(Dos& dos, const std::string& path, bool* in_use) {
  *in_use = false;
  // With in_use cleared above, a -1 from here means the open itself failed; callers choose their
  // message by that flag.
  int h = dos.open(path, DosOpen::kReadWriteCreate);
  if (h < 0) return -1;
  if (!dos.lock(h)) {
    dos.close(h);
    *in_use = true;
    return -1;
  }
  return h;
}

// The question names the kept return and when it was written; it has the
// 70 characters of the status row's prompt.
std::string recover_question(const std::string& name, const std::string& written) {
  if (name.empty() && written.empty())
    return "A return was not saved when the program last ended. Recover it? (Y/N)";
  std::string which = name.empty()
                          ? "A new return (" + written + ")"
                          : "A return (" + name + (written.empty() ? "" : ", ") + written + ")";
  return which + " was not saved. Recover it? (Y/N)";
}
// Reserved: the program's own name of a return, as TEMP! is of the work file.
constexpr const char* kRecoveryName = "RECOVER!";

// Works up to the terminating zero, so the buffer must have one.
void upper_in_place(char* s) {
  for (; *s; ++s) *s = ascii_upper(*s);
}

}  // namespace

Program::Program(Platform platform)
    : platform_(platform),
      forms_(platform.dos, [this](int n) { ui_.messages.show(n); }),
      ui_(platform.terminal, platform.clock, platform.dos, options_, forms_),
      dialog_(ui_),
      store_(forms_, platform.dos, options_, ret_, work_, [this](int n) { ui_.messages.show(n); }),
      session_{{ui_, dialog_, forms_, options_, store_, ret_}, work_, hooks_, list_},
      editor_(session_),
      driver_(forms_, store_, ret_, options_) {
  register_computations(driver_);
  hooks_.recalculate_chain = [this](int i) { driver_.recalculate_chain(i); };
  hooks_.recalculate_all = [this] { recalculate_all(); };
  hooks_.show_tax_summary = [this] {
    ui_.show_tax_summary(tax_summary_text(driver_.tax_summary()));
  };
  commands_.edit_form_instance = [this](int i) { editor_.edit(i); };
  auto returns = std::make_shared<ReturnCommands>(session_);
  commands_.load_return = [this, returns] {
    const int r = returns->load_command();
    if (r == 1) mark_saved();
    return r;
  };
  commands_.delete_returns = [returns] { return returns->delete_command(); };
  commands_.restore_return = [returns] { return returns->restore_command(); };
  hooks_.save_command = [this, returns] {
    const int r = returns->save_command();
    if (r == 1) mark_saved();
    return r;
  };
  auto printer = std::make_shared<PrintRun>(session_, platform.printers);
  hooks_.print_from_editor = [printer] { printer->print_from_editor(); };
  hooks_.explain = [this](const LineRef& line) { return explain(driver_, line); };
  printer->work_file_check = [this](char choice) { return work_file_check(choice); };
  printer->choose_forms = [this](std::array<char, 100>& marks) {
    // The list's marks are by list position; the print run reads them by instance.
    std::array<char, kMaxInstances> by_position{};
    by_position.fill('_');
    dialog_.set_allowed_letters("Yy_ ");
    const int k = list_screen(session_, fields::System::kPagePrintListHelp, by_position.data());
    if (k == key::kEsc || k == key::F(10)) return false;
    marks.fill(' ');
    for (int e = 0; e <= list_.last; ++e) {
      const char m = by_position[static_cast<size_t>(e)];
      marks[list_.entries[static_cast<size_t>(e)]] = m == 'Y' || m == 'y' ? 'Y' : ' ';
    }
    return true;
  };
  commands_.print_from_disk = [printer] { return printer->print_returns_from_disk(); };
  printer->count_problems = [this] { return count_problems(check_in_memory()); };
}

std::vector<Finding> Program::check_in_memory() {
  return check_return({forms_, store_, ret_, driver_, platform_.dos, work_});
}

void Program::check_screen() {
  // The check reads the amounts the editor would show.
  recalculate_all();
  const std::optional<Finding> chosen = check_list(ui_, forms_, check_in_memory());
  if (chosen) editor_.edit(chosen->instance, chosen->field);
}

// shutdown() reads exactly these three elements by index: the first goes on row 10, the other two
// on row 11.
std::vector<std::string> Program::exit_lines() {
  return {"THANK YOU for using Orvika", "Orvika Software, 120 Ledger Lane, Fairview OH", "44101"};
}

int Program::run(const std::vector<std::string>& args) {
  if (!start_up()) return 8;
  try {
    // The loader's "Working" note is over once the opening screen stands.
    ui_.messages.clear();
    forms_.select_form_type(kSystem);
    ui_.painter.paint_page(kSystem, kOpeningPage, true);
    // Said once, where the run begins: these options will not be kept.
    if (keep_options_file_) ui_.messages.show(msg::kDiskError);
    ui_.video.read_key();
    char pretyped = ' ';
    if (args.size() > 1 && !args[1].empty()) pretyped = args[1][0];
    // A recovered return opens in the editor, as a loaded one does.
    if (offer_recovery()) pretyped = '5';
    main_menu(pretyped);
  } catch (const TerminalGone&) {
    return end_of_session();
  }
  shutdown();
  return 0;
}

// Follows the work directory in the options. end_of_session() saves the options as well, so the
// next start looks in the same place.
std::string Program::recovery_path() const {
  return build_path(options_.work_dir, kRecoveryName, ".R90");
}

std::string Program::recovery_name_path() const {
  return build_path(options_.work_dir, kRecoveryName, ".NAM");
}

void Program::mark_saved() {
  saved_changes_ = ret_.changes;
  saved_description_ = ret_.description;
}

bool Program::unsaved_changes() const {
  return !saved_changes_ || *saved_changes_ != ret_.changes ||
         saved_description_ != ret_.description;
}

void Program::write_recovery_file() {
  Dos& dos = platform_.dos;
  // The name goes first: the return file is what the next start looks for.
  // That is written whole under a temporary name and put in place in one
  // step, as a save does, so it is never found half written.
  const std::string tmp = build_path(options_.work_dir, kRecoveryName, ".$$$");
  dos_write_file(dos, recovery_name_path(), std::string(ret_.name, 8));
  if (!ReturnFile(session_).write(tmp).is_done() || !dos.replace(tmp, recovery_path())) {
    dos.remove(tmp);
    dos.remove(recovery_name_path());
  }
}

void Program::recalculate_all() {
  ui_.recalculating([this] { driver_.recalculate_all(); });
}

int Program::end_of_session() {
  if (ret_.instances.return_in_memory() && unsaved_changes()) {
    // What would be saved: the settled return.
    recalculate_all();
    write_recovery_file();
  }
  if (!keep_options_file_) write_options_file(options_, platform_.dos);
  release_work_file();
  return kEndOfSessionCode;
}

bool Program::offer_recovery() {
  Dos& dos = platform_.dos;
  const std::string path = recovery_path();
  if (!dos.path_exists(path)) return false;
  std::string name;
  std::vector<uint8_t> name_bytes;
  if (read_whole_file(dos, recovery_name_path(), name_bytes) == ReadStatus::kOk) {
    name.assign(name_bytes.begin(), name_bytes.end());
    if (name.size() > 8) name.resize(8);
    if (!valid_return_name(name)) name.clear();
    while (!name.empty() && name.back() == ' ') name.pop_back();
  }
  std::string written;
  for (const DosDirEntry& e : dos.find(path)) {
    if (e.directory) continue;
    written = packed_date_text(pack_date(e.year, e.month, e.day)) + " " +
              packed_time_text(pack_time(e.hour, e.minute, e.second));
    break;
  }
  const bool yes = yes_no_prompt(ui_, recover_question(name, written));
  if (!yes) {
    dos.remove(path);
    dos.remove(recovery_name_path());
    return false;
  }
  // A load that fails leaves the file for the next start (messages shown).
  if (!work_file_check('2').is_done()) return false;
  clear_return_storage();
  {
    // Told over the main menu that comes next.
    LaterScope later(ui_.messages);
    if (!ReturnFile(session_).read(path).is_done()) return false;
  }

  std::memcpy(ret_.name, "        ", 9);  // the description came with the return
  std::memcpy(ret_.name, name.data(), name.size());
  ret_.directory_stale = true;
  saved_changes_.reset();  // not saved under its name since
  dos.remove(path);
  dos.remove(recovery_name_path());
  return true;
}

void Program::fatal(int message) {
  ui_.messages.show(message);
  ui_.video.show_cursor();
  ui_.video.refresh();
  // Skips the first character of the message text; main() prints the rest once the terminal has
  // stopped.
  fatal_message_ = message_text(message) + 1;
  fatal_ = true;
}

void Program::fatal(const std::string& text) {
  ui_.messages.note(text);
  ui_.video.beep();
  ui_.video.show_cursor();
  ui_.video.refresh();
  fatal_message_ = text;
  fatal_ = true;
}

bool Program::start_up() {
  Dos& dos = platform_.dos;
  scratch_.fill(0);
  dos.set_critical_error(kNoCriticalError);
  cwd_ = dos.current_directory(dos.current_drive());

  // The program's own directory becomes current.
  std::string path = ascii_upper(dos.program_path());
  size_t slash = path.rfind('\\');
  if (slash != std::string::npos) {
    path.erase(slash + 1);
    if (slash > 0) path.erase(slash);
  } else {
    path.clear();
  }
  if (!path.empty() && !same_text(path, cwd_)) {
    dos.select_drive(path[0] - 'A');
    dos.change_directory(path);
    cwd_ = path;
  }

  ui_.video.save_cursor_shape();
  ui_.video.hide_cursor();

  switch (forms_.load_catalogue()) {
    case CatalogueStatus::kNoForms:
      fatal(msg::kNoForms);
      return false;
    case CatalogueStatus::kNoZepta:
      fatal(msg::kNoZepta);
      return false;
    case CatalogueStatus::kCannotOpen:
      fatal(forms_.open_failure());
      return false;
    case CatalogueStatus::kOk:
      break;
  }

  // Read over the defaults, so a file that lacks a key keeps its default. A
  // file there that could not be read whole is left as it is at the end:
  // this run's options written over it would lose what it holds.
  set_default_options(options_, cwd_);
  const OptionsFile options_file = read_options_file(options_, dos);
  keep_options_file_ = options_file == OptionsFile::kUnreadable;
  derive_disk_mode(options_, dos);

  ret_.clear_name();
  ret_.directory_stale = true;
  FieldBinder(forms_.system_tables()).bind(fields::System::kChoice.id, choice_);

  if (!forms_.reserve_far_memory()) {
    fatal(msg::kNoMemory);
    return false;
  }
  ui_.clear_screen(options_.colors.text);

  if (!forms_.load_screen(kSystem)) {
    set_default_options(options_, cwd_);
    derive_disk_mode(options_, dos);
    // Nor do these defaults take the place of the file's options.
    if (options_file != OptionsFile::kMissing) keep_options_file_ = true;
    if (!forms_.load_screen(kSystem)) {
      if (forms_.open_failure().empty()) {
        fatal(msg::kNoScreens);
      } else {
        fatal(forms_.open_failure());
      }
      return false;
    }
  }
  work_.path = build_path(options_.work_dir, "TEMP!", ".S90");
  return true;
}

void Program::main_menu(char pretyped) {
  ui_.video.clear_rect(0, 1, 1, 24, 80);
  int redraw = 1;
  char p = pretyped;
  for (;;) {
    KeyBar& bar = ui_.keybar;
    bar.set_up(Keys::kMainMenu);
    if (redraw == 1 || redraw == 27) {
      ui_.clear_screen(options_.colors.background);
      ui_.editor.forget_clock();
      forms_.select_form_type(kSystem);
      const int choice_field = forms_.type(kSystem).field_page[kChoicePage];
      FieldBinder(forms_.system_tables()).bind(choice_field, choice_);
      bar.draw();
      ui_.painter.paint_page(kSystem, kMenuPage, true);
      ui_.painter.paint_page(kSystem, kChoicePage, true);
      // What the last choice did (a delete, a restore) stays in view.
      ui_.messages.repeat_note();
    }
    // What the last choice could not do is told over the menu, so that the
    // keys typed during its pause go to a menu in view.
    ui_.messages.show_pending();
    int k;
    if (p == ' ') {
      k = dialog_.run(kSystem, kChoicePage);
      redraw = 1;
    } else {
      k = key::kEnter;
      choice_[0] = static_cast<uint8_t>(p);
      p = ' ';
    }
    if (k == key::kEsc || k == key::F(10)) return;
    if (k == key::kF1) {
      help_screen(ui_);
      continue;
    }
    if (k != key::kEnter) continue;

    switch (choice_[0]) {
      case '1':
        if (work_file_check('1').is_done()) {
          clear_return_storage();
          new_return(fields::F1040::kFormType);
        } else {
          redraw = 0;
        }
        break;
      case '2':
        if (work_file_check('2').is_done()) {
          clear_return_storage();
          redraw = commands_.load_return();
          if (redraw == 1) commands_.edit_form_instance(0);
        } else {
          redraw = 0;
        }
        break;
      case '3':
        redraw = commands_.print_from_disk();
        break;
      case '4':
        options_screen();
        break;
      case '5':
        if (ret_.instances.return_in_memory()) {
          commands_.edit_form_instance(0);
        } else {
          ui_.messages.show(msg::kNoReturnInMemory);
          redraw = 0;
        }
        break;
      case '6':
        redraw = commands_.delete_returns();
        break;
      case '7':
        redraw = commands_.restore_return();
        break;
      case '8':
        if (ret_.instances.return_in_memory()) {
          check_screen();
        } else {
          ui_.messages.show(msg::kNoReturnInMemory);
          redraw = 0;
        }
        break;
      case 'Q':
      case 'q':
        return;
      default:
        ui_.messages.show(msg::kInvalidValue);
        choice_[0] = ' ';
        redraw = 0;
        // The choice field shows the blank again on the next entry.
        ui_.painter.paint_page(kSystem, kChoicePage, false);
        break;
    }
  }
}

Outcome Program::work_file_check(char choice) {
  Dos& dos = platform_.dos;
  const int64_t threshold = choice == '1' ? 20000 : 12000;
  dos.set_critical_error(kNoCriticalError);
  ++work_.generation;
  if (work_.handle > 0) {
    dos.close(work_.handle);
    dos.remove(work_.path);
    work_.handle = -1;
  }
  if (options_.disk_mode == 1) return Outcome::done();
  bool in_use = false;
  work_.handle = open_work_file_locked(dos, work_.path, &in_use);
  if (in_use) {
    ui_.messages.show(msg::kWorkFileInUse);
    return Outcome::failed(msg::kWorkFileInUse);
  }
  if (work_.handle < 0) {
    const int n =
        dos.critical_error() == kNoCriticalError ? msg::kInvalidTempDrive : msg::kTempNotReady;
    ui_.messages.show(n);
    return Outcome::failed(n);
  }
  char letter = work_.path.size() > 1 && work_.path[1] == ':'
                    ? work_.path[0]
                    : static_cast<char>('A' + dos.current_drive() - 1);
  if (dos.drive_free_space(letter) >= threshold) return Outcome::done();
  ui_.messages.show(msg::kNoTempSpace);
  return Outcome::failed(msg::kNoTempSpace);
}

void Program::use_own_work_file(const std::string& name) {
  work_.path = build_path(options_.work_dir, name, ".S90");
}

void Program::clear_return_storage() { orvika::clear_return_storage(forms_, ret_); }

void Program::new_return(int t) {
  prepare_new_return(t);
  mark_saved();  // nothing to lose yet
  commands_.edit_form_instance(0);
}

void Program::prepare_new_return(int t) { orvika::prepare_new_return(forms_, store_, ret_, t); }

void Program::shutdown() {
  Dos& dos = platform_.dos;
  ui_.clear_screen(options_.colors.text);
  if (!keep_options_file_) write_options_file(options_, dos);
  release_work_file();
  ui_.video.set_attr(options_.colors.text);
  const auto lines = exit_lines();
  ui_.video.write_text(10, 27, lines[0]);
  // The maker's postal code stands apart at column 60, a blank column after
  // the address at the least.
  constexpr int kMakerColumn = 14, kPostalColumn = 60;
  ui_.video.write_text(11, kMakerColumn, lines[1].substr(0, kPostalColumn - kMakerColumn - 1));
  ui_.video.write_text(11, kPostalColumn, lines[2]);
  ui_.video.refresh();
}

void Program::release_work_file() {
  Dos& dos = platform_.dos;
  ++work_.generation;
  if (work_.handle > 0) {
    dos.close(work_.handle);
    work_.handle = -1;
    dos.remove(work_.path);
  } else {
    // Not open here: delete it only when no other program holds it.
    int h = dos.open(work_.path, DosOpen::kReadWrite);
    if (h >= 0) {
      const bool ours = dos.lock(h);
      dos.close(h);
      if (ours) dos.remove(work_.path);
    }
  }
}

void Program::options_screen() {
  Forms& forms = forms_;
  forms.select_form_type(kSystem);
  char digits[8] = {};
  colors_to_digits(options_.colors, digits);
  std::array<uint8_t, 7 * 2> digit_fields{};
  for (int i = 0; i < 7; ++i) digit_fields[2 * i] = static_cast<uint8_t>(digits[i]);
  const std::string work_at_entry = options_.work_dir;

  ScreenTables& tables = forms.system_tables();
  // A field is bound only where its value fits the option it edits.
  FieldBinder binder(tables);
  using Target = std::span<uint8_t>;
  auto bind = [&](int page, std::initializer_list<Target> targets) {
    const FormType& sys = forms.type(kSystem);
    int f = sys.field_page[page];
    for (const Target& t : targets) {
      if (f >= sys.field_page[page + 1]) break;
      binder.bind_bytes(f++, t);
    }
  };
  auto text = [](auto& array) { return Target{reinterpret_cast<uint8_t*>(array), sizeof array}; };
  auto one = [](char& c) { return Target{reinterpret_cast<uint8_t*>(&c), 1}; };
  auto digit = [&](int i) { return Target{&digit_fields[2 * i], 2}; };
  bind(kOptionsPage1, {text(options_.returns_dir), text(options_.work_dir),
                       text(options_.laser_dir), text(options_.prior_dir), one(options_.prefs[0]),
                       one(options_.prefs[1]), one(options_.prefs[2]), one(options_.prefs[3])});
  bind(kOptionsPage2, {digit(0), digit(1), digit(2), digit(3), digit(4), digit(5), digit(6),
                       text(options_.self_employed), text(options_.firm_name),
                       text(options_.firm_id), text(options_.prep_name), text(options_.prep_street),
                       text(options_.prep_city), text(options_.prep_state), text(options_.prep_zip),
                       text(options_.prep_id), text(options_.prep_r)});

  KeyBar& bar = ui_.keybar;
  bar.set_up(Keys::kOptions);

  int page = kOptionsPage1;
  for (bool open = true; open;) {
    bar.draw();
    forms.select_form_type(kSystem);
    ui_.painter.paint_page(kSystem, kMenuPage, true);
    ui_.painter.paint_page(kSystem, page, true);
    int k = dialog_.run(kSystem, page);
    switch (k) {
      case key::kPgUp:
      case key::kPgDn:
        page = page == kOptionsPage1 ? kOptionsPage2 : kOptionsPage1;
        break;
      case key::kEsc:
      case key::F(10):
        open = false;
        break;
      default:
        help_screen(ui_);
        break;
    }
  }

  upper_in_place(options_.work_dir);
  upper_in_place(options_.returns_dir);
  upper_in_place(options_.prior_dir);
  upper_in_place(options_.laser_dir);
  ret_.directory_stale = true;
  if (!same_text(options_.work_dir, work_at_entry)) move_temporary_work_file();
  derive_disk_mode(options_, platform_.dos);
  if (work_.handle > 0) {
    platform_.dos.close(work_.handle);
    work_.handle = -1;
    if (options_.disk_mode == 2) {
      bool in_use = false;
      work_.handle = open_work_file_locked(platform_.dos, work_.path, &in_use);
    }
  }
  for (int i = 0; i < 7; ++i) digits[i] = static_cast<char>(digit_fields[2 * i]);
  set_colors_from_digits(options_.colors, digits);
  // The options stay bound only while their screen is open.
  for (int page_no : {kOptionsPage1, kOptionsPage2}) {
    const FormType& sys = forms.type(kSystem);
    binder.unbind(sys.field_page[page_no], sys.field_page[page_no + 1]);
  }
}

void Program::move_temporary_work_file() {
  Dos& dos = platform_.dos;
  std::string new_path = build_path(options_.work_dir, "TEMP!", ".S90");
  ++work_.generation;
  if (work_.handle > 0) {
    int old_handle = work_.handle;
    if (options_.disk_mode == 1) old_handle = dos.open(work_.path, DosOpen::kReadWrite);
    bool in_use = false;
    int fresh = open_work_file_locked(dos, new_path, &in_use);
    if (in_use) {
      // That directory's work file belongs to another program: stay here.
      if (old_handle != work_.handle && old_handle > 0) dos.close(old_handle);
      ui_.messages.show(msg::kWorkFileInUse);
      return;
    }
    if (old_handle > 0 && fresh > 0) {
      dos.seek(old_handle, 0, DosSeek::kSet);
      char buf[4096];
      for (;;) {
        int32_t n = dos.read(old_handle, buf, sizeof buf);
        if (n <= 0) break;
        dos.write(fresh, buf, n);
      }
    }
    if (old_handle > 0) dos.close(old_handle);
    dos.remove(work_.path);
    work_.handle = fresh > 0 ? fresh : -1;
  }
  work_.path = new_path;
}

}  // namespace orvika
