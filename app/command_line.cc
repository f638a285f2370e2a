/*
 * Runs one command on a saved return and gives back an exit code. run_command finds the command in
 * the kSubcommands table, and Command::run turns the remaining arguments into an Invocation. It
 * then goes through start, load, the table entry's function and stop, in that order, because load
 * and the commands work on the program that start has set up. The commands share that one program
 * through the Command object. Results go to out and messages to err; usage mistakes are found
 * before anything is started.
 */
#include "app/command_line.h"

#include <unistd.h>

#include <array>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <span>

#include "app/program.h"
#include "base/amount_format.h"
#include "base/bytes.h"
#include "base/field_kind.h"
#include "base/messages.h"
#include "form_fields.h"
#include "platform/ascii.h"
#include "platform/host_dos.h"
#include "platform/host_output.h"
#include "platform/system_clock.h"
#include "print/print_run.h"
#include "returns/commands.h"
#include "returns/return_file.h"
#include "review/checks.h"
#include "review/explain.h"

namespace orvika {

namespace {

constexpr int kFailed = 1;
constexpr int kUsage = 2;

// A screen nobody sees: a question finds Esc, every wait ends at once.
class HiddenTerminal : public Terminal {
 public:
  void present(const Canvas&, int, int, bool) override {}
  void beep() override {}
  // A negative timeout is answered with Esc, so a prompt that would wait for a key cannot hang the
  // command. Any other timeout gets -1 without waiting.
  int read_key(int timeout_ms) override { return timeout_ms < 0 ? key::kEsc : -1; }
  uint8_t shift_state() override { return 0; }
};

// The host's date and time, and a pause that takes no time: a message's
// hold of two seconds has nobody to show to.
class NoWaitClock : public Clock {
 public:
  DateTime now() override { return host_.now(); }
  // The skipped pauses are added in, so code that sleeps until a deadline still sees it pass:
  // after sleep_ms(2000) this reads at least 2000 higher. now() is not shifted and stays the
  // host's time.
  int64_t monotonic_ms() override { return host_.monotonic_ms() + slept_; }
  void sleep_ms(int ms) override { slept_ += ms; }

 private:
  SystemClock host_;
  int64_t slept_ = 0;
};

// The work file of this run alone, "T!" and the process id: runs at once in
// one work directory never share one, and a name of the program's own
// (TEMP!, the data files) is never taken.
std::string own_work_file_name() {
  // Eight characters and the ending zero, which fits the base part of a DOS name. The mask keeps
  // 24 bits, so %06X cannot give more than six digits: process 4660 gets "T!001234".
  char name[9];
  std::snprintf(name, sizeof name, "T!%06X", static_cast<unsigned>(::getpid()) & 0xffffffu);
  return name;
}

std::string trim(const std::string& s) {
  const size_t a = s.find_first_not_of(' ');
  // Without this return a string of blanks, or an empty one, would make substr start at npos and
  // throw.
  if (a == std::string::npos) return "";
  return s.substr(a, s.find_last_not_of(' ') - a + 1);
}

// The message a failure showed, with its detail, as one reason.
std::string reason(const Outcome& outcome) {
  const std::string text = outcome.text();
  return text.empty() ? "failed" : text;
}

// A line's value for the JSON document: amounts and rates as numbers with
// their decimals, numbers as numbers, texts as the screen shows them.
nlohmann::ordered_json json_value(int kind, const uint8_t* v, const std::string& shown) {
  // The stored integers of the first group are hundredths: 3100000 becomes 31000.0. The other two
  // number kinds go out undivided, kKindI from only two bytes. v is read without a null test, so
  // the caller must rule null out; the default case does not touch it.
  switch (kind) {
    case kKindDollar:
    case kKindPercent:
    case kKindZ:
    case kKindRate:
    case kKindX:
      return static_cast<double>(load_i32(v)) / 100;
    case kKindN:
      return load_i32(v);
    case kKindI:
      return load_i16(v);
    default:
      return shown;
  }
}

// Declared ahead because Subcommand's function pointer names it, while Command's own declarations
// name Subcommand.
class Command;

// What a command line asks of its command, beyond the command's name.
struct Invocation {
  std::string file;
  bool json = false;
  std::string out_kind, out_path;  // "--pdf", "--text" or "--ldt", and its file
  // 0 when --mode is not given, otherwise the character '1' or '2', not the number.
  char mode = 0;
  std::string line;  // why: the line asked about
};

// One command: its name, its lines of the usage text, the options it takes
// and what runs it on a loaded return.
struct Subcommand {
  const char* name;
  const char* usage;
  bool takes_json;    // --json
  bool takes_output;  // --pdf, --text or --ldt (one of them needed) and --mode
  // A plain function pointer, so the lambdas in the table cannot capture; what they need must come
  // through the two arguments. The result becomes the exit code.
  int (*run)(Command& command, const Invocation& call);
  bool takes_line = false;  // a LINE after the file
};

// Holds the state of a single command run. host, out and err are kept as references and must
// outlive the object.
class Command {
 public:
  Command(const CommandHost& host, std::ostream& out, std::ostream& err)
      : host_(host), out_(out), err_(err) {}

