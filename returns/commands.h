// The file commands of a return: save (F2 in the form editor, through the
// save screen), load, delete and restore (main menu), with the return
// picker and the directory list they share for the whole run.
//
// A save writes the whole return into "name.$$$", flushes it, and only then
// puts it in place of "name.R90" in one step, so that at every moment a
// complete copy of the return is on the disk under one of its names. With
// answer 1 to the existing-file question the previous version becomes
// "name.BAK" just before that step.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "returns/context.h"
#include "returns/directory.h"
#include "returns/picker.h"
#include "returns/return_file.h"

namespace orvika {

// True for a return name that can only name a file of the returns
// directory: blanks dropped, 1 to 8 characters DOS allows in names (no path
// separator, colon, wildcard, dot or control character) and no device name.
bool valid_return_name(const std::string& name);

// What a save finds under a return's name: no file (a new return), a file
// it may replace, or one it must not touch.
enum class ReturnFileProbe { kNew, kReplaceable, kRefused };

class ReturnCommands {
 public:
  explicit ReturnCommands(ReturnsContext& session)
      : s_(session),
        file_(session),
        dir_(session.ui.dos, session.ui.messages, session.options, session.ret),
        picker_(session, dir_) {}
  ReturnCommands(const ReturnCommands&) = delete;
  ReturnCommands& operator=(const ReturnCommands&) = delete;

  // 1 when the return was saved, 0 when the user left without saving.
  int save_command();
  // Saves into the save screen's directory under the return name: done, or
  // failed with the message shown, or cancelled when the answer to the
  // existing-file question kept the file.
  Outcome save_procedure();
  // Saves the return in memory as name.R90 in dir through name.$$$; with
  // backup a copy of the version on the disk becomes name.BAK first (answer 1 to the
  // existing-file question). Done, or failed with the message shown.
  Outcome write_return(const std::string& dir, bool backup);
  // Whether the file at r90 is there and may be opened to write; kRefused
  // for a file there that may not (read-only, refused, a disk that failed).
  ReturnFileProbe probe_return_file(const std::string& r90);
  // 1 when a return was loaded; 27 or 0 (nothing loaded) otherwise.
  int load_command();
  // The picker's result, for the caller's redraw.
  int delete_command();
  int restore_command();

  // The directory of the next save (the save screen edits it).
  void set_save_directory(const std::string& d);
  std::string save_directory() const { return save_dir_.data(); }

  ReturnFile& file() { return file_; }
  ReturnDirectory& directory() { return dir_; }
  ReturnPicker& picker() { return picker_; }

 private:
  // The answer to the existing-file question: '1', '2', '3' or what the
  // field held on Esc; backup is set only for '1' given with Enter.
  char existing_file_question(bool& backup);
  void bind_save_page(bool on);
  // After a delete or restore: the disk error when any file failed,
  // otherwise a note of what was done ("Deleted SMITH").
  void report(const std::vector<std::string>& done, bool failed, const std::string& verb);
  std::string name_text() const;

  ReturnsContext& s_;
  ReturnFile file_;
  ReturnDirectory dir_;
  ReturnPicker picker_;
  std::array<char, 26> save_dir_{};
  std::array<char, 2> answer_{};
  Marks marks_{};
};

}  // namespace orvika
