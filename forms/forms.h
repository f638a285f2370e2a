// The form data of a run, in three parts: the catalogue (catalogue.h), the
// value store with every form type's values (value_store.h), and here the
// screen definitions: the system screen (SCREENS.S90), the form screens
// (ZEPTA.S90), their cache and the current-form tables, and the line help
// (HELP.S90).
//
// Only one form screen is in the shared tables at a time; select_form_type
// points the current tables at a type, and load_screen fills them. Loading a
// screen binds its fields into the value store; nothing moves values.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "forms/catalogue.h"
#include "forms/form_type.h"
#include "forms/line_help.h"
#include "forms/schema.h"
#include "forms/value_store.h"
#include "platform/dos.h"

namespace orvika {

class Forms {
 public:
  // show_message(n) shows numbered message n (the loader's status note).
  Forms(Dos& dos, std::function<void(int)> show_message);
  // Field value addresses point into this object's own areas.
  Forms(const Forms&) = delete;
  Forms& operator=(const Forms&) = delete;

  // Start-up: FORMS.S90 then the offsets of ZEPTA.S90 (both read only), then
  // the data sizes.
  CatalogueStatus load_catalogue();
  // After a failed load_catalogue or load_screen: the data file that is
  // there and could not be opened, with the cause ("ZEPTA.S90: Permission
  // denied"); empty when none was (missing or damaged).
  const std::string& open_failure() const { return open_failure_; }

  // Reserves the far data areas and the screen cache; false when the system
  // cannot give the block.
  bool reserve_far_memory();

  // 1 when t's definition is in the tables, 0 when it could not be read.
  int load_screen(int t);
  // After a load_screen that gave 0, the numbered message that says why: the
  // disk's ("Disk drive error") when the file is there and could not be
  // read, "ZEPTA.S90 file not found" when it is gone, "Form not available"
  // for a form without a screen, "Error loading tax return" for a damaged
  // definition.
  int load_failure() const { return load_failure_; }

  // Points the current tables at t.
  void select_form_type(int t);

  // Forgets which form screen is loaded.
  void forget_loaded() { loaded_form_ = 0; }

  // The values of every form type; a screen's fields are bound into it.
  ValueStore& values() { return values_; }
  const ValueStore& values() const { return values_; }

  FormType& type(int t) { return catalogue_.type(t); }
  const FormType& type(int t) const { return catalogue_.type(t); }
  Catalogue& catalogue() { return catalogue_; }

  // Current-form tables.
  ScreenTables& tables() { return *current_tables_; }
  FieldRec& field(int f) { return current_tables_->fields[f]; }
  const char* field_label(int f) const;  // "" when none
  uint8_t* line_flags() { return current_flags_; }
  int current_type() const { return current_type_; }

  ScreenTables& system_tables() { return system_; }
  ScreenTables& form_tables() { return shared_; }
  int loaded_form() const { return loaded_form_; }
  bool system_loaded() const;

  uint8_t* type_flags(int t);  // t's own line flag array, or nullptr

  // The line help, read from HELP.S90 at its first use; without texts when
  // the file is missing or damaged. line_help_fault() then says why, and is
  // empty for a file that is simply not there.
  const LineHelp& line_help();
  const std::string& line_help_fault() const { return line_help_fault_; }

  // Counters for tests: how often a definition was read from a file.
  int disk_reads() const { return disk_reads_; }

 private:
  int read_definition(int t, const std::string& file, uint32_t offset);
  void put_in_cache(int u);
  void restore_from_cache(int t);
  // Sets the value address of every field of a form type's definition;
  // false when a bound value would run past the end of its area.
  bool apply_binding(int t, std::vector<FieldRec>& fields);

  Dos& dos_;
  std::function<void(int)> show_message_;
  std::string open_failure_;
  int load_failure_ = 0;
  Catalogue catalogue_;
  ScreenTables system_{kSystemPoolSize};
  ScreenTables shared_{kFormPoolSize};
  std::array<char, kLabelPoolSize> labels_{};
  int label_end_ = 0;
  int loaded_form_ = 0;

  ValueStore values_;
  size_t cache_budget_ = 0;  // bytes of the screen cache left by the far block
  size_t cache_used_ = 0;

  ScreenTables* current_tables_ = &system_;
  uint8_t* current_flags_ = nullptr;
  int current_type_ = 0;
  int disk_reads_ = 0;
  std::optional<LineHelp> line_help_;
  std::string line_help_fault_;

  // A form screen kept in the screen cache; its budget in far_ limits what
  // may be kept, the copies themselves live here.
  struct CachedScreen {
    std::vector<FieldRec> fields;
    std::vector<TextItem> texts;
    std::vector<char> pool;
  };
  std::array<CachedScreen, kFormTypes> cache_{};
  std::array<int, kFormTypes> label_size_{};  // label bytes reserved at first read
  size_t shared_text_bytes_ = 0;              // text pool bytes of the loaded form
};

// Destination path: d without blanks, a backslash when d is longer than three
// characters, then n and e, blanks removed.
std::string build_path(const std::string& d, const std::string& n, const std::string& e);

}  // namespace orvika
