#include "app/command_line.h"

#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "print/print_run.h"
#include "print/printed_pages.h"
#include "returns/commands.h"
#include "returns/return_file.h"
#include "returns/test_return_rig.h"

namespace orvika {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;
namespace m = fields::F1040;
namespace w2 = fields::W2;

struct Ran {
  int code;
  // Kept apart so that a test can require an error to leave the normal output empty.
  std::string out, err;
};

// The command with the program directory home, which holds the data files.
Ran command_in(const std::filesystem::path& home, const std::vector<std::string>& words) {
  std::vector<std::string> args = {"orvika"};
  args.insert(args.end(), words.begin(), words.end());
  std::ostringstream out, err;
  const int code = run_command(args, {home.string(), {}}, out, err);
  return {code, out.str(), err.str()};
}

// The command on a program directory of its own that holds the data files.
Ran command(const std::vector<std::string>& words) {
  TestRig home;
  return command_in(home.dir.path(), words);
}

// The command in a child process whose files cannot grow past `limit`
// bytes, as on a disk that fills up: a write beyond it fails.
Ran command_with_file_limit(const std::vector<std::string>& words, rlim_t limit) {
  TestRig home;
  int pipe_fds[2];
  if (::pipe(pipe_fds) != 0) return {-1, "", "no pipe"};
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(pipe_fds[0]);
    ::signal(SIGXFSZ, SIG_IGN);
    const rlimit rl{limit, limit};
    ::setrlimit(RLIMIT_FSIZE, &rl);
    const Ran ran = command_in(home.dir.path(), words);
    const ssize_t put = ::write(pipe_fds[1], ran.err.data(), ran.err.size());
    ::_exit(put < 0 ? 99 : ran.code);
  }
  ::close(pipe_fds[1]);
  std::string err;
  char buf[512];
  for (ssize_t n; (n = ::read(pipe_fds[0], buf, sizeof buf)) > 0;)
    err.append(buf, static_cast<size_t>(n));
  ::close(pipe_fds[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, "", err};
}

// The built program run as a process of its own, with home as its program
// directory and no terminal: standard input from /dev/null, standard output
// and error into files under logs.
class Process {
 public:
  Process(const std::filesystem::path& home, const std::vector<std::string>& words,
          const std::filesystem::path& logs, const std::string& tag)
      : out_(logs / (tag + ".out")), err_(logs / (tag + ".err")) {
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e)
      if (std::strncmp(*e, "ORVIKA_", 7) != 0) env.push_back(*e);
    env.push_back("ORVIKA_HOME=" + home.string());
    std::vector<std::string> args = {ORVIKA_PROGRAM};
    args.insert(args.end(), words.begin(), words.end());
    auto pointers = [](std::vector<std::string>& v) {
      std::vector<char*> p;
      for (std::string& a : v) p.push_back(a.data());
      p.push_back(nullptr);
      return p;
    };
    std::vector<char*> argv = pointers(args), envp = pointers(env);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&files, 1, out_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&files, 2, err_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (::posix_spawn(&pid_, argv[0], &files, nullptr, argv.data(), envp.data()) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&files);
  }

  Ran wait() {
    if (pid_ < 0) return {-1, "", "not started"};
    int status = 0;
    ::waitpid(pid_, &status, 0);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, read_host_file(out_),
            read_host_file(err_)};
  }

 private:
  std::filesystem::path out_, err_;
  pid_t pid_ = -1;
};

// Pads to eight characters and adds the zero, as the command's loader does: "BIG" gets five
// blanks. A longer name would overrun the field.
void set_name(ReturnState& ret, const std::string& n) {
  std::memset(ret.name, ' ', 8);
  std::memcpy(ret.name, n.data(), n.size());
  ret.name[8] = 0;
}

// Saves the return in memory as NAME.R90 in the rig's program directory.
std::filesystem::path save(ReturnRig& r, const std::string& name) {
  set_name(r.ret(), name);
  ReturnCommands cmds(r.program().session());
  cmds.set_save_directory("C:\\");
  EXPECT_TRUE(cmds.save_procedure().is_done());
  return r.rig.host_path(name + ".R90");
}

