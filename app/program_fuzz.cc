// Runs the whole program from a sequence of keys made from the input: the
// fake terminal and clock, the form data on a disk held in memory, printer
// ports that keep what they are sent in memory, and at most kMaxKeys keys (menu choices, text,
// movement and editing keys, the function keys, the list and picker marks, Esc). Before every key
// it checks that the instance table holds together (chains, copy numbers, parents, counts), that
// the loaded form's lines lie inside their value areas and that no file is left open but the work
// file (and a print file); every screen shown must be free of the messages that only a fault gives
// on a healthy disk. When the keys run out with a return in memory, the
// return must save through the save procedure, its line flags must name the
// forms chained on their lines, and reading the file back must give the same
// return. A run left through the menu leaves no printer port open. Address
// and undefined-behaviour checks come with the fuzz build.
//
// An input byte is one key, one word or one step of the platform (tables
// below):
//   0x00-0x3f  a movement or editing key
//   0x40-0x4f  a function key or Esc
//   0x50-0x7f  a print: F7 in the editor, or main menu choice 3 with the first
//              saved return marked, then the print options screen set to one
//              output (LPT1, LPT2, COM1, the PDF, the laser data file, the
//              laser-forms data) and one print mode, and F2
//   0x80-0xbf  a character
//   0xc0-0xcf  a word typed key by key
//   0xd0-0xe7  a printer port's condition from the next key on: ready, out of
//              paper, failing to open, failing its first write or after 512
//              bytes, stalled for ever or for 3 seconds, failing to close
//   0xe8-0xff  a pause: looks for a key (a print run's look for Esc) find
//              none until the program waits for one
// The opening screen's key comes first.
//
// Seeds (tests/fuzz/program/), written with the tables below (write them
// again when a table changes): new_return_w2 makes a new return with a W-2,
// saves it and changes a line; dependents types two dependents and opens
// the dependents statement, deletes it and opens it again; statements
// chains statements on line 22 and deletes them; heavy_editing chains eight
// statements on each of two lines, adds W-2s and deletes them twice,
// deletes the statements, adds ten W-2s and saves twice; print_outputs
// prints a return with a W-2 and statements to every output; print_modes
// prints it in each print mode, once with every copy option and the pause;
// print_faults prints it on ports in every condition, and once cancels with
// Esc; print_from_disk saves two returns and prints both from the main menu.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "app/program.h"
#include "platform/fake_printer.h"
#include "platform/fake_terminal.h"
#include "platform/memory_dos.h"
#include "returns/commands.h"
#include "returns/return_file.h"

