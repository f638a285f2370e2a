// The attached statements: the lists that do not fit on the printed forms,
// printed after the forms as plain 80-column lines whatever the print mode.
//
// First the fixed statements (dependents, Form 1040 line 22, the Schedule A
// lines, interest and dividends, Schedule C and F other expenses, the
// partnership entries beyond the five that Schedule E page 2 holds), then
// every other selected statement form as "Other Supporting Detail", then the
// wage summaries. Page breaks follow the printed-line counter: 99 means
// nothing is on the page yet, a page header sets it to 4.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <string_view>

#include "forms/instances.h"
#include "print/field_codes.h"
#include "print/line_buffer.h"
#include "returns/context.h"

namespace orvika {

// One mark per instance: "Y" selected for printing, or printed in this pass.
using InstanceMarks = std::array<char, kMaxInstances>;

class Statements {
 public:
  // The line, the name texts and tab stops, and the output belong to the
  // print run and outlive this object.
  Statements(ReturnsContext& context, LineBuffer& line, FieldCodes& codes, SendByte send);

  // REQUIRES: an output is open. Marks what it prints in printed.
  void print(InstanceMarks& printed, const InstanceMarks& selected);

  // A form feed, and the pause for the new paper when the pause option says so.
  void paper_change();

  // The wage summaries; each runs when a copy of its type is selected.
  // Nothing is printed while one is empty.
  std::function<void()> w2_summary;
  std::function<void()> w2p_summary;
  std::function<void()> w2g_summary;

 private:
  // The first statement form (type 41) behind line label of copy c of t;
  // -1 when there is none.
  int statement_for(int t, int c, std::string_view label) const;
  bool counts(int i) const { return i >= 0 && selected(i); }
  bool selected(int i) const { return (*selected_)[static_cast<size_t>(i)] == 'Y'; }
  bool printed(int i) const { return (*printed_)[static_cast<size_t>(i)] == 'Y'; }
  void mark_printed(int i) { (*printed_)[static_cast<size_t>(i)] = 'Y'; }
  bool any_selected(int t) const;
  void hold(int t, int i);

  // Lines.
  void text_line(std::string_view text);
  void blank_line();
  void rule(char c);
  void separator();
  void line_end();
  // Ends the line after 80 positions and prints it.
  void print_80();
  void place_field(int col, int t, AnyField f);
  void set_tabs(std::initializer_list<int> tabs);
  int tab(char letter) const { return codes_.tab(letter); }

  void page_header(int h);
  void heading(int h);
  void entries(int i, int h);
  void generic(int i, int h);
  void dependents();
  // The start of a list the program builds from a form's lines: the
  // entries of its statement form i come first, when there is one.
  void built_list_start(int h, int i);
  void line_22(int i);
  void schedule_a_line_21(int i);
  void partnerships(bool amounts);
  int partnership_entries_in_use() const;

  ReturnsContext& s_;
  LineBuffer& line_;
  FieldCodes& codes_;
  SendByte send_;
  InstanceMarks* printed_ = nullptr;
  const InstanceMarks* selected_ = nullptr;
  bool whole_dollars_ = false;
};

}  // namespace orvika
