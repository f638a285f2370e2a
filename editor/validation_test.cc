#include "editor/validation.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <map>

#include "app/test_rig.h"
#include "forms/main_record_fixture.h"
#include "screen/format.h"
#include "screen/painter.h"

namespace orvika {
namespace {

// Fixture screens that carry the checked labels: one field per cell, four
// to a row, 80 to a page; one-character fields unless given, each bound at
// its given offset or packed after the given ones.
struct FieldShape {
  FieldShape(char k = 'B', int w = 1, std::string l = "", int o = -1)
      : kind(k), width(w), label(std::move(l)), offset(o) {}
  char kind;
  int width;
  std::string label;
  int offset;
};

int value_bytes(const FieldShape& s) {
  if (s.kind == 'A') return s.width + 1;
  if (s.kind == 'B') return 1;
  return s.kind == 'I' ? 2 : 4;
}

struct Fixture {
  int type;
  std::vector<Binding> table;
  formc::SourceFile source;
};

Fixture make_fixture(int type, int data, int count, const std::map<int, FieldShape>& shapes) {
  std::vector<FieldShape> f(static_cast<size_t>(count));
  for (const auto& [i, s] : shapes) f[static_cast<size_t>(i)] = s;
  std::vector<bool> used(static_cast<size_t>(data), false);
  for (const FieldShape& s : f)
    for (int b = s.offset; s.offset >= 0 && b < s.offset + value_bytes(s); ++b)
      used[static_cast<size_t>(b)] = true;
  Fixture fx{type, {}, {}};
  std::string src = "form " + std::to_string(type) + " T" + std::to_string(type) + "\ndata " +
                    std::to_string(data) + "\nfields " + std::to_string(count) + "\n";
  for (int i = 0; i < count; ++i) {
    FieldShape& s = f[static_cast<size_t>(i)];
    if (s.offset < 0) {
      const int n = value_bytes(s);
      int at = 0;
      for (int run = 0; at + run < data;) {
        if (used[static_cast<size_t>(at + run)]) {
          at += run + 1, run = 0;
        } else if (++run == n) {
          break;
        }
      }
      s.offset = at;
      for (int b = at; b < at + n; ++b) used[static_cast<size_t>(b)] = true;
    }
    if (i % 80 == 0) src += "page " + std::to_string(i / 80 + 1) + "\n";
    src += "field - " + std::string(1, s.kind) + " " + std::to_string(s.width) + " at " +
           std::to_string(3 + (i % 80) / 4) + " " + std::to_string(4 + 20 * (i % 4));
    if (!s.label.empty()) src += " supp 0 label " + s.label;
    src += " bind " + std::to_string(s.offset) + "\n";
    fx.table.push_back({false, static_cast<uint16_t>(s.offset)});
  }
  char file[32];
  std::snprintf(file, sizeof file, "forms/%02d-fixture.txt", type);
  fx.source = {file, src};
  return fx;
}

// Form 1040 with its fixed offsets and the lines the filing status sets.
constexpr int kStatusOffset = 1250;
constexpr int kJointBox = 23;
const int kSpouseBoxes[] = {131, 132};
const int kSpouseAmounts[] = {76, 116, 120};

Fixture form_1040() {
  std::map<int, FieldShape> s;
  const FieldShape row[] = {{'B', 1}, {'A', 10}, {'B', 1}, {'A', 10}, {'A', 10}, {'A', 2}};
  main_record::place_fixed_lines(s, FieldShape{'A', 10}, row, FieldShape{'$', 12});
  s[16] = {'B', 1, "F1", kStatusOffset};
  s[17] = {'B', 1, "EE"};
  s[18] = {'I', 2, "mm"};
  s[19] = {'I', 2, "dd"};
  s[20] = {'A', 8, "MDY"};
  s[21] = {'B', 1, "X"};
  s[22] = {'B', 1, "T"};
  s[24] = {'A', 11, "P4"};
  for (int f : kSpouseAmounts) s[f] = {'$', 12};
  return make_fixture(1, 1284, 211, s);
}

std::vector<Fixture> fixtures() {
  std::map<int, FieldShape> ten;
  ten[0] = {'B', 1, "", 0};
  for (int i = 1; i < 8; ++i) ten[i] = {'$', 12, "", 2 + 4 * (i - 1)};
  ten[8] = {'B', 1, "b"};
  return {form_1040(),
          make_fixture(5, 444, 71, {{1, {'B', 1, "D"}}, {2, {'B', 1, "E"}}, {3, {'A', 4, "BC"}}}),
          make_fixture(10, 294, 55, ten),
          make_fixture(11, 424, 83, {{1, {'B', 1, "C"}}}),
          make_fixture(42, 760, 90, {{0, {'B', 1, "T"}}}),
          make_fixture(43, 314, 34, {{1, {'A', 2, "ST"}}, {2, {'B', 1, "EE"}}})};
}

class ValidationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    formc::DataSources sources;
    formc::Diagnostics errors;
    ASSERT_TRUE(
        formc::read_sources(std::filesystem::path(ORVIKA_SOURCE_DIR) / "data", &sources, &errors));
    sources.forms.clear();
    for (const Fixture& f : forms_) sources.forms.push_back(f.source);
    formc::Outputs out;
    const bool compiled = formc::compile(sources, &out, &errors);
    for (const auto& e : errors) ADD_FAILURE() << e.str();
    ASSERT_TRUE(compiled);
    write_host_file(rig_.host_path("FORMS.S90"), out.forms);
    write_host_file(rig_.host_path("SCREENS.S90"), out.screens);
    write_host_file(rig_.host_path("ZEPTA.S90"), out.zepta);
    ASSERT_TRUE(rig_.program->start_up());
    for (const auto& [t, layout] : out.layouts) rig_.program->forms().values().install(t, layout);
  }

