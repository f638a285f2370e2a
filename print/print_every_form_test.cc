// Every form a return can hold prints from its own layout: the layout files
// are there for every print order entry that can have a copy, a return with
// all of them prints in every mode, and the plain-paper pages of that return
// match their golden file and carry each amount that the layout source
// names, as it is stored; and every amount that goes into a total of Form
// 1040 prints.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "editor/support.h"
#include "form_fields.h"
#include "print/print_format.h"
#include "print/print_run.h"
#include "print/test_print_rig.h"

namespace orvika {
namespace {

namespace m = fields::F1040;

const FormSpec& form_spec(int t) { return fields::kSchema[static_cast<size_t>(t)]; }

// The layout files of form type t: Schedule SE prints from its short or
// long schedule's.
std::vector<std::string> layout_names(int t) {
  if (t == fields::SchSE::kFormType) return {"SE1", "SE2"};
  return {form_spec(t).name};
}

// A form type can have a copy when it has a screen to fill it on.
bool can_have_a_copy(Program& p, int t) { return p.forms().load_screen(t) == 1; }

TEST(PrintEveryFormTest, EveryPrintedFormHasItsLayoutInEveryMode) {
  PrintRig rig;
  ASSERT_TRUE(rig.started);
  std::vector<std::string> missing;
  for (uint8_t t : print_order()) {
    if (t > 200 || !can_have_a_copy(*rig.rig.program, t)) continue;
    for (const std::string& name : layout_names(t))
      for (const std::string& file : {name + ".P90", "DOT" + name + ".P90"})
        if (!std::filesystem::exists(std::filesystem::path(ORVIKA_BUILD_DIR) / file))
          missing.push_back(file);
  }
  EXPECT_TRUE(missing.empty()) << "no layout: " << ::testing::PrintToString(missing);
}

// The field names that section 1 of a layout source prints, by layout name
// ("SCHA", "SE1"): `{name}` slots and `field name` directives.
std::map<std::string, std::set<std::string>> layout_fields() {
  std::map<std::string, std::set<std::string>> out;
  for (const auto& e : std::filesystem::directory_iterator(
           std::filesystem::path(ORVIKA_SOURCE_DIR) / "data" / "print")) {
    std::ifstream in(e.path());
    std::string line, name;
    bool one = false;
    while (std::getline(in, line)) {
      std::istringstream words(line);
      std::string w0, w1;
      words >> w0 >> w1;
      if (w0 == "layout") name = w1;
      if (w0 == "section") one = w1 == "1";
      if (!one || name.empty()) continue;
      if (w0 == "field") out[name].insert(w1);
      if (line.empty() || (line[0] != '|' && line[0] != '+')) continue;
      for (size_t open = line.find('{'); open != std::string::npos;
           open = line.find('{', open + 1)) {
        const size_t close = line.find('}', open);
        if (close == std::string::npos) break;
        const std::string slot = line.substr(open + 1, close - open - 1);
        if (!slot.empty() && slot.find('=') == std::string::npos) out[name].insert(slot);
      }
    }
  }
  return out;
}

// Values for a form's lines that read as what they are: a text line its own
// name, amounts that differ from line to line.
void fill(FormView v, int t, int salt) {
  const FormSpec& s = form_spec(t);
  for (int f = 0; f < s.field_count; ++f) {
    const FieldSpec& fs = s.fields[f];
    if (fs.area == Area::kUnbound || fs.area == Area::kMain) continue;
    switch (fs.kind) {
      case kKindA: {
        std::string text = fs.name;
        for (char& c : text) c = c == '_' ? ' ' : static_cast<char>(std::toupper(c));
        v.set_text(TextField{f}, text.substr(0, fs.width));
        break;
      }
      case kKindB:
        v.set_ch(CharField{f}, 'X');
        break;
      case kKindY:
        v.set_ch(CharField{f}, (f + salt) % 3 == 0 ? 'Y' : 'N');
        break;
      case kKindI:
        v.set_count(CountField{f}, static_cast<int16_t>(f % 7 + 1));
        break;
      case kKindDollar:
      case kKindX:
        v.set_amount(AmountField{f}, (100 + 37 * f + 1000 * salt) * 100 + f % 100);
        break;
      default:
        break;
    }
  }
}

// One return with a copy of every form that can have one, several where the
// form allows them, filled line by line and recalculated.
struct LargeReturn {
  LargeReturn() {
    if (!t.started) return;
    Program& p = program();
    name_the_smiths(p.forms().values().view(m::kFormType));

    // Parents before the forms they hold.
    const std::pair<int, int> copies[] = {
        {fields::SchA::kFormType, 1},         {fields::SchB::kFormType, 1},
        {fields::F4868::kFormType, 1},        {fields::SchC::kFormType, 2},
        {fields::SchD::kFormType, 1},         {form_types::kShortTermSales, 4},
        {fields::SalesSheet::kFormType, 2},   {fields::SchE::kFormType, 2},
        {fields::SchE2::kFormType, 1},        {fields::Partnerships::kFormType, 2},
        {fields::SchF::kFormType, 1},         {fields::SchR::kFormType, 1},
        {fields::SchSE::kFormType, 2},        {fields::F2106::kFormType, 1},
        {fields::F2441::kFormType, 1},        {fields::Wks::kFormType, 1},
        {fields::IraWorksheet::kFormType, 1}, {fields::F4797::kFormType, 1},
        {fields::F4835::kFormType, 1},        {fields::F8615::kFormType, 1},
        {fields::F8814::kFormType, 2},        {fields::W2::kFormType, 3},
        {fields::W2P::kFormType, 1},          {fields::W2G::kFormType, 1},
    };
    for (const auto& [type, n] : copies) {
      for (int c = 0; c < n; ++c) {
        int i = t.add(type);
        // The worksheet parent has no line of its own to hang from.
        if (i <= 0 && type == fields::Wks::kFormType) {
          i = add_supporting_instance(p.session(), type, 0, 0);
          if (i > 0 && p.store().make_instance_current(type, i) != 1) i = -1;
        }
        if (i <= 0) {
          failed.push_back(form_spec(type).name);
          continue;
        }
        fill(p.forms().values().view(type), type, c + 1);
        adjust(type, c);
      }
    }
    const int s = add_supporting_instance(p.session(), fields::Statement::kFormType, 0,
                                          m::kOtherIncomeEntered.id);
    if (s <= 0 || p.store().make_instance_current(fields::Statement::kFormType, s) != 1)
      failed.push_back("STMT");
    FormView sv = p.forms().values().view(fields::Statement::kFormType);
    sv.set_text(fields::Statement::kHeading, "Form 1040 Line 22");
    sv.set_text(fields::Statement::kDesc1, "JURY DUTY");
    sv.set_amount(AmountField{fields::Statement::kDesc1.id + 1}, 15000);
    sv.set_amount(fields::Statement::kTotal, 15000);

    p.driver().recalculate_all();
    std::memcpy(p.return_state().name, "LARGE   ", 9);
  }

