/*
 * Points field records in the shared screen tables at the caller's own storage, refusing a
 * variable smaller than the field's value.
 */
#include "screen/binder.h"

namespace orvika {

bool FieldBinder::bind_bytes(int f, std::span<uint8_t> bytes) {
  if (f < 0 || f >= kMaxFields) return false;
  FieldRec& field = tables_.fields[static_cast<size_t>(f)];
  const auto need = static_cast<size_t>(value_size(kind_of(field.kind), field.width));
  // A failed bind also drops any earlier binding of the field.
  field.value = need <= bytes.size() ? bytes.data() : nullptr;
  return field.value != nullptr;
}

void FieldBinder::unbind(int f) {
  if (f >= 0 && f < kMaxFields) tables_.fields[static_cast<size_t>(f)].value = nullptr;
}

void FieldBinder::unbind(int first, int end) {
  for (int f = first; f < end; ++f) unbind(f);
}

}  // namespace orvika
