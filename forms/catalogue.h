// The form catalogue: one record per form type (0 the system screen, 1..51
// the forms) read from FORMS.S90, with the screen offsets of ZEPTA.S90. The
// records also carry what the return and the screen cache note per type
// (copies in use, the held copy, the pages of a loaded screen).
#pragma once

#include <array>

#include "forms/form_type.h"
#include "platform/dos.h"

namespace orvika {

enum class CatalogueStatus { kOk, kNoForms, kNoZepta };

class Catalogue {
 public:
  Catalogue();

  // FORMS.S90, then the offsets of ZEPTA.S90 (opened read/write so that a
  // read-only file counts as missing). A damaged line still takes its type's
  // slot; names that no longer fit their pools are kept empty.
  CatalogueStatus load(Dos& dos);

  FormType& type(int t) { return types_[static_cast<size_t>(t)]; }
  const FormType& type(int t) const { return types_[static_cast<size_t>(t)]; }

 private:
  std::array<FormType, kFormTypes> types_{};
};

}  // namespace orvika
