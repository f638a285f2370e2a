#include "print/print_run.h"

#include <algorithm>
#include <cstring>

#include "base/messages.h"
#include "form_fields.h"
#include "platform/terminal.h"
#include "returns/return_file.h"
#include "screen/binder.h"
#include "screen/keybar.h"

namespace orvika {

namespace {

constexpr int kSystem = fields::System::kFormType;
constexpr int kFramePage = fields::System::kPageFrame;
constexpr int kOptionsPage = fields::System::kPagePrintOptions;

// Places of the print settings in the options' print flags.
constexpr int kFlagPrintAll = 0;
constexpr int kFlagMainMode = 1;
constexpr int kFlagPause = 2;
constexpr int kFlagOtherMode = 4;
constexpr int kFlagUnderline = 6;
constexpr int kFlagToFile = 9;
constexpr int kFlagLaserData = 10;
constexpr int kFlagCopies = 11;
constexpr int kFlagTogether = 12;

// Form types in the order they print; 254 the attached statements, 201 to
// 205 skipped, 255 the end.
constexpr uint8_t kPrintOrder[] = {4,  37, 38,  39, 40, 1,   2,  3,  5,   6,  8,   7,
                                   9,  10, 11,  13, 14, 201, 16, 18, 19,  21, 25,  26,
                                   12, 28, 202, 29, 34, 35,  17, 33, 203, 15, 204, 31,
                                   20, 22, 205, 23, 24, 27,  30, 32, 254, 47, 36,  255};
static_assert(sizeof kPrintOrder == 48);

bool yes(char c) { return c == 'Y'; }

// The port of the options' port digit: '1' LPT1, '2' LPT2, '3' COM1.
PrinterPort port_of(char digit) {
  return digit == '2' ? PrinterPort::kLpt2 : digit == '3' ? PrinterPort::kCom1 : PrinterPort::kLpt1;
}

}  // namespace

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
    return codes_.value(name, c);
  };
  callbacks_.page_start = [this](uint8_t p) {
    page_start(s_.ret.instances.table[static_cast<size_t>(printing_)].form_type, p);
  };
  commands_ = build_printer_commands(s_.options.printer[0]);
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
      {reinterpret_cast<uint8_t*>(&flags[kFlagPrintAll]), 1},
      {reinterpret_cast<uint8_t*>(&flags[kFlagMainMode]), 1},
      {reinterpret_cast<uint8_t*>(&flags[kFlagOtherMode]), 1},
      {reinterpret_cast<uint8_t*>(&flags[kFlagToFile]), 1},
      {reinterpret_cast<uint8_t*>(&flags[kFlagUnderline]), 1},
      {reinterpret_cast<uint8_t*>(o.setup), sizeof o.setup},
      {reinterpret_cast<uint8_t*>(&flags[kFlagCopies]), 1},
      {reinterpret_cast<uint8_t*>(&flags[kFlagTogether]), 1},
      {reinterpret_cast<uint8_t*>(&o.printer[0]), 1},
      {reinterpret_cast<uint8_t*>(&o.printer[1]), 1},
      {reinterpret_cast<uint8_t*>(&flags[kFlagPause]), 1},
      {reinterpret_cast<uint8_t*>(o.hadj), sizeof o.hadj},
      {reinterpret_cast<uint8_t*>(o.vadj), sizeof o.vadj},
      {reinterpret_cast<uint8_t*>(&flags[kFlagLaserData]), 1},
  }};
  for (size_t i = 0; i < targets.size() && first + static_cast<int>(i) < end; ++i)
    binder.bind_bytes(first + static_cast<int>(i), targets[i]);

  int k = 0;
  for (;;) {
    bar.reset();
    bar.set_label(1, label::kHelp);
    bar.set_label(2, label::kGo);
    bar.set_label(10, label::kReturn);
    bar.add_exit(key::kEsc);
    bar.set_page_keys(false);
    bar.set_completion(0);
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
  return k;
}

int PrintRun::check_ready() {
  const Options& o = s_.options;
  const char port = o.printer[1];
  if ((port != '1' && port != '2') || yes(o.print_flags[kFlagToFile]) ||
      yes(o.print_flags[kFlagLaserData]))
    return 1;
  const uint8_t status = ports_ != nullptr ? ports_->status(port_of(port)) : kPrinterIoError;
  if ((status & kPrinterNotReadyBits) == 0) return 1;
  s_.ui.messages.show(msg::kPrinterNotReady);
  return s_.ui.video.read_key() == key::kEsc ? 0 : 1;
}

void PrintRun::print_from_editor() {
  const int k = options_screen();
  if (k == key::kEsc || k == key::F(10)) return;
  if (!check_ready()) return;
  ReturnState& ret = s_.ret;
  if (std::string(ret.name, 8) == "        ") std::memcpy(ret.name, "ZEPTA   ", 9);
  output_ = Output::kNothing;
  setup_ = convert_setup_text(s_.options.setup);
  print_return();
}

bool PrintRun::open_output() {
  Options& o = s_.options;
  failed_ = false;
  cancelled_ = false;
  if (yes(o.print_flags[kFlagToFile])) {
    const std::string path = build_path(o.returns_dir, std::string(s_.ret.name, 8), ".LDT");
    Dos& dos = s_.ui.dos;
    dos.set_critical_error(kNoCriticalError);
    file_ = dos.open(path, DosOpen::kCreate);
    if (file_ < 0) {
      s_.ui.video.write_text(13, 26, "Cannot create " + path);
      s_.ui.messages.show(dos.critical_error() != kNoCriticalError ? msg::kDiskError
                                                                   : msg::kInvalidFilename);
      return false;
    }
    output_ = Output::kFile;
    return true;
  }
  const char port = o.printer[1];
  if (port != '1' && port != '2' && port != '3') {
    output_ = Output::kNothing;
    return true;
  }
  port_ = port_of(port);
  if (ports_ == nullptr || !ports_->open(port_)) {
    if (ports_ != nullptr) s_.ui.video.write_text(13, 26, ports_->error(port_));
    s_.ui.messages.show(msg::kPrinterNotReady);
    return false;
  }
  output_ = Output::kPort;
  return true;
}

