// Which copy of each form type has its values in memory, and the temporary
// work file that keeps the others. Also the automatic attachment of a form
// under its default parent.
#pragma once

#include <functional>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/options.h"
#include "forms/forms.h"
#include "forms/return_state.h"
#include "platform/dos.h"

namespace orvika {

// Where a new copy goes in the instance table: under which parent instance
// and line, and what its record names.
struct NewCopy {
  int type = 0;
  int parent = 0;       // the instance it is chained under
  int parent_type = 0;  // the parent form type and copy number the record names
  int parent_copy = 0;
  int line = 0;
  int paired = 0;
  const char* label = "";  // the parent line's label, up to 3 characters
};

// Default parent form type, parent line and paired line of a form type.
struct Attachment {
  uint8_t parent = 0;
  uint8_t line = 0;
  uint8_t paired = 0;
};
Attachment default_attachment(int t);

// How bringing a copy in went.
enum class CopyIn { kReady, kNoScreen, kNotRead };

class InstanceStore {
 public:
  InstanceStore(Forms& forms, Dos& dos, Options& options, ReturnState& ret, WorkFile& work,
                std::function<void(int)> show_message);

  // 1 on success, 0 after message 19. On failure the held copy stays held
  // with its values: none is thrown away and none is taken as blank.
  int make_instance_current(int t, int i);
  // Loads t's screen, which selects t, then makes instance i the held copy
  // of t: ready to be read and written through t's views. kNoScreen when the
  // screen could not be loaded (Forms::load_failure says why; nothing shown,
  // nothing held changes), kNotRead when the copy could not be made current
  // (message 19 shown).
  CopyIn load_copy(int t, int i);
  // A new return: instance 0 becomes main form t with blank values, the only
  // instance, and no type has copies.
  void start_new_return(int t);
  // Every field of t blank, every line flag 0.
  void clear_form_values(int t);
  int write_instance(int i);
  int read_instance(int i);
  // A copy's record read into the given areas (the type's data size and
  // one flag per line) without making it current; false (no message) when
  // it cannot be read or was never written.
  bool read_record(const InstanceRecord& rec, std::span<uint8_t> own, std::span<uint8_t> flags);
  // Writes the areas as a new record at the end of the work file and notes
  // its place in rec; false (no message) when that failed.
  bool append_record(InstanceRecord& rec, std::span<const uint8_t> own,
                     std::span<const uint8_t> flags);
  // Adds an instance of t under the held instance of its default parent
  // type; returns the new index, or -1 when the table is full or the held
  // copy of t cannot go to the work file (message 19).
  int attach_automatically(int t);
  // Appends the record of a new copy, chained under its parent and after the
  // type's other copies, and marks both parent lines with it; the held copy
  // and its values are the caller's. The new index, or -1 (no message) when
  // the table is full or the type or parent is out of range.
  int append_instance(const NewCopy& c);
  // Takes record x out of the table: out of its type's chain (the later
  // copies move up one number, with the copy numbers their supporting forms
  // name), out of the chain of its parent p (-1: none) and p's line marks;
  // then the record is free and the type's first copy, or the main form, is
  // brought in. Its values and the copy summary block are the caller's.
  void remove_instance(int x, int p);
  // Closes the holes freed records left, keeping the order; every index the
  // table and the types hold follows, and the parents' lines mark their
  // supporting forms under the new indexes.
  void compact_table();

  // The work file's bytes were put there from outside the store: what it
  // remembers the file holds is forgotten.
  void work_file_rewritten() { ++work_.generation; }

  // 0 for the main form types; otherwise the first instance of t followed
  // along the same-type chain copy - 1 times.
  int instance_of_copy(int t, int copy) const;
  // The first instance in the table that is copy `copy` of t, whatever the
  // same-type chain says; for a main type the main form, whichever copy is
  // asked. -1 when there is none.
  int find_copy(int t, int copy) const;
  int form_type_of(int instance) const {
    return instance >= 0 && instance < kMaxInstances ? ret_.instances.table[instance].form_type : 0;
  }

 private:
  bool holds(int i) const;  // a record in use, of a known type
  // The instance of x's parent, or -1 when there is none.
  int parent_of(const InstanceRecord& x) const;
  // The work file, open and checked for one transfer; -1 after a failure.
  int open_for_transfer();
  void end_transfer(int handle);
  // Moves instance i's values and line flags to or from the work file.
  // With only_changed, a copy put away whose record the file already holds
  // as it is in memory is not written again, and a copy brought in comes
  // from what the file was last seen to hold when the file is kept open.
  bool transfer(int i, bool writing, bool only_changed = false);
  // Moves one record between the work file and the given areas; a record
  // never written takes the next place at the end of the file.
  bool move_record(InstanceRecord& rec, std::span<uint8_t> values, std::span<uint8_t> flags,
                   bool writing, bool only_changed = false);
  // Writes instance i away unless the file holds it as it is; 0 after
  // message 19.
  int put_away(int i);
  // Reads instance i, from memory where the file is known to hold it; 0
  // after message 19.
  int bring_in(int i);
  // What the work file holds of each record (by its place), as this store
  // last wrote or read it; empty again for another work file.
  std::unordered_map<uint32_t, std::vector<uint8_t>>& file_image();
  std::span<uint8_t> record_flags(int t, std::span<uint8_t> flags) const;
  int attach(int t, int depth);

  Forms& forms_;
  Dos& dos_;
  Options& options_;
  ReturnState& ret_;
  WorkFile& work_;
  std::function<void(int)> show_message_;
  // One transfer's record.
  std::vector<uint8_t> record_;
  // The work file (path and generation) the image is of.
  std::string image_path_;
  uint32_t image_generation_ = 0;
  std::unordered_map<uint32_t, std::vector<uint8_t>> image_;
};

// Makes an instance the held copy of its type for as long as it lives, then
// puts back what was there before: the held copy of the form whose screen was
// loaded, its screen, and the selected form type.
class HeldCopy {
 public:
  // Notes what is there now; nothing changes yet.
  HeldCopy(Forms& forms, InstanceStore& store);
  // Notes what is there, then holds the instance.
  HeldCopy(Forms& forms, InstanceStore& store, int instance) : HeldCopy(forms, store) {
    hold(instance);
  }
  ~HeldCopy();
  HeldCopy(const HeldCopy&) = delete;
  HeldCopy& operator=(const HeldCopy&) = delete;

  // Selects the instance's form type and makes the instance its held copy;
  // false when that failed (message 19 shown).
  bool hold(int instance);
  bool ok() const { return ok_; }

 private:
  Forms& forms_;
  InstanceStore& store_;
  int loaded_;
  int held_;
  int selected_;
  bool ok_ = true;
};

// Visits copies 1, 2, ... of t in turn, each found along the same-type chain
// and made the held copy of t, while copies remain; visit(copy, instance,
// held) is told whether holding the copy worked and returns false to stop.
// Afterwards, however the visit ended, what was held and loaded is put back.
void visit_copies(Forms& forms, InstanceStore& store, int t,
                  const std::function<bool(int copy, int instance, bool held)>& visit);

}  // namespace orvika
