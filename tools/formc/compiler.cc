/*
 * Reads the data folder into memory and turns its sources into the contents of the output files,
 * which it leaves to the caller to store. The read functions fill one DataSources between them,
 * and compile works on that alone. It first parses and checks the catalogue and the screens,
 * collecting faults as it goes, and stops there if it found some; print layouts follow, then the
 * encoding. Success is judged by whether the error list grew, so a list that already holds entries
 * may be handed in.
 */
#include "tools/formc/compiler.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <map>
#include <sstream>

#include "tools/formc/catalogue.h"
#include "tools/formc/checks.h"
#include "tools/formc/encode.h"
#include "tools/formc/header.h"
#include "tools/formc/rules.h"

namespace orvika::formc {

namespace {

// Binary mode keeps the line ends as they are on disk. An empty file is a success with empty
// content: inserting nothing sets the fail bit of the string stream, while only the bad bit of the
// file stream is tested.
bool read_file(const std::filesystem::path& p, std::string* out) {
  std::ifstream in(p, std::ios::binary);
  if (!in) return false;
  std::ostringstream s;
  s << in.rdbuf();
  *out = s.str();
  return !in.bad();
}

// "forms/02-scha.txt" -> 2; -1 when the name does not start with two digits and '-'.
int type_of_file_name(const std::string& name) {
  const std::string base = std::filesystem::path(name).filename().string();
  // At least one character must follow the dash. The casts matter because isdigit is undefined for
  // negative values, which a char outside ASCII can have.
  if (base.size() < 4 || !std::isdigit(static_cast<unsigned char>(base[0])) ||
      !std::isdigit(static_cast<unsigned char>(base[1])) || base[2] != '-') {
    return -1;
  }
  return (base[0] - '0') * 10 + (base[1] - '0');
}

// The files of one folder with the given extension, in name order.
void read_dir(const std::filesystem::path& data_dir, const std::string& dir,
              std::vector<SourceFile>* files, Diagnostics* errors,
              const std::string& extension = ".txt") {
  std::error_code ec;
  // A folder that does not exist gives no files and no fault.
  if (!std::filesystem::is_directory(data_dir / dir, ec)) return;
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(data_dir / dir, ec)) {
    if (e.path().extension() == extension) names.push_back(e.path().filename().string());
  }
  // The iterator's order is unspecified; sorting keeps the order of diagnostics and of the encoded
  // screens the same on every machine.
  std::sort(names.begin(), names.end());
  for (const auto& n : names) {
    SourceFile f{dir + "/" + n, ""};
    // An unreadable file is reported yet still listed, with whatever content it has; the callers
    // see the fault by the grown error list.
    if (!read_file(data_dir / f.name, &f.content))
      errors->push_back({f.name, 0, "cannot read the file"});
    files->push_back(std::move(f));
  }
}

}  // namespace

bool read_sources(const std::filesystem::path& data_dir, DataSources* out, Diagnostics* errors) {
  const size_t before = errors->size();
  auto load = [&](const std::string& rel, SourceFile* f) {
    f->name = rel;
    if (!read_file(data_dir / rel, &f->content))
      errors->push_back({rel, 0, "cannot read the file"});
  };
  load("catalogue.txt", &out->catalogue);
  load("system.txt", &out->system);
  read_dir(data_dir, "forms", &out->forms, errors);
  return errors->size() == before;
}

bool read_layouts(const std::filesystem::path& data_dir, DataSources* out, Diagnostics* errors) {
  const size_t before = errors->size();
  read_dir(data_dir, "print", &out->layouts, errors);
  return errors->size() == before;
}

bool read_help(const std::filesystem::path& data_dir, DataSources* out, Diagnostics* errors) {
  const size_t before = errors->size();
  std::vector<SourceFile> files;
  read_dir(data_dir, "forms", &files, errors, ".help");
  // Set even when no help file was found, so that compile still runs the help check on an empty
  // list.
  out->with_help = true;
  for (auto& f : files) out->helps.push_back({std::move(f.name), std::move(f.content)});
  return errors->size() == before;
}

bool read_rules(const std::filesystem::path& data_dir, DataSources* out, Diagnostics* errors) {
  out->rules.name = "rules.txt";
  if (read_file(data_dir / "rules.txt", &out->rules.content)) return true;
  errors->push_back({"rules.txt", 0, "cannot read the file"});
  return false;
}