namespace {

using namespace orvika;

constexpr size_t kMaxKeys = 600;
// Screens shown between two reads of the keyboard: a loop that keeps
// drawing without looking for a key is a hang.
constexpr int kMaxPresents = 10000;

constexpr int kMoves[16] = {key::kTab,  key::kEnter, key::kShiftTab, key::kUp,
                            key::kDown, key::kHome,  key::kEnd,      key::kPgUp,
                            key::kPgDn, key::kLeft,  key::kRight,    key::kBackspace,
                            key::kDel,  key::kIns,   key::kCtrlEnd,  key::kTab};
constexpr int kCommands[16] = {key::F(1), key::F(2), key::F(3), key::F(4),  key::F(5), key::F(6),
                               key::F(7), key::F(8), key::F(9), key::F(10), key::kEsc, key::kEsc,
                               key::F(6), key::F(8), key::F(2), key::F(10)};
constexpr char kChars[] = "0123456789.-+ YyNnDdRrX12345QA_/";
static_assert(sizeof kChars == 33);
constexpr const char* kWords[16] = {"1",     "2",     "30000",    "4000",        "250.50", "-75",
                                    "SMITH", "JONES", "12",       "123-45-6789", "Y",      "N",
                                    "C:\\",  "A:",    "99999999", "DAUGHTER"};

constexpr const char* kDataFiles[] = {"FORMS.S90", "SCREENS.S90", "ZEPTA.S90"};
constexpr char kCheckName[9] = "ZZCHECK ";  // no key of the input types a Z
constexpr const char* kCheckPath = "C:\\ZZCHECK.R90";

// Messages that a healthy disk of this size never gives.
constexpr const char* kFaultMessages[] = {
    "Can't write tax return to disk", "Error with temp storage file", "Error loading tax return",
    "Diskette error (probably full)"};

// The print options screen's fields, counted from its first.
constexpr int kMainModeField = 1;
constexpr int kOtherModeField = 2;
constexpr int kToFileField = 3;
constexpr int kPortField = 9;
constexpr int kLaserDataField = 13;
// The outputs of a print: the ports "1" to "4", then the laser data file and
// the laser-forms data.
constexpr int kOutputs = 6;
constexpr int kPrintModes = 4;
constexpr int kConditions = 8;

// One step of the script: a key, a printer port's condition set when the
// program next reads the keyboard, or a pause.
struct Step {
  enum Kind { kKey, kPrinter, kPause } kind;
  int value;  // the key, or the port times kConditions plus the condition
};

// Print word w: where it starts, then the options it sets and F2. Each
// field is reached from the first with Home and Tabs, whatever the
// auto-advance option did after the last character typed.
void print_word(int w, std::vector<int>& keys) {
  if (w < kOutputs * kPrintModes) {
    keys.push_back(key::F(7));
  } else {
    for (int k : {int{'3'}, key::kEnter, int{'Y'}, key::F(2)}) keys.push_back(k);
  }
  const int output = w / kPrintModes % kOutputs;
  const int mode = w % kPrintModes + 1;
  auto set = [&](int field, char value) {
    keys.push_back(key::kHome);
    for (int i = 0; i < field; ++i) keys.push_back(key::kTab);
    keys.push_back(static_cast<unsigned char>(value));
  };
  set(kMainModeField, static_cast<char>('0' + mode));
  // The other forms' mode stops at 3.
  set(kOtherModeField, static_cast<char>('0' + std::min(mode, 3)));
  set(kToFileField, output == 4 ? 'Y' : 'N');
  set(kLaserDataField, output == 5 ? 'Y' : 'N');
  if (output < 4) set(kPortField, static_cast<char>('1' + output));
  keys.push_back(key::F(2));
}

std::vector<Step> steps_of(std::span<const uint8_t> input) {
  std::vector<Step> steps{{Step::kKey, 'x'}};  // the opening screen
  size_t key_count = 1;
  auto add = [&](int k) {
    if (key_count < kMaxKeys) steps.push_back({Step::kKey, k}), ++key_count;
  };
  std::vector<int> word;
  for (uint8_t b : input) {
    if (key_count >= kMaxKeys) break;
    if (b < 0x40) {
      add(kMoves[b & 15]);
    } else if (b < 0x50) {
      add(kCommands[b & 15]);
    } else if (b < 0x80) {
      word.clear();
      print_word(b - 0x50, word);
      for (int k : word) add(k);
    } else if (b < 0xc0) {
      add(static_cast<unsigned char>(kChars[b & 31]));
    } else if (b < 0xd0) {
      for (const char* c = kWords[b & 15]; *c; ++c) add(static_cast<unsigned char>(*c));
    } else if (b < 0xe8) {
      steps.push_back({Step::kPrinter, b - 0xd0});
    } else {
      steps.push_back({Step::kPause, 0});
    }
  }
  return steps;
}

// Puts a printer port in condition c: 0 ready, 1 out of paper, 2 failing to
// open, 3 failing its first write, 4 failing after 512 bytes, 5 stalled for
// ever, 6 stalled for 3 seconds, 7 failing to close.
void set_condition(FakePrinterPorts::Port& port, int c, Clock& clock) {
  port.status = kPrinterReady;
  port.open_fails = c == 2;
  port.fail_after.reset();
  if (c == 3) port.fail_after = 0;
  if (c == 4) port.fail_after = 512;
  port.stalled_until_ms = c == 5   ? FakePrinterPorts::kForever
                          : c == 6 ? clock.monotonic_ms() + 3000
                                   : 0;
  port.close_fails = c == 7;
  if (c == 1) port.status = kPrinterReady | kPrinterOutOfPaper;
}

// The built form data and print layouts, read once: a fuzz target cannot
// count on the directory it runs in.
const std::vector<std::pair<std::string, std::string>>& data_files() {
  static const std::vector<std::pair<std::string, std::string>> files = [] {
    std::vector<std::pair<std::string, std::string>> out;
    auto read = [&](const std::filesystem::path& p) {
      std::ifstream in(p, std::ios::binary);
      out.emplace_back(p.filename().string(), std::string(std::istreambuf_iterator<char>(in),
                                                          std::istreambuf_iterator<char>()));
    };
    const std::filesystem::path dir(ORVIKA_BUILD_DIR);
    for (const char* name : kDataFiles) {
      read(dir / name);
      if (out.back().second.empty()) {
        std::fprintf(stderr, "program_fuzz: no %s in %s; build the form data first\n", name,
                     ORVIKA_BUILD_DIR);
        std::exit(1);
      }
    }
    for (const auto& e : std::filesystem::directory_iterator(dir))
      if (e.path().extension() == ".P90") read(e.path());
    return out;
  }();
  return files;
}

[[noreturn]] void fault(const std::string& what, const FakeTerminal& terminal) {
  std::fprintf(stderr, "program_fuzz: %s\n%s", what.c_str(), terminal.dump().c_str());
  std::abort();
}

// The instance table of the return in memory; "" when it holds together.
std::string table_fault(Program& p) {
  const Instances& in = p.instances();
  const auto& table = in.table;
  Forms& forms = p.forms();
  if (!in.return_in_memory()) return "";
  if (in.highest < 0 || in.highest >= kMaxInstances) return "highest index out of range";
  const int top = in.highest;
  auto valid = [&](int i) { return i >= 0 && i <= top; };
  auto parent_of = [&](int i) {
    const InstanceRecord& r = table[i];
    return is_main_type(r.parent_type) ? 0
                                       : p.store().instance_of_copy(r.parent_type, r.parent_copy);
  };
  std::string why;
  auto fail = [&](int i, const std::string& s) {
    if (why.empty()) why = "instance " + std::to_string(i) + ": " + s;
  };

  std::array<int, kFormTypes> count{};
  for (int i = 1; i <= top; ++i) {
    const InstanceRecord& r = table[i];
    const int t = r.form_type;
    if (t < 1 || t >= kFormTypes || is_main_type(t)) {
      fail(i, "form type " + std::to_string(t));
      continue;
    }
    ++count[t];
    if (r.copy < 1 || r.copy > std::max<int>(forms.type(t).max_copies, 1))
      fail(i, "copy " + std::to_string(r.copy));
    if (r.parent_type < 1 || r.parent_type >= kFormTypes) {
      fail(i, "parent type " + std::to_string(r.parent_type));
      continue;
    }
    const int pi = parent_of(i);
    if (!valid(pi) || table[pi].form_type != r.parent_type || table[pi].copy != r.parent_copy) {
      fail(i, "no parent of type " + std::to_string(r.parent_type) + " copy " +
                  std::to_string(r.parent_copy));
      continue;
    }
    if (r.depth != table[pi].depth + 1) fail(i, "depth " + std::to_string(r.depth));
    if (!valid(r.next_same)) fail(i, "next of same type " + std::to_string(r.next_same));
  }
  if (!why.empty()) return why;

  // Every instance but the main form is chained once, under its parent.
  std::array<int, kMaxInstances> chained{};
  for (int j = 0; j <= top; ++j) {
    int prev = kNone;
    int c = table[j].first_chained;
    for (int n = 0; c != kNone; ++n) {
      if (n > top || !valid(c) || c == 0) {
        fail(j, "chain runs to " + std::to_string(c));
        break;
      }
      if (table[c].prev_sibling != prev) fail(c, "previous sibling");
      if (parent_of(c) != j) fail(c, "chained under " + std::to_string(j));
      ++chained[c];
      prev = c;
      c = table[c].next_sibling;
    }
  }
  for (int i = 1; i <= top; ++i)
    if (chained[i] != 1) fail(i, "chained " + std::to_string(chained[i]) + " times");

  // Each type's copies in copy order along its same-type chain.
  for (int t = 1; t < kFormTypes; ++t) {
    if (is_main_type(t)) continue;
    const FormType& ft = forms.type(t);
    const std::string type = "form type " + std::to_string(t) + ": ";
    if (ft.instances != count[t]) {
      why = type + std::to_string(ft.instances) + " instances counted, " +
            std::to_string(count[t]) + " in the table";
      break;
    }
    if (ft.held != 0 && (!valid(ft.held) || table[ft.held].form_type != t)) {
      why = type + "held instance " + std::to_string(ft.held);
      break;
    }
    if (count[t] == 0) {
      if (ft.first != 0 || ft.last != 0) why = type + "first or last without copies";
      if (!why.empty()) break;
      continue;
    }
    int i = ft.first;
    for (int k = 1; k <= count[t] && why.empty(); ++k) {
      if (!valid(i) || table[i].form_type != t || table[i].copy != k)
        why = type + "copy " + std::to_string(k) + " is instance " + std::to_string(i);
      else if (k < count[t])
        i = table[i].next_same;
    }
    if (why.empty() && (i != ft.last || table[i].next_same != i))
      why = type + "chain ends at " + std::to_string(i) + ", last " + std::to_string(ft.last);
    if (!why.empty()) break;
  }
  return why;
}

// Every line of the loaded form screen keeps its value inside its area.
std::string binding_fault(Program& p) {
  Forms& forms = p.forms();
  const int t = forms.loaded_form();
  if (t < 1 || t >= kFormTypes) return "";
  const FormType& ft = forms.type(t);
  ValueStore& values = forms.values();
  const std::span<uint8_t> own = values.own(t);
  const std::span<uint8_t> main = values.main_record();
  auto inside = [](std::span<uint8_t> area, const uint8_t* v, int n) {
    return !area.empty() && v >= area.data() && v + n <= area.data() + area.size();
  };
  for (int f = 0; f <= ft.last_field && f < kMaxFields; ++f) {
    const FieldRec& r = forms.form_tables().fields[static_cast<size_t>(f)];
    if (r.value == nullptr) continue;
    const int n = value_size(kind_of(r.kind), r.width);
    if (!inside(own, r.value, n) && !inside(main, r.value, n))
      return "form type " + std::to_string(t) + " line " + std::to_string(f) +
             " outside its value area";
  }
  return "";
}

// The terminal that plays the script and checks the program before it
// hands over each key.
class CheckingTerminal : public FakeTerminal {
 public:
  CheckingTerminal(std::vector<Step> steps, FakePrinterPorts& printers, Clock& clock)
      : steps_(steps.begin(), steps.end()), printers_(printers), clock_(clock) {}

