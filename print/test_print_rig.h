#pragma once

// A started program for print tests: the real forms and layouts, a new Form
// 1040 return in memory, and Esc polls that find no key.

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/test_rig.h"
#include "editor/support.h"
#include "form_fields.h"
#include "forms/value_store.h"

namespace orvika {

struct PrintRig {
  PrintRig() {
    rig.terminal.set_idle_when_empty(true);
    Program& p = *rig.program;
    started = p.start_up() && p.work_file_check('1').is_done();
    p.prepare_new_return(fields::F1040::kFormType);
  }
  // A new copy of t under its default parent, made current; -1 when that
  // failed.
  int add(int t) {
    Program& p = *rig.program;
    const int i = p.store().attach_automatically(t);
    return i > 0 && p.store().make_instance_current(t, i) == 1 ? i : -1;
  }
  // Other income on Form 1040 line 22 as "SEE STATEMENT", listed on a
  // statement of (description, amount) rows; false when it was not added.
  bool other_income(std::initializer_list<std::pair<const char*, int32_t>> rows) {
    namespace m = fields::F1040;
    namespace st = fields::Statement;
    Program& p = *rig.program;
    p.forms().values().view(m::kFormType).set_text(m::kOtherIncomeType, "SEE STATEMENT");
    const int s = add_supporting_instance(p.session(), st::kFormType, 0, m::kOtherIncomeEntered.id);
    if (s <= 0 || p.store().make_instance_current(st::kFormType, s) != 1) return false;
    FormView sv = p.forms().values().view(st::kFormType);
    sv.set_text(st::kHeading, "Form 1040 Line 22");
    sv.set_text(st::kDescription, "Other income");
    int f = st::kDesc1.id;
    for (const auto& [description, amount] : rows) {
      sv.set_text(TextField{f}, description);
      sv.set_amount(AmountField{f + 1}, amount);
      f += 2;
    }
    return true;
  }

  TestRig rig;
  bool started = false;
};

// John and Mary Smith of Fairview, Ohio, filing jointly, on Form 1040.
inline void name_the_smiths(FormView f) {
  namespace m = fields::F1040;
  f.set_text(m::kFirstName, "JOHN Q");
  f.set_text(m::kLastName, "SMITH");
  f.set_text(m::kSsn, "123-45-6789");
  f.set_text(m::kSpouseFirstName, "MARY A");
  f.set_text(m::kSpouseLastName, "SMITH");
  f.set_text(m::kSpouseSsn, "987-65-4321");
  f.set_text(m::kAddress, "12 ELM STREET");
  f.set_text(m::kCity, "FAIRVIEW");
  f.set_text(m::kState, "OH");
  f.set_text(m::kZip, "44101");
  f.set_ch(m::kFilingStatus, '2');
  f.set_ch(m::kBox6a, 'X');
  f.set_ch(m::kBox6b, 'X');
}

// What the run wrote to the host file name in the program directory.
inline std::string host_file(TestRig& rig, const std::string& name) {
  return read_host_file(rig.host_path(name));
}

// Compares a run's text with the golden file tests/golden/print/NAME, which
// a person has read against the printed forms. ORVIKA_UPDATE_GOLDEN=1 in the
// environment rewrites the file from the run instead; read the difference
// before committing it.
inline void expect_golden(const std::string& name, const std::string& text) {
  const std::filesystem::path file =
      std::filesystem::path(ORVIKA_SOURCE_DIR) / "tests" / "golden" / "print" / name;
  const char* update = std::getenv("ORVIKA_UPDATE_GOLDEN");
  if (update != nullptr && std::strcmp(update, "1") == 0) {
    std::filesystem::create_directories(file.parent_path());
    write_host_file(file, text);
    return;
  }
  ASSERT_TRUE(std::filesystem::exists(file)) << file;
  const std::string want = read_host_file(file);
  if (want == text) return;
  // The first line that differs, so that a failure can be read.
  size_t at = 0, line = 1;
  while (at < want.size() && at < text.size() && want[at] == text[at]) {
    if (want[at] == '\n') ++line;
    ++at;
  }
  const auto around = [&](const std::string& s) {
    const size_t from = s.rfind('\n', at == 0 ? 0 : at - 1);
    const size_t start = from == std::string::npos ? 0 : from + 1;
    return s.substr(start, s.find('\n', start) - start);
  };
  ADD_FAILURE() << name << " differs from line " << line << ":\n  golden: " << around(want)
                << "\n  run:    " << around(text);
}

// The pages of a printed text, each up to its form feed.
inline std::vector<std::string> printed_pages(const std::string& text) {
  std::vector<std::string> pages;
  size_t start = 0;
  for (size_t ff = text.find('\f'); ff != std::string::npos; ff = text.find('\f', start)) {
    pages.push_back(text.substr(start, ff - start));
    start = ff + 1;
  }
  return pages;
}

// The printed lines of a text, without their line ends and trailing blanks.
inline std::vector<std::string> printed_lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t nl = text.find('\n'); nl != std::string::npos; nl = text.find('\n', start)) {
    std::string line = text.substr(start, nl - start);
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
    lines.push_back(line);
    start = nl + 1;
  }
  return lines;
}

}  // namespace orvika
