// The front of printing: the print options screen, the readiness check, the
// set-up text, and the print run of the return in memory, which walks the
// forms in the print order and prints each instance from its layout file.
//
// Every printed byte goes through one sink (print_sink.h), chosen here: the
// laser data file (".LDT" in the returns directory, named after the return);
// a printer port, through the platform's printer ports, which map it to a
// host destination (without them every port is "not ready"); port "4", a
// PDF file (".PDF", named and placed like the laser data file) of the
// pages. Both files take their names only from a whole run. A batch of
// saved returns prints on a port as one run.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "base/outcome.h"
#include "platform/printer.h"
#include "print/field_codes.h"
#include "print/layout_interpreter.h"
#include "print/line_buffer.h"
#include "print/print_settings.h"
#include "print/print_sink.h"
#include "print/printer_commands.h"
#include "print/statements.h"
#include "returns/context.h"
#include "returns/directory.h"
#include "returns/picker.h"

namespace orvika {

// The form types in the order they print: fields::kPrintStatements stands for
// the attached statements, fields::kPrintEnd ends it.
std::span<const uint8_t> print_order();

// The set-up text as bytes: "\27 E" gives 27, 69, 13; blanks give nothing.
std::string convert_setup_text(const char* text);

class PrintRun {
 public:
  // ports may be null: no port is ready then.
  PrintRun(ReturnsContext& context, PrinterPorts* ports);

  // The print options screen (page 4): Esc, F2 or F10. With problems > 0 it
  // says how many the return has; printing stays possible.
  int options_screen(int problems = 0);
  // 1 to go on, 0 when the user answered "not ready" with Esc.
  int check_ready();
  // The return in memory: done when printed, cancelled on Esc, else failed
  // with the message and the first row of the report shown.
  Outcome print_return();
  // F7 in the editor: the options, the check, the run.
  void print_from_editor();
  // Main menu choice 3: the marked saved returns, one after the other. 0
  // when the returns directory holds none, else 1.
  int print_returns_from_disk();

  // The program's work-file check (its threshold by the menu choice); batch
  // printing ends when it fails. Unset: the check passes.
  std::function<Outcome(char choice)> work_file_check;
  // With print-all-forms "N": the forms list, where the user marks the
  // instances to print; fills the marks by instance and returns false when
  // it was left without Go. Unset: every instance prints.
  std::function<bool(std::array<char, 100>& marks)> choose_forms;
  // The problems the check finds in the return in memory, for the options
  // screen of a print from the editor. Unset: none are told.
  std::function<int()> count_problems;

  // The command line's run: every byte goes into memory instead of the
  // output the options choose, and bytes is then the document. A PDF or
  // text document takes pages, so the run prints as for port "4".
  struct Capture {
    std::string bytes;
    PageDocument document = PageDocument::kBytes;
    bool made = true;  // false when the PDF could not be made
  };
  Capture* capture = nullptr;

  // One instance through its form's layout to the open output: the
  // interpreter's result, or kLayoutCancelled when its screen or layout
  // cannot be read (reported).
  int print_form_instance(int instance);

  // The attached statements, and through them the wage summaries.
  Statements& statements() { return statements_; }

 private:
  // A failure of the run: the text at row 13 (after label, when there is
  // one), over a cleared screen so that no label of it is misread, and
  // message n on the status row. It stays until hold_report().
  void report(const std::string& label, const std::string& text, int message);
  // Writes the report and gives its first row as the screen shows it.
  std::string write_report(const std::string& label, const std::string& text);
  // A report of the run waits for a key before the next screen is painted.
  void hold_report();
  // An output that could not be opened or failed in the run.
  void report(const SinkFailure& failure);
  // Opens the sink the options choose (none: the run goes nowhere); false
  // after a message.
  bool open_output();
  void send(uint8_t b);
  void send_bytes(std::string_view bytes);
  // Ends the run's output; whole: the run printed everything. Only a whole
  // run takes the place of a previous file or counts as printed. False
  // after a message when the output failed.
  bool finish_output(bool whole);
  // The output takes pages rather than printer bytes.
  bool as_pages() const;
  void page_start(int t, uint8_t p);
  PrintSettings settings_for();
  // A line of another form, formatted for print from the value store.
  FieldValue field_of(int t, int f);
  // The row codes: the sales sheets' rows and totals; nothing for another name.
  std::optional<std::string> rows(std::string_view name);
  void sheet_rows(int sheet_type, int copy);
  void sheet_totals(int sheet_type, int copy);
  // Row n (1 to 5) of Schedule E page 2's partnership table.
  std::string partnership_row(int n, bool amounts);
  // Makes the instance being printed its type's current copy again.
  void back_to_printed();
  bool cancelled();

  ReturnsContext& s_;
  PrinterPorts* ports_;
  ReturnDirectory directory_;
  ReturnPicker picker_;
  Marks marks_{};
  LineBuffer line_;
  FieldCodes codes_;
  LayoutCallbacks callbacks_;
  LayoutInterpreter interpreter_;
  PrinterCommandTable commands_{};
  std::string setup_;

  // The output of the run; none while no run goes anywhere.
  std::unique_ptr<PrintSink> sink_;
  // Batch printing is one run on a port: the port opened for the first
  // return stays open for the next ones and is closed at the batch's end.
  bool batch_ = false;
  std::unique_ptr<PrintSink> held_;
  bool failed_ = false;     // a byte was not accepted; the run stops
  bool reported_ = false;   // a failure report is on the screen
  Outcome report_;          // the last failure reported in the run
  std::string done_;        // the note of a whole run: where it went
  bool cancelled_ = false;  // Esc was pressed
  int printing_ = 0;        // the instance being printed
  char print_class_ = 'X';
  InstanceMarks printed_{};
  InstanceMarks selected_{};
  Statements statements_;
};

}  // namespace orvika