void PrintRun::send(uint8_t b) {
  if (failed_) return;
  switch (output_) {
    case Output::kFile:
      if (s_.ui.dos.write(file_, &b, 1) != 1) failed_ = true;
      break;
    case Output::kPort:
      if (!ports_->send(port_, b, [this] { return cancelled(); })) failed_ = true;
      break;
    case Output::kNothing:
      break;
  }
}

bool PrintRun::finish_output() {
  bool ok = !failed_;
  if (output_ == Output::kFile) {
    ok = s_.ui.dos.close(file_) && ok;
    file_ = -1;
  } else if (output_ == Output::kPort) {
    ok = ports_->close(port_) && ok;
    if (!ok && !cancelled_) {
      // A destination that failed or stopped taking bytes: say which.
      s_.ui.video.write_text(13, 26, ports_->error(port_));
      s_.ui.messages.show(msg::kPrinterNotReady);
    }
    output_ = Output::kNothing;
    return ok;
  }
  output_ = Output::kNothing;
  if (!ok && !cancelled_) {
    s_.ui.video.write_text(13, 26, "The laser data file could not be written.");
    s_.ui.messages.show(msg::kDisketteError);
  }
  return ok;
}

PrintSettings PrintRun::settings_for(int t) {
  const Options& o = s_.options;
  PrintSettings p;
  const char mode = print_class_ == 'X'   ? o.print_flags[kFlagMainMode]
                    : print_class_ == 'N' ? o.print_flags[kFlagOtherMode]
                                          : '1';
  p.mode = mode >= '1' && mode <= '4' ? mode - '0' : 1;
  p.underline = yes(o.print_flags[kFlagUnderline]);
  p.pause = yes(o.print_flags[kFlagPause]);
  p.laser_data = yes(o.print_flags[kFlagLaserData]);
  p.to_file = yes(o.print_flags[kFlagToFile]);
  p.printer_type = o.printer[0];
  p.hadj = o.hadj_n;
  p.vadj = o.vadj_n;
  p.whole_dollars = o.whole_dollars();
  p.setup = setup_;
  (void)t;
  return p;
}

void PrintRun::page_start(int t, uint8_t p) {
  Ui& ui = s_.ui;
  const Options& o = s_.options;
  ui.clear_background(3, 22);
  const std::string list = s_.forms.type(t).list_name;
  if (yes(o.print_flags[kFlagPause])) {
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
                      yes(o.print_flags[kFlagToFile]) ? "Building page " : "Printing page ");
  ui.video.write_text(11, 40, std::string(1, static_cast<char>(p)));
  ui.video.write_text(11, 42, "of ");
  ui.video.write_text(11, 45, list);
  ui.video.refresh();
  s_.forms.select_form_type(t);
}

int PrintRun::print_form_instance(int instance) {
  Forms& forms = s_.forms;
  Ui& ui = s_.ui;
  const InstanceRecord& r = s_.ret.instances.table[static_cast<size_t>(instance)];
  const int t = r.form_type;
  printing_ = instance;
  line_.start_form();
  if (!forms.load_screen(t)) return kLayoutCancelled;
  s_.store.make_instance_current(t, instance);
  forms.select_form_type(t);
  const PrintSettings settings = settings_for(t);

  std::string name = forms.type(t).name;
  if (t == fields::SchSE::kFormType) {
    name = forms.values().view(t).ch(fields::SchSE::kUseLongSchedule) == 'Y' ? "SE2" : "SE1";
  }
  const std::string file = build_path("", (settings.mode == 4 ? "DOT" : "") + name, ".P90");
  std::vector<uint8_t> bytes;
  if (read_whole_file(ui.dos, file, bytes) != ReadStatus::kOk) {
    ui.video.write_text(13, 26, "Error with");
    ui.video.write_text(13, 40, file);
    ui.messages.show(settings.mode == 3 ? msg::kNoLaserSoftware : msg::kNoPrintFile);
    return kLayoutCancelled;
  }
  return interpreter_.run(bytes, settings, commands_);
}

int PrintRun::print_return() {
  Options& o = s_.options;
  char* flags = o.print_flags;
  int copies = 1;
  if (yes(flags[kFlagLaserData])) {
    flags[kFlagToFile] = 'Y';
    flags[kFlagMainMode] = flags[kFlagOtherMode] = '2';
    flags[kFlagUnderline] = 'N';
  } else {
    copies = std::clamp(flags[kFlagCopies] - '0', 1, 9);
  }
  const bool together = flags[kFlagTogether] != 'N';
  const int passes = together ? 1 : copies;
  const int repeats = together ? copies : 1;
  Instances& in = s_.ret.instances;

  s_.ui.messages.show(msg::kLoading);
  s_.ui.video.clear_rect(0, 24, 1, 24, 51);
  if (!open_output()) return kLayoutCancelled;
  line_.clear();
  int result = 1;
  for (int pass = 0; pass < passes && result == 1; ++pass) {
    printed_.fill(' ');
    selected_.fill('Y');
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
  if (!finish_output()) result = kLayoutCancelled;
  return result;
}

}  // namespace orvika
