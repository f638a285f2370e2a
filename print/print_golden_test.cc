// Whole print runs of one family's return compared with golden files that a
// person has read against the printed forms: plain paper, the pre-printed
// form through a printer port with the adjustments, and the laser data file.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "base/options.h"
#include "form_fields.h"
#include "platform/fake_printer.h"
#include "print/print_run.h"
#include "print/test_print_rig.h"

namespace orvika {
namespace {

namespace m = fields::F1040;
namespace w2 = fields::W2;
namespace dep = fields::Dependents;

// Printer bytes as reviewable text: CR LF is a line end, a form feed
// "<FF>", any other byte outside printable ASCII "<hh>", "<" itself "<<".
std::string readable(const std::string& bytes) {
  std::string out;
  for (size_t i = 0; i < bytes.size(); ++i) {
    const auto c = static_cast<unsigned char>(bytes[i]);
    if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') {
      out += '\n';
      ++i;
    } else if (c == '\f') {
      out += "<FF>";
    } else if (c == '<') {
      out += "<<";
    } else if (c >= 32 && c < 127) {
      out += static_cast<char>(c);
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "<%02x>", c);
      out += hex;
    }
  }
  return out;
}

// A married couple with seven dependents (so the dependents statement), a
// W-2 each, and other income listed on a statement behind line 22; the
// return recalculated as the screen leaves it.
struct FamilyReturn {
  FamilyReturn() {
    Program& p = *t.rig.program;
    if (!t.started) return;
    FormView f = p.forms().values().view(m::kFormType);
    name_the_smiths(f);
    f.set_text(m::kOccupation, "MACHINIST");
    f.set_text(m::kSpouseOccupation, "TEACHER");
    f.set_ch(m::kPresidentialFund, 'Y');
    f.set_ch(m::kSpousePresidentialFund, 'N');

    const int d = p.store().attach_automatically(dep::kFormType);
    ok = d > 0 && p.store().make_instance_current(dep::kFormType, d) == 1;
    FormView dv = p.forms().values().view(dep::kFormType);
    const char* names[] = {"ANNA", "BEN", "CARL", "DORA", "EMIL", "FRAN", "GUS"};
    for (int r = 0; r < 7; ++r) {
      const int c = dep::kDep1Code.id + 6 * r;
      dv.set_ch(CharField{c}, r < 6 ? '1' : '3');
      dv.set_text(TextField{c + 1}, std::string(names[r]) + " SMITH");
      if (r == 5) dv.set_ch(CharField{c + 2}, 'X');
      dv.set_text(TextField{c + 3}, "111-22-33" + std::to_string(10 + r));
      dv.set_text(TextField{c + 4}, r < 6 ? "CHILD" : "MOTHER");
      dv.set_text(TextField{c + 5}, "12");
    }

    wage('1', "ACME TOOL AND DIE", 3845075, 512300);
    wage('2', "FAIRVIEW SCHOOLS", 2210000, 268450);

    ok = ok && t.other_income({{"JURY DUTY", 15000}, {"PRIZE FROM RAFFLE", 125000}});

    p.driver().recalculate_all();
    std::memcpy(p.return_state().name, "SMITH   ", 9);
  }

  void wage(char owner, const std::string& employer, int32_t wages, int32_t withheld) {
    Program& p = *t.rig.program;
    const int i = t.add(w2::kFormType);
    ok = ok && i > 0;
    FormView w = p.forms().values().view(w2::kFormType);
    w.set_ch(w2::kOwner, owner);
    w.set_text(w2::kEmployerName, employer);
    w.set_amount(w2::kWages, wages);
    w.set_amount(w2::kFederalWithheld, withheld);
    w.set_amount(w2::kSsWages, wages);
    w.set_amount(w2::kSsTax, static_cast<int32_t>(int64_t{wages} * 765 / 10000));
    w.set_text(w2::kState1Code, "OH");
    w.set_amount(w2::kState1Wages, wages);
    w.set_amount(w2::kState1Tax, wages / 40);
  }

  Program& program() { return *t.rig.program; }

  PrintRig t;
  bool ok = true;
};

TEST(PrintGoldenTest, PlainPaperToAFile) {
  FamilyReturn r;
  ASSERT_TRUE(r.t.started && r.ok);
  char* flags = r.program().options().print_flags;
  flags[1] = flags[4] = '1';
  flags[9] = 'Y';
  PrintRun run(r.program().session(), nullptr);
  ASSERT_TRUE(run.print_return().is_done());
  expect_golden("family_mode1.txt", readable(host_file(r.t.rig, "SMITH.LDT")));
}

