// The form-data compiler: reads the catalogue, the system screen and the form
// screens and the print layouts, checks them, and produces FORMS.S90,
// SCREENS.S90, ZEPTA.S90, HELP.S90, the print layout files (.P90) and the
// generated header. Nothing is produced when any source has a fault.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "forms/schema.h"
#include "tools/formc/diagnostic.h"
#include "tools/formc/help.h"
#include "tools/formc/print_layout.h"

namespace orvika::formc {

struct SourceFile {
  std::string name;  // relative to the data directory, e.g. "forms/02-scha.txt"
  std::string content;
};

struct DataSources {
  SourceFile catalogue;
  SourceFile system;
  std::vector<SourceFile> forms;
  std::vector<SourceFile> layouts;  // print/*.txt
  // forms/*.help; checked only when read, since tests replace the forms.
  bool with_help = false;
  std::vector<HelpFile> helps;
  // rules.txt; without it the rule table is empty.
  SourceFile rules;
};

struct Outputs {
  std::string forms;                   // FORMS.S90
  std::string screens;                 // SCREENS.S90
  std::string zepta;                   // ZEPTA.S90
  std::string help;                    // HELP.S90
  std::string header;                  // form_fields.h
  std::vector<PrintFile> print_files;  // NAME.P90, DOTNAME.P90
  // Each bound form type's value layout, as the program builds it from the
  // generated schema (for tests that run on screens of their own).
  std::vector<std::pair<int, FormLayout>> layouts;
};

// Reads catalogue.txt, system.txt and forms/*.txt (in name order).
bool read_sources(const std::filesystem::path& data_dir, DataSources* out, Diagnostics* errors);

// Adds print/*.txt (in name order). Kept apart, since the real layouts name
// the fields of the real forms, which tests replace with screens of their own.
bool read_layouts(const std::filesystem::path& data_dir, DataSources* out, Diagnostics* errors);

// Adds forms/*.help (in name order) and has compile check them.
bool read_help(const std::filesystem::path& data_dir, DataSources* out, Diagnostics* errors);

// Adds rules.txt, the calculated lines' sentences.
bool read_rules(const std::filesystem::path& data_dir, DataSources* out, Diagnostics* errors);

bool compile(const DataSources& in, Outputs* out, Diagnostics* errors);

}  // namespace orvika::formc
