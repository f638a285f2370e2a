/*
 * Carries a save, load, delete or restore from the user's keys to the files on disk and back to a
 * message. save_command lets the user edit directory, name and description, then calls
 * save_procedure, which checks the name, probes the target, asks about an existing file and hands
 * over to write_return. The other three commands run the shared picker and then read marks_ and
 * dir_ by the same index. The saving code also shares the DOS layer's critical-error value: it is
 * cleared before an operation and read after a failure, to tell a failing disk from an ordinary
 * refusal.
 */
#include "returns/commands.h"

#include <cctype>
#include <cstring>
#include <vector>

#include "base/messages.h"
#include "form_fields.h"
#include "platform/ascii.h"
#include "screen/binder.h"
#include "screen/keybar.h"

namespace orvika {

namespace {

constexpr int kSystem = fields::System::kFormType;
constexpr int kFramePage = 1;
constexpr int kSavePage = 8;
constexpr int kQuestionPage = 18;
constexpr int kLoadHelpPage = 7;
constexpr int kDeleteHelpPage = 19;
constexpr int kRestoreHelpPage = 20;

// The last part of a DOS path, upper case as the files the program makes.
std::string file_name(const std::string& path) {
  // With no colon or backslash, find_last_of gives npos, and npos + 1 wraps to 0, so the whole
  // string is kept. "C:\TAX\jones.r90" gives "JONES.R90".
  return ascii_upper(path.substr(path.find_last_of(":\\") + 1));
}

std::string trim_right(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

}  // namespace

bool valid_return_name(const std::string& name) {
  // Return names are padded with blanks to 8, so blanks are dropped before the length is checked:
  // "SM ITH" counts as 5 characters.
  std::string n;
  for (char c : name)
    if (c != ' ') n += c;
  if (n.empty() || n.size() > 8) return false;
  static const std::string kSpecial = "!#$%&'()-@^_`{}~";
  for (char c : n) {
    // isalnum is undefined for a negative char, hence the cast.
    const auto u = static_cast<unsigned char>(c);
    if (!std::isalnum(u) && kSpecial.find(c) == std::string::npos) return false;
  }
  static const char* const kDevices[] = {"CON",  "PRN",  "AUX",  "NUL",  "COM1", "COM2",
                                         "COM3", "COM4", "LPT1", "LPT2", "LPT3", "CLOCK$"};
  // Devices are compared as whole names in upper case: "lpt1" is refused, while "CONS" passes.
  const std::string u = ascii_upper(n);
  for (const char* d : kDevices)
    if (u == d) return false;
  return true;
}

void ReturnCommands::set_save_directory(const std::string& d) {
  const std::string t = trim_right(d);
  // Clearing all 26 bytes and copying at most 25 leaves a zero at the end, which save_procedure
  // needs when it reads the array as a C string. A longer path is cut at 25 characters.
  save_dir_.fill(0);
  std::memcpy(save_dir_.data(), t.data(), t.size() < 25 ? t.size() : 25);
}

std::string ReturnCommands::name_text() const {
  // A full name takes all 8 characters, so the length is bounded instead of trusting a terminator.
  // Padding blanks stay in the result.
  return std::string(s_.ret.name, strnlen(s_.ret.name, 8));
}

void ReturnCommands::bind_save_page(bool on) {
  Forms& forms = s_.forms;
  FieldBinder binder(forms.system_tables());
  const int base = forms.type(kSystem).field_page[kSavePage];
  if (!on) {
    binder.unbind(base, base + 3);
    return;
  }
  // The page's three fields have consecutive numbers from base and edit these buffers directly, so
  // save_command finds the typed text there once the dialog returns.
  binder.bind(base, save_dir_);
  binder.bind(base + 1, s_.ret.name);
  binder.bind(base + 2, s_.ret.description);
}

int ReturnCommands::save_command() {
  Ui& ui = s_.ui;
  KeyBar& bar = ui.keybar;
  // Each visit starts from the directory in the options, not from the one typed for the previous
  // save.
  set_save_directory(trim_right(s_.options.returns_dir));
  const std::string name_before = name_text();
  bind_save_page(true);
  // Both ways out of the loop must run this, or the page's fields would stay bound and the editor
  // would be left with the save screen's keys.
  auto restore_editor_bar = [&] {
    bind_save_page(false);
    bar.set_up(Keys::kEditor);
    bar.draw();
  };
  bool repaint = true;
  bool keep_status_row = false;  // a failed save's message stands there
  for (;;) {
    // Set on each pass, because the existing-file question puts up its own key bar.
    bar.set_up(Keys::kSave);
    if (repaint) {
      s_.forms.select_form_type(kSystem);
      ui.clear_background(1, 24);
      bar.draw();
      ui.painter.paint_page(kSystem, kFramePage, true);
      ui.painter.paint_page(kSystem, kSavePage, true);
      // Clearing rows 1 to 24 wiped the message of the failed save, so it is shown again after the
      // pages are painted.
      if (keep_status_row) ui.messages.repeat();
      keep_status_row = false;
    }
    repaint = true;
    const int k = s_.dialog.run(kSystem, kSavePage);
    if (k == key::kEsc || k == key::F(10)) {
      restore_editor_bar();
      return 0;
    }
    if (k == '+' || k == key::F(2)) {
      // Completes a bare drive: "C" becomes "C:\" and "C:" becomes "C:\". Other lengths, including
      // an empty directory, pass unchanged.
      std::string d = trim_right(std::string(save_dir_.data(), strnlen(save_dir_.data(), 25)));
      if (d.size() == 1)
        d += ":\\";
      else if (d.size() == 2)
        d += "\\";
      set_save_directory(d);
      if (save_procedure().is_done()) {
        restore_editor_bar();
        // A save under another name may add a file the picker's list does not have yet.
        if (name_text() != name_before) s_.ret.directory_stale = true;
        return 1;
      }
      keep_status_row = ui.messages.standing();
      continue;
    }
    if (k == key::kF1) {
      help_screen(ui);
      continue;
    }
    ui.video.beep();
    repaint = false;
  }
}

char ReturnCommands::existing_file_question(bool& backup) {
  Ui& ui = s_.ui;
  KeyBar& bar = ui.keybar;
  Forms& forms = s_.forms;
  backup = false;
  // One blank character and a terminator, so an earlier answer cannot be taken for this one.
  answer_ = {' ', 0};
  bar.set_up(Keys::kAnswer);
  forms.select_form_type(kSystem);
  const int field = forms.type(kSystem).field_page[kQuestionPage];
  FieldBinder binder(forms.system_tables());
  binder.bind(field, answer_);
  ui.clear_background(3, 21);
  bar.draw();
  ui.painter.paint_page(kSystem, kQuestionPage, true);
  char answer = 0;
  while (answer == 0) {
    const int k = s_.dialog.run(kSystem, kQuestionPage);
    const char c = answer_[0];
    if (k == key::kEnter && (c == '1' || c == '2' || c == '3')) {
      answer = c;
      backup = c == '1';
    } else if (k == key::kEsc) {
      ui.video.beep();
      // Esc takes the field as it stands: "2" then Esc still saves, and a blank cancels. A zero
      // becomes a blank because zero would keep the loop running.
      answer = c == 0 ? ' ' : c;
    } else {
      ui.video.beep();
    }
  }
  binder.unbind(field);
  ui.video.set_attr(s_.options.colors.background);
  ui.video.clear_rect(0, 3, 1, 21, 79);
  return answer;
}

Outcome ReturnCommands::save_procedure() {
  Dos& dos = s_.ui.dos;
  Forms& forms = s_.forms;
  // Checked before any path is built, since the name becomes part of three file names.
  if (!valid_return_name(name_text())) {
    s_.ui.messages.show(msg::kInvalidFilename);
    return Outcome::failed(msg::kInvalidFilename);
  }
  const std::string dir = trim_right(save_dir_.data());
  const std::string name = name_text();
  const std::string r90 = build_path(dir, name, ".R90");

  // Noted before the question and the write, so that the same copy of the form can be loaded again
  // below, however the save ends.
  const int loaded = forms.loaded_form();
  const int held = loaded != 0 ? forms.type(loaded).held : 0;

  char answer = 'N';  // a new return
  bool backup = false;
  switch (probe_return_file(r90)) {
    case ReturnFileProbe::kNew:
      break;
    case ReturnFileProbe::kReplaceable:
      answer = existing_file_question(backup);
      break;
    case ReturnFileProbe::kRefused:
      // Still the value left by the probe's open. Without a disk failure, a directory may hold the
      // name, and that gets its own message.
      if (dos.critical_error() == kNoCriticalError) {
        if (std::optional<Outcome> told = tell_directory_in_the_way(s_.ui, r90)) return *told;
      }
      s_.ui.messages.show(msg::kDiskError);
      return Outcome::failed(msg::kDiskError);
  }

  // Stands for '3' and for a blank left by Esc, neither of which writes anything.
  Outcome result = Outcome::cancelled();
  if (answer == '1' || answer == '2' || answer == 'N') {
    result = write_return(dir, backup);
  } else {
    // Nor does one left by an interrupted save stay behind.
    dos.remove(build_path(dir, name, ".$$$"));
  }

  if (loaded != 0) s_.store.load_copy(loaded, held);
  // The file's name as the disk keeps it, not the name as typed.
  if (result.is_done()) s_.ui.messages.note("Saved as " + file_name(r90));
  return result;
}

ReturnFileProbe ReturnCommands::probe_return_file(const std::string& r90) {
  Dos& dos = s_.ui.dos;
  dos.set_critical_error(kNoCriticalError);
  // Opening for reading and writing, not just looking for the name, makes a read-only file count
  // as refused before the user is asked anything.
  const int probe = dos.open(r90, DosOpen::kReadWrite);
  if (probe >= 0) {
    dos.close(probe);
    return ReturnFileProbe::kReplaceable;
  }
  // Only a name that is not there is a new return: a file there that cannot
  // be opened to write (read-only, refused, a failing disk) is kept as it is.
  return dos_open_missing(dos) && dos.critical_error() == kNoCriticalError
             ? ReturnFileProbe::kNew
             : ReturnFileProbe::kRefused;
}

Outcome ReturnCommands::write_return(const std::string& dir, bool backup) {
  Dos& dos = s_.ui.dos;
  const std::string name = name_text();
  const std::string r90 = build_path(dir, name, ".R90");
  const std::string tmp = build_path(dir, name, ".$$$");
  const std::string bak = build_path(dir, name, ".BAK");
  Outcome result = file_.write(tmp);
  if (result.is_done()) {
    // The new version is complete on the disk. The backup is a copy of the
    // previous one, which keeps the return's own name until the new one
    // takes it in one step: whatever fails, that name holds a whole return.
    dos.set_critical_error(kNoCriticalError);
    // The replace is reached only when no backup was wanted or its copy succeeded, so a failed
    // backup leaves name.R90 alone.
    if (backup && !dos_copy_file(dos, r90, bak)) {
      std::optional<Outcome> told;
      if (dos.critical_error() != kNoCriticalError) {
        result = Outcome::failed(msg::kDiskError);
      } else if ((told = tell_directory_in_the_way(s_.ui, bak))) {
        result = *told;
      } else {
        result = Outcome::failed(msg::kDisketteError);
      }
      // When a directory was in the way, its message has already been shown.
      if (!told) s_.ui.messages.show(result.message);
    } else if (!dos.replace(tmp, r90)) {
      result = Outcome::failed(dos.critical_error() != kNoCriticalError ? msg::kDiskError
                                                                        : msg::kCantWriteReturn);
      s_.ui.messages.show(result.message);
    }
  }
  // No temporary file stays behind, nor one left by an interrupted save.
  dos.remove(tmp);
  return result;
}

int ReturnCommands::load_command() {
  const int r = picker_.run(".R90", kLoadHelpPage, "Yy_ ", marks_);
  if (r == 0) return 0;
  // 27 also covers no mark and a failed read below; only 1 means the return in memory was
  // replaced.
  if (r != 1) return 27;
  int chosen = -1;
  for (int i = 0; i < dir_.count() && chosen < 0; ++i)
    if (marks_[i] == 'Y') chosen = i;
  if (chosen < 0) return 27;
  s_.ui.messages.show(msg::kLoading);
  {
    // The picker gives way to the main menu, which tells why.
    LaterScope later(s_.ui.messages);
    if (!file_.read(dir_.path(chosen, ".R90")).is_done()) return 27;
  }
  // The name goes with the return that was read, so that no save can put
  // anything else under it.
  std::memset(s_.ret.name, ' ', 8);
  const char* n = dir_.entry(chosen).name;
  std::memcpy(s_.ret.name, n, strnlen(n, 8));
  s_.ret.name[8] = 0;
  return 1;
}

int ReturnCommands::delete_command() {
  const int r = picker_.run(".R90", kDeleteHelpPage, "Dd_ ", marks_);
  // Set whatever the picker returned, so leaving it without a choice marks the list stale too.
  s_.ret.directory_stale = true;
  if (r != 1) return r;
  Dos& dos = s_.ui.dos;
  bool asked = false;
  std::vector<std::string> done;
  bool failed = false;
  for (int i = 0; i < dir_.count(); ++i) {
    if (marks_[i] != 'D') continue;
    if (!asked) {
      // Asked at the first marked file and valid for the rest. A no leaves the loop before
      // anything is removed, and report then shows nothing.
      if (!yes_no_prompt(s_.ui, "Press Y to confirm delete of tax files ==>")) break;
      asked = true;
    }
    dos.set_critical_error(kNoCriticalError);
    if (dos.remove(dir_.path(i, ".R90"))) {
      done.push_back(dir_.entry(i).name);
    } else {
      // One failure does not stop the remaining files.
      failed = true;
    }
  }
  report(done, failed, "Deleted");
  return r;
}

int ReturnCommands::restore_command() {
  const int r = picker_.run(".BAK", kRestoreHelpPage, "Rr_ ", marks_);
  s_.ret.directory_stale = true;
  if (r != 1) return r;
  Dos& dos = s_.ui.dos;
  std::vector<std::string> done;
  bool failed = false;
  for (int i = 0; i < dir_.count(); ++i) {
    if (marks_[i] != 'R') continue;
    // One step: the current version stays until its backup replaces it.
    dos.set_critical_error(kNoCriticalError);
    // The replace uses up the .BAK, so the same restore cannot be repeated.
    if (dos.replace(dir_.path(i, ".BAK"), dir_.path(i, ".R90"))) {
      done.push_back(dir_.entry(i).name);
    } else {
      failed = true;
    }
  }
  report(done, failed, "Restored");
  return r;
}

void ReturnCommands::report(const std::vector<std::string>& done, bool failed,
                            const std::string& verb) {
  // A failure outweighs any successes: with two files done and one failed, only the disk error
  // appears.
  if (failed) {
    // As a save that cannot write: the disk's message, held for the user.
    s_.ui.messages.show(msg::kDiskError);
  } else if (done.size() == 1) {
    s_.ui.messages.note(verb + " " + done.front());
  } else if (done.size() > 1) {
    s_.ui.messages.note(verb + " " + std::to_string(done.size()) + " tax returns");
  }
}

}  // namespace orvika