  Forms& forms() { return rig_.program->forms(); }
  uint8_t* main_value(int f) {
    return forms().values().main_record().data() + forms_[0].table[f].offset;
  }
  std::string status_row() {
    const Canvas& c = rig_.program->ui().video.canvas();
    std::string s;
    for (int col = 0; col < 80; ++col) s += static_cast<char>(c[23 * 80 + col].ch);
    return s;
  }

  TestRig rig_{false};
  std::vector<Fixture> forms_ = fixtures();
};

TEST_F(ValidationTest, RowsByLabelAndFormType) {
  struct Case {
    int t;
    int line;
    const char* in;  // the stored text (a number for "I" lines)
    bool ok;
    const char* out;
    const char* message;  // nullptr: none
    char filing_status = '1';
  };
  const char* invalid = "Invalid value";
  const char* bad_date = "Bad date format. Enter as MM-DD-YY (01-01-91)";
  const Case cases[] = {
      {1, 17, " ", true, "1", nullptr},
      {1, 17, "1", true, "1", nullptr},
      {1, 17, "2", false, "2", "Not filing joint return"},
      {1, 17, "2", true, "2", nullptr, '2'},
      {1, 17, "3", false, "3", invalid},
      {43, 2, "2", false, "2", "Not filing joint return"},
      {43, 2, "2", true, "2", nullptr, '2'},
      {1, 18, "12", true, "12", nullptr},
      {1, 18, "0", true, "0", nullptr},
      {1, 18, "13", false, "13", invalid},
      {1, 19, "31", true, "31", nullptr},
      {1, 19, "32", false, "32", invalid},
      {1, 20, "12-31-90", true, "12-31-90", nullptr},
      {1, 20, "12/31/90", true, "12/31/90", nullptr},
      {1, 20, "See Stmt", true, "See Stmt", nullptr},
      {1, 20, "        ", true, "        ", nullptr},
      {1, 20, "13-01-90", false, "13-01-90", bad_date},
      {1, 20, "12-31-00", false, "12-31-00", bad_date},
      {1, 20, "12-00-90", false, "12-00-90", bad_date},
      {1, 20, "see stmt", false, "see stmt", bad_date},
      {1, 21, "x", true, "X", nullptr},
      {1, 21, "_", true, "_", nullptr},
      {1, 21, " ", true, " ", nullptr},
      {1, 21, "v", false, "V", invalid},
      {1, 22, "3", true, "3", nullptr},
      {1, 22, "_", true, "_", nullptr},
      {1, 22, "4", false, "4", invalid},
      {1, 24, "applied    ", true, "APPLIED    ", nullptr},
      {1, 24, "nra        ", true, "NRA        ", nullptr},
      {1, 24, "decedent   ", true, "DECEDENT   ", nullptr},
      {1, 24, "123-45-6789", true, "123-45-6789", nullptr},
      {1, 24, "          z", true, "          Z", nullptr},
      {1, 24, "12345678a  ", false, "12345678A  ", invalid},
      {1, 24, "applied  x ", false, "APPLIED  X ", invalid},
      {1, 16, "6", false, "6", invalid},
      {1, 16, "0", false, "0", invalid},
      {5, 1, "3", true, "3", nullptr},
      {5, 1, " ", true, " ", nullptr},
      {5, 1, "4", false, "4", invalid},
      {5, 2, "4", true, "4", nullptr},
      {5, 2, "5", false, "5", invalid},
      {5, 3, "12  ", true, "0012", nullptr},
      {5, 3, " 7  ", true, "0007", nullptr},
      {5, 3, "1234", true, "1234", nullptr},
      {5, 3, "    ", true, "    ", nullptr},
      {5, 3, "1a  ", false, "  1a", invalid},
      {5, 4, "Z", true, "Z", nullptr},  // a line without a label
      {10, 8, "p", true, "P", nullptr},
      {10, 8, "s", true, "S", nullptr},
      {10, 8, "x", false, "X", invalid},
      {11, 1, "2", true, "2", nullptr},
      {11, 1, "3", false, "3", invalid},
      {42, 0, "3", true, "3", nullptr},
      {42, 0, "5", false, "5", invalid},
      {43, 1, "oh", true, "OH", nullptr},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    *main_value(16) = static_cast<uint8_t>(c.filing_status);
    ASSERT_TRUE(forms().load_screen(c.t));
    forms().select_form_type(c.t);
    const FieldRec f = forms().field(c.line);
    ASSERT_NE(f.value, nullptr);
    const bool number = field_kind_letter(f.kind) == 'I';
    if (number) {
      store_i16(f.value, static_cast<int16_t>(std::atoi(c.in)));
    } else {
      std::memcpy(f.value, c.in, std::strlen(c.in));
    }
    rig_.program->ui().messages.clear();
    EXPECT_EQ(check_line(rig_.program->session(), c.t, c.line), c.ok) << i;
    if (number) {
      EXPECT_EQ(load_i16(f.value), std::atoi(c.out)) << i;
    } else {
      EXPECT_EQ(std::string(reinterpret_cast<const char*>(f.value), std::strlen(c.out)), c.out)
          << i;
    }
    if (c.message) {
      EXPECT_THAT(status_row(), ::testing::HasSubstr(c.message)) << i;
    } else {
      EXPECT_EQ(status_row().substr(0, 53), std::string(53, ' ')) << i;
    }
  }
}

TEST_F(ValidationTest, FilingStatusSetsTheSpouseLines) {
  struct Case {
    char status;
    char joint_box;
  };
  for (const Case& c : {Case{'2', 'X'}, Case{'3', ' '}, Case{'1', ' '}}) {
    ASSERT_TRUE(forms().load_screen(1));
    forms().select_form_type(1);
    *main_value(kJointBox) = 'Q';
    for (int f : kSpouseBoxes) *main_value(f) = 'X';
    for (int f : kSpouseAmounts) store_i32(main_value(f), 5000);
    *main_value(16) = static_cast<uint8_t>(c.status);
    EXPECT_TRUE(check_line(rig_.program->session(), 1, 16));
    EXPECT_EQ(*main_value(kJointBox), c.joint_box) << c.status;
    const bool joint = c.status == '2';
    for (int f : kSpouseBoxes) EXPECT_EQ(*main_value(f), joint ? 'X' : ' ') << f;
    for (int f : kSpouseAmounts) EXPECT_EQ(load_i32(main_value(f)), joint ? 5000 : 0) << f;
  }
}

}  // namespace
}  // namespace orvika
