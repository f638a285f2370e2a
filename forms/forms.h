// The form data of a run: the catalogue (FORMS.S90), the screen offset table
// and form screens (ZEPTA.S90), the system screen (SCREENS.S90), the screen
// cache, the value areas of every form type and the current-form tables.
//
// Only one form screen is in the shared tables at a time; select_form_type
// points the current tables at a type, and load_screen fills them.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "forms/form_type.h"
#include "platform/dos.h"

namespace orvika {

inline constexpr int kMainRecordSize = 1284;
inline constexpr int kWorkBufferSize = 1662;

// Where one field's value lives, from a form type's binding table.
struct Binding {
  bool main_record = false;  // in the main form record instead of own area
  uint16_t offset = 0;
};

enum class CatalogueStatus { kOk, kNoForms, kNoZepta };

class Forms {
 public:
  // show_message(n) shows numbered message n (the loader's status note).
  Forms(Dos& dos, std::function<void(int)> show_message);
  // Field value addresses point into this object's own areas.
  Forms(const Forms&) = delete;
  Forms& operator=(const Forms&) = delete;

  // Start-up: FORMS.S90 then the offsets of ZEPTA.S90 (opened read/write so
  // that a read-only file counts as missing), then the data sizes.
  CatalogueStatus load_catalogue();

  // Reserves the far data areas and the screen cache; false when the system
  // cannot give the block.
  bool reserve_far_memory();

  // 1 when t's definition is in the tables, 0 when it could not be read.
  int load_screen(int t);

  // Points the current tables at t and swaps the work buffer.
  void select_form_type(int t);

  // Forgets which form screen is loaded and which type the work buffer holds.
  void forget_loaded() {
    loaded_form_ = 0;
    work_buffer_type_ = 0;
  }

  // Binding tables, by form type; filled in by the form modules. A type with
  // no table binds nothing.
  void set_binding_table(int t, std::vector<Binding> table);
  const std::vector<Binding>& binding_table(int t) const { return bindings_[t]; }

  // Where field f of type t keeps its value now: the main form record for
  // its shared lines, otherwise the work buffer while t's values are in it,
  // else t's far data area. nullptr when t binds no such field.
  uint8_t* value_address(int t, int f);

  FormType& type(int t) { return types_[t]; }
  const FormType& type(int t) const { return types_[t]; }

  // Current-form tables.
  ScreenTables& tables() { return *current_tables_; }
  FieldRec& field(int f) { return current_tables_->fields[f]; }
  const char* field_label(int f) const;  // "" when none
  uint8_t* line_flags() { return current_flags_; }
  uint8_t* value_area() { return current_values_; }
  int data_size() const { return current_data_size_; }
  int current_type() const { return current_type_; }

  ScreenTables& system_tables() { return system_; }
  ScreenTables& form_tables() { return shared_; }
  int loaded_form() const { return loaded_form_; }
  bool system_loaded() const;

  uint8_t* main_record() { return main_record_.data(); }
  uint8_t* work_buffer() { return work_buffer_.data(); }
  int work_buffer_type() const { return work_buffer_type_; }
  uint8_t* type_flags(int t);  // t's own line flag array, or nullptr

  // Counters for tests: how often a definition was read from a file.
  int disk_reads() const { return disk_reads_; }

 private:
  int read_definition(int t, const std::string& file, uint32_t offset);
  void put_in_cache(int u);
  void restore_from_cache(int t);
  // Sets the value address of every field of a form type's definition;
  // false when a bound value would run past the end of its area.
  bool apply_binding(int t, std::vector<FieldRec>& fields);
  void swap_work_buffer(int t);

  Dos& dos_;
  std::function<void(int)> show_message_;
  std::array<FormType, kFormTypes> types_{};
  ScreenTables system_{kSystemPoolSize};
  ScreenTables shared_{kFormPoolSize};
  std::array<char, kLabelPoolSize> labels_{};
  int label_end_ = 0;
  int loaded_form_ = 0;
  int work_buffer_type_ = 0;

  std::array<uint8_t, kMainRecordSize> main_record_{};
  std::array<uint8_t, kWorkBufferSize> work_buffer_{};
  std::vector<uint8_t> far_;  // far data areas, then the screen cache
  size_t cache_start_ = 0;    // first byte of the screen cache in far_
  size_t cache_used_ = 0;
  std::array<std::array<uint8_t, kMaxFields>, kFormTypes> flags_{};
  std::array<uint8_t, kMaxFields> system_flags_{};
  std::array<std::vector<Binding>, kFormTypes> bindings_{};

  ScreenTables* current_tables_ = &system_;
  uint8_t* current_flags_ = nullptr;
  uint8_t* current_values_ = nullptr;
  int current_data_size_ = 0;
  int current_type_ = 0;
  int disk_reads_ = 0;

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

// Data size of each form type's values, in bytes (0 for types without).
int form_data_size(int t);

// Destination path: d without blanks, a backslash when d is longer than three
// characters, then n and e, blanks removed.
std::string build_path(const std::string& d, const std::string& n, const std::string& e);

}  // namespace orvika