  static std::span<const Subcommand> subcommands();
  static const Subcommand* find(const std::string& name);

  int run(const Subcommand& sub, const std::vector<std::string>& rest);

  // The commands, each on the loaded return.
  int show(bool json);
  int recalc();
  int print(const std::string& kind, const std::string& out_path, char mode);
  int check(bool json);
  int why(const std::string& line, bool json);

 private:
  // Returns the code so that an int function can report and leave in one statement; the bool
  // functions call it and then return false themselves.
  int fail(const std::string& reason, int code = kFailed) {
    err_ << "orvika: " << reason << "\n";
    return code;
  }
  // Starts the program with the file's directory as a drive; false after a
  // message.
  bool start(const std::string& file);
  bool load();
  void stop();
  bool output_allowed(const std::string& file, const std::string& out_path);

  const CommandHost& host_;
  std::ostream& out_;
  std::ostream& err_;
  HiddenTerminal terminal_;
  NoWaitClock clock_;
  // Both are optional because the drives are known only once start() has the file name. The
  // program is built on the terminal, dos_ and the clock, so it must stay declared after them:
  // members are destroyed in reverse order, and the program then goes first.
  std::optional<HostDos> dos_;
  std::optional<Program> program_;
  std::string file_;            // as given
  std::string dos_path_;        // "Z:\NAME.R90"
  std::string dos_dir_;         // "Z:\"
  std::string name_;            // "NAME"
  bool own_work_file_ = false;  // the work file is this run's, to remove at the end
};

bool Command::start(const std::string& file) {
  file_ = file;
  std::error_code ec;
  // Made absolute first, since a bare "NAME.R90" has an empty parent path and would give the new
  // drive no directory.
  const std::filesystem::path host = std::filesystem::absolute(file, ec);
  if (ec || !std::filesystem::is_regular_file(host, ec)) {
    fail(file + ": no such file");
    return false;
  }
  const std::string leaf = host.filename().string();
  const std::string stem = host.stem().string();
  // The extension is compared in upper case, so "smith.r90" passes. load() relies on the limit on
  // the name's length when it copies the name into a fixed field.
  if (!is_dos_name(leaf) || ascii_upper(host.extension().string()) != ".R90" ||
      !valid_return_name(stem)) {
    fail(file + ": not a return file name (NAME.R90, NAME up to 8 letters or digits)");
    return false;
  }
  // The file's directory on a drive letter the user has not mapped.
  std::map<char, std::string> drives = host_.drives;
  // Counts down from Z past the letters in use: with Z and Y mapped the file's directory becomes
  // X. The search ends at D, so C stays with the program's directory. Only the local copy of the
  // drive map is changed.
  char letter = 'Z';
  while (letter > 'D' && drives.count(letter) != 0) --letter;
  drives[letter] = host.parent_path().string();
  dos_dir_ = std::string(1, letter) + ":\\";
  dos_path_ = dos_dir_ + ascii_upper(leaf);
  name_ = ascii_upper(stem);

  dos_.emplace(host_.program_dir, drives);
  program_.emplace(Platform{terminal_, *dos_, clock_});
  if (!program_->start_up()) {
    fail(program_->fatal_message());
    return false;
  }
  // The name is set before the check, so that the check works on this run's own file and not on
  // one shared with another program.
  program_->use_own_work_file(own_work_file_name());
  if (const Outcome check = program_->work_file_check('2'); !check.is_done()) {
    fail(reason(check));
    return false;
  }
  // Set only after the check has succeeded; on an earlier failure stop() therefore removes
  // nothing.
  own_work_file_ = true;
  return true;
}

bool Command::load() {
  Program& p = *program_;
  p.clear_return_storage();
  ReturnState& ret = p.return_state();
  // The name field holds eight characters padded with blanks, then a zero: "ABC" is stored with
  // five blanks after it.
  std::memset(ret.name, ' ', 8);
  std::memcpy(ret.name, name_.data(), name_.size());
  ret.name[8] = 0;
  std::vector<uint8_t> bytes;
  // The file is read whole and decoded before anything is applied, so a damaged file ends here
  // with the offset of the fault and none of its contents in the return.
  const ReadStatus read = read_whole_file(*dos_, dos_path_, bytes);
  if (read != ReadStatus::kOk) {
    fail("Error loading tax return (" + file_ + ": cannot be read)");
    return false;
  }
  const DecodeResult decoded = decode_return(bytes, p.forms());
  if (!decoded.ok) {
    fail("Error loading tax return (" + file_ + ": " + decoded.error + " at byte " +
         std::to_string(decoded.offset) + ")");
    return false;
  }
  if (const Outcome applied = ReturnFile(p.session()).apply(decoded.image); !applied.is_done()) {
    fail(reason(applied));
    return false;
  }
  return true;
}

void Command::stop() {
  // The work file goes, open or made by the store as it went (a small
  // disk); the options file stays as it was.
  if (!program_ || !own_work_file_) return;
  // Closed before it is removed; a handle of 0 or less means that no work file is open. The test
  // of program_ above covers dos_ too, which start() creates first.
  if (program_->work_file_handle() > 0) dos_->close(program_->work_file_handle());
  dos_->remove(program_->work_file_path());
}

// Builds the JSON document in either mode and, without --json, writes the text along the way from
// the same values. The two listings therefore hold the same forms and lines.
int Command::show(bool json) {
  Program& p = *program_;
  Forms& forms = p.forms();
  const Instances& in = p.instances();
  const ReturnState& ret = p.return_state();
  nlohmann::ordered_json doc;
  doc["name"] = name_;
  // strnlen bounds the read to the 25 characters of the field, which need not end in a zero. The
  // shorter fields below are read the same way.
  doc["description"] = trim(std::string(ret.description, strnlen(ret.description, 25)));
  doc["forms"] = nlohmann::ordered_json::array();
  for (int i = 0; i <= in.highest; ++i) {
    const InstanceRecord r = in.table[static_cast<size_t>(i)];
    const int t = r.form_type;
    // field(), field_label() and line_flags() below take no form number, so the form and its
    // instance must be made current here first. Otherwise they would answer for the form of an
    // earlier pass.
    forms.load_screen(t);
    p.store().make_instance_current(t, i);
    forms.select_form_type(t);
    const FormType& ft = forms.type(t);
    nlohmann::ordered_json form;
    form["instance"] = i;
    form["type"] = t;
    form["form"] = ft.list_name;
    form["copy"] = r.copy;
    form["description"] = trim(std::string(r.description, strnlen(r.description, 20)));
    // Instance 0 has no parent. The others record the parent's type and copy, which find_copy
    // turns into an instance number.
    if (i > 0) {
      const int parent = p.store().find_copy(r.parent_type, r.parent_copy);
      form["parent"] = {{"instance", parent},
                        {"line", trim(std::string(r.parent_label, strnlen(r.parent_label, 4)))},
                        {"field", r.parent_line}};
    }
    form["lines"] = nlohmann::ordered_json::array();
    const uint8_t* flags = forms.line_flags();
    if (!json) {
      out_ << "[" << i << "] " << ft.list_name << " copy " << int{r.copy};
      if (i > 0)
        out_ << ", supports instance " << form["parent"]["instance"] << " line "
             << form["parent"]["line"].get<std::string>();
      if (!form["description"].get<std::string>().empty())
        out_ << ": " << form["description"].get<std::string>();
      out_ << "\n";
    }
    for (int f = 0; f <= ft.last_field; ++f) {
      const FieldRec& rec = forms.field(f);
      const int kind = kind_of(rec.kind);
      // The low seven bits are the number of the supporting instance and the top bit marks an
      // override: 0x83 means supported by instance 3 and overridden. A form without flags counts
      // as all 0.
      const uint8_t flag = flags != nullptr ? flags[f] : 0;
      const bool empty = rec.value == nullptr || value_empty(rec.value, kind, rec.width);
      // An empty line is still listed when it has a flag, so that a support link or an override on
      // it shows.
      if (empty && flag == 0) continue;
      std::string shown = rec.value == nullptr ? "" : p.ui().painter.display_form(t, rec);
      // Trailing underscores go before the blanks are trimmed, so "AB __" ends as "AB". Other
      // kinds keep theirs.
      if (kind == kKindA) {
        while (!shown.empty() && shown.back() == '_') shown.pop_back();
      }
      shown = trim(shown);
      nlohmann::ordered_json line;
      line["field"] = f;
      line["label"] = trim(forms.field_label(f));
      line["kind"] = std::string(1, field_kind_letter(rec.kind));
      line["value"] = rec.value == nullptr ? nlohmann::ordered_json(nullptr)
                                           : json_value(kind, rec.value, shown);
      if ((flag & 0x7f) != 0) line["supported_by"] = flag & 0x7f;
      if ((flag & 0x80) != 0) line["overridden"] = true;
      if (!json) {
        char head[40];
        std::snprintf(head, sizeof head, "  %3d %-5s %s  ", f,
                      line["label"].get<std::string>().c_str(),
                      line["kind"].get<std::string>().c_str());
        out_ << head << shown;
        if ((flag & 0x7f) != 0) out_ << "  [supported by instance " << (flag & 0x7f) << "]";
        if ((flag & 0x80) != 0) out_ << "  [overridden]";
        out_ << "\n";
      }
      // Moved only now, because the text output above still reads the label and kind from it.
      form["lines"].push_back(std::move(line));
    }
    doc["forms"].push_back(std::move(form));
  }
  if (json) out_ << doc.dump(2) << "\n";
  return 0;
}

int Command::recalc() {
  Program& p = *program_;
  ReturnCommands commands(p.session());
  // A return that may not be written (read-only) is not replaced either.
  if (commands.probe_return_file(dos_path_) == ReturnFileProbe::kRefused)
    return fail(std::string(message_text(msg::kDiskError) + 1) + " (" + file_ + ": " +
                dos_open_error_text(*dos_) + ")");
  p.recalculate_all();
  if (const Outcome saved = commands.write_return(dos_dir_, true); !saved.is_done())
    return fail(reason(saved));
  // Written only after the save has succeeded, so a summary on out means that the return was
  // written.
  out_ << tax_summary_text(p.driver().tax_summary()) << "\n";
  return 0;
}

int Command::print(const std::string& kind, const std::string& out_path, char mode) {
  Program& p = *program_;
  Options& o = p.options();
  char* flags = o.print_flags;
  // These settings replace the loaded options for this run; what is not set here keeps its loaded
  // value.
  flags[print_flag::kPrintAll] = 'Y';
  flags[print_flag::kPause] = 'N';  // nobody to strike a key
  flags[print_flag::kLaserData] = kind == "--ldt" ? 'Y' : 'N';
  // One --mode value goes to both settings. Without the option, mode is 0 and both stay as loaded.
  if (mode != 0) flags[print_flag::kMainMode] = flags[print_flag::kOtherMode] = mode;
  PrintRun::Capture capture;
  capture.document = kind == "--pdf"    ? PageDocument::kPdf
                     : kind == "--text" ? PageDocument::kText
                                        : PageDocument::kBytes;
  PrintRun run(p.session(), nullptr);
  // run keeps a pointer to the local capture, which must therefore live until print_return() is
  // over.
  run.capture = &capture;
  if (const Outcome printed = run.print_return(); !printed.is_done())
    return fail("print failed: " + reason(printed));

  // Tested apart from the outcome: the run can end as done and still have made no document.
  if (!capture.made) return fail("the PDF could not be made");
  const std::string& bytes = capture.bytes;
  // Whole or not at all: a failure leaves what was there before.
  HostOutput file;
  // The order matters: commit() is reached only when the file was opened and all bytes were
  // written. The size is passed along because the document may hold zero bytes.
  if (!file.open(out_path) || !file.write(bytes.data(), bytes.size()) || !file.commit())
    return fail(out_path + ": cannot be written");
  return 0;
}

int Command::check(bool json) {
  Program& p = *program_;
  const std::vector<Finding> found =
      check_return({p.forms(), p.store(), p.return_state(), p.driver(), *dos_, p.work_file()});
  const int problems = count_problems(found);
  nlohmann::ordered_json doc;
  doc["problems"] = problems;
  // Whatever is not a problem counts as a notice: five findings with two problems give three
  // notices.
  doc["notices"] = static_cast<int>(found.size()) - problems;
  doc["findings"] = nlohmann::ordered_json::array();
  for (const Finding& f : found) {
    const bool problem = f.severity == Finding::Severity::kProblem;
    const std::string form = form_title(p.forms(), f.type);
    if (json) {
      doc["findings"].push_back({{"severity", problem ? "problem" : "notice"},
                                 {"form", form},
                                 {"copy", f.copy},
                                 {"line", f.line},
                                 {"name", field_name(f.type, f.field)},
                                 {"text", f.text}});
      continue;
    }
    out_ << (problem ? "problem: " : "notice: ") << form;
    if (f.copy > 0) out_ << " copy " << f.copy;
    if (!f.line.empty()) out_ << " line " << f.line;
    out_ << ": " << f.text << "\n";
  }
  if (json) out_ << doc.dump(2) << "\n";
  // Problems give exit code 1 although the check itself succeeded; notices alone give 0.
  return problems > 0 ? kFailed : 0;
}

// A printout is never written over a return, the one being printed or
// another: false after a message.
bool Command::output_allowed(const std::string& file, const std::string& out_path) {
  auto is_return_name = [](const std::filesystem::path& p) {
    return ascii_upper(p.extension().string()) == ".R90";
  };
  std::string target, why;
  if (!host_output_target(out_path, target, why)) {
    fail(out_path + ": cannot be written (" + why + ")");
    return false;
  }
  std::error_code ec;
  // The name is tested as given and as resolved, since the two can differ. equivalent() catches
  // the return under another name, such as a hard link; when it cannot compare, as with an output
  // that does not exist yet, it gives false instead of throwing.
  if (is_return_name(out_path) || is_return_name(target) ||
      std::filesystem::equivalent(target, file, ec)) {
    fail(out_path + ": a return file is never written over by a printout");
    return false;
  }
  return true;
}

// A line's amount as its form shows it: counts whole, the rest with cents.
std::string line_amount(const NamedLine& n) {
  const FormSpec& schema = fields::kSchema[static_cast<size_t>(n.line.type)];
  // The schema may have no field table, or a shorter one, so the bounds are tested before the kind
  // is read. A line not found there is shown with two decimals.
  const bool count = schema.fields != nullptr && n.line.field < schema.field_count &&
                     schema.fields[n.line.field].kind == kKindI;
  return trim(format_amount(n.amount, 14, count ? 0 : 2));
}

nlohmann::ordered_json json_line(const NamedLine& n) {
  nlohmann::ordered_json j;
  j["form"] = n.form;
  j["copy"] = n.copy;
  j["line"] = n.number;
  j["label"] = n.label;
  j["name"] = n.name;
  j["field"] = n.line.field;
  j["instance"] = n.line.instance;
  // Divided by 100 for every kind of line, counts included: 200 gives 2.0.
  j["amount"] = static_cast<double>(n.amount) / 100;
  return j;
}

std::string line_title(const NamedLine& n) {
  std::string s = n.form;
  if (n.copy != 0) s += " copy " + std::to_string(n.copy);
  s += n.number.empty() ? ", " + n.name : " line " + n.number;
  return s;
}

int Command::why(const std::string& text, bool json) {
  Program& p = *program_;
  Driver& d = p.driver();
  std::string error;
  const std::optional<LineRef> line = parse_line(d, text, error);
  if (!line) return fail(error);
  // Brings the amounts up to date before they are explained. This happens in memory only; the
  // return file is not written back.
  d.recalculate_all();
  const Explanation e = explain(d, *line);
  static constexpr const char* kHow[] = {"empty", "typed", "overridden", "delivered", "calculated"};
  // The enum value is the index, so the words must stand in the order of the enumerators of
  // Explanation::How.
  const char* how = kHow[static_cast<int>(e.how)];
  if (json) {
    nlohmann::ordered_json doc;
    doc["line"] = json_line(e.line);
    doc["how"] = how;
    if (e.how == Explanation::How::kOverridden)
      doc["calculated"] = static_cast<double>(e.calculated) / 100;
    doc["from"] = nlohmann::ordered_json::array();
    for (const NamedLine& n : e.from) doc["from"].push_back(json_line(n));
    if (!e.rule.empty()) doc["rule"] = e.rule;
    out_ << doc.dump(2) << "\n";
    return 0;
  }
  out_ << line_title(e.line);
  if (!e.line.label.empty()) out_ << " (" << e.line.label << ")";
  out_ << ": " << line_amount(e.line) << "\n";
  switch (e.how) {
    case Explanation::How::kEmpty:
      out_ << "Nothing typed, and nothing calculates it.\n";
      break;
    case Explanation::How::kTyped:
      out_ << "Typed by you.\n";
      break;
    case Explanation::How::kOverridden: {
      // A copy of the line with only the amount replaced, so that line_amount picks the same
      // number of decimals for both figures.
      NamedLine calc = e.line;
      calc.amount = e.calculated;
      out_ << "Overridden by you; the calculation gives " << line_amount(calc) << ".\n";
      break;
    }
    case Explanation::How::kDelivered:
    case Explanation::How::kCalculated:
      out_ << (e.how == Explanation::How::kDelivered ? "Delivered by:\n" : "Calculated from:\n");
      for (const NamedLine& n : e.from) {
        std::string head = "  " + line_title(n);
        if (!n.label.empty()) head += " (" + n.label + ")";
        out_ << head << ": " << line_amount(n) << "\n";
      }
      break;
  }
  if (!e.rule.empty()) out_ << e.rule << "\n";
  return 0;
}

// Stands after the class because the lambdas call its members. The size must match the entries:
// too small does not compile, and too large leaves an entry with a null name, which find() would
// then compare.
constexpr std::array<Subcommand, 5> kSubcommands = {{
    {"show", "  show FILE.R90 [--json]   list the forms and lines of a saved return\n", true, false,
     [](Command& c, const Invocation& call) { return c.show(call.json); }},
    {"recalc",
     "  recalc FILE.R90          recalculate a saved return and save it back\n"
     "                           (a copy of the previous version becomes NAME.BAK)\n",
     false, false, [](Command& c, const Invocation&) { return c.recalc(); }},
    {"print",
     "  print FILE.R90 --pdf OUT.pdf | --text OUT.txt | --ldt OUT.LDT [--mode 1|2]\n"
     "                           print a saved return into a file\n",
     false, true,
     [](Command& c, const Invocation& call) {
       return c.print(call.out_kind, call.out_path, call.mode);
     }},
    {"check",
     "  check FILE.R90 [--json]  list the problems and notices of a saved return\n"
     "                           (exit code 1 when it has problems)\n",
     true, false, [](Command& c, const Invocation& call) { return c.check(call.json); }},
    {"why",
     "  why FILE.R90 LINE [--json]\n"
     "                           how a line got its amount (LINE as 1040:37, W-2#2:1\n"
     "                           or 1040:taxable_income)\n",
     true, false, [](Command& c, const Invocation& call) { return c.why(call.line, call.json); },
     true},
}};

std::span<const Subcommand> Command::subcommands() { return kSubcommands; }

const Subcommand* Command::find(const std::string& name) {
  // The match is exact, case included: "Show" is not found.
  for (const Subcommand& sub : kSubcommands)
    if (name == sub.name) return &sub;
  return nullptr;
}

int Command::run(const Subcommand& sub, const std::vector<std::string>& rest) {
  const std::string command = sub.name;
  Invocation call;
  // Goes through the arguments in whatever order they come; an option with a value moves k on past
  // it. An option that the command does not take falls through to the unknown-option branch.
  for (size_t k = 0; k < rest.size(); ++k) {
    const std::string& a = rest[k];
    if (sub.takes_json && a == "--json") {
      call.json = true;
    } else if (sub.takes_output && (a == "--pdf" || a == "--text" || a == "--ldt")) {
      if (!call.out_kind.empty())
        return fail(command + " takes one of --pdf, --text and --ldt", kUsage);
      if (k + 1 >= rest.size()) return fail(a + " needs a file name", kUsage);
      call.out_kind = a;
      call.out_path = rest[++k];
    } else if (sub.takes_output && a == "--mode") {
      if (k + 1 >= rest.size() || (rest[k + 1] != "1" && rest[k + 1] != "2"))
        return fail("--mode takes 1 or 2", kUsage);
      call.mode = rest[++k][0];
    } else if (!a.empty() && a[0] == '-') {
      return fail(command + ": unknown option '" + a + "'", kUsage);
    } else if (call.file.empty()) {
      // The first plain argument is the file. A second one is accepted only by a command that
      // takes a line, and one more is refused.
      call.file = a;
    } else if (sub.takes_line && call.line.empty()) {
      call.line = a;
    } else {
      return fail(command + ": one return file only ('" + a + "')", kUsage);
    }
  }
  if (call.file.empty()) return fail(command + " needs a return file (FILE.R90)", kUsage);
  if (sub.takes_line && call.line.empty())
    return fail(command + " needs a line (FORM:LINE, e.g. 1040:37)", kUsage);
  if (sub.takes_output && call.out_kind.empty())
    return fail(command + " needs --pdf, --text or --ldt and a file name", kUsage);

  // Tested before the start, so a refused output costs no start-up and leaves no work file.
  if (sub.takes_output && !output_allowed(call.file, call.out_path)) return kFailed;
  // Stays at failure unless both start() and load() succeed. stop() follows in either case, so a
  // return that cannot be loaded still has its work file removed.
  int code = kFailed;
  if (start(call.file) && load()) code = sub.run(*this, call);
  stop();
  return code;
}

}  // namespace

bool is_command(const std::vector<std::string>& args) {
  return args.size() > 1 && Command::find(args[1]) != nullptr;
}

std::string command_usage() {
  std::string text;
  for (const Subcommand& sub : Command::subcommands()) text += sub.usage;
  return text;
}

std::string first_argument_refusal(const std::vector<std::string>& args) {
  if (args.size() < 2 || is_command(args)) return "";
  // "8" passes as a menu choice, while "88" and an empty argument are refused.
  const std::string& first = args[1];
  // Q quits from the menu as a typed choice does, so it stays a choice.
  if (first.size() == 1 &&
      ((first[0] >= '0' && first[0] <= '9') || first[0] == 'q' || first[0] == 'Q'))
    return "";
  std::string names;
  for (const Subcommand& sub : Command::subcommands())
    names += (names.empty() ? "" : ", ") + std::string(sub.name);
  return "unknown command '" + first + "' (" + names + "; a menu choice is one digit or Q)";
}

int run_command(const std::vector<std::string>& args, const CommandHost& host, std::ostream& out,
                std::ostream& err) {
  if (!is_command(args)) {
    err << "orvika: not a command\n";
    return kUsage;
  }
  Command command(host, out, err);
  // The test above guarantees that args[1] exists and is found, so the pointer is not null and
  // begin() + 2 is at most the end. With no further arguments the list is empty, and run() reports
  // the missing file.
  return command.run(*Command::find(args[1]), {args.begin() + 2, args.end()});
}

}  // namespace orvika
