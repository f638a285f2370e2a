// The form catalogue's record of one form type (0 = the system screen,
// 1..51 the forms) and the tables a screen definition fills.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "base/data_limits.h"
#include "form_fields.h"
#include "forms/schema.h"

namespace orvika {

inline constexpr int kFormTypes = limits::kFormTypes;
inline constexpr int kMaxFields = limits::kMaxItems;
inline constexpr int kMaxTexts = limits::kMaxItems;
inline constexpr int kPageSlots = 23;  // page starts 0..22
inline constexpr int kSystemPoolSize = limits::kSystemTextPool;
inline constexpr int kFormPoolSize = limits::kFormTextPool;
inline constexpr int kLabelPoolSize = limits::kLabelPool;
inline constexpr int kNamePoolSize = limits::kNamePool;
inline constexpr int kListNamePoolSize = limits::kListNamePool;
static_assert(fields::kSchema.size() == kFormTypes);
inline constexpr int kScreenCacheBytes = 3000 * 16;

// Form 1040, the first main form.
inline constexpr int kMainForm = fields::F1040::kFormType;

// Catalogue types without a screen source of their own: formc emits no
// fields::<Name> namespace for them, so their numbers are named here.
namespace form_types {
inline constexpr int kShortTermSales = 8;  // on the long-term sales sheet's screen
inline constexpr int kF6252 = 12;
inline constexpr int kF2119 = 16;
inline constexpr int kF2210 = 17;
inline constexpr int kF3800 = 19;
inline constexpr int kF3903 = 20;
inline constexpr int kF4136 = 21;
inline constexpr int kF4137 = 22;
inline constexpr int kF4255 = 23;
inline constexpr int kF4684 = 25;
inline constexpr int kF5329 = 28;
inline constexpr int kF6251 = 29;
inline constexpr int kF4562 = 30;
inline constexpr int kF8283 = 31;
inline constexpr int kF8582 = 32;
inline constexpr int kF8606 = 33;
inline constexpr int kF1040Es = 36;
inline constexpr int kF1040A = 37;  // the second main form
inline constexpr int kF1040ASch1 = 38;
inline constexpr int kF1040ASch2 = 39;
inline constexpr int kF1040ASch3 = 40;
inline constexpr int kSpousalIra = 48;
inline constexpr int kF8582Wks1 = 49;
inline constexpr int kF8582Wks2 = 50;
inline constexpr int kF8582Wks3 = 51;

// Parent lines of the default attachments that no screen source names:
// Form 1040A and Form 8582 have no source, the worksheet has no lines, and
// the IRA worksheet's Form 8606 line lies past its last field.
inline constexpr int kF1040ASch1Line = 71;
inline constexpr int kF1040ASch1PairedLine = 73;
inline constexpr int kF1040ASch2Line = 105;
inline constexpr int kF1040ASch3Line = 106;
inline constexpr int kF8582Wks1Line = 0;
inline constexpr int kF8582Wks2Line = 1;
inline constexpr int kF8582Wks3Line = 2;
inline constexpr int kWksIraWorksheetLine = 0;
inline constexpr int kIraWorksheetF8606Line = 26;
}  // namespace form_types

// Instance 0 of a return is a main form, and only instance 0.
constexpr bool is_main_type(int t) { return t == kMainForm || t == form_types::kF1040A; }

struct FieldRec {
  uint8_t row = 0;   // 1-based
  uint8_t col = 0;   // 1-based
  uint8_t kind = 0;  // kind byte
  uint8_t width = 0;
  uint8_t supp = 0;          // supporting form type, 0 = none
  int16_t label = -1;        // offset in the line-label pool, -1 = none
  uint8_t* value = nullptr;  // bound value
};

// A one-character line with a supporting form stands for that form: F6 opens
// it, and nothing is typed there.
constexpr bool opens_its_form(const FieldRec& f) {
  return kind_of(f.kind) == kKindB && f.supp != 0;
}

struct TextItem {
  uint8_t row = 0;
  uint8_t col = 0;      // bit 7: shown bright
  uint16_t offset = 0;  // characters in the screen's text pool, zero-ended
};

// A screen's tables: the system screen has one set, all form screens share
// another.
struct ScreenTables {
  explicit ScreenTables(size_t pool_size) : pool(pool_size, 0) {}
  std::array<FieldRec, kMaxFields> fields{};
  std::array<TextItem, kMaxTexts> texts{};
  std::vector<char> pool;
  const char* text(int item) const { return pool.data() + texts[item].offset; }
};

struct FormType {
  std::string name;       // catalogue field 1, e.g. "F1040"
  std::string list_name;  // catalogue field 2
  char cls = 'N';
  uint8_t max_copies = 0;
  uint8_t instances = 0;
  uint8_t first = 0;
  uint8_t last = 0;
  uint8_t held = 0;
  uint8_t pages = 0;
  std::array<uint8_t, kPageSlots> field_page{};
  std::array<uint8_t, kPageSlots> text_page{};
  int last_field = -1;  // number of fields - 1
  int last_text = -1;   // number of text items - 1
  // Screen cache place (-1: not cached) and the size of the cached text pool.
  int cache_offset = -1;
  uint16_t cached_text_bytes = 0;
  uint16_t data_size = 0;
  int label_area = -1;         // start in the line-label pool; -1 until first read
  uint32_t screen_offset = 0;  // in ZEPTA.S90; 0 = not in this version
};

}  // namespace orvika
