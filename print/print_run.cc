#include "print/print_run.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "base/messages.h"
#include "compute/return_setup.h"
#include "compute/summary_layout.h"
#include "form_fields.h"
#include "platform/terminal.h"
#include "print/pdf_pages.h"
#include "print/printed_pages.h"
#include "print/wage_summaries.h"
#include "returns/return_file.h"
#include "screen/binder.h"
#include "screen/keybar.h"

namespace orvika {

namespace {

constexpr int kSystem = fields::System::kFormType;
constexpr int kFramePage = fields::System::kPageFrame;
constexpr int kOptionsPage = fields::System::kPagePrintOptions;
// The laser data file is written in pieces of this size.
constexpr size_t kFileChunk = 4096;

// Form types in the order they print; 254 the attached statements, 201 to
// 205 skipped, 255 the end.
constexpr uint8_t kPrintOrder[] = {4,  37, 38,  39, 40, 1,   2,  3,  5,   6,  8,   7,
                                   9,  10, 11,  13, 14, 201, 16, 18, 19,  21, 25,  26,
                                   12, 28, 202, 29, 34, 35,  17, 33, 203, 15, 204, 31,
                                   20, 22, 205, 23, 24, 27,  30, 32, 254, 47, 36,  255};
static_assert(sizeof kPrintOrder == 48);

bool yes(char c) { return c == 'Y'; }

// A failure report takes rows 13 to 21 below the run's progress rows, the
// prompt to go on row 22; its texts start at column 26, a text after a
// label at column 40.
constexpr int kReportRow = 13;
constexpr int kReportLastRow = 21;
constexpr int kReportCol = 26;
constexpr int kReportTextCol = 40;

// "1 page", "12 pages".
std::string count_of(size_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

// The note of a file a run wrote; its name alone when the path is too long
// for the status row.
std::string written_note(const std::string& path) {
  constexpr size_t kRoom = 50;
  const std::string note = "Written " + path;
  if (note.size() <= kRoom) return note;
  const size_t slash = path.find_last_of("\\:");
  return "Written " + (slash == std::string::npos ? path : path.substr(slash + 1));
}

// The port of the options' port digit: '1' LPT1, '2' LPT2, '3' COM1.
PrinterPort port_of(char digit) {
  return digit == '2' ? PrinterPort::kLpt2 : digit == '3' ? PrinterPort::kCom1 : PrinterPort::kLpt1;
}

}  // namespace

std::span<const uint8_t> print_order() { return kPrintOrder; }

std::string convert_setup_text(const char* text) {
  std::string out;
  bool number = false;
  for (const char* p = text; *p != 0 && p < text + 40; ++p) {
    const char c = *p;
    if (c == '\\') {
      out.push_back('\0');
      number = true;
    } else if (c == ' ') {
      number = false;
    } else if (!number) {
      out.push_back(c);
    } else {
      // Any character counts as a digit here, as the conversion always did.
      const int v = (static_cast<uint8_t>(out.back()) * 10 + (c - '0')) & 0xff;
      out.back() = static_cast<char>(v);
    }
  }
  if (!out.empty()) out.push_back('\r');
  return out;
}

PrintRun::PrintRun(ReturnsContext& context, PrinterPorts* ports)
    : s_(context),
      ports_(ports),
      directory_(context.ui.dos, context.ui.messages, context.options, context.ret),
      picker_(context, directory_),
      interpreter_(line_, callbacks_),
      statements_(context, line_, codes_, [this](uint8_t b) { send(b); }) {
  callbacks_.send = [this](uint8_t b) { send(b); };
  callbacks_.cancelled = [this] { return cancelled(); };
  callbacks_.field = [this](int f) -> std::optional<FieldValue> {
    Forms& forms = s_.forms;
    const int t = s_.ret.instances.table[static_cast<size_t>(printing_)].form_type;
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

bool PrintRun::cancelled() {
  if (cancelled_ || failed_) return true;
  Video& video = s_.ui.video;
  if (video.key_waiting(0) && video.read_key() == key::kEsc) cancelled_ = true;
  return cancelled_;
}

int PrintRun::options_screen() {
  Ui& ui = s_.ui;
  Options& o = s_.options;
  Forms& forms = s_.forms;
  KeyBar& bar = ui.keybar;
  FieldBinder binder(forms.system_tables());
  const int first = forms.type(kSystem).field_page[kOptionsPage];
  const int end = forms.type(kSystem).field_page[kOptionsPage + 1];
  char* flags = o.print_flags;
  std::array<std::span<uint8_t>, 14> targets = {{
      {reinterpret_cast<uint8_t*>(&flags[print_flag::kPrintAll]), 1},
      {reinterpret_cast<uint8_t*>(&flags[print_flag::kMainMode]), 1},
      {reinterpret_cast<uint8_t*>(&flags[print_flag::kOtherMode]), 1},
      {reinterpret_cast<uint8_t*>(&flags[print_flag::kToFile]), 1},
      {reinterpret_cast<uint8_t*>(&flags[print_flag::kUnderline]), 1},
      {reinterpret_cast<uint8_t*>(o.setup), sizeof o.setup},
      {reinterpret_cast<uint8_t*>(&flags[print_flag::kCopies]), 1},
      {reinterpret_cast<uint8_t*>(&flags[print_flag::kTogether]), 1},
      {reinterpret_cast<uint8_t*>(&o.printer[0]), 1},
      {reinterpret_cast<uint8_t*>(&o.printer[1]), 1},
      {reinterpret_cast<uint8_t*>(&flags[print_flag::kPause]), 1},
      {reinterpret_cast<uint8_t*>(o.hadj), sizeof o.hadj},
      {reinterpret_cast<uint8_t*>(o.vadj), sizeof o.vadj},
      {reinterpret_cast<uint8_t*>(&flags[print_flag::kLaserData]), 1},
  }};
  for (size_t i = 0; i < targets.size() && first + static_cast<int>(i) < end; ++i)
    binder.bind_bytes(first + static_cast<int>(i), targets[i]);

  int k = 0;
  for (;;) {
    bar.set_up(Keys::kPrint);
    forms.select_form_type(kSystem);
    ui.clear_background(1, 24);
    bar.draw();
    ui.painter.paint_page(kSystem, kFramePage, true);
    ui.painter.paint_page(kSystem, kOptionsPage, true);
    k = s_.dialog.run(kSystem, kOptionsPage);
    if (k == key::kEsc || k == key::F(2) || k == key::F(10)) break;
    if (k == key::kF1) help_screen(ui);
  }
  update_adjustments(o);
  commands_ = build_printer_commands(o.printer[0]);
  binder.unbind(first, end);
  // The page's last help row lies below the rows every other screen paints.
  ui.clear_background(23, 23);
  return k;
}

int PrintRun::check_ready() {
  const Options& o = s_.options;
  const char port = o.printer[1];
  if ((port != '1' && port != '2') || yes(o.print_flags[print_flag::kToFile]) ||
      yes(o.print_flags[print_flag::kLaserData]))
    return 1;
  const uint8_t status = ports_ != nullptr ? ports_->status(port_of(port)) : kPrinterIoError;
  if ((status & kPrinterNotReadyBits) == 0) return 1;
  // Why, where it hides nothing; message 14 asks for the key.
  write_report("", port_error(port_of(port)) + ".");
  reported_ = false;  // the key is asked for here
  s_.ui.messages.show(msg::kPrinterNotReady);
  return s_.ui.video.read_key() == key::kEsc ? 0 : 1;
}

void PrintRun::print_from_editor() {
  const int k = options_screen();
  if (k == key::kEsc || k == key::F(10)) return;
  if (!check_ready()) return;
  // Only a print goes on to name the return and set the flag.
  ReturnState& ret = s_.ret;
  if (std::string(ret.name, 8) == "        ") std::memcpy(ret.name, "ZEPTA   ", 9);
  output_ = Output::kNothing;
  s_.options.print_flags[3] = 'N';
  setup_ = convert_setup_text(s_.options.setup);
  reported_ = false;
  if (print_return() == 1) {
    if (!done_.empty()) s_.ui.messages.note(done_);
  }
  hold_report();
}

void PrintRun::report(const std::string& label, const std::string& text, int message) {
  write_report(label, text);
  s_.ui.messages.show(message);
}

void PrintRun::write_report(const std::string& label, const std::string& text) {
  Ui& ui = s_.ui;
  // Nothing of the screen below stays under it to be misread, nor a key
  // of the bar that does nothing now.
  ui.keybar.reset();
  ui.keybar.draw();
  ui.clear_background(3, 23);
  if (label.empty()) {
    ui.write_wrapped(kReportRow, kReportCol, kReportLastRow, text);
  } else {
    ui.video.write_text(kReportRow, kReportCol, label);
    ui.write_wrapped(kReportRow, kReportTextCol, kReportLastRow, text);
  }
  reported_ = true;
}

void PrintRun::hold_report() {
  if (!std::exchange(reported_, false)) return;
  s_.ui.video.write_text(kReportLastRow + 1, kReportCol, "Press any key to go on.");
  s_.ui.messages.hold_until_key();
}

std::string PrintRun::port_error(PrinterPort port) {
  const std::string why = ports_ != nullptr ? ports_->error(port) : "";
  return why.empty() ? std::string(printer_port_name(port)) + " is not ready" : why;
}

void PrintRun::report_port_failure(bool opened) {
  std::string what = port_error(port_) + ".";
  what += ports_ != nullptr && ports_->partly_printed(port_) ? " Part of it may have been printed."
                                                             : " Nothing was printed.";
  // A port that could not be opened or stopped taking bytes is not ready;
  // one that failed otherwise says so in its own words.
  write_report("", what);
  if (opened && !stalled_)
    s_.ui.messages.show("The print failed.");
  else
    s_.ui.messages.show(msg::kPrinterNotReady);
}

int PrintRun::print_returns_from_disk() {
  output_ = Output::kNothing;
  Options& o = s_.options;
  const int picked = picker_.run(".R90", fields::System::kPagePrintDiskHelp, "Yy_ ", marks_);
  if (picked == 0) return 0;
  if (picked != 1) return 1;
  line_.printed_lines = 1;
  bool any = false;
  for (int i = 0; i < directory_.count() && !any; ++i) any = marks_[static_cast<size_t>(i)] == 'Y';
  if (any) {
    const int k = options_screen();
    if (k == key::kEsc || k == key::F(10)) return 1;
  }
  if (!check_ready()) return 1;

  // The run's own changes (the laser-forms data option) do not outlive it.
  char* flags = o.print_flags;
  const char saved[] = {flags[print_flag::kPrintAll], flags[print_flag::kMainMode],
                        flags[print_flag::kOtherMode], flags[print_flag::kUnderline],
                        flags[print_flag::kToFile]};
  const int hadj = o.hadj_n, vadj = o.vadj_n;
  batch_ = true;
  reported_ = false;
  int printed = 0, passed_over = 0;
  bool whole = true;
  for (int i = 0; i < directory_.count(); ++i) {
    if (marks_[static_cast<size_t>(i)] != 'Y') continue;
    output_ = Output::kNothing;
    setup_ = convert_setup_text(o.setup);
    clear_return_storage(s_.forms, s_.ret);
    const char* name = directory_.entry(i).name;
    std::memset(s_.ret.name, ' ', 8);
    std::memcpy(s_.ret.name, name, strnlen(name, 8));
    s_.ret.name[8] = 0;
    if (work_file_check && work_file_check('3') != 1) {
      whole = false;
      break;
    }
    // A return that cannot be read is passed over: the next marked one prints.
    ReturnFile file(s_);
    if (file.read(directory_.path(i, ".R90")) != 1) {
      ++passed_over;
      continue;
    }
    if (print_return() == kLayoutCancelled) {
      whole = false;
      break;
    }
    ++printed;
  }
  // The end of the batch's run; one that the work-file check ended keeps
  // the returns it printed whole.
  batch_ = false;
  if (port_held_) {
    port_held_ = false;
    if (!ports_->close(port_)) {
      report_port_failure(true);
      whole = false;
    }
  }
  if (whole && printed + passed_over > 0) {
    std::string done = "Printed " + count_of(static_cast<size_t>(printed), "return", "returns");
    if (passed_over > 0) done += " (" + std::to_string(passed_over) + " passed over)";
    s_.ui.messages.note(done);
  }
  hold_report();
  flags[print_flag::kPrintAll] = saved[0];
  flags[print_flag::kMainMode] = saved[1];
  flags[print_flag::kOtherMode] = saved[2];
  flags[print_flag::kUnderline] = saved[3];
  flags[print_flag::kToFile] = saved[4];
  o.hadj_n = hadj;
  o.vadj_n = vadj;
  return 1;
}

bool PrintRun::open_output() {
  Options& o = s_.options;
  failed_ = false;
  stalled_ = false;
  cancelled_ = false;
  collected_.clear();
  if (capture != nullptr) {
    capture->bytes.clear();
    output_ = Output::kMemory;
    return true;
  }
  if (yes(o.print_flags[print_flag::kToFile])) {
    const std::string name(s_.ret.name, 8);
    file_path_ = build_path(o.returns_dir, name, ".LDT");
    file_temporary_ = build_path(o.returns_dir, name, ".LD$");
    file_buffer_.clear();
    file_ = create_temporary(file_path_, file_temporary_);
    if (file_ < 0) return false;
    output_ = Output::kFile;
    return true;
  }
  const char port = o.printer[1];
  if (port == '4') {
    output_ = Output::kPdf;
    return true;
  }
  if (port != '1' && port != '2' && port != '3') {
    output_ = Output::kNothing;
    return true;
  }
  if (port_held_) {
    output_ = Output::kPort;
    return true;
  }
  port_ = port_of(port);
  if (ports_ == nullptr || !ports_->open(port_)) {
    report_port_failure(false);
    return false;
  }
  port_pages_.clear();
  output_ = Output::kPort;
  port_held_ = batch_;
  return true;
}

int PrintRun::create_temporary(const std::string& path, const std::string& temporary) {
  Dos& dos = s_.ui.dos;
  dos.set_critical_error(kNoCriticalError);
  // A file that cannot be written to (made read-only) is not replaced either.
  int h = dos.open(path, DosOpen::kReadWrite);
  if (h >= 0) {
    dos.close(h);
    h = dos.open(temporary, DosOpen::kCreate);
  } else if (!dos.path_exists(path)) {
    dos.set_critical_error(kNoCriticalError);
    h = dos.open(temporary, DosOpen::kCreate);
  }
  if (h < 0) {
    report("", "Cannot create " + path + ".",
           dos.critical_error() != kNoCriticalError ? msg::kDiskError : msg::kInvalidFilename);
  }
  return h;
}

bool PrintRun::close_temporary(int handle, bool complete, const std::string& temporary,
                               const std::string& path) {
  Dos& dos = s_.ui.dos;
  bool ok = complete && dos.flush(handle);
  ok = dos.close(handle) && ok;
  ok = ok && dos.replace(temporary, path);
  if (!ok) dos.remove(temporary);
  return ok;
}

void PrintRun::write_file_buffer() {
  const auto n = static_cast<int32_t>(file_buffer_.size());
  if (n > 0 && s_.ui.dos.write(file_, file_buffer_.data(), n) != n) failed_ = true;
  file_buffer_.clear();
}

void PrintRun::send(uint8_t b) {
  if (failed_) return;
  switch (output_) {
    case Output::kFile:
      file_buffer_.push_back(static_cast<char>(b));
      if (file_buffer_.size() >= kFileChunk) write_file_buffer();
      break;
    case Output::kPort:
      if (!ports_->send(port_, b, [this] { return cancelled(); })) {
        failed_ = true;
        // A printer that stopped taking bytes is one that is not ready.
        stalled_ = (ports_->status(port_) & kPrinterTimeOut) != 0;
      }
      // Kept to count the pages the run printed.
      if (!batch_) port_pages_.push_back(static_cast<char>(b));
      break;
    case Output::kPdf:
      collected_.push_back(static_cast<char>(b));
      break;
    case Output::kMemory:
      capture->bytes.push_back(static_cast<char>(b));
      break;
    case Output::kNothing:
      break;
  }
}

bool PrintRun::finish_output(bool whole) {
  const Output output = std::exchange(output_, Output::kNothing);
  bool ok = !failed_;
  whole = whole && ok && !cancelled_;
  switch (output) {
    case Output::kPdf:
      if (whole) return write_pdf();
      break;
    case Output::kFile: {
      if (whole) write_file_buffer();
      const bool placed =
          close_temporary(std::exchange(file_, -1), whole && !failed_, file_temporary_, file_path_);
      // A run that stopped short leaves the previous file, and says nothing
      // more unless the disk failed.
      ok = whole ? placed : !failed_;
      file_buffer_.clear();
      if (whole && ok) done_ = written_note(file_path_);
      break;
    }
    case Output::kPort:
      // In a batch the next return goes on in the same run.
      if (whole && port_held_) return true;
      port_held_ = false;
      if (whole) {
        ok = ports_->close(port_);
      } else {
        ports_->abandon(port_);
      }
      // A destination that failed or stopped taking bytes: say which.
      if (!ok && !cancelled_) report_port_failure(true);
      if (whole && ok) {
        done_ = "Printed " + count_of(pages_from_bytes(port_pages_).size(), "page", "pages") +
                " to " + printer_port_name(port_);
      }
      port_pages_.clear();
      return ok;
    case Output::kMemory:
    case Output::kNothing:
      break;
  }
  if (!ok && !cancelled_)
    report("", "The laser data file " + file_path_ + " could not be written.", msg::kDisketteError);
  return ok;
}

bool PrintRun::write_pdf() {
  const std::string name(s_.ret.name, 8);
  const std::string path = build_path(s_.options.returns_dir, name, ".PDF");
  const std::string temporary = build_path(s_.options.returns_dir, name, ".PD$");
  const std::optional<std::string> pdf = render_pdf(pages_from_bytes(collected_));
  collected_.clear();
  if (!pdf) {
    report("", "Cannot create " + path + ".", msg::kInvalidFilename);
    return false;
  }
  const int h = create_temporary(path, temporary);
  if (h < 0) return false;
  const auto n = static_cast<int32_t>(pdf->size());
  const bool written = s_.ui.dos.write(h, pdf->data(), n) == n;
  if (!close_temporary(h, written, temporary, path)) {
    report("", "The PDF file " + path + " could not be written.", msg::kDisketteError);
    return false;
  }
  done_ = written_note(path);
  return true;
}

bool PrintRun::as_pages() const {
  return output_ == Output::kPdf || (output_ == Output::kMemory && capture->as_pages);
}

PrintSettings PrintRun::settings_for() {
  const Options& o = s_.options;
  PrintSettings p;
  const char mode = print_class_ == 'X'   ? o.print_flags[print_flag::kMainMode]
                    : print_class_ == 'N' ? o.print_flags[print_flag::kOtherMode]
                                          : '1';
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
  ui.video.write_text(11, 26,
                      yes(o.print_flags[print_flag::kToFile]) || output_ == Output::kPdf
                          ? "Building page "
                          : "Printing page ");
  ui.video.write_text(11, 40, std::string(1, static_cast<char>(p)));
  ui.video.write_text(11, 42, "of ");
  ui.video.write_text(11, 45, list);
  ui.video.refresh();
  s_.forms.select_form_type(t);
}

FieldValue PrintRun::field_of(int t, int f) { return field_value(s_.forms.values().view(t), f); }

void PrintRun::back_to_printed() {
  const int t = s_.ret.instances.table[static_cast<size_t>(printing_)].form_type;
  s_.forms.load_screen(t);
  s_.store.make_instance_current(t, printing_);
  s_.forms.select_form_type(t);
}

std::optional<std::string> PrintRun::rows(std::string_view name) {
  namespace sheet = fields::SalesSheet;
  const InstanceRecord& r = s_.ret.instances.table[static_cast<size_t>(printing_)];
  const int copy = r.copy;
  if (name.size() == 3 && name[0] == 'D' && (name[1] == '1' || name[1] == '2') && name[2] >= 'A' &&
      name[2] <= 'C') {
    // D1: the short-term sheets, D2: the long-term ones; A to C this page's three.
    const int type = name[1] == '1' ? form_types::kShortTermSales : sheet::kFormType;
    sheet_rows(type, copy + (name[2] - 'A'));
    return "";
  }
  if (name == "D1S" || name == "D1L") {
    sheet_totals(r.form_type, copy);
    return "";
  }
  if (name.size() == 3 && name[0] == 'E' && name[1] == '2') {
    if (name[2] >= 'A' && name[2] <= 'E') return partnership_row(name[2] - 'A' + 1, false);
    if (name[2] >= 'a' && name[2] <= 'e') return partnership_row(name[2] - 'a' + 1, true);
  }
  return std::nullopt;
}

void PrintRun::sheet_rows(int sheet_type, int copy) {
  namespace sheet = fields::SalesSheet;
  constexpr int kRows = 15;
  constexpr int kColumns = 7;
  const bool separators = s_.options.print_flags[print_flag::kOtherMode] == '1';
  const bool whole = s_.options.whole_dollars();
  auto bars = [&] {
    if (!separators) return;
    for (char tab = 'B'; tab <= 'G'; ++tab) line_.place_text(codes_.tab(tab) - 1, "|");
  };
  line_.clear();
  line_.set_end(LineBuffer::kWidth);
  const int instance = s_.store.instance_of_copy(sheet_type, copy);
  const bool exists =
      copy <= s_.forms.type(sheet_type).instances && instance > 0 && instance < kMaxInstances;
  if (!exists) {
    bars();
    for (int row = 0; row < kRows; ++row) {
      line_.set_end(LineBuffer::kWidth);
      line_.print_line(callbacks_.send);
      bars();
    }
    line_.clear();
    return;
  }
  s_.forms.load_screen(sheet_type);
  s_.store.make_instance_current(sheet_type, instance);
  printed_[static_cast<size_t>(instance)] = 'Y';
  for (int row = 0; row < kRows; ++row) {
    for (int col = 0; col < kColumns; ++col) {
      const int f = sheet::kRow1Description + row * kColumns + col;
      line_.place_text(codes_.tab(static_cast<char>('A' + col)),
                       format_field(field_of(sheet_type, f), whole));
    }
    bars();
    line_.set_end(LineBuffer::kWidth);
    line_.print_line(callbacks_.send);
  }
  line_.clear();
  back_to_printed();
}

void PrintRun::sheet_totals(int sheet_type, int copy) {
  namespace d = fields::SchD;
  // Only on the page that holds the type's last sheet.
  if (s_.forms.type(sheet_type).instances > copy + 2) return;
  const bool short_term = sheet_type == form_types::kShortTermSales;
  const int first = s_.forms.type(d::kFormType).first;
  if (s_.forms.type(d::kFormType).instances == 0) return;
  s_.forms.load_screen(d::kFormType);
  s_.store.make_instance_current(d::kFormType, first);
  const bool whole = s_.options.whole_dollars();
  const int totals[3] = {short_term ? d::kStSheetsPrice : d::kLtSheetsPrice,
                         short_term ? d::kStSheetsLoss : d::kLtSheetsLoss,
                         short_term ? d::kStSheetsGain : d::kLtSheetsGain};
  const char tabs[3] = {'D', 'F', 'G'};
  for (int k = 0; k < 3; ++k)
    line_.place_text(codes_.tab(tabs[k]), format_field(field_of(d::kFormType, totals[k]), whole));
  line_.set_end(LineBuffer::kWidth);
  line_.print_line(callbacks_.send);
  line_.clear();
  back_to_printed();
}

std::string PrintRun::partnership_row(int n, bool amounts) {
  namespace pe = fields::Partnerships;
  namespace e2 = fields::SchE2;
  constexpr int kEntryFields = pe::kE2Letter - pe::kE1Letter;
  // Modes 3 and 4 print the layout as it reads, not through the line buffer,
  // so the row comes back as the code's text; mode 4 starts it at column 1,
  // over what the layout printed before it, as its tabs do.
  const char mode = s_.options.print_flags[print_flag::kOtherMode];
  const bool sent = mode == '3' || mode == '4';
  if (sent) {
    line_.clear();
    line_.set_end(LineBuffer::kWidth);
  }
  auto result = [&]() -> std::string {
    if (!sent) return "";
    std::string text = mode == '4' ? "\r" : "";
    for (int i = 0; i < line_.end(); ++i) text += static_cast<char>(line_.at(i));
    return text;
  };
  // The 16-bit counts of entries in use, one per copy, before the next array.
  constexpr int kCounts = (layout::kPartnershipTaxpayerSe - layout::kPartnershipEntries) / 2;
  int entries = 0;
  for (int k = 0; k < kCounts; ++k)
    entries += s_.ret.summary.get_short(layout::kPartnershipEntries + 2 * k);
  if (entries > 5) {
    if (n == 1) line_.place_text(codes_.tab('A'), "See Statement");
    return result();
  }
  if (entries == 0 || n > entries) return result();

  const int copy = (n + 3) / 4;
  const int instance = s_.store.instance_of_copy(pe::kFormType, copy);
  if (copy > s_.forms.type(pe::kFormType).instances || instance <= 0 || instance >= kMaxInstances)
    return result();
  s_.forms.load_screen(pe::kFormType);
  s_.store.make_instance_current(pe::kFormType, instance);
  printed_[static_cast<size_t>(instance)] = 'Y';
  const int entry = n == 5 ? 0 : n - 1;
  const int f = pe::kE1Name + kEntryFields * entry;
  const bool whole = s_.options.whole_dollars();
  auto put = [&](char tab, int field) {
    line_.place_text(codes_.tab(tab), format_field(field_of(pe::kFormType, field), whole));
  };
  if (!amounts) {
    put('A', f);
    put('B', f + (pe::kE1Kind - pe::kE1Name));
    put('C', f + (pe::kE1Foreign - pe::kE1Name));
    put('D', f + (pe::kE1Id - pe::kE1Name));
    const FormView v = s_.forms.values().view(pe::kFormType);
    const bool at_risk = v.ch(f + (pe::kE1AllAtRisk - pe::kE1Name)) != 'N';
    line_.place_text(codes_.tab('E'), at_risk ? "X" : " ");
    line_.place_text(codes_.tab('F'), at_risk ? " " : "X");
  } else {
    const char tabs[] = {'A', 'B', 'C', 'D', 'E'};
    for (int k = 0; k < 5; ++k) put(tabs[k], f + (pe::kE1PassiveLoss - pe::kE1Name) + k);
  }
  // Schedule E page 2 is current again for the rest of its layout.
  s_.forms.load_screen(e2::kFormType);
  s_.store.make_instance_current(e2::kFormType, s_.forms.type(e2::kFormType).first);
  s_.forms.select_form_type(e2::kFormType);
  return result();
}

int PrintRun::print_form_instance(int instance) {
  Forms& forms = s_.forms;
  Ui& ui = s_.ui;
  const InstanceRecord& r = s_.ret.instances.table[static_cast<size_t>(instance)];
  const int t = r.form_type;
  printing_ = instance;
  line_.start_form();
  if (!forms.load_screen(t)) {
    // A screen that is there and cannot be opened gives its cause; one
    // that cannot be read is as a return that cannot be loaded.
    const std::string& cause = forms.open_failure();
    if (!cause.empty())
      report("Error with", cause, msg::kDiskError);
    else
      report("Error with", "ZEPTA.S90: the screen of " + forms.type(t).list_name, msg::kLoadError);
    return kLayoutCancelled;
  }
  s_.store.make_instance_current(t, instance);
  forms.select_form_type(t);
  const PrintSettings settings = settings_for();

  std::string name = forms.type(t).name;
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

int PrintRun::print_return() {
  Options& o = s_.options;
  char* flags = o.print_flags;
  int copies = 1;
  if (yes(flags[print_flag::kLaserData])) {
    flags[print_flag::kToFile] = 'Y';
    flags[print_flag::kMainMode] = flags[print_flag::kOtherMode] = '2';
    flags[print_flag::kUnderline] = 'N';
  } else {
    copies = std::clamp(flags[print_flag::kCopies] - '0', 1, 9);
  }
  const bool together = flags[print_flag::kTogether] != 'N';
  const int passes = together ? 1 : copies;
  const int repeats = together ? copies : 1;
  Instances& in = s_.ret.instances;

  done_.clear();
  s_.ui.messages.show(msg::kLoading);
  s_.ui.video.clear_rect(0, 24, 1, 24, 51);
  std::array<char, 100> chosen;
  chosen.fill('Y');
  if (flags[print_flag::kPrintAll] == 'N' && choose_forms && !choose_forms(chosen))
    return kLayoutCancelled;
  if (!open_output()) return kLayoutCancelled;
  line_.clear();
  int result = 1;
  for (int pass = 0; pass < passes && result == 1; ++pass) {
    printed_.fill(' ');
    selected_ = chosen;
    codes_.build_name_texts(s_.forms.values());
    for (uint8_t t : kPrintOrder) {
      if (t == 255 || result != 1) break;
      if (t == 254) {
        for (int k = 0; k < repeats && output_ != Output::kNothing && !failed_; ++k)
          statements_.print(printed_, selected_);
        continue;
      }
      if (t > 200) continue;
      FormType& ft = s_.forms.type(t);
      const int count = is_main_type(t) ? (in.table[0].form_type == t ? 1 : 0) : ft.instances;
      for (int c = 1; c <= count && result == 1; ++c) {
        int found = -1;
        for (int i = 0; i <= in.highest && found < 0; ++i)
          if (in.table[static_cast<size_t>(i)].form_type == t &&
              in.table[static_cast<size_t>(i)].copy == c)
            found = i;
        if (found < 0 || selected_[static_cast<size_t>(found)] != 'Y' ||
            printed_[static_cast<size_t>(found)] == 'Y')
          continue;
        for (int k = 0; k < repeats && result == 1; ++k) {
          print_class_ = is_main_type(t) ? 'X' : ft.cls;
          if (print_form_instance(found) == kLayoutCancelled || failed_) result = kLayoutCancelled;
        }
        printed_[static_cast<size_t>(found)] = 'Y';
      }
    }
  }
  if (!finish_output(result == 1)) result = kLayoutCancelled;
  return result;
}

}  // namespace orvika