std::string trim_right(std::string s) {
  // For an all-blank string the search gives npos, and adding 1 wraps it to 0, so everything is
  // erased.
  s.erase(s.find_last_not_of(' ') + 1);
  return s;
}

TEST(CommandLineTest, ShowJsonGivesBackEveryValueOfTheLargeReturn) {
  ReturnRig r;
  ASSERT_TRUE(r.started);
  BigReturn big;
  big.build(r);
  for (int i = 0; i <= r.ret().instances.highest; ++i) fill(r, i);
  const std::filesystem::path file = save(r, "BIG");

  const Ran ran = command({"show", file.string(), "--json"});
  ASSERT_EQ(ran.code, 0) << ran.err;
  EXPECT_EQ(ran.err, "");
  const nlohmann::json doc = nlohmann::json::parse(ran.out);
  EXPECT_EQ(doc["name"], "BIG");
  const Instances& in = r.ret().instances;
  ASSERT_EQ(doc["forms"].size(), static_cast<size_t>(in.highest + 1));
  for (int i = 0; i <= in.highest; ++i) {
    SCOPED_TRACE("instance " + std::to_string(i));
    const nlohmann::json& form = doc["forms"][static_cast<size_t>(i)];
    const InstanceRecord& rec = in.table[static_cast<size_t>(i)];
    EXPECT_EQ(form["type"], rec.form_type);
    EXPECT_EQ(form["copy"], rec.copy);
    EXPECT_EQ(form["form"], r.forms().type(rec.form_type).list_name);
    if (i > 0) {
      const nlohmann::json& parent = form["parent"];
      const InstanceRecord& p = in.table[parent["instance"].get<size_t>()];
      EXPECT_EQ(p.form_type, rec.parent_type);
      EXPECT_EQ(parent["field"], rec.parent_line);
    }
    // Every line that holds something, in line order, with its value.
    FormView v = r.at(i);
    size_t at = 0;
    const nlohmann::json& lines = form["lines"];
    for (int f = 0; f < v.field_count(); ++f) {
      const std::span<uint8_t> bytes = v.bytes(f);
      const bool empty = !v.bound(f) || value_empty(bytes.data(), v.kind(f), v.width(f));
      if (empty && v.flag(f) == 0) continue;
      SCOPED_TRACE("line " + std::to_string(f));
      ASSERT_LT(at, lines.size());
      const nlohmann::json& line = lines[at++];
      ASSERT_EQ(line["field"], f);
      const nlohmann::json& value = line["value"];
      switch (v.kind(f)) {
        case kKindA:
          EXPECT_EQ(value, trim_right(v.text(TextField{f})));
          break;
        case kKindB:
        case kKindY:
          EXPECT_EQ(value, trim_right(std::string(1, v.ch(CharField{f}))));
          break;
        case kKindI:
          EXPECT_EQ(value, v.count(CountField{f}));
          break;
        case kKindN:
          EXPECT_EQ(value, v.amount(AmountField{f}));
          break;
        default:  // in dollars and cents
          EXPECT_EQ(std::lround(value.get<double>() * 100), v.amount(AmountField{f})) << value;
      }
      EXPECT_EQ(line.value("supported_by", 0), v.flag(f) & 0x7f);
      EXPECT_EQ(line.value("overridden", false), (v.flag(f) & 0x80) != 0);
    }
    EXPECT_EQ(at, lines.size());
  }

  // Without --json: a heading a form, a row a line.
  const Ran text = command({"show", file.string()});
  ASSERT_EQ(text.code, 0) << text.err;
  EXPECT_THAT(text.out, StartsWith("[0] Form 1040 copy 1\n"));
  EXPECT_THAT(text.out, HasSubstr("[1] Schedule A copy 1, supports instance 0 line "));
  size_t rows = 0, headings = 0;
  for (const nlohmann::json& form : doc["forms"]) rows += form["lines"].size(), ++headings;
  EXPECT_EQ(static_cast<size_t>(std::count(text.out.begin(), text.out.end(), '\n')),
            rows + headings);
}