  // What the filler cannot know: whose a form is, which schedule, how many
  // partnership entries.
  void adjust(int type, int copy) {
    FormView v = program().forms().values().view(type);
    // Copies alternate between the taxpayer and the spouse.
    const char owner = copy % 2 == 0 ? '1' : '2';
    if (type == fields::W2::kFormType) v.set_ch(fields::W2::kOwner, owner);
    if (type == fields::W2P::kFormType) v.set_ch(fields::W2P::kOwner, owner);
    if (type == fields::W2G::kFormType) v.set_ch(fields::W2G::kOwner, owner);
    if (type == fields::SchC::kFormType) v.set_ch(fields::SchC::kOwner, owner);
    if (type == fields::SchF::kFormType) v.set_ch(fields::SchF::kOwner, owner);
    if (type == fields::SchSE::kFormType) v.set_ch(fields::SchSE::kOwner, owner);
    // Receipts that carry their schedules' expenses, as a real return's do.
    if (type == fields::SchC::kFormType) v.set_amount(fields::SchC::kGrossReceipts, 18500000);
    if (type == fields::SchF::kFormType) v.set_amount(fields::SchF::kRaisedSales, 16000000);
    if (type == fields::SchE::kFormType) {
      for (AmountField f : {fields::SchE::kARents, fields::SchE::kBRents, fields::SchE::kCRents})
        v.set_amount(f, 6400000);
    }
    if (type == fields::W2::kFormType) v.set_amount(fields::W2::kWages, 4200000 + 350000 * copy);
    if (type == fields::SchSE::kFormType) {
      v.set_ch(fields::SchSE::kUseLongSchedule, copy == 0 ? 'N' : 'Y');
    }
    if (type == fields::Partnerships::kFormType && copy == 1) {
      // Five entries in all: four on the first copy, one on the second.
      const FormSpec& s = form_spec(type);
      for (int f = 20; f < s.field_count; ++f) {
        const FieldSpec& fs = s.fields[f];
        if (fs.kind == kKindA) v.set_text(TextField{f}, "");
        if (fs.kind == kKindB || fs.kind == kKindY) v.set_ch(CharField{f}, ' ');
        if (fs.kind == kKindDollar || fs.kind == kKindX) v.set_amount(AmountField{f}, 0);
      }
    }
  }