  void watch(Program* p, const MemoryDos* dos) {
    program_ = p;
    dos_ = dos;
  }

  int read_key(int timeout_ms) override {
    presents_at_read_ = presents();
    while (!steps_.empty()) {
      const Step s = steps_.front();
      if (s.kind == Step::kPause) {
        if (timeout_ms == 0) return -1;
        steps_.pop_front();
        continue;
      }
      steps_.pop_front();
      if (s.kind == Step::kPrinter) {
        constexpr PrinterPort kPorts[] = {PrinterPort::kLpt1, PrinterPort::kLpt2,
                                          PrinterPort::kCom1};
        set_condition(printers_.port(kPorts[s.value / kConditions]), s.value % kConditions, clock_);
        continue;
      }
      check();
      return s.value;
    }
    // A look finds nothing here; a wait ends the run.
    if (timeout_ms != 0) check();
    return FakeTerminal::read_key(timeout_ms);
  }

  void present(const Canvas& cells, int cursor_row, int cursor_col, bool visible) override {
    FakeTerminal::present(cells, cursor_row, cursor_col, visible);
    if (presents() - presents_at_read_ > kMaxPresents)
      fault("the screen keeps changing without a key read", *this);
    const std::string status = row(24);
    for (const char* m : kFaultMessages)
      if (status.find(m) != std::string::npos) fault(std::string("message: ") + m, *this);
  }

