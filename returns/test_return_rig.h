// Test support for the return files: a program started on the real built form
// data with its work file open, and a return built copy by copy as the editor
// builds it. Values are reached through the value store by generated name.
#pragma once

#include <gtest/gtest.h>

#include <span>
#include <string>
#include <vector>

#include "app/test_rig.h"
#include "editor/support.h"
#include "form_fields.h"

namespace orvika {

struct ReturnRig {
  ReturnRig() {
    started = program().start_up();
    EXPECT_TRUE(started);
    EXPECT_TRUE(program().work_file_check('1').is_done());
  }

  Program& program() { return *rig.program; }
  Forms& forms() { return program().forms(); }
  InstanceStore& store() { return program().store(); }
  ReturnState& ret() { return program().return_state(); }
  int form_type(int i) { return ret().instances.table[static_cast<size_t>(i)].form_type; }

  // A new return: instance 0 is Form 1040 with blank values.
  void new_return() {
    program().clear_return_storage();
    program().prepare_new_return(fields::F1040::kFormType);
  }

  // Adds a copy of t under instance parent's line, as the supporting-form
  // key does (the line's pair is flagged too), and opens it; returns its index.
  int add(int t, int parent, AnyField line) {
    const int n = add_supporting_instance(program().session(), t, parent, line.id);
    EXPECT_GT(n, 0) << "form " << t << " under instance " << parent << " line " << line.id;
    if (n > 0) at(n);
    return n;
  }

  // Instance i's values, i made the held copy of its type. A type opened
  // for the first time starts blank, as in the editor.
  FormView at(int i) {
    const int t = form_type(i);
    if (forms().type(t).held == 0 && !is_main_type(t)) store().clear_form_values(t);
    EXPECT_EQ(store().make_instance_current(t, i), 1) << "instance " << i;
    return forms().values().view(t);
  }

  // Every line's value bytes and flag byte of instance i, one string each.
  std::vector<std::string> snapshot(int i) {
    FormView v = at(i);
    std::vector<std::string> lines;
    for (int line = 0; line < v.field_count(); ++line) {
      const std::span<uint8_t> b = v.bytes(line);
      std::string s(b.begin(), b.end());
      s += static_cast<char>(v.flag(line));
      lines.push_back(s);
    }
    return lines;
  }

  TestRig rig;
  bool started = false;
};

// Fills every line of instance i with a value of its kind (some left blank)
// and overrides some of the lines that show no supporting form.
inline void fill(ReturnRig& r, int i) {
  FormView v = r.at(i);
  for (int line = 0; line < v.field_count(); ++line) {
    if (!v.bound(line) || (line + i) % 4 == 0) continue;
    const int32_t x = ((line + i) % 3 == 0 ? -1 : 1) * ((i + 1) * 100003 + line * 7);
    switch (v.kind(line)) {
      case kKindA: {
        std::string s = "I" + std::to_string(i) + "L" + std::to_string(line);
        s.resize(static_cast<size_t>(v.width(line)), 'x');
        v.set_text(TextField{line}, s);
        break;
      }
      case kKindB:
        v.set_ch(CharField{line}, static_cast<char>('A' + line % 26));
        break;
      case kKindY:
        v.set_ch(CharField{line}, line % 2 ? 'Y' : 'N');
        break;
      case kKindI:
        v.set_count(CountField{line}, static_cast<int16_t>(x % 30000));
        break;
      default:
        v.set_amount(AmountField{line}, x);
    }
    if ((line + i) % 9 == 2 && v.flag(line) == 0) v.set_flag(line, 0x80);
  }
}

// Copies of Schedule A, three W-2s, two Schedules C and three statements,
// one of them under the first (not the held) Schedule C with a statement of
// its own under it: a chain three levels deep.
struct BigReturn {
  void build(ReturnRig& r) {
    namespace f1040 = fields::F1040;
    r.new_return();
    sch_a = r.add(fields::SchA::kFormType, 0, f1040::kItemizedDeductions);
    r.add(fields::W2::kFormType, 0, f1040::kTaxpayerWages);
    r.add(fields::W2::kFormType, 0, f1040::kTaxpayerWages);
    c1 = r.add(fields::SchC::kFormType, 0, f1040::kBusinessIncome);
    r.add(fields::W2::kFormType, 0, f1040::kTaxpayerWages);
    r.add(fields::SchC::kFormType, 0, f1040::kBusinessIncome);
    r.add(fields::Statement::kFormType, sch_a, fields::SchA::kOtherTaxes);
    st2 = r.add(fields::Statement::kFormType, c1, fields::SchC::kOtherExpense1);
    r.add(fields::Statement::kFormType, st2, fields::Statement::kAmount1);
  }
  int sch_a = -1, c1 = -1, st2 = -1;
};

}  // namespace orvika