// A return whose stored totals are stale: a W-2 entered, Form 1040 never
// recalculated.
std::filesystem::path stale_return(ReturnRig& r) {
  r.new_return();
  r.at(0).set_text(m::kFirstName, "ANN");
  const int w = r.add(w2::kFormType, 0, m::kTaxpayerWages);
  // Amounts are in cents; the digit marks set the last two apart, so this is 41,250.00.
  r.at(w).set_amount(w2::kWages, 41'250'00);
  r.at(w).set_amount(w2::kFederalWithheld, 6'000'00);
  return save(r, "STALE");
}

// The file with its save time ("HH:MM" after the header's tag) blanked.
std::string without_time(std::string bytes) {
  EXPECT_GT(bytes.size(), 16u);
  // The time fills bytes 11 to 15 with its colon at 13; this check fails if the header moves and
  // the wrong bytes would be blanked.
  EXPECT_EQ(bytes[13], ':') << bytes.substr(0, 20);
  // Five characters replace five, so all other bytes keep their places and saves made in different
  // minutes compare equal.
  bytes.replace(11, 5, "     ");
  return bytes;
}

TEST(CommandLineTest, RecalcSavesWhatTheScreenSavesAfterRecalculating) {
  ReturnRig r;
  ASSERT_TRUE(r.started);
  const std::filesystem::path file = stale_return(r);
  const std::string stale = read_host_file(file);
  ASSERT_EQ(r.at(0).amount(m::kTotalTax), 0);

  // On screen: load, recalculate the whole return, save with answer 1.
  r.program().clear_return_storage();
  ASSERT_TRUE(ReturnFile(r.program().session()).read("C:\\STALE.R90").is_done());
  r.program().driver().recalculate_all();
  ASSERT_NE(r.at(0).amount(m::kTotalTax), 0);
  r.rig.terminal.type("1");
  r.rig.terminal.keys({key::kEnter});
  save(r, "STALE");
  const std::string on_screen = read_host_file(file);
  ASSERT_NE(without_time(on_screen), without_time(stale));

  // The command line on the stale file in a directory of its own, named in
  // lower case: the file keeps its name, the backup it makes gets the
  // upper-case one the program gives the files it makes.
  TempDir dir;
  const std::filesystem::path copy = dir.path() / "stale.r90";
  write_host_file(copy, stale);
  const Ran ran = command({"recalc", copy.string()});
  ASSERT_EQ(ran.code, 0) << ran.err;
  EXPECT_THAT(ran.out, StartsWith("TAX = "));
  EXPECT_THAT(ran.out, HasSubstr(" BRACKET = "));
  EXPECT_EQ(without_time(read_host_file(copy)), without_time(on_screen));
  EXPECT_EQ(read_host_file(dir.path() / "STALE.BAK"), stale);
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "STALE.$$$"));
}

