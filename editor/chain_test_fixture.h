// Small stand-in form screens for the tests of supporting forms and the
// forms list: a Form 1040 with the fixed offsets, a W-2 and a statement
// form, each binding every field explicitly, so a test knows every value's
// place. The lines that matter:
//   Form 1040 field 75 "7a" and 76 "7b": supp 43; field 100 "19": supp 41;
//             field 101 "20": supp 44; fields 62..64 are 16-bit counts.
//   W-2 field 1: employer (copy description); field 2 "10": supp 41.
//   statement field 2 "S": supp 41 (statements nest).
#pragma once

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/test_rig.h"
#include "forms/main_record_fixture.h"
#include "screen/painter.h"

namespace orvika::chain_fixture {

inline constexpr int kWagesLine = 75;     // "7a"
inline constexpr int kWagesPaired = 76;   // "7b"
inline constexpr int kOtherIncome = 100;  // statement line
inline constexpr int kPensionLine = 101;  // W-2P line
inline constexpr int kW2StatementLine = 2;
inline constexpr int kNestedStatementLine = 2;

struct Field {
  char kind;
  int width;
  int supp = -1;  // -1: none
  std::string label;
  int offset = -1;  // -1: the first free place
};

inline Field field(char kind, int width, int supp = -1, std::string label = "", int offset = -1) {
  return Field{kind, width, supp, std::move(label), offset};
}

struct Built {
  formc::SourceFile source;
  std::vector<Binding> bindings;
};

inline int value_size(const Field& f) {
  switch (f.kind) {
    case 'A':
      return f.width + 1;
    case 'B':
    case 'Y':
      return 1;
    case 'I':
      return 2;
    default:
      return 4;
  }
}

// The real source of form type t may be under any name: the fixture takes
// its name so that it replaces it.
inline std::string source_name(int t, const std::string& fallback) {
  char prefix[4];
  std::snprintf(prefix, sizeof prefix, "%02d-", t);
  const auto dir = std::filesystem::path(ORVIKA_SOURCE_DIR) / "data" / "forms";
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(dir, ec)) {
    const std::string n = e.path().filename().string();
    if (n.rfind(prefix, 0) == 0 && e.path().extension() == ".txt") return "forms/" + n;
  }
  return "forms/" + fallback;
}

inline Built build(int t, const std::string& name, const std::string& file, int data,
                   std::vector<Field> fields) {
  std::vector<bool> used(static_cast<size_t>(data), false);
  auto take = [&](int at, int n) {
    for (int k = 0; k < n; ++k) used[static_cast<size_t>(at + k)] = true;
  };
  for (const Field& f : fields)
    if (f.offset >= 0) take(f.offset, value_size(f));
  Built b;
  std::string src = "form " + std::to_string(t) + " " + name + "\ndata " + std::to_string(data) +
                    "\nfields " + std::to_string(fields.size()) + "\n";
  int page = 0;
  for (size_t i = 0; i < fields.size(); ++i) {
    Field& f = fields[i];
    const int n = value_size(f);
    if (f.offset < 0) {
      for (int o = 0; o + n <= data; ++o) {
        bool free = true;
        for (int k = 0; k < n && free; ++k) free = !used[static_cast<size_t>(o + k)];
        if (free) {
          f.offset = o;
          take(o, n);
          break;
        }
      }
    }
    const int slot = static_cast<int>(i % 60);
    if (static_cast<int>(i / 60) + 1 != page) {
      page = static_cast<int>(i / 60) + 1;
      src += "page " + std::to_string(page) + "\n";
    }
    src += "field - " + std::string(1, f.kind) + " " + std::to_string(f.width) + " at " +
           std::to_string(3 + slot % 20) + " " + std::to_string(4 + 20 * (slot / 20));
    if (f.supp >= 0) src += " supp " + std::to_string(f.supp);
    if (!f.label.empty()) src += " label " + f.label;
    src += " bind " + std::to_string(f.offset) + "\n";
    b.bindings.push_back(Binding{false, static_cast<uint16_t>(f.offset)});
  }
  b.source = formc::SourceFile{source_name(t, file), src};
  return b;
}

inline Built form_1040() {
  std::vector<Field> f(211, field('$', 10));
  const Field row[] = {field('B', 1),  field('A', 10), field('B', 1),
                       field('A', 10), field('A', 10), field('A', 2)};
  main_record::place_fixed_lines(f, field('A', 10), row, field('$', 10));
  for (int i : {62, 63, 64}) f[static_cast<size_t>(i)] = field('I', 3);
  f[kWagesLine] = field('$', 10, 43, "7a");
  f[kWagesPaired] = field('$', 10, 43, "7b");
  f[kOtherIncome] = field('$', 10, 41, "19");
  f[kPensionLine] = field('$', 10, 44, "20");
  return build(1, "F1040", "01-f1040.txt", 1284, f);
}

inline Built w2() {
  std::vector<Field> f(34, field('$', 10));
  f[0] = field('B', 1, -1, "", 313);
  f[1] = field('A', 16, -1, "", 0);
  f[kW2StatementLine] = field('$', 10, 41, "10");
  return build(43, "W2", "43-w2.txt", 314, f);
}

inline Built statement() {
  std::vector<Field> f(99, field('$', 10));
  f[0] = field('A', 16, -1, "", 0);
  f[kNestedStatementLine] = field('$', 10, 41, "S");
  f[3] = field('A', 16, -1, "", 41);
  return build(41, "Statement", "41-statement.txt", 1662, f);
}

// A program with the fixture forms, started up, its work file open, and
// holding a new return (instance 0, Form 1040) without the editor running.
struct ChainRig {
  ChainRig() {
    const Built main = form_1040(), wage = w2(), stmt = statement();
    rig = std::make_unique<TestRig>(
        true, std::vector<formc::SourceFile>{main.source, wage.source, stmt.source});
    Program& p = *rig->program;
    started = p.start_up() && p.work_file_check('1') == 1;
    // Marks and values are typed key by key; a full field does not move on.
    p.options().prefs[3] = 'N';
    p.commands().edit_form_instance = [](int) {};
    p.clear_return_storage();
    p.new_return(1);
  }

  std::unique_ptr<TestRig> rig;
  bool started = false;

  Program& program() { return *rig->program; }
  Session& session() { return rig->program->session(); }
  Instances& instances() { return rig->program->instances(); }
  InstanceRecord& rec(int i) { return instances().table[static_cast<size_t>(i)]; }
  FormType& type(int t) { return rig->program->forms().type(t); }
  FakeTerminal& terminal() { return rig->terminal; }
  std::string row(int r) const { return rig->row(r); }

  // Where field f of type t keeps its value now.
  uint8_t* value(int t, int f) { return rig->program->forms().values().address(t, f); }
  // Line flag byte of field f of t's held copy.
  uint8_t flag(int t, int f) { return rig->program->forms().type_flags(t)[f]; }
};

}  // namespace orvika::chain_fixture
