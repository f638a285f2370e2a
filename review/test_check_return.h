// Test support for the check of the return: a started program with a new
// return of Form 1040, filled line by line through the computation's own
// stores, and the check run over it.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/test_rig.h"
#include "form_fields.h"
#include "review/checks.h"

namespace orvika {

struct CheckReturn {
  static constexpr int k1040 = fields::F1040::kFormType;
  static constexpr int kW2 = fields::W2::kFormType;

  CheckReturn() {
    EXPECT_TRUE(p().start_up());
    EXPECT_TRUE(p().work_file_check('1').is_done());
    p().prepare_new_return(k1040);
  }
  Program& p() { return *rig.program; }
  Calc& c() { return p().driver().calc(); }
  ReviewContext context() {
    return {p().forms(), p().store(), p().return_state(), p().driver(), *rig.dos, p().work_file()};
  }
  std::vector<Finding> check() { return check_return(context()); }
  int attach(int t) { return p().store().attach_automatically(t); }
  void amount(int i, int t, AmountField field, int32_t v) {
    c().switch_to(i);
    c().store_amount(t, field, v);
  }
  void ch(int i, int t, CharField field, char v) {
    c().switch_to(i);
    c().store_ch(t, field, v);
  }
  void text(int i, int t, TextField field, const std::string& s) {
    c().switch_to(i);
    c().store_text(t, field, s, p().forms().values().view(t).width(field));
  }
  // A return with nothing the check finds: Form 1040 and one W-2 of the
  // taxpayer, recalculated, Form 1040 current. The W-2's instance.
  int fill_clean() {
    namespace f = fields::F1040;
    namespace w2 = fields::W2;
    text(0, k1040, f::kFirstName, "ANNA");
    text(0, k1040, f::kLastName, "LUND");
    text(0, k1040, f::kSsn, "123-45-6789");
    ch(0, k1040, f::kFilingStatus, '1');
    const int w = attach(kW2);
    ch(w, kW2, w2::kOwner, '1');
    text(w, kW2, w2::kEmployerName, "ACME");
    amount(w, kW2, w2::kWages, 3000000);
    amount(w, kW2, w2::kFederalWithheld, 400000);
    amount(w, kW2, w2::kSsWages, 3000000);
    amount(w, kW2, w2::kSsTax, 229500);  // exactly 7.65%
    p().driver().recalculate_all();
    c().switch_to(0);
    return w;
  }

  TestRig rig;
};

}  // namespace orvika