 private:
  void check() {
    if (program_ == nullptr) return;
    std::string why = table_fault(*program_);
    if (why.empty()) why = binding_fault(*program_);
    // The work file, and a print file while a print run looks for Esc.
    if (why.empty() && dos_->open_handles() > 2)
      why = std::to_string(dos_->open_handles()) + " files open";
    if (!why.empty()) fault(why, *this);
  }

  std::deque<Step> steps_;
  FakePrinterPorts& printers_;
  Clock& clock_;
  Program* program_ = nullptr;
  const MemoryDos* dos_ = nullptr;
  int presents_at_read_ = 0;
};

bool same_image(const ReturnImage& a, const ReturnImage& b) {
  if (a.description != b.description || a.main_record != b.main_record ||
      a.summary.bytes != b.summary.bytes || a.instances.size() != b.instances.size())
    return false;
  for (size_t i = 0; i < a.instances.size(); ++i) {
    const InstanceImage& x = a.instances[i];
    const InstanceImage& y = b.instances[i];
    uint8_t rx[kInstanceRecordSize], ry[kInstanceRecordSize];
    // Where a copy lies in the work file is not part of the return.
    InstanceRecord cx = x.record, cy = y.record;
    cx.work_pos_low = cx.work_pos_high = cy.work_pos_low = cy.work_pos_high = 0;
    put_instance_record(cx, rx);
    put_instance_record(cy, ry);
    if (!std::equal(std::begin(rx), std::end(rx), std::begin(ry)) || x.own != y.own ||
        x.flags != y.flags)
      return false;
  }
  return true;
}

// A line's flag names the supporting form chained on it last, or nothing
// when none is.
std::string flag_fault(const ReturnImage& image) {
  const int n = static_cast<int>(image.instances.size());
  for (int j = 0; j < n; ++j) {
    const std::vector<uint8_t>& flags = image.instances[static_cast<size_t>(j)].flags;
    std::vector<int> want(flags.size(), 0);
    for (int i = 1; i < n; ++i) {
      const InstanceRecord& r = image.instances[static_cast<size_t>(i)].record;
      // The parent: the instance before i of its type and copy.
      bool under = false;
      for (int k = 0; k < n && !under; ++k) {
        const InstanceRecord& q = image.instances[static_cast<size_t>(k)].record;
        under = k == j && q.form_type == r.parent_type &&
                (is_main_type(q.form_type) || q.copy == r.parent_copy);
      }
      if (!under) continue;
      for (int line : {int{r.parent_line}, int{r.paired_line}})
        if (line < static_cast<int>(want.size())) want[static_cast<size_t>(line)] = i;
    }
    for (size_t f = 0; f < flags.size(); ++f)
      if ((flags[f] & 0x7f) != want[f])
        return "instance " + std::to_string(j) + " line " + std::to_string(f) + " flag " +
               std::to_string(flags[f] & 0x7f) + ", chained " + std::to_string(want[f]);
  }
  return "";
}

// The return in memory saves, and reading it back gives the same return.
void check_save_and_reload(Program& p, MemoryDos& dos, CheckingTerminal& terminal) {
  if (!p.instances().return_in_memory()) return;
  ReturnCommands commands(p.session());
  ReturnFile& file = commands.file();
  const std::optional<ReturnImage> before = file.capture();
  if (!before) fault("the return in memory cannot be captured", terminal);
  if (std::string why = flag_fault(*before); !why.empty()) fault(why, terminal);

  std::memcpy(p.return_state().name, kCheckName, sizeof kCheckName);
  commands.set_save_directory("C:\\");
  if (!commands.save_procedure().is_done()) fault("the save procedure failed", terminal);
  const std::optional<std::string> bytes = dos.file_bytes(kCheckPath);
  if (!bytes) fault("no saved file", terminal);
  const DecodeResult decoded = decode_return(
      std::span(reinterpret_cast<const uint8_t*>(bytes->data()), bytes->size()), p.forms());
  if (!decoded.ok || !same_image(*before, decoded.image))
    fault("the saved file is not the return in memory", terminal);

  if (!file.read(kCheckPath).is_done()) fault("the saved file does not read back", terminal);
  if (std::string why = table_fault(p); !why.empty()) fault("after reading: " + why, terminal);
  const std::optional<ReturnImage> after = file.capture();
  if (!after || !same_image(*before, *after))
    fault("reading the saved file gives another return", terminal);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  MemoryDos dos;
  for (const auto& [name, bytes] : data_files()) dos.put_file("C:\\" + name, bytes);
  FakeClock clock;
  FakePrinterPorts printers(clock);
  CheckingTerminal terminal(steps_of(std::span<const uint8_t>(data, size)), printers, clock);

  Program program(Platform{terminal, dos, clock, &printers});
  terminal.watch(&program, &dos);
  try {
    program.run({"orvika"});
    // Left through the menu: the work file is gone with the run, and every
    // print has ended on its port.
    for (PrinterPort port : {PrinterPort::kLpt1, PrinterPort::kLpt2, PrinterPort::kCom1})
      if (printers.port(port).is_open)
        fault(std::string(printer_port_name(port)) + " left open", terminal);
    return 0;
  } catch (const KeysExhausted&) {
  }
  try {
    check_save_and_reload(program, dos, terminal);
  } catch (const KeysExhausted&) {
    fault("the check of the saved return waited for a key", terminal);
  }
  return 0;
}
