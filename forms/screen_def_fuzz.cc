// Loads arbitrary bytes as the system screen and as two form screens, and
// checks that whatever was accepted fits the tables and the screen.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "forms/forms.h"
#include "platform/memory_dos.h"

namespace {

using namespace orvika;

void check(bool ok) {
  if (!ok) std::abort();
}

// The bound on at comes first, since pool.size() - at would wrap for a place past the end.
bool zero_ended(const std::vector<char>& pool, size_t at) {
  return at < pool.size() && std::memchr(pool.data() + at, 0, pool.size() - at) != nullptr;
}

// Call it only after load_screen(t) gave 1, since it reads the tables that load filled.
void check_tables(Forms& forms, int t) {
  const FormType& rec = forms.type(t);
  // -1 stands for none, and then the loops below do not run.
  check(rec.last_field >= -1 && rec.last_field < kMaxFields);
  check(rec.last_text >= -1 && rec.last_text < kMaxTexts);
  check(rec.pages <= 21);
  for (int p = 0; p < kPageSlots; ++p) {
    // A page may start one past the last field, which is what a page without fields at the end
    // needs.
    check(rec.field_page[p] <= rec.last_field + 1);
    check(rec.text_page[p] <= rec.last_text + 1);
  }
  forms.select_form_type(t);
  const ScreenTables& st = forms.tables();
  for (int i = 0; i <= rec.last_field; ++i) {
    const FieldRec& f = st.fields[i];
    check(f.row >= 1 && f.row <= 25 && f.col >= 1 && f.col <= 80);
    // The last column counts: width 10 at column 71 ends at 80 and passes, at 72 it does not.
    check(f.width == 0 || f.col + f.width - 1 <= 80);
    check(f.supp < kFormTypes);
    check(f.label >= -1 && f.label < kLabelPoolSize);
    check(std::strlen(forms.field_label(i)) < kLabelPoolSize);
  }
  for (int i = 0; i <= rec.last_text; ++i) {
    const TextItem& item = st.texts[i];
    check(item.row >= 1 && item.row <= 25);
    // The column is in the low seven bits; the top bit is masked off before the range is checked.
    check((item.col & 0x7f) >= 1 && (item.col & 0x7f) <= 80);
    check(zero_ended(st.pool, item.offset));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string bytes(reinterpret_cast<const char*>(data), size);
  MemoryDos dos;
  dos.put_file("FORMS.S90", "SYS,System,N,0,\n");
  dos.put_file("SCREENS.S90", bytes);
  // Types 2 and 3 share the definition; 4 starts one byte later.
  std::string zepta(52 * 4, '\0');
  // The entry of type t starts at byte 4 * (t - 1). The table is 208 bytes long, so 208 points at
  // the first input byte and 209 at the second.
  zepta[4] = zepta[8] = static_cast<char>(208);
  zepta[12] = static_cast<char>(209);
  dos.put_file("ZEPTA.S90", zepta + bytes);

  Forms forms(dos, nullptr);
  if (forms.load_catalogue() != CatalogueStatus::kOk) std::abort();
  if (!forms.reserve_far_memory()) std::abort();
  if (forms.load_screen(0) == 1) check_tables(forms, 0);
  // 2 and 3 come round again after 4, so that loading over another form's tables is tried as well.
  for (int t : {2, 3, 4, 2, 3}) {
    int before = forms.loaded_form();
    if (forms.load_screen(t) == 1) {
      check(forms.loaded_form() == t);
      check_tables(forms, t);
    } else {
      // A refused screen must leave the form loaded before it in place.
      check(forms.loaded_form() == before);
    }
  }
  return 0;
}
