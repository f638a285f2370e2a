// The form catalogue: one record per form type (0 the system screen, 1..51
// the forms) read from FORMS.S90, with the screen offsets of ZEPTA.S90. The
// records also carry what the return and the screen cache note per type
// (copies in use, the held copy, the pages of a loaded screen).
#pragma once

#include <array>
#include <string>

#include "forms/form_type.h"
#include "platform/dos.h"

namespace orvika {

// kCannotOpen: a file that is there and could not be opened (refused, a
// failing disk), unlike one that is not there.
enum class CatalogueStatus { kOk, kNoForms, kNoZepta, kCannotOpen };

class Catalogue {
 public:
  Catalogue();

  // FORMS.S90, then the offsets of ZEPTA.S90, both opened for reading only.
  // A damaged line still takes its type's slot; names that no longer fit
  // their pools are kept empty. On kCannotOpen, cannot_open names the file
  // and the cause ("ZEPTA.S90: Permission denied").
  CatalogueStatus load(Dos& dos, std::string& cannot_open);

  FormType& type(int t) { return types_[static_cast<size_t>(t)]; }
  const FormType& type(int t) const { return types_[static_cast<size_t>(t)]; }

 private:
  std::array<FormType, kFormTypes> types_{};
};

}  // namespace orvika
