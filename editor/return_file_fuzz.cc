// Reads arbitrary bytes as a saved return over the real compiled form data,
// the way the program loads one, and checks that whatever was accepted is a
// return the rest of the program can walk: the main form first, every link
// and copy number inside the table; that it saves as the same return and
// reads again. Then it walks the return as a user would: the forms list is
// built and shown page by page (parents, lines, descriptions), the whole
// return is recalculated (links, chains, copies and every computation), and
// the result saves and reads back as itself. The codec on its own: an
// accepted image encodes to bytes that decode to the same image, and a
// second round changes no byte.
//
// Seeds: main_only.r90 and two_w2.r90 were written by ReturnFile::write in
// a test run over the real form data: a new Form 1040 return (the program's
// prepare_new_return) with the name JOHN Q SMITH, filing status 1 and the
// description "SMITH 1990", saved; then two W-2 copies attached under it
// (attach_automatically), each with employer, wages and tax withheld, saved
// again. no_summary.r90 is two_w2.r90 cut before its "S" record (refused:
// the reader wants a whole file). Write them again the same way when the
// form data moves a line they use.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "compute/computations.h"
#include "compute/driver.h"
#include "editor/forms_list.h"
#include "editor/session.h"
#include "form_fields.h"
#include "forms/value_store.h"
#include "platform/fake_terminal.h"
#include "platform/memory_dos.h"
#include "returns/return_file.h"
#include "review/checks.h"
#include "review/explain.h"