// The check of a saved return: one line per finding, or the JSON document;
// exit code 1 only when there are problems.
TEST(CommandLineTest, CheckListsTheFindingsOfASavedReturn) {
  ReturnRig r;
  ASSERT_TRUE(r.started);
  r.new_return();
  r.at(0).set_text(m::kFirstName, "ANN");
  r.at(0).set_text(m::kLastName, "LUND");
  r.at(0).set_text(m::kSsn, "123-45-6789");
  r.at(0).set_ch(m::kFilingStatus, '1');
  const int w = r.add(w2::kFormType, 0, m::kTaxpayerWages);
  r.at(w).set_ch(w2::kOwner, '1');
  r.at(w).set_text(w2::kEmployerName, "ACME");
  r.at(w).set_amount(w2::kFederalWithheld, 30'000'00);
  const std::filesystem::path faulty = save(r, "FAULTY");
  r.at(w).set_amount(w2::kWages, 41'250'00);
  r.at(w).set_amount(w2::kFederalWithheld, 6'000'00);
  r.at(0).set_amount(m::kAdvanceEic, 500'00);
  r.at(0).set_flag(m::kAdvanceEic, 0x80);
  const std::filesystem::path noticed = save(r, "NOTICED");

  struct Case {
    std::string file;
    bool json;
    int code;
    std::string out;
  } const cases[] = {
      {faulty.string(), false, 1,
       "problem: Form W-2 copy 1 line 9: The federal income tax withheld is more than the "
       "wages in box 10.\n"},
      {noticed.string(), false, 0,
       "notice: Form 1040 line Advance EIC: This line is overridden; the calculation would give "
       "0.00.\n"},
      {faulty.string(), true, 1,
       R"({"problems":1,"notices":0,"findings":[{"severity":"problem","form":"Form W-2",)"
       R"("copy":1,"line":"9","name":"federal_withheld","text":"The federal income tax )"
       R"(withheld is more than the wages in box 10."}]})"},
      {noticed.string(), true, 0,
       R"({"problems":0,"notices":1,"findings":[{"severity":"notice","form":"Form 1040",)"
       R"("copy":0,"line":"Advance EIC","name":"advance_eic","text":"This line is )"
       R"(overridden; the calculation would give 0.00."}]})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file + (c.json ? " --json" : ""));
    const Ran ran = c.json ? command({"check", c.file, "--json"}) : command({"check", c.file});
    EXPECT_EQ(ran.code, c.code);
    EXPECT_EQ(ran.err, "");
    EXPECT_EQ(c.json ? nlohmann::json::parse(ran.out).dump() : ran.out,
              c.json ? nlohmann::json::parse(c.out).dump() : c.out);
  }
}

TEST(CommandLineTest, WhyLine7NamesEachW2ThatDeliversTheWages) {
  ReturnRig r;
  ASSERT_TRUE(r.started);
  r.new_return();
  r.at(0).set_ch(m::kFilingStatus, '1');
  for (const auto& [employer, wages] :
       {std::pair{"ACME TOOLS", 25'000'00}, {"BETA BAKERY", 7'123'45}}) {
    const int w = r.add(w2::kFormType, 0, m::kTaxpayerWages);
    r.at(w).set_ch(w2::kOwner, '1');
    r.at(w).set_text(w2::kEmployerName, employer);
    r.at(w).set_amount(w2::kWages, wages);
  }
  const std::string file = save(r, "TWO").string();

  const Ran text = command({"why", file, "1040:7"});
  EXPECT_EQ(text.code, 0) << text.err;
  EXPECT_EQ(text.out,
            "Form 1040 line 7 (Wages, salaries, tips, etc): 32123.45\n"
            "Delivered by:\n"
            "  Form W-2 copy 1 line 10 (Wages, tips, other compensation): 25000.00\n"
            "  Form W-2 copy 2 line 10 (Wages, tips, other compensation): 7123.45\n");
  const Ran json = command({"why", file, "1040:7", "--json"});
  ASSERT_EQ(json.code, 0) << json.err;
  const nlohmann::json j = nlohmann::json::parse(json.out);
  EXPECT_EQ(j["line"]["name"], "wages");
  EXPECT_EQ(j["how"], "delivered");
  ASSERT_EQ(j["from"].size(), 2u);
  EXPECT_EQ(j["from"][1]["copy"], 2);
  EXPECT_EQ(j["from"][1]["amount"], 7123.45);
}

