// The named values that print layouts ask for with code 227: the name texts
// of the return, address and identification lines, check-box words, "See
// Statement" references, subtotal labels, Form 8814's fixed amounts, the
// paid-preparer block and the tab stops of tables.
//
// A name is compared exactly (case matters); one that matches no code gives
// eight blanks. The row blocks of the sales sheets and the partnership
// entries (D1A-D1C, D2A-D2C, D1S, D1L, E2A-E2E, E2a-E2e) place whole lines
// and belong to the print run; they are asked of the context's row hook.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "base/options.h"
#include "forms/instances.h"
#include "forms/value_store.h"

namespace orvika {

// What one named value may look at: the return's values (the instance being
// printed is its type's current copy), that instance's record, the options.
struct FieldCodeContext {
  ValueStore* values = nullptr;
  int form_type = 0;  // of the instance being printed
  const InstanceRecord* record = nullptr;
  const Options* options = nullptr;
  bool whole_dollars = false;
  // The list name of a form type, for SUPP.
  std::function<std::string(int form_type)> list_name;
  // The next byte of the layout after the name's "*" (-1 at its end), for
  // the tab-stop codes that take two digits.
  std::function<int()> next_byte;
  // The row codes; nothing when the name is not one of them.
  std::function<std::optional<std::string>(std::string_view name)> rows;
};

class FieldCodes {
 public:
  // The joint name line, the taxpayer's and the spouse's name, from Form
  // 1040; before every pass of the print run.
  void build_name_texts(ValueStore& values);

  std::string value(std::string_view name, const FieldCodeContext& c);

  const std::string& joint_name() const { return joint_; }
  const std::string& taxpayer_name() const { return taxpayer_; }
  const std::string& spouse_name() const { return spouse_; }
  // Tab stops A to G, columns counted from 0.
  int tab(char letter) const { return tabs_[static_cast<size_t>(letter - 'A')]; }
  // The statements set their own table columns the same way.
  void set_tab(char letter, int col) { tabs_[static_cast<size_t>(letter - 'A')] = col; }

 private:
  std::string joint_ = " ";
  std::string taxpayer_ = " ";
  std::string spouse_ = " ";
  std::array<int, 7> tabs_{};
  bool see_statement_ = false;  // Schedule A line 21 printed "See Statement"
};

// An amount in cents as the printed forms show it: two decimals in ten
// characters, then the thousands separators.
std::string amount_text(int32_t cents, bool whole_dollars);

}  // namespace orvika