namespace {

using namespace orvika;

constexpr const char* kDataFiles[] = {"FORMS.S90", "SCREENS.S90", "ZEPTA.S90"};

// The data files as the build wrote them, read once: a fuzz target cannot
// count on the directory it runs in.
const std::vector<std::string>& form_data() {
  static const std::vector<std::string> files = [] {
    std::vector<std::string> out;
    for (const char* name : kDataFiles) {
      std::ifstream in(std::filesystem::path(ORVIKA_BUILD_DIR) / name, std::ios::binary);
      out.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
      if (out.back().empty()) {
        std::fprintf(stderr, "return_file_fuzz: no %s in %s; build the form data first\n", name,
                     ORVIKA_BUILD_DIR);
        std::exit(1);
      }
    }
    return out;
  }();
  return files;
}

void check(bool ok) {
  if (!ok) std::abort();
}

bool same_record(const InstanceRecord& a, const InstanceRecord& b) {
  uint8_t x[kInstanceRecordSize], y[kInstanceRecordSize];
  put_instance_record(a, x);
  put_instance_record(b, y);
  return std::equal(std::begin(x), std::end(x), std::begin(y));
}

bool same_image(const ReturnImage& a, const ReturnImage& b) {
  if (a.time != b.time || a.description != b.description || a.main_record != b.main_record ||
      a.summary.bytes != b.summary.bytes || a.instances.size() != b.instances.size())
    return false;
  for (size_t i = 0; i < a.instances.size(); ++i) {
    const InstanceImage& x = a.instances[i];
    const InstanceImage& y = b.instances[i];
    if (!same_record(x.record, y.record) || x.own != y.own || x.flags != y.flags) return false;
  }
  return true;
}

// encode(decode(x)) decodes to the same image and is a fixed point. The
// image when x was accepted.
std::optional<ReturnImage> check_codec(std::span<const uint8_t> bytes, const Forms& forms) {
  DecodeResult first = decode_return(bytes, forms);
  if (!first.ok) return std::nullopt;
  const std::vector<uint8_t> once = encode_return(first.image, forms);
  const DecodeResult second = decode_return(once, forms);
  check(second.ok);
  check(same_image(first.image, second.image));
  check(encode_return(second.image, forms) == once);
  return std::move(first.image);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<std::string>& files = form_data();
  MemoryDos dos;
  for (size_t i = 0; i < files.size(); ++i)
    dos.put_file(std::string("C:\\") + kDataFiles[i], files[i]);
  dos.put_file("C:\\F.R90", std::string(reinterpret_cast<const char*>(data), size));

  FakeTerminal terminal;
  FakeClock clock;
  Options options;
  set_default_options(options, "C:\\");
  Forms forms(dos, [](int) {});
  check(forms.load_catalogue() == CatalogueStatus::kOk && forms.reserve_far_memory());
  const std::optional<ReturnImage> image = check_codec(std::span<const uint8_t>(data, size), forms);

  Ui ui(terminal, clock, dos, options, forms);
  Dialog dialog(ui);
  ReturnState ret;
  WorkFile work{"C:\\TEMP!.S90", -1};
  work.handle = dos.open(work.path, DosOpen::kReadWriteCreate);
  InstanceStore store(forms, dos, options, ret, work, [](int) {});
  ReturnsContext context{ui, dialog, forms, options, store, ret};

  ReturnFile file(context);
  const bool got = file.read("C:\\F.R90").is_done();
  const Instances& in = ret.instances;
  check(in.highest >= 0 && in.highest < kMaxInstances);
  check(got == image.has_value());
  if (!got) return 0;
  check(in.return_in_memory());
  for (int i = 0; i <= in.highest; ++i) {
    const InstanceRecord& r = in.table[i];
    check(r.form_type >= 1 && r.form_type < kFormTypes);
    for (uint8_t link : {r.next_same, r.first_chained, r.prev_sibling, r.next_sibling})
      check(link == kNone || link <= in.highest);
    check(r.copy >= 1 && r.copy <= std::max<int>(forms.type(r.form_type).max_copies, 1));
  }
  // What was read writes back as the same return and reads again.
  check(file.write("C:\\G.R90").is_done());
  const std::string written = dos.file_bytes("C:\\G.R90").value_or("");
  const DecodeResult again = decode_return(
      std::span(reinterpret_cast<const uint8_t*>(written.data()), written.size()), forms);
  check(again.ok);
  ReturnImage saved = *image;
  saved.time = again.image.time;  // the time of saving
  check(same_image(saved, again.image));
  check(file.read("C:\\G.R90").is_done());

  // The forms list, every page of it, left with Esc.
  check(forms.load_screen(fields::System::kFormType));
  Hooks hooks;
  InstanceList list;
  Session session{context, work, hooks, list};
  std::array<char, kMaxInstances> marks{};
  dialog.set_allowed_letters("Yy_ ");
  terminal.keys({key::kPgDn, key::kPgDn, key::kPgDn, key::kPgDn, key::kPgDn, key::kPgDn, key::kPgDn,
                 key::kPgDn, key::kEsc});
  check(list_screen(session, fields::System::kPagePrintListHelp, marks.data()) == key::kEsc);
  check(list.last <= in.highest);

  // A full recalculation; what it leaves saves and reads back unchanged.
  Driver driver(forms, store, ret, options);
  register_computations(driver);
  driver.recalculate_all();
  const std::optional<ReturnImage> computed = file.capture();
  check(computed.has_value());
  check(file.write("C:\\G.R90").is_done());
  check(file.read("C:\\G.R90").is_done());
  const std::optional<ReturnImage> reread = file.capture();
  check(reread.has_value());
  ReturnImage before = *computed;
  ReturnImage after = *reread;
  before.time = after.time;
  // Reading puts the copies in new places of the work file.
  for (ReturnImage* walked : {&before, &after})
    for (InstanceImage& i : walked->instances) i.record.work_pos_low = i.record.work_pos_high = 0;
  check(same_image(before, after));

  // The check and the explanation of a line of Form 1040 and of one copy,
  // picked by the input's last byte (one past the last field too), only
  // read: the return is the same afterwards. They recalculate many times, so
  // one input in sixteen takes them, and the codec keeps most of the runs.
  if (size % 16 != 0) return 0;
  ReviewContext review{forms, store, ret, driver, dos, work};
  const std::vector<Finding> findings = check_return(review);
  check(count_problems(findings) <= static_cast<int>(findings.size()));
  const int pick = data[size - 1];
  const int main_type = fields::F1040::kFormType;
  explain(driver, LineRef{main_type, 0, pick % (forms.type(main_type).last_field + 2)});
  if (in.highest >= 1) {
    const int i = 1 + pick % in.highest;
    const int t = in.table[i].form_type;
    explain(driver, LineRef{t, i, pick % (forms.type(t).last_field + 2)});
  }
  const std::optional<ReturnImage> reviewed = file.capture();
  check(reviewed.has_value());
  ReturnImage looked = *reviewed;
  looked.time = after.time;
  for (InstanceImage& i : looked.instances) i.record.work_pos_low = i.record.work_pos_high = 0;
  check(same_image(after, looked));
  return 0;
}