TEST(CommandLineTest, PrintWritesTheRunOfTheSavedReturn) {
  ReturnRig r;
  ASSERT_TRUE(r.started);
  const std::filesystem::path file = stale_return(r);
  r.program().clear_return_storage();
  ASSERT_TRUE(ReturnFile(r.program().session()).read("C:\\STALE.R90").is_done());
  set_name(r.ret(), "STALE");
  r.rig.terminal.set_idle_when_empty(true);
  // What the screen's run gives: the plain paper pages, and the laser data.
  auto screen_run = [&](char laser_data) {
    Options& o = r.program().options();
    o.print_flags[9] = 'Y';
    o.print_flags[10] = laser_data;
    PrintRun run(r.program().session(), nullptr);
    EXPECT_TRUE(run.print_return().is_done());
    return read_host_file(r.rig.host_path("STALE.LDT"));
  };
  const std::string plain = pages_as_text(pages_from_bytes(screen_run('N')));
  const std::string ldt = screen_run('Y');
  ASSERT_THAT(plain, HasSubstr("ANN"));

  TempDir dir;
  struct Case {
    std::vector<std::string> options;
    std::string want;
  } const cases[] = {
      {{"--text", (dir.path() / "out.txt").string()}, plain},
      {{"--text", (dir.path() / "out.txt").string(), "--mode", "1"}, plain},
      {{"--ldt", (dir.path() / "out.ldt").string()}, ldt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options[0]);
    std::vector<std::string> words = {"print", file.string()};
    words.insert(words.end(), c.options.begin(), c.options.end());
    const Ran ran = command(words);
    ASSERT_EQ(ran.code, 0) << ran.err;
    EXPECT_EQ(read_host_file(c.options[1]), c.want);
  }

  const std::filesystem::path pdf = dir.path() / "out.pdf";
  const Ran ran = command({"print", file.string(), "--pdf", pdf.string()});
  ASSERT_EQ(ran.code, 0) << ran.err;
  const std::string bytes = read_host_file(pdf);
  EXPECT_THAT(bytes, StartsWith("%PDF-"));
  const std::filesystem::path back = dir.path() / "back.txt";
  ASSERT_EQ(
      std::system(("pdftotext -layout '" + pdf.string() + "' '" + back.string() + "'").c_str()), 0);
  const std::string text = read_host_file(back);
  EXPECT_EQ(std::count(text.begin(), text.end(), '\f'),
            std::count(plain.begin(), plain.end(), '\f') + 1);
  EXPECT_THAT(text, HasSubstr("ANN"));
}

TEST(CommandLineTest, EveryErrorHasItsLineAndExitCode) {
  ReturnRig r;
  ASSERT_TRUE(r.started);
  const std::filesystem::path good = stale_return(r);
  TempDir dir;
  const std::filesystem::path damaged = dir.path() / "BAD.R90";
  std::string bytes = read_host_file(good);
  bytes.resize(bytes.size() - 100);  // the summary block cut short
  write_host_file(damaged, bytes);
  const std::string missing = (dir.path() / "NONE.R90").string();
  const std::string out = (dir.path() / "out.txt").string();
  const std::string unwritable = (dir.path() / "no" / "such" / "dir.txt").string();

  struct Case {
    std::vector<std::string> words;
    int code;
    std::string err;
  } const cases[] = {
      {{"show", missing}, 1, "orvika: " + missing + ": no such file\n"},
      {{"recalc", missing}, 1, "orvika: " + missing + ": no such file\n"},
      {{"show", damaged.string()}, 1, "orvika: Error loading tax return ("},
      {{"recalc", damaged.string()}, 1, "orvika: Error loading tax return ("},
      {{"print", damaged.string(), "--text", out}, 1, "orvika: Error loading tax return ("},
      {{"show", good.string(), "--xml"}, 2, "orvika: show: unknown option '--xml'\n"},
      {{"print", good.string(), "--text", out, "--mode", "3"}, 2, "orvika: --mode takes 1 or 2\n"},
      {{"print", good.string()}, 2, "orvika: print needs --pdf, --text or --ldt and a file name\n"},
      {{"recalc"}, 2, "orvika: recalc needs a return file (FILE.R90)\n"},
      {{"print", good.string(), "--pdf", unwritable},
       1,
       "orvika: " + unwritable + ": cannot be written\n"},
      {{"show", (dir.path() / "LONG-NAME.R90").string()}, 1, "orvika: "},
      {{"check", missing}, 1, "orvika: " + missing + ": no such file\n"},
      {{"check", damaged.string()}, 1, "orvika: Error loading tax return ("},
      {{"check", good.string(), "--xml"}, 2, "orvika: check: unknown option '--xml'\n"},
      {{"check"}, 2, "orvika: check needs a return file (FILE.R90)\n"},
  };
  write_host_file(dir.path() / "LONG-NAME.R90", read_host_file(good));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.words[0] + " " + (c.words.size() > 1 ? c.words.back() : ""));
    const Ran ran = command(c.words);
    EXPECT_EQ(ran.code, c.code);
    EXPECT_THAT(ran.err, StartsWith(c.err));
    EXPECT_EQ(std::count(ran.err.begin(), ran.err.end(), '\n'), 1) << ran.err;
    EXPECT_EQ(ran.out, "");
  }
  // Nothing was written: no output, the damaged file as it was, no backup.
  EXPECT_FALSE(std::filesystem::exists(out));
  EXPECT_EQ(read_host_file(damaged), bytes);
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "BAD.BAK"));
}