// The pre-printed form through LPT1 from the options screen (F2 takes the
// options as they stand): a positive vertical adjustment drops lines at the
// top of every page, a negative one adds them; the horizontal one moves
// every tab.
TEST(PrintGoldenTest, PreprintedFormWithTheAdjustments) {
  struct Case {
    const char* vadj;
    const char* hadj;
    const char* golden;
  };
  for (const Case& c : {Case{"+3", " 2", "family_mode2_v+3_h+2.txt"},
                        Case{"-2", "-1", "family_mode2_v-2_h-1.txt"}}) {
    SCOPED_TRACE(c.golden);
    FamilyReturn r;
    ASSERT_TRUE(r.t.started && r.ok);
    Options& o = r.program().options();
    o.print_flags[1] = o.print_flags[4] = '2';
    o.print_flags[9] = o.print_flags[10] = 'N';
    o.printer[0] = '1';
    o.printer[1] = '1';
    std::snprintf(o.vadj, sizeof o.vadj, "%s", c.vadj);
    std::snprintf(o.hadj, sizeof o.hadj, "%s", c.hadj);
    FakePrinterPorts ports(r.t.rig.clock);
    PrintRun run(r.program().session(), &ports);
    r.t.rig.terminal.keys({key::F(2)});
    run.print_from_editor();
    EXPECT_EQ(ports.port(PrinterPort::kLpt1).closes, 1);
    expect_golden(c.golden, readable(ports.text(PrinterPort::kLpt1)));
  }
}

TEST(PrintGoldenTest, LaserDataFile) {
  FamilyReturn r;
  ASSERT_TRUE(r.t.started && r.ok);
  r.program().options().print_flags[10] = 'Y';
  PrintRun run(r.program().session(), nullptr);
  ASSERT_TRUE(run.print_return().is_done());
  expect_golden("family.LDT.txt", readable(host_file(r.t.rig, "SMITH.LDT")));
}

// A whole-dollar return with the notes beside the lines of Form 1040: fringe
// benefits and dependent care benefits on a W-2 (line 7), a child's Form 8814
// (line 38) and an exemption by Form 4361 (line 47). Form 1040 prints on the
// pre-printed form, the other forms on plain paper; no amount has cents.
TEST(PrintGoldenTest, WholeDollarReturnWithTheNotesOnThePreprintedForm) {
  namespace k8814 = fields::F8814;
  PrintRig t;
  ASSERT_TRUE(t.started);
  Program& p = *t.rig.program;
  p.options().prefs[0] = 'Y';  // whole dollars
  FormView f = p.forms().values().view(m::kFormType);
  name_the_smiths(f);
  f.set_text(m::kOccupation, "MACHINIST");
  f.set_text(m::kSpouseOccupation, "TEACHER");
  f.set_ch(m::kSeExempt, 'Y');

  ASSERT_GT(t.add(w2::kFormType), 0);
  FormView w = p.forms().values().view(w2::kFormType);
  w.set_ch(w2::kOwner, '1');
  w.set_text(w2::kEmployerName, "ACME TOOL AND DIE");
  w.set_amount(w2::kWages, 3845000);
  w.set_amount(w2::kFederalWithheld, 512300);
  w.set_amount(w2::kFringeBenefits, 120000);
  w.set_amount(w2::kDependentCare, 150000);

  ASSERT_GT(t.add(k8814::kFormType), 0);
  FormView c = p.forms().values().view(k8814::kFormType);
  c.set_text(k8814::kChildName, "ANNA SMITH");
  c.set_text(k8814::kChildSsn, "111-22-3310");
  c.set_amount(k8814::kLine22Amount, 120000);
  c.set_amount(k8814::kTax, 18000);

  p.driver().recalculate_all();
  std::memcpy(p.return_state().name, "NOTES   ", 9);
  char* flags = p.options().print_flags;
  flags[1] = '2';
  flags[4] = '1';
  flags[9] = 'Y';
  flags[10] = 'N';
  PrintRun run(p.session(), nullptr);
  ASSERT_TRUE(run.print_return().is_done());
  expect_golden("notes_mode2_whole_dollars.txt", readable(host_file(t.rig, "NOTES.LDT")));
}

}  // namespace
}  // namespace orvika