bool compile(const DataSources& in, Outputs* out, Diagnostics* errors) {
  const size_t before = errors->size();
  Catalogue catalogue;
  // The result is not tested here: a fault is already in the error list, and going on lets one run
  // report the screens' faults too.
  parse_catalogue(in.catalogue.name, in.catalogue.content, &catalogue, errors);

  std::vector<CompiledScreen> screens;
  CompiledScreen system;
  if (parse_screen(in.system.name, in.system.content, &system.source, errors)) {
    if (!system.source.system) {
      errors->push_back({in.system.name, system.source.type_line, "expected 'system Name'"});
    } else {
      check_limits(system.source, errors);
      lay_out(system.source, &system.layout, errors);
      check_system_contract(system.source, errors);
    }
  }
  // Added even when it failed to parse, so that index 0 is the system screen and the forms start
  // at 1; the loops over forms and the encoding below count on that.
  screens.push_back(std::move(system));

  std::map<int, std::string> owner;  // form type -> source that defines its screen
  for (const auto& f : in.forms) {
    CompiledScreen cs;
    if (!parse_screen(f.name, f.content, &cs.source, errors)) continue;
    const ScreenSrc& s = cs.source;
    if (s.system) {
      errors->push_back({f.name, s.type_line, "a form source starts with 'form TYPE Name'"});
      continue;
    }
    if (type_of_file_name(f.name) != s.type) {
      errors->push_back({f.name, s.type_line,
                         "file name must start with the form type as two digits (" +
                             std::string(s.type < 10 ? "0" : "") + std::to_string(s.type) + "-)"});
    }
    for (int t : s.types()) {
      // emplace keeps the first owner, so each later claim on the type is reported against the
      // same source.
      auto [it, fresh] = owner.emplace(t, f.name);
      if (!fresh) {
        errors->push_back(
            {f.name, s.type_line,
             "form type " + std::to_string(t) + " already has a screen in " + it->second});
      }
    }
    // Runs before this screen is added, so it is not compared with itself; the system screen's
    // namespace is compared as well.
    for (const auto& other : screens) {
      if (other.source.ns == s.ns) {
        errors->push_back(
            {f.name, s.type_line, "namespace " + s.ns + " is used by " + other.source.file});
      }
    }
    check_limits(s, errors);
    lay_out(s, &cs.layout, errors);
    check_form_facts(s, cs.layout, errors);
    screens.push_back(std::move(cs));
  }

  std::vector<int> field_counts(kCatalogueEntries, -1);
  for (const auto& cs : screens) {
    const ScreenSrc& s = cs.source;
    for (int t : s.types()) {
      field_counts[static_cast<size_t>(t)] = s.field_count();
      // A faulty catalogue has not stopped the run, so the type is tested against the number of
      // entries before it is used as an index.
      const bool one_copy = static_cast<size_t>(t) < catalogue.entries.size() &&
                            catalogue.entries[static_cast<size_t>(t)].copies <= 1;
      if (s.describe_line != 0 && one_copy) {
        errors->push_back(
            {s.file, s.describe_line,
             "form type " + std::to_string(t) + " keeps one copy; it has no copy description"});
      }
    }
  }
  check_parents(in.catalogue.name, catalogue, field_counts, errors);
  check_orders(in.catalogue.name, catalogue, errors);
  // Checked where the Form 1040 screen is among the sources.
  for (const auto& cs : screens) {
    if (cs.source.type != 1) continue;
    std::map<std::string, char> main_fields;
    for (const FieldSrc* f : cs.source.all_fields())
      if (!f->name.empty()) main_fields[f->name] = f->kind;
    check_delivered(in.catalogue.name, catalogue, main_fields, errors);
  }

  // Reported at the screen whose labels no longer fit.
  int labels = 0;
  for (const auto& cs : screens) {
    const int before_screen = labels;
    labels += label_pool_bytes(cs.source);
    // Both tests together give a single report, at the screen that crosses the limit; screens
    // after it start above the limit and stay quiet.
    if (before_screen <= kLabelPool && labels > kLabelPool) {
      errors->push_back({cs.source.file, cs.source.type_line,
                         "line labels of all screens reach " + std::to_string(labels) +
                             " bytes with their zeros here; the pool holds " +
                             std::to_string(kLabelPool)});
    }
  }
  if (in.with_help) {
    std::vector<const ScreenSrc*> forms;
    for (size_t i = 1; i < screens.size(); ++i) forms.push_back(&screens[i].source);
    compile_help(in.helps, forms, &out->help, errors);
  }
  // Everything below indexes and encodes without checking again, so no fault may get past this
  // point.
  if (errors->size() != before) return false;

  // Holds pointers into screens, which must not grow or be moved from while the print layouts are
  // compiled.
  ScreensByType by_type(kCatalogueEntries, nullptr);
  for (const auto& cs : screens) {
    for (int t : cs.source.types()) by_type[static_cast<size_t>(t)] = &cs.source;
  }
  for (const auto& f : in.layouts) {
    compile_print_layout(f.name, f.content, catalogue, by_type, &out->print_files, errors);
  }
  // Layout faults are collected over all layouts before stopping.
  if (errors->size() != before) return false;

  out->forms = forms_file(catalogue);
  out->screens = encode_screen(screens[0].source);
  std::vector<ZeptaScreen> zepta;
  for (size_t i = 1; i < screens.size(); ++i) {
    const ScreenSrc& s = screens[i].source;
    zepta.push_back({s.types(), encode_screen(s)});
  }
  out->zepta = zepta_file(zepta);
  out->header = header_file(catalogue, screens);
  // Works on the finished header, so it must come after header_file, whose assignment would wipe
  // its changes. Other outputs are already filled when it fails: out counts only when compile
  // returns true.
  if (!compile_rules(in.rules.name, in.rules.content, catalogue, screens, &out->header, errors))
    return false;
  out->layouts = form_layouts(screens);
  return true;
}

}  // namespace orvika::formc