// The first argument is a menu choice (one digit, or Q to quit) or a command, exactly as
// spelled; anything else is refused before the screen or the data files are
// looked for, and the usage follows.
TEST(CommandLineTest, AFirstArgumentThatIsNeitherAChoiceNorACommandIsRefused) {
  ReturnRig r;
  ASSERT_TRUE(r.started);
  const std::string file = stale_return(r).string();
  TempDir logs;
  auto refused = [](const std::string& word) {
    return "orvika: unknown command '" + word +
           "' (show, recalc, print, check, why; a menu choice is one digit or Q)";
  };
  struct Case {
    std::vector<std::string> words;
    int code;
    std::string err;  // its first line
  } const cases[] = {
      {{"shwo", file}, 2, refused("shwo")},
      {{"SHOW", file}, 2, refused("SHOW")},
      {{"Recalc", file}, 2, refused("Recalc")},
      {{file}, 2, refused(file)},
      {{"12"}, 2, refused("12")},
      {{"x"}, 2, refused("x")},
      {{""}, 2, refused("")},
      // Taken: the screen, which has no terminal here, and a command.
      {{"2"}, 8, "orvika: Not a terminal"},
      {{"9", "more"}, 8, "orvika: Not a terminal"},
      {{"q"}, 8, "orvika: Not a terminal"},
      {{}, 8, "orvika: Not a terminal"},
      {{"show", file}, 0, ""},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.words.empty() ? "(none)" : "'" + c.words[0] + "'");
    const Ran ran = Process(r.rig.dir.path(), c.words, logs.path(), std::to_string(n++)).wait();
    EXPECT_EQ(ran.code, c.code) << ran.err;
    EXPECT_EQ(ran.err.substr(0, ran.err.find('\n')), c.err);
    if (c.code == 2) {
      EXPECT_THAT(ran.err, HasSubstr("\nUsage: orvika [CHOICE]\n"));
      EXPECT_THAT(ran.err, HasSubstr("orvika --help"));
      EXPECT_EQ(ran.out, "");
    }
  }
}

// A batch in one directory: four recalcs at once on four returns, again and
// again, each with a work file of its own that it removes at the end.
// The usage text, the refusal's list and the dispatch name the same
// commands in the same order.
TEST(CommandLineTest, UsageRefusalAndDispatchNameTheSameCommands) {
  const std::string refusal = first_argument_refusal({"orvika", "nope"});
  const size_t open = refusal.find('('), semi = refusal.find(';');
  ASSERT_NE(semi, std::string::npos);
  std::vector<std::string> listed;
  std::istringstream names(refusal.substr(open + 1, semi - open - 1));
  for (std::string name; std::getline(names >> std::ws, name, ',');) listed.push_back(name);
  std::vector<std::string> usage;
  std::istringstream lines(command_usage());
  for (std::string line; std::getline(lines, line);)
    if (line.size() > 2 && line[2] != ' ') usage.push_back(line.substr(2, line.find(' ', 2) - 2));
  EXPECT_THAT(listed, ::testing::ElementsAre("show", "recalc", "print", "check", "why"));
  EXPECT_EQ(usage, listed);
  for (const std::string& name : listed) {
    EXPECT_TRUE(is_command({"orvika", name})) << name;
    EXPECT_EQ(first_argument_refusal({"orvika", name}), "") << name;
  }
  EXPECT_FALSE(is_command({"orvika", "nope"}));
}

