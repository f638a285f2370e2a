// A program on the fake terminal and clock over the real file services,
// with its work file in a fresh temporary directory, holding a return of
// one of three sizes: Form 1040 alone, Form 1040 with one W-2, and the
// largest return the instance table holds (100 instances). For benchmarks.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include "app/program.h"
#include "editor/support.h"
#include "form_fields.h"
#include "platform/fake_terminal.h"
#include "platform/host_dos.h"

namespace orvika {

// How big a return to build.
enum class ReturnSize { kForm1040Only, kOneW2, kLargest };

class BenchReturn {
 public:
  explicit BenchReturn(ReturnSize size) {
    std::random_device rd;
    auto base = std::filesystem::temp_directory_path();
    do {
      dir_ = base / ("orvika-bench-" + std::to_string(rd()));
    } while (!std::filesystem::create_directory(dir_));
    for (const char* name : {"FORMS.S90", "SCREENS.S90", "ZEPTA.S90"})
      std::filesystem::copy_file(std::filesystem::path(ORVIKA_BUILD_DIR) / name, dir_ / name);
    dos_ = std::make_unique<HostDos>(dir_.string(), std::map<char, std::string>{});
    program_ = std::make_unique<Program>(Platform{terminal_, *dos_, clock_});
    ok_ = program_->start_up() && program_->work_file_check('1').is_done();
    if (!ok_) return;
    program_->prepare_new_return(fields::F1040::kFormType);
    program_->options().prefs[0] = 'N';
    if (size == ReturnSize::kOneW2) {
      w2_ = w2(0, 42'000'00);
    } else if (size == ReturnSize::kLargest) {
      build_largest();
    }
  }
  ~BenchReturn() {
    program_.reset();
    dos_.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

  bool ok() const { return ok_; }
  int instances() const { return program_->instances().highest + 1; }
  // The W-2 whose chain is recalculated (the main form when there is none).
  int w2_instance() const { return w2_; }
  Driver& driver() { return program_->driver(); }
  Program& program() { return *program_; }
  // Changes the wages on the W-2 whose chain is recalculated (the main
  // form's wages when there is none), as a keystroke in the editor does.
  void edit_wages(int32_t wages) {
    if (w2_ > 0)
      put(w2_, fields::W2::kWages, wages);
    else
      put(0, fields::F1040::kTaxpayerWages, wages);
  }
  // The program directory, with the built data files.
  const std::filesystem::path& dir() const { return dir_; }

 private:
  int add(int t, int parent, AnyField line) {
    int i = add_supporting_instance(program_->session(), t, parent, line.id);
    if (i < 0) ok_ = false;
    return i;
  }
  void put(int i, auto field, int32_t v) {
    if (i < 0 || !ok_) return;
    int t = program_->instances().table[i].form_type;
    Forms& forms = program_->forms();
    forms.load_screen(t);
    forms.select_form_type(t);
    if (forms.type(t).held == 0) program_->store().clear_form_values(t);
    Calc& c = program_->driver().calc();
    c.switch_to(i);
    c.store_amount(t, field, v);
  }
  int w2(int n, int32_t wages) {
    namespace w = fields::W2;
    int i = add(w::kFormType, 0, fields::F1040::kTaxpayerWages);
    put(i, w::kWages, wages + n * 100'00);
    put(i, w::kFederalWithheld, wages / 8);
    put(i, w::kSsWages, wages);
    put(i, w::kSsTax, wages / 13);
    return i;
  }

  // Every form with several copies at its limit, the schedules, statements
  // and forms without a computation of their own, up to 100 instances.
  void build_largest() {
    namespace f = fields::F1040;
    namespace sd = fields::SchD;
    for (int n = 0; n < 25; ++n) w2_ = w2(n, 20'000'00);
    for (int n = 0; n < 5; ++n) add(fields::W2P::kFormType, 0, f::kIraTaxable);
    for (int n = 0; n < 3; ++n) add(fields::W2G::kFormType, 0, f::kGamblingWinnings);
    int a = add(fields::SchA::kFormType, 0, f::kItemizedDeductions);
    put(a, fields::SchA::kRealEstateTaxes, 3'000'00);
    int b = add(fields::SchB::kFormType, 0, f::kTaxableInterest);
    put(b, fields::SchB::kInterest2, 700'00);
    for (int n = 0; n < 5; ++n) {
      int c = add(fields::SchC::kFormType, 0, f::kBusinessIncome);
      put(c, fields::SchC::kGrossReceipts, 10'000'00 * (n + 1));
    }
    int d = add(sd::kFormType, 0, f::kCapitalGain);
    for (int n = 0; n < 6; ++n) {
      int st = add(8, d, sd::kStSheets);
      put(st, fields::SalesSheet::kRow1Price, 1'000'00);
      int lt = add(7, d, sd::kLtSheets);
      put(lt, fields::SalesSheet::kRow1Cost, 500'00);
    }
    for (int n = 0; n < 5; ++n) {
      int e = add(fields::SchE::kFormType, 0, f::kRentsRoyalties);
      put(e, fields::SchE::kARents, 6'000'00);
    }
    int e2 = add(fields::SchE2::kFormType, 0, f::kPartnerships);
    for (int n = 0; n < 5; ++n) add(fields::Partnerships::kFormType, e2, fields::SchE2::kEntries);
    add(fields::SchF::kFormType, 0, f::kFarmIncome);
    add(fields::SchR::kFormType, 0, f::kElderlyCredit);
    for (int n = 0; n < 2; ++n) add(fields::SchSE::kFormType, 0, f::kSeTax);
    add(fields::Dependents::kFormType, 0, f::kMoreDependents);
    add(fields::F2441::kFormType, 0, f::kChildCareCredit);
    for (int n = 0; n < 5; ++n) add(fields::F8814::kFormType, 0, f::kForm8814Income);
    add(fields::F4797::kFormType, 0, f::kForm4797);
    add(fields::F4868::kFormType, 0, f::kForm4868);
    for (int n = 0; n < 2; ++n) add(fields::F2106::kFormType, 0, f::kForm2106);
    // 20 statements, two on each of ten lines.
    const int statement_lines[][2] = {
        {0, f::kOtherWages.id},
        {0, f::kOtherIncomeEntered.id},
        {0, f::kOtherAdjustment.id},
        {0, f::kFurtherCredits.id},
        {a, fields::SchA::kOtherTaxes.id},
        {a, fields::SchA::kOtherEmployeeExpenses.id},
        {a, fields::SchA::kOtherExpense1.id},
        {a, fields::SchA::kOtherMiscDeductions.id},
        {b, fields::SchB::kInterest1.id},
        {b, fields::SchB::kDividends1.id},
    };
    for (const auto& [parent, line] : statement_lines) {
      for (int n = 0; n < 2; ++n) {
        int s = add(fields::Statement::kFormType, parent, line);
        put(s, fields::Statement::kAmount1, 250'00);
      }
    }
    // One pass so that the work file holds every copy, as after editing.
    program_->driver().recalculate_all();
  }

  std::filesystem::path dir_;
  FakeTerminal terminal_;
  FakeClock clock_;
  std::unique_ptr<HostDos> dos_;
  std::unique_ptr<Program> program_;
  bool ok_ = false;
  int w2_ = 0;
};

}  // namespace orvika