  Program& program() { return *t.rig.program; }

  Outcome print(char mode, bool only = false, int instance = 0) {
    Options& o = program().options();
    o.print_flags[0] = only ? 'N' : 'Y';
    o.print_flags[1] = o.print_flags[4] = mode;
    o.print_flags[9] = 'Y';
    o.print_flags[10] = 'N';
    PrintRun r(program().session(), nullptr);
    r.choose_forms = [instance](std::array<char, 100>& marks) {
      marks.fill('N');
      marks[static_cast<size_t>(instance)] = 'Y';
      return true;
    };
    return r.print_return();
  }
  std::string printed() { return host_file(t.rig, "LARGE.LDT"); }

  PrintRig t;
  std::vector<std::string> failed;
};

TEST(PrintEveryFormTest, ALargeReturnPrintsInEveryMode) {
  LargeReturn r;
  ASSERT_TRUE(r.t.started);
  ASSERT_TRUE(r.failed.empty()) << "not added: " << ::testing::PrintToString(r.failed);
  for (char mode : {'1', '2', '4'}) {
    SCOPED_TRACE(mode);
    EXPECT_TRUE(r.print(mode).is_done()) << r.t.rig.row(13) << " " << r.t.rig.row(24);
    EXPECT_GT(r.printed().size(), 10000u);
  }
  // Mode 3 has no layouts of its own (no overlays are shipped): the forms
  // print nothing, the worksheets (always on plain paper), statements and
  // summaries still do.
  EXPECT_TRUE(r.print('3').is_done());
  const std::string three = r.printed();
  EXPECT_EQ(three.find("U.S. Individual Income Tax Return"), std::string::npos);
  EXPECT_EQ(three.find("Itemized Deductions"), std::string::npos);
  EXPECT_NE(three.find("Worksheet"), std::string::npos);
  EXPECT_NE(three.find("W-2 Summary"), std::string::npos);
}

// Each copy printed alone: every amount its layout names that has a value
// stands in its pages as the field's own formatting gives it.
TEST(PrintEveryFormTest, EveryAmountALayoutNamesPrintsAsStored) {
  LargeReturn r;
  ASSERT_TRUE(r.t.started && r.failed.empty());
  const auto names = layout_fields();
  Program& p = r.program();
  const Instances& in = p.instances();
  int checked = 0;
  for (int i = 0; i <= in.highest; ++i) {
    const int t = in.table[static_cast<size_t>(i)].form_type;
    if (t == 0 || t == 255 || form_spec(t).fields == nullptr) continue;
    std::string layout = form_spec(t).name;
    p.store().make_instance_current(t, i);
    FormView v = p.forms().values().view(t);
    if (t == fields::SchSE::kFormType)
      layout = v.ch(fields::SchSE::kUseLongSchedule) == 'Y' ? "SE2" : "SE1";
    const auto it = names.find(layout);
    if (it == names.end()) continue;  // printed by the statements, not a layout
    ASSERT_TRUE(r.print('1', true, i).is_done()) << layout;
    const std::string out = r.printed();
    p.store().make_instance_current(t, i);
    const FormSpec& s = form_spec(t);
    for (int f = 0; f < s.field_count; ++f) {
      const FieldSpec& fs = s.fields[f];
      if (it->second.count(fs.name) == 0) continue;
      if (fs.kind != kKindDollar && fs.kind != kKindX) continue;
      if (v.amount(AmountField{f}) == 0) continue;
      std::string want = format_field(field_value(v, f), false);
      want.erase(0, want.find_first_not_of(' '));
      EXPECT_NE(out.find(want), std::string::npos)
          << layout << " copy " << int(in.table[static_cast<size_t>(i)].copy) << " " << fs.name
          << " = " << want;
      ++checked;
    }
  }
  EXPECT_GT(checked, 300);
}

// Where `want` stands in `text` as a whole amount, not as the tail of a
// larger one.
bool prints_amount(const std::string& text, const std::string& want) {
  for (size_t at = text.find(want); at != std::string::npos; at = text.find(want, at + 1)) {
    const char before = at == 0 ? ' ' : text[at - 1];
    const size_t end = at + want.size();
    const char after = end < text.size() ? text[end] : ' ';
    if (std::isdigit(static_cast<unsigned char>(before)) == 0 && before != ',' && before != '-' &&
        std::isdigit(static_cast<unsigned char>(after)) == 0)
      return true;
  }
  return false;
}

// Every amount that goes into a total of Form 1040 (lines 23, 30, 45, 52 and
// 60) stands on the printed form, so that the paper adds up. The computation
// says which lines go in: each amount line in turn is raised and held as
// typed, and a total that moves takes it in. The lines before the total (the
// form numbers its lines in their order) that move by as much as the total
// are the amount's way into it, and one of them prints its new amount: the
// W-2 wages typed on a line of their own print in line 7, which adds them up.
TEST(PrintEveryFormTest, EveryAmountThatGoesIntoAForm1040TotalPrints) {
  PrintRig t;
  ASSERT_TRUE(t.started);
  Program& p = *t.rig.program;
  ValueStore& values = p.forms().values();
  FormView f = values.view(m::kFormType);
  name_the_smiths(f);
  // Exempt from self-employment tax: the business income adds no Schedule SE.
  f.set_ch(m::kSeExempt, 'Y');
  f.set_ch(m::kSpouseSeExempt, 'Y');
  f.set_text(m::kOtherAdjustmentType, "JURY DUTY PAY");
  const FormSpec& s = form_spec(m::kFormType);
  std::vector<int> amounts;
  for (int k = 0; k < s.field_count; ++k)
    if (s.fields[k].kind == kKindDollar) amounts.push_back(k);
  // A distinct amount on every line; the computation works out its own.
  for (int k : amounts) f.set_amount(AmountField{k}, (1000 + 37 * k) * 100 + k % 100);
  p.driver().recalculate_all();
  std::memcpy(p.return_state().name, "TOTALS  ", 9);

  const std::vector<uint8_t> main(values.main_record().begin(), values.main_record().end());
  const std::vector<uint8_t> flags(values.flags(m::kFormType).begin(),
                                   values.flags(m::kFormType).end());
  const CopySummary summary = p.return_state().summary;
  auto restore = [&] {
    std::copy(main.begin(), main.end(), values.main_record().begin());
    std::copy(flags.begin(), flags.end(), values.flags(m::kFormType).begin());
    p.return_state().summary = summary;
  };
  std::map<int, int32_t> base;
  for (int k : amounts) base[k] = f.amount(AmountField{k});
  restore();
  p.driver().recalculate_all();
  for (int k : amounts)
    ASSERT_EQ(f.amount(AmountField{k}), base[k]) << "not settled: " << s.fields[k].name;

  const int totals[] = {m::kTotalIncome.id, m::kTotalAdjustments.id, m::kTotalCredits.id,
                        m::kTotalTax.id, m::kTotalPayments.id};
  std::map<int, int> feeding;  // lines going into each total
  for (int k : amounts) {
    restore();
    f.set_amount(AmountField{k}, base[k] + 5000011);
    f.set_flag(k, static_cast<uint8_t>(f.flag(k) | 0x80));
    p.driver().recalculate_all();
    std::vector<std::pair<int, std::vector<std::string>>> ways;  // total, amounts on the way
    for (int total : totals) {
      const int64_t by = int64_t{f.amount(AmountField{total})} - base[total];
      if (by == 0) continue;
      ++feeding[total];
      std::vector<std::string> way;
      bool moved = false;
      for (int g : amounts) {
        if (g >= total || int64_t{f.amount(AmountField{g})} - base[g] != by) continue;
        moved = true;
        if (f.amount(AmountField{g}) == 0) continue;  // a line that falls to zero prints blank
        std::string want = format_field(field_value(f, g), false);
        want.erase(0, want.find_first_not_of(' '));
        way.push_back(want);
      }
      EXPECT_TRUE(moved) << s.fields[k].name << " into " << s.fields[total].name;
      if (!way.empty()) ways.push_back({total, way});
    }
    for (char mode : {'1', '2', '4'}) {
      if (ways.empty()) break;
      Options& o = p.options();
      o.print_flags[1] = o.print_flags[4] = mode;
      o.print_flags[9] = 'Y';
      o.print_flags[10] = 'N';
      PrintRun r(p.session(), nullptr);
      ASSERT_TRUE(r.print_return().is_done());
      const std::string out = host_file(t.rig, "TOTALS.LDT");
      for (const auto& [total, way] : ways) {
        const bool printed = std::ranges::any_of(
            way, [&](const std::string& want) { return prints_amount(out, want); });
        EXPECT_TRUE(printed) << s.fields[k].name << " into " << s.fields[total].name << " in mode "
                             << mode;
      }
      // The other adjustment prints with its kind.
      if (k == m::kOtherAdjustment.id) {
        EXPECT_NE(out.find("JURY DUTY PAY"), std::string::npos) << "mode " << mode;
      }
    }
  }
  // The totals add up lines of their own: the walk found them.
  for (int total : totals) EXPECT_GE(feeding[total], 4) << s.fields[total].name;
}

TEST(PrintEveryFormTest, TheLargeReturnOnPlainPaperMatchesItsGoldenFile) {
  LargeReturn r;
  ASSERT_TRUE(r.t.started && r.failed.empty());
  ASSERT_TRUE(r.print('1').is_done());
  std::string text;
  // Form feeds as page marks; carriage returns and trailing blanks dropped.
  std::string line;
  for (char c : r.printed()) {
    if (c == '\r') continue;
    if (c == '\f') {
      text += "<FF>\n";
      continue;
    }
    if (c != '\n') {
      line += c;
      continue;
    }
    line.erase(line.find_last_not_of(' ') + 1);
    text += line + "\n";
    line.clear();
  }
  expect_golden("large_mode1.txt", text);
}

}  // namespace
}  // namespace orvika