TEST(CommandLineTest, FourRecalcsAtOnceInOneDirectoryAllSucceed) {
  namespace fs = std::filesystem;
  ReturnRig r;
  ASSERT_TRUE(r.started);
  const std::string stale = read_host_file(stale_return(r));
  TempDir dir, logs;
  write_host_file(dir.path() / "ONE.R90", stale);
  ASSERT_EQ(command({"recalc", (dir.path() / "ONE.R90").string()}).code, 0);
  const std::string recalculated = without_time(read_host_file(dir.path() / "ONE.R90"));
  ASSERT_NE(recalculated, without_time(stale));

  TestRig home;
  const std::vector<std::string> names = {"RET1", "RET2", "RET3", "RET4"};
  auto listing = [](const fs::path& at) {
    std::vector<std::string> files;
    for (const auto& e : fs::directory_iterator(at)) files.push_back(e.path().filename().string());
    std::sort(files.begin(), files.end());
    return files;
  };
  const std::vector<std::string> home_files = listing(home.dir.path());
  for (int round = 0; round < 5; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    for (const std::string& n : names) write_host_file(dir.path() / (n + ".R90"), stale);
    std::vector<Process> runs;
    for (const std::string& n : names)
      runs.emplace_back(home.dir.path(),
                        std::vector<std::string>{"recalc", (dir.path() / (n + ".R90")).string()},
                        logs.path(), n);
    for (size_t k = 0; k < runs.size(); ++k) {
      SCOPED_TRACE(names[k]);
      const Ran ran = runs[k].wait();
      EXPECT_EQ(ran.code, 0) << ran.err;
      EXPECT_EQ(ran.err, "");
      EXPECT_THAT(ran.out, StartsWith("TAX = "));
      EXPECT_TRUE(without_time(read_host_file(dir.path() / (names[k] + ".R90"))) == recalculated);
      EXPECT_TRUE(read_host_file(dir.path() / (names[k] + ".BAK")) == stale);
    }
  }
  // Nothing of the runs stays behind: no work file, no temporary save.
  EXPECT_EQ(listing(home.dir.path()), home_files);
  EXPECT_EQ(listing(dir.path()),
            (std::vector<std::string>{"ONE.BAK", "ONE.R90", "RET1.BAK", "RET1.R90", "RET2.BAK",
                                      "RET2.R90", "RET3.BAK", "RET3.R90", "RET4.BAK", "RET4.R90"}));
}

// The screen's program holds its work file in the program directory; the
// commands run there all the same and leave its work file and its return
// in memory as they were.
TEST(CommandLineTest, CommandsRunWhileTheScreenHoldsTheWorkFile) {
  ReturnRig r;
  ASSERT_TRUE(r.started);
  r.new_return();
  r.at(0).set_text(m::kFirstName, "ANN");
  for (int wages : {41'250'00, 12'500'00}) {
    const int w = r.add(w2::kFormType, 0, m::kTaxpayerWages);
    r.at(w).set_amount(w2::kWages, wages);
  }
  const std::string file = save(r, "TWO").string();
  ASSERT_GT(r.ret().instances.highest, 1);
  std::vector<std::vector<std::string>> before;
  for (int i = 0; i <= r.ret().instances.highest; ++i) before.push_back(r.snapshot(i));
  const std::string work = r.program().work_file_path();
  ASSERT_EQ(work, "C:TEMP!.S90");
  ASSERT_GT(r.program().work_file_handle(), 0);

  TempDir out;
  const std::vector<std::string> commands[] = {
      {"show", file},
      {"recalc", file},
      {"print", file, "--text", (out.path() / "two.txt").string()},
  };
  for (const auto& words : commands) {
    SCOPED_TRACE(words[0]);
    const Ran ran = command_in(r.rig.dir.path(), words);
    EXPECT_EQ(ran.code, 0);
    EXPECT_EQ(ran.err, "");
  }
  EXPECT_THAT(read_host_file(out.path() / "two.txt"), HasSubstr("ANN"));
  // The screen's work file is still there, still its own, and still holds
  // the copies of the return in memory.
  HostDos other(r.rig.dir.path().string(), {});
  const int h = other.open(work, DosOpen::kReadWrite);
  ASSERT_GE(h, 0);
  EXPECT_FALSE(other.lock(h));
  other.close(h);
  for (int i = 0; i <= r.ret().instances.highest; ++i)
    EXPECT_EQ(r.snapshot(i), before[static_cast<size_t>(i)]) << "instance " << i;
}

