/*
 * Takes a return from the options screen to finished output, sending its bytes through a single
 * sink. print_from_editor shows the options, checks the port and calls print_return, which opens
 * the sink, walks the form types in print order and closes the sink. For each copy
 * print_form_instance loads the form, reads its layout and runs the interpreter, which calls back
 * here for fields, named values, page starts and output. Those callbacks find their form through
 * printing_, so code that makes another copy current has to bring the printed one back. A failed
 * write sets failed_, which drops further bytes and ends the run.
 */
#include "print/print_run.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "base/messages.h"
#include "compute/return_setup.h"
#include "form_fields.h"
#include "platform/terminal.h"
#include "print/run_helpers.h"
#include "print/wage_summaries.h"
#include "returns/return_file.h"
#include "screen/keybar.h"

namespace orvika {

using print_helpers::port_of;
using print_helpers::yes;

namespace {

// A failure report takes rows 13 to 21 below the run's progress rows, the
// prompt to go on row 22; its texts start at column 26, a text after a
// label at column 40.
constexpr int kReportRow = 13;
constexpr int kReportLastRow = 21;
constexpr int kReportCol = 26;
constexpr int kReportTextCol = 40;

}  // namespace

std::span<const uint8_t> print_order() { return fields::kPrintOrder; }

// Turns the typed set-up text into printer bytes: a backslash starts a decimal number, a space
// ends it, other characters stand for themselves. "\27 E" gives 27, 'E' and a carriage return.
// Spaces are never copied, so a space for the printer has to be written "\32". At most 40
// characters are read.
std::string convert_setup_text(const char* text) {
  std::string out;
  bool number = false;
  for (const char* p = text; *p != 0 && p < text + 40; ++p) {
    const char c = *p;
    if (c == '\\') {
      // The number grows in place in this last byte, so a backslash with no digits after it sends
      // a zero byte.
      out.push_back('\0');
      number = true;
    } else if (c == ' ') {
      number = false;
    } else if (!number) {
      out.push_back(c);
    } else {
      // Any character counts as a digit here, as the conversion always did.
      const int v = (static_cast<uint8_t>(out.back()) * 10 + (c - '0')) & 0xff;
      // Numbers wrap at 256: "\300" goes 3, 30, then 300 & 0xff = 44.
      out.back() = static_cast<char>(v);
    }
  }
  // An empty text stays empty, so no lone carriage return goes out.
  if (!out.empty()) out.push_back('\r');
  return out;
}

// The callbacks and hooks set here capture this, so the object must stay where it was built.
PrintRun::PrintRun(ReturnsContext& context, PrinterPorts* ports)
    : s_(context),
      ports_(ports),
      directory_(context.ui.dos, context.ui.messages, context.options, context.ret),
      picker_(context, directory_),
      interpreter_(line_, callbacks_),
      statements_(context, line_, codes_, [this](uint8_t b) { send(b); }) {
  callbacks_.send = [this](uint8_t b) { send(b); };
  callbacks_.send_bytes = [this](std::string_view bytes) { send_bytes(bytes); };
  callbacks_.cancelled = [this] { return cancelled(); };
  callbacks_.field = [this](int f) -> std::optional<FieldValue> {
    Forms& forms = s_.forms;
    const int t = s_.ret.instances.table[static_cast<size_t>(printing_)].form_type;
    // A number outside the form's own fields gives no value, and the field table is not indexed
    // with it.
    if (f < 0 || f > forms.type(t).last_field) return std::nullopt;
    const FieldRec& rec = forms.form_tables().fields[static_cast<size_t>(f)];
    // The value as the store keeps it, the kind and width as the screen shows it.
    FieldValue v = field_value(forms.values().view(t), f);
    v.kind = kind_of(rec.kind);
    v.width = rec.width;
    return v;
  };
  callbacks_.named_value = [this](std::string_view name, const std::function<int()>& next_byte) {
    FieldCodeContext c;
    c.next_byte = next_byte;
    c.values = &s_.forms.values();
    c.record = &s_.ret.instances.table[static_cast<size_t>(printing_)];
    c.form_type = c.record->form_type;
    c.options = &s_.options;
    c.whole_dollars = s_.options.whole_dollars();
    c.list_name = [this](int t) { return s_.forms.type(t).list_name; };
    c.rows = [this](std::string_view n) { return rows(n); };
    return codes_.value(name, c);
  };
  callbacks_.overlay = [this](std::string_view name) {
    // The laser overlay file of the separate laser-forms software.
    const std::string path = build_path(s_.options.laser_dir, std::string(name) + ".HP", "");
    // Read whole before the first byte is sent, so a failed read puts no part of the overlay on
    // the page. The failure shows a message but does not set failed_.
    std::vector<uint8_t> bytes;
    if (read_whole_file(s_.ui.dos, path, bytes) != ReadStatus::kOk) {
      s_.ui.messages.show(msg::kNoLaserSoftware);
      return;
    }
    for (uint8_t b : bytes) send(b);
  };
  callbacks_.page_start = [this](uint8_t p) {
    page_start(s_.ret.instances.table[static_cast<size_t>(printing_)].form_type, p);
  };
  // Needed for a caller that goes directly to print_return; options_screen builds the commands
  // again.
  commands_ = build_printer_commands(s_.options.printer[0]);
  // The wage summaries close the attached statements.
  for (auto [hook, type] : {std::pair{&statements_.w2_summary, fields::W2::kFormType},
                            std::pair{&statements_.w2p_summary, fields::W2P::kFormType},
                            std::pair{&statements_.w2g_summary, fields::W2G::kFormType}}) {
    *hook = [this, type = type] {
      WageSummaryOutput out{
          line_,  [this](uint8_t b) { send(b); }, [this] { statements_.paper_change(); },
          codes_, s_.options.whole_dollars(),     std::span<char>(printed_)};
      print_wage_summary(s_, type, out);
    };
  }
}

// Polls for Esc without waiting; any other waiting key is read and lost. A failed write counts as
// cancelled too, so whoever polls stops for either reason. The answer stays true until open_output
// clears both flags.
bool PrintRun::cancelled() {
  if (cancelled_ || failed_) return true;
  Video& video = s_.ui.video;
  if (video.key_waiting(0) && video.read_key() == key::kEsc) cancelled_ = true;
  return cancelled_;
}

void PrintRun::print_from_editor() {
  const int k = options_screen(count_problems ? count_problems() : 0);
  if (k == key::kEsc || k == key::F(10)) return;
  if (!check_ready()) return;
  // Only a print goes on to name the return and set the flag.
  ReturnState& ret = s_.ret;
  // open_output names its files after the return, so eight blanks get a name first. The ninth byte
  // copied is the terminating zero.
  if (std::string(ret.name, 8) == "        ") std::memcpy(ret.name, "ZEPTA   ", 9);
  sink_.reset();
  s_.options.print_flags[3] = 'N';
  // Converted after the options screen, where the text may have been edited. print_return does not
  // convert it and uses setup_ as it stands.
  setup_ = convert_setup_text(s_.options.setup);
  reported_ = false;
  if (print_return().is_done()) {
    if (!done_.empty()) s_.ui.messages.note(done_);
  }
  hold_report();
}

// The report is drawn before the message shows, and its first row is kept in report_ for
// print_return to hand back.
void PrintRun::report(const std::string& label, const std::string& text, int message) {
  report_ = Outcome::failed(message, write_report(label, text));
  s_.ui.messages.show(message);
}

// Draws the report and returns its first row as it reads on the screen. The label "Error with" has
// 10 characters and is padded to 40 - 26 = 14, so the text follows at the same column as in the
// drawing.
std::string PrintRun::write_report(const std::string& label, const std::string& text) {
  Ui& ui = s_.ui;
  // Nothing of the screen below stays under it to be misread, nor a key
  // of the bar that does nothing now.
  ui.keybar.reset();
  ui.keybar.draw();
  ui.clear_background(3, 23);
  const int rows = kReportLastRow - kReportRow + 1;
  std::string first;
  if (label.empty()) {
    ui.write_wrapped(kReportRow, kReportCol, kReportLastRow, text);
  } else {
    ui.video.write_text(kReportRow, kReportCol, label);
    ui.write_wrapped(kReportRow, kReportTextCol, kReportLastRow, text);
    first = label;
    first.resize(static_cast<size_t>(kReportTextCol - kReportCol), ' ');
  }
  const std::vector<std::string> lines =
      Ui::wrapped_rows(rows, label.empty() ? kReportCol : kReportTextCol, text);
  if (!lines.empty()) first += lines.front();
  // Tells hold_report that there is something on the screen to wait for.
  reported_ = true;
  return first;
}

// Taking the flag also clears it, so one report asks for one key and a run without a report does
// not wait.
void PrintRun::hold_report() {
  if (!std::exchange(reported_, false)) return;
  s_.ui.video.write_text(kReportLastRow + 1, kReportCol, "Press any key to go on.");
  s_.ui.messages.hold_until_key();
}

// A message number of 0 means that the failure brings its own wording instead.
void PrintRun::report(const SinkFailure& failure) {
  std::string first = write_report("", failure.text);
  if (failure.message != 0) {
    report_ = Outcome::failed(failure.message, std::move(first));
    s_.ui.messages.show(failure.message);
  } else {
    report_ = Outcome::failed_as(failure.wording, std::move(first));
    s_.ui.messages.show(failure.wording);
  }
}

// Chooses the sink: a capture goes before everything, then output to a file, then the port.
// Returns false only when the sink fails to open, which is reported here.
bool PrintRun::open_output() {
  Options& o = s_.options;
  // Both flags outlive a run; left set, they would drop every byte of the next one.
  failed_ = false;
  cancelled_ = false;
  sink_.reset();
  if (capture != nullptr) {
    capture->bytes.clear();
    sink_ = std::make_unique<MemorySink>(capture->bytes, capture->document, capture->made);
    return true;
  }
  const std::string name(s_.ret.name, 8);
  const char port = o.printer[1];
  if (yes(o.print_flags[print_flag::kToFile])) {
    sink_ = std::make_unique<LaserFileSink>(s_.ui.dos, build_path(o.returns_dir, name, ".LDT"),
                                            build_path(o.returns_dir, name, ".LD$"));
  } else if (port == '4') {
    sink_ = std::make_unique<PdfFileSink>(s_.ui.dos, build_path(o.returns_dir, name, ".PDF"),
                                          build_path(o.returns_dir, name, ".PD$"));
  } else if (port != '1' && port != '2' && port != '3') {
    // With any other port character the run goes on without a sink: the layouts are still worked
    // through, but send drops their bytes.
    return true;
  } else if (held_ != nullptr) {
    // A sink that finish_output kept from an earlier run is used again, and opened again below.
    sink_ = std::move(held_);
  } else {
    sink_ =
        std::make_unique<PortSink>(ports_, port_of(port), batch_, [this] { return cancelled(); });
  }
  SinkFailure failure;
  if (sink_->open(failure)) return true;
  sink_.reset();
  report(failure);
  return false;
}

// After the first failed write all later bytes are dropped, so nothing follows a gap in the
// output.
void PrintRun::send(uint8_t b) {
  if (failed_ || sink_ == nullptr) return;
  if (!sink_->put(b)) failed_ = true;
}

void PrintRun::send_bytes(std::string_view bytes) {
  if (failed_ || sink_ == nullptr) return;
  if (!sink_->put_bytes(bytes)) failed_ = true;
}

// Closes the sink and tells it whether the output is complete; a failure or Esc makes it
// incomplete even if the caller passes true. sink_ is empty afterwards in every case.
bool PrintRun::finish_output(bool whole) {
  std::unique_ptr<PrintSink> sink = std::move(sink_);
  if (sink == nullptr) return true;
  SinkFailure failure;
  std::string done;
  const bool ok = sink->finish(whole && !failed_ && !cancelled_, failure, done);
  // After Esc no failure is reported, as the user ended the run.
  if (!ok && !cancelled_) report(failure);
  if (!done.empty()) done_ = done;
  // A held sink lives on for the next open_output; any other is destroyed on return.
  if (sink->held()) held_ = std::move(sink);
  return ok;
}

bool PrintRun::as_pages() const { return sink_ != nullptr && sink_->takes_pages(); }

// Depends on print_class_ and on the open sink, so both have to be set before the call.
PrintSettings PrintRun::settings_for() {
  const Options& o = s_.options;
  PrintSettings p;
  const char mode = print_class_ == 'X'   ? o.print_flags[print_flag::kMainMode]
                    : print_class_ == 'N' ? o.print_flags[print_flag::kOtherMode]
                                          : '1';
  // A mode character outside '1' to '4' prints as mode 1.
  p.mode = mode >= '1' && mode <= '4' ? mode - '0' : 1;
  p.underline = yes(o.print_flags[print_flag::kUnderline]);
  p.pause = yes(o.print_flags[print_flag::kPause]);
  p.laser_data = yes(o.print_flags[print_flag::kLaserData]);
  p.to_file = yes(o.print_flags[print_flag::kToFile]);
  p.printer_type = o.printer[0];
  p.hadj = o.hadj_n;
  p.vadj = o.vadj_n;
  p.whole_dollars = o.whole_dollars();
  p.setup = setup_;
  if (as_pages()) {
    // Pages on no printer: no overlays nor dot graphics, no printer set-up.
    if (p.mode > 2) p.mode = 1;
    p.setup.clear();
  }
  return p;
}

// Shows the progress of a page and, with the pause option, first waits for a key. p is the page's
// character, not its number: it is written as it comes.
void PrintRun::page_start(int t, uint8_t p) {
  Ui& ui = s_.ui;
  const Options& o = s_.options;
  ui.clear_background(3, 22);
  const std::string list = s_.forms.type(t).list_name;
  if (yes(o.print_flags[print_flag::kPause])) {
    ui.video.write_text(11, 26, "Ready to print PAGE ");
    ui.video.write_text(11, 46, std::string(1, static_cast<char>(p)));
    ui.video.write_text(11, 48, "of ");
    ui.video.write_text(11, 51, list);
    ui.video.write_text(13, 26, "Strike any key when ready to continue...");
    ui.video.refresh();
    ui.video.read_key();
    ui.clear_background(11, 13);
  }
  ui.video.write_text(9, 26, "Working on file:");
  ui.video.write_text(9, 44, std::string(s_.ret.name, strnlen(s_.ret.name, 8)));
  ui.video.write_text(
      11, 26,
      yes(o.print_flags[print_flag::kToFile]) || (sink_ != nullptr && sink_->builds_file())
          ? "Building page "
          : "Printing page ");
  ui.video.write_text(11, 40, std::string(1, static_cast<char>(p)));
  ui.video.write_text(11, 42, "of ");
  ui.video.write_text(11, 45, list);
  ui.video.refresh();
  s_.forms.select_form_type(t);
}

// Reads the copy of type t that is current, so the caller makes the wanted copy current first.
FieldValue PrintRun::field_of(int t, int f) { return field_value(s_.forms.values().view(t), f); }

// Called after rows were read from another form's copy; otherwise the rest of the layout would
// take its fields from that copy.
void PrintRun::back_to_printed() {
  const int t = s_.ret.instances.table[static_cast<size_t>(printing_)].form_type;
  s_.forms.load_screen(t);
  s_.store.make_instance_current(t, printing_);
  s_.forms.select_form_type(t);
}

// Returns the interpreter's result, or kLayoutCancelled once a missing screen or layout has been
// reported.
int PrintRun::print_form_instance(int instance) {
  Forms& forms = s_.forms;
  Ui& ui = s_.ui;
  const InstanceRecord& r = s_.ret.instances.table[static_cast<size_t>(instance)];
  const int t = r.form_type;
  // Set before the interpreter runs, since its callbacks look the form up by this index.
  printing_ = instance;
  line_.start_form();
  if (s_.store.load_copy(t, instance) == CopyIn::kNoScreen) {
    // A screen that is there and cannot be opened gives its cause; one
    // that cannot be read is as a return that cannot be loaded.
    const std::string& cause = forms.open_failure();
    if (!cause.empty())
      report("Error with", cause, msg::kDiskError);
    else
      report("Error with", "ZEPTA.S90: the screen of " + forms.type(t).list_name, msg::kLoadError);
    return kLayoutCancelled;
  }
  const PrintSettings settings = settings_for();

  std::string name = forms.type(t).name;
  // One form type with two layouts: 'Y' in the field takes SE2, anything else SE1. In mode 4 the
  // name becomes DOTSE2 or DOTSE1.
  if (t == fields::SchSE::kFormType) {
    name = forms.values().view(t).ch(fields::SchSE::kUseLongSchedule) == 'Y' ? "SE2" : "SE1";
  }
  const std::string file = build_path("", (settings.mode == 4 ? "DOT" : "") + name, ".P90");
  std::vector<uint8_t> bytes;
  const ReadStatus read = read_whole_file(ui.dos, file, bytes);
  if (read != ReadStatus::kOk) {
    // A layout that is there and cannot be read says why, not "not found".
    const bool missing = read == ReadStatus::kCannotOpen && dos_open_missing(ui.dos);
    const std::string why = missing                           ? "not found"
                            : read == ReadStatus::kCannotOpen ? dos_open_error_text(ui.dos)
                                                              : "cannot be read";
    report("Error with", file + ": " + why,
           !missing             ? msg::kDiskError
           : settings.mode == 3 ? msg::kNoLaserSoftware
                                : msg::kNoPrintFile);
    return kLayoutCancelled;
  }
  return interpreter_.run(bytes, settings, commands_);
}

// Prints the chosen forms and returns done, cancelled or the failure last reported.
Outcome PrintRun::print_return() {
  Options& o = s_.options;
  char* flags = o.print_flags;
  int copies = 1;
  // Laser data overrides the user's choices in the options themselves, so the changed flags remain
  // after the run. It makes a single copy.
  if (yes(flags[print_flag::kLaserData])) {
    flags[print_flag::kToFile] = 'Y';
    flags[print_flag::kMainMode] = flags[print_flag::kOtherMode] = '2';
    flags[print_flag::kUnderline] = 'N';
  } else {
    // '3' gives 3 copies; '0' or a blank falls below the range and gives 1.
    copies = std::clamp(flags[print_flag::kCopies] - '0', 1, 9);
  }
  const bool together = flags[print_flag::kTogether] != 'N';
  // With 3 copies together there is one pass that prints each form 3 times, A A A B B B; otherwise
  // 3 passes print the whole return, A B A B A B.
  const int passes = together ? 1 : copies;
  const int repeats = together ? copies : 1;
  Instances& in = s_.ret.instances;

  done_.clear();
  // Stands for a run that fails without writing a report.
  report_ = Outcome::failed(-1);
  s_.ui.messages.show(msg::kLoading);
  s_.ui.video.clear_rect(0, 24, 1, 24, 51);
  std::array<char, 100> chosen;
  chosen.fill('Y');
  // Asked before the output is opened, so giving up here leaves no sink behind.
  if (flags[print_flag::kPrintAll] == 'N' && choose_forms && !choose_forms(chosen))
    return Outcome::cancelled();
  if (!open_output()) return report_;
  line_.clear();
  int result = 1;
  for (int pass = 0; pass < passes && result == 1; ++pass) {
    // Without a fresh start the second pass would find every form already printed and skip it.
    printed_.fill(' ');
    selected_ = chosen;
    codes_.build_name_texts(s_.forms.values());
    for (uint8_t t : fields::kPrintOrder) {
      if (t == fields::kPrintEnd || result != 1) break;
      // This entry marks the place of the statements and is no form type, so it must not reach the
      // type lookup below.
      if (t == fields::kPrintStatements) {
        for (int k = 0; k < repeats && sink_ != nullptr && !failed_; ++k)
          statements_.print(printed_, selected_);
        continue;
      }
      FormType& ft = s_.forms.type(t);
      // A main type counts only when the first instance is of that type; other types count their
      // copies.
      const int count = is_main_type(t) ? (in.table[0].form_type == t ? 1 : 0) : ft.instances;
      for (int c = 1; c <= count && result == 1; ++c) {
        // Copies already marked are skipped, such as the sales sheets that sheet_rows marks when
        // it prints them on Schedule D.
        const int found = s_.store.find_copy(t, c);
        if (found < 0 || selected_[static_cast<size_t>(found)] != 'Y' ||
            printed_[static_cast<size_t>(found)] == 'Y')
          continue;
        for (int k = 0; k < repeats && result == 1; ++k) {
          print_class_ = is_main_type(t) ? 'X' : ft.cls;
          // failed_ is looked at too, because send returns nothing to its caller.
          if (print_form_instance(found) == kLayoutCancelled || failed_) result = kLayoutCancelled;
        }
        printed_[static_cast<size_t>(found)] = 'Y';
      }
    }
  }
  // Closing can fail after every form went through, and then the run has failed as well.
  if (!finish_output(result == 1)) result = kLayoutCancelled;
  if (result == 1) return Outcome::done();
  // When both flags are set the failure wins over the Esc.
  return cancelled_ && !failed_ ? Outcome::cancelled() : report_;
}

}  // namespace orvika
