// A save right after an edit stores the settled return: saving it, then
// recalculating once more and saving again, gives the same file. Each case is
// a return whose Form 1040 reads some lines before it works them out.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "returns/commands.h"
#include "returns/test_return_rig.h"

namespace orvika {
namespace {

namespace f = fields::F1040;
namespace ira = fields::IraWorksheet;
namespace sche = fields::SchE;

struct SettleCase {
  const char* name;
  // Builds the return; returns the instance whose edit follows.
  std::function<int(ReturnRig&)> build;
  std::function<void(ReturnRig&, int)> edit;
  AmountField line;  // a Form 1040 line the edit moves, with its settled value
  int32_t settled;
};

TEST(SettledReturnTest, SaveAfterAnEditMatchesOneMoreRecalculation) {
  const SettleCase cases[] = {
      {"line 20 under the IRA worksheet",
       [](ReturnRig& r) {
         const int w = r.add(ira::kFormType, 0, f::kIraDeduction);
         r.at(w).set_ch(ira::kCovered, 'Y');
         r.at(w).set_amount(ira::kYourContrib, 200000);
         r.at(0).set_ch(f::kFilingStatus, '1');
         r.at(0).set_amount(f::kTaxpayerWages, 3000000);
         return 0;
       },
       // Total income 32,000: the phase-out leaves 3,000, 20% of it 600.
       [](ReturnRig& r, int i) { r.at(i).set_amount(f::kUnemployment, 200000); }, f::kIraDeduction,
       60000},
      {"first of two Schedule E copies",
       [](ReturnRig& r) {
         const int first = r.add(sche::kFormType, 0, f::kRentsRoyalties);
         r.at(first).set_amount(sche::kARents, 1000000);
         const int second = r.add(sche::kFormType, 0, f::kRentsRoyalties);
         r.at(second).set_amount(sche::kARents, 500000);
         r.add(fields::SchE2::kFormType, 0, f::kPartnerships);
         return first;
       },
       [](ReturnRig& r, int i) { r.at(i).set_amount(sche::kARents, 1200000); }, f::kLine18,
       1700000},
  };
  for (const SettleCase& c : cases) {
    SCOPED_TRACE(c.name);
    ReturnRig r;
    r.new_return();
    r.program().options().prefs[0] = 'N';  // cents
    std::memcpy(r.ret().name, "SETTLE  ", 9);
    ReturnCommands commands(r.program().session());
    commands.set_save_directory("C:\\");
    const int edited = c.build(r);
    r.program().driver().recalculate_all();

    // The editor recalculates the edited form's chain, then saves.
    auto save = [&] {
      r.program().driver().recalculate_chain(edited);
      EXPECT_TRUE(commands.save_procedure().is_done());
      return read_host_file(r.rig.host_path("SETTLE.R90"));
    };
    c.edit(r, edited);
    const std::string saved = save();
    r.rig.terminal.keys({'2', key::kEnter});  // replace it, no backup
    const std::string again = save();
    EXPECT_EQ(again.size(), saved.size());
    const auto [at, _] = std::mismatch(saved.begin(), saved.end(), again.begin(), again.end());
    EXPECT_EQ(at - saved.begin(), static_cast<ptrdiff_t>(saved.size())) << "first difference";
    EXPECT_EQ(r.at(0).amount(c.line), c.settled);
  }
}

}  // namespace
}  // namespace orvika