// Where the printout of print goes. Never over a return: one named so, one
// reached through a link, or the printed return itself under another name;
// nothing at all is written then. A symbolic link keeps pointing at the
// file, which gets the printout; a device is written, never removed; a
// write that fails leaves the file that was there.
TEST(CommandLineTest, PrintNeverWritesOverAReturnAndNeverLeavesAPartOfItsFile) {
  namespace fs = std::filesystem;
  ReturnRig r;
  ASSERT_TRUE(r.started);
  const std::string saved = read_host_file(stale_return(r));
  TempDir dir;
  auto at = [&](const std::string& name) { return (dir.path() / name).string(); };
  const std::string input = at("STALE.R90");
  write_host_file(input, saved);
  write_host_file(at("OTHER.R90"), saved);
  write_host_file(at("prev.txt"), "the previous printout");
  fs::create_hard_link(input, at("same.txt"));
  fs::create_symlink("OTHER.R90", at("to-other.txt"));
  fs::create_symlink("prev.txt", at("to-prev.txt"));
  fs::create_symlink("/dev/full", at("to-full"));
  // A full device of its own, where the system lets us make one.
  const bool device = ::mknod(at("full").c_str(), S_IFCHR | 0666, makedev(1, 7)) == 0;
  auto listing = [&] {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir.path()))
      names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  };
  const std::vector<std::string> before = listing();

  const std::vector<std::string> returns[] = {
      {"--text", at("OTHER.R90")}, {"--pdf", at("new.r90")},       {"--ldt", input},
      {"--text", at("same.txt")},  {"--text", at("to-other.txt")},
  };
  for (const auto& out : returns) {
    SCOPED_TRACE(out[1]);
    const Ran ran = command({"print", input, out[0], out[1]});
    EXPECT_EQ(ran.code, 1);
    EXPECT_EQ(ran.err,
              "orvika: " + out[1] + ": a return file is never written over by a printout\n");
    EXPECT_EQ(ran.out, "");
  }
  EXPECT_TRUE(read_host_file(input) == saved) << "the printed return was written over";
  EXPECT_TRUE(read_host_file(at("OTHER.R90")) == saved) << "another return was written over";
  EXPECT_EQ(listing(), before);

  // Through the link, into the file it names.
  Ran ran = command({"print", input, "--text", at("to-prev.txt")});
  ASSERT_EQ(ran.code, 0) << ran.err;
  EXPECT_TRUE(fs::is_symlink(at("to-prev.txt")));
  const std::string printout = read_host_file(at("prev.txt"));
  EXPECT_THAT(printout, HasSubstr("ANN"));
  EXPECT_EQ(listing(), before);

  // Devices that take the bytes or refuse them stay.
  ran = command({"print", input, "--text", "/dev/null"});
  EXPECT_EQ(ran.code, 0) << ran.err;
  EXPECT_TRUE(fs::is_character_file("/dev/null"));
  std::vector<std::string> full = {at("to-full")};
  if (device) full.push_back(at("full"));
  for (const std::string& out : full) {
    SCOPED_TRACE(out);
    ran = command({"print", input, "--pdf", out});
    EXPECT_EQ(ran.code, 1);
    EXPECT_EQ(ran.err, "orvika: " + out + ": cannot be written\n");
    EXPECT_TRUE(fs::is_character_file(out));
  }
  EXPECT_TRUE(fs::is_symlink(at("to-full")));
  EXPECT_EQ(listing(), before);

  // A disk that fills up half way through the printout.
  ASSERT_GT(printout.size(), 3000u);
  ran = command_with_file_limit({"print", input, "--text", at("prev.txt")}, 3000);
  EXPECT_EQ(ran.code, 1);
  EXPECT_EQ(ran.err, "orvika: " + at("prev.txt") + ": cannot be written\n");
  EXPECT_EQ(read_host_file(at("prev.txt")), printout);
  EXPECT_EQ(listing(), before);
}

}  // namespace
}  // namespace orvika
