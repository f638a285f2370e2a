#include "review/explain.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <tuple>

#include "compute/computations.h"
#include "compute/driver.h"
#include "form_fields.h"

namespace orvika {

namespace {

using Key = std::tuple<int, int, int>;  // type, instance, field

// The type in a key of a long of the copy summary block; its field is the
// byte offset.
constexpr int kSlot = -2;

struct Read {
  Key key;
  bool amount = false;
  int32_t value = 0;
};

// One computation run as it read its values.
struct RunLog {
  int instance = -1;
  std::vector<Read> reads;
};

// Watches a whole recalculation: the last run that stored the line, with
// what it had read before that store, and the last run of every instance.
class Recorder : public CalcObserver {
 public:
  explicit Recorder(const LineRef& line) : line_(line) {}
  void run_starts(int instance) override {
    current_ = {instance, {}};
    stored_here_ = false;
  }
  void run_ends(int instance) override {
    if (stored_here_) {
      found = true;
      run = current_;
      reads_before = before_here_;
    }
    last_runs[instance] = current_;
  }
  int32_t read(int t, int i, int f, bool amount, int32_t value) override {
    current_.reads.push_back({{t, i, f}, amount, value});
    return value;
  }
  void stored(int t, int i, int f, int32_t) override {
    if (t == line_.type && i == line_.instance && f == line_.field) {
      stored_here_ = true;
      before_here_ = current_.reads.size();
    }
  }
  int32_t summary_read(int offset, int32_t value) override {
    return read(kSlot, 0, offset, true, value);
  }
  void summary_stored(int offset, int32_t) override {
    slot_writers[offset] = {current_.instance, current_.reads.size()};
  }

  // The run that filled a long of the copy summary block, and how many
  // reads it had made then.
  struct Writer {
    int instance = -1;
    size_t reads_before = 0;
  };

  bool found = false;
  RunLog run;
  size_t reads_before = 0;
  std::map<int, RunLog> last_runs;
  std::map<int, Writer> slot_writers;

 private:
  LineRef line_;
  RunLog current_;
  bool stored_here_ = false;
  size_t before_here_ = 0;
};

// Runs one computation again: every read answers what the recorded run
// read (by field and occurrence), the reads of one field answer that plus a
// change; the line's last store is kept. With a live summary, the copy
// summary block is read as it is now (a copy's run replayed just before has
// filled it).
class Replayer : public CalcObserver {
 public:
  Replayer(const RunLog& log, const Key& changed, int32_t delta, const LineRef& line,
           bool live_summary = false)
      : changed_(changed), delta_(delta), line_(line), live_summary_(live_summary) {
    for (const Read& r : log.reads) recorded_[r.key].push_back(r.value);
  }
  void run_starts(int) override {}
  void run_ends(int) override {}
  int32_t read(int t, int i, int f, bool amount, int32_t value) override {
    const Key k{t, i, f};
    const size_t n = seen_[k]++;
    const auto it = recorded_.find(k);
    if (it != recorded_.end() && n < it->second.size()) value = it->second[n];
    // The line itself is read back as this run stored it: a replay's stores
    // do not reach the return, and a line built up in steps (line 7, then
    // plus the dependent care benefits) must carry the change along. Other
    // lines keep their recorded values, so only direct sources show.
    if (did_store && t == line_.type && i == line_.instance && f == line_.field) value = last;
    if (amount && k == changed_) value = clamp_amount(int64_t{value} + delta_);
    return value;
  }
  void stored(int t, int i, int f, int32_t value) override {
    if (t == line_.type && i == line_.instance && f == line_.field) {
      did_store = true;
      last = value;
    }
  }
  int32_t summary_read(int offset, int32_t value) override {
    return live_summary_ ? value : read(kSlot, 0, offset, true, value);
  }
  void summary_stored(int offset, int32_t value) override { stored(kSlot, 0, offset, value); }

  bool did_store = false;
  int32_t last = 0;

 private:
  std::map<Key, std::vector<int32_t>> recorded_;
  std::map<Key, size_t> seen_;
  Key changed_;
  int32_t delta_;
  LineRef line_;
  bool live_summary_;
};

// Changes large enough to pass a floor or a table step, in both directions.
constexpr int32_t kDeltas[] = {100000, -100000, 10000000};

bool valid(Driver& d, const LineRef& line) {
  if (line.instance < 0 || line.instance >= kMaxInstances) return false;
  const InstanceRecord& r = d.calc().ret().instances.table[static_cast<size_t>(line.instance)];
  if (r.form_type == 0 || r.form_type != line.type) return false;
  Forms& forms = d.calc().forms();
  if (forms.load_screen(line.type) != 1) return false;
  return line.field >= 0 && line.field <= forms.type(line.type).last_field;
}

std::string trim(const std::string& s) {
  const size_t a = s.find_first_not_of(' ');
  if (a == std::string::npos) return "";
  return s.substr(a, s.find_last_not_of(' ') - a + 1);
}

// The screen's text left of a field on its row: "37  Taxable income: ...  C".
std::string row_text(Forms& forms, int t, int f) {
  const FormType& ft = forms.type(t);
  const FieldRec& rec = forms.field(f);
  for (int p = 0; p + 1 < kPageSlots; ++p) {
    const int end = std::min<int>(ft.field_page[p + 1], ft.last_field + 1);
    if (f < ft.field_page[p] || f >= end) continue;
    const int text_end = std::min<int>(ft.text_page[p + 1], ft.last_text + 1);
    std::string line(80, ' ');
    for (int i = ft.text_page[p]; i < text_end; ++i) {
      const TextItem& item = forms.tables().texts[static_cast<size_t>(i)];
      if (item.row != rec.row) continue;
      const std::string text = forms.tables().text(i);
      const size_t col = static_cast<size_t>((item.col & 0x7f) - 1);
      for (size_t k = 0; k < text.size() && col + k < line.size(); ++k) line[col + k] = text[k];
    }
    line.resize(static_cast<size_t>(std::max(rec.col - 1, 0)));
    return line;
  }
  return "";
}

// The printed line number at the start of a row and the label after it,
// without the leader dots and the calculated-line mark.
void number_and_label(const std::string& row, std::string& number, std::string& label) {
  // The leader dots, the calculated-line mark and the pointer glyphs ("<"
  // and a control character) are no part of the label.
  std::string s = row;
  for (size_t was = s.size() + 1; was != s.size();) {
    was = s.size();
    while (!s.empty() && (static_cast<unsigned char>(s.back()) < 0x20 || s.back() == '<' ||
                          s.back() == '.' || s.back() == ' '))
      s.pop_back();
    if (s.size() >= 2 && s.compare(s.size() - 2, 2, " C") == 0) s.resize(s.size() - 2);
  }
  s = trim(s);
  number.clear();
  if (!s.empty() && std::isdigit(static_cast<unsigned char>(s[0]))) {
    const size_t end = s.find(' ');
    number = s.substr(0, end);
    s = end == std::string::npos ? "" : trim(s.substr(end));
  }
  label = s;
}

// Whether a row carries the calculated-line mark (" C" after the leader dots).
bool calculated_mark(const std::string& row) {
  std::string s = row;
  while (!s.empty() && (static_cast<unsigned char>(s.back()) < 0x20 || s.back() == '<' ||
                        s.back() == '.' || s.back() == ' '))
    s.pop_back();
  return s.size() >= 2 && s.compare(s.size() - 2, 2, " C") == 0;
}

// Puts the return back as it was: what a replay stored outside the values
// it recalculates, then every calculated line, then the form that was
// current.
class Restore {
 public:
  explicit Restore(Driver& d)
      : d_(d),
        summary_(d.calc().ret().summary.bytes),
        main_(d.calc().forms().values().main_record().begin(),
              d.calc().forms().values().main_record().end()),
        f1040_(d.calc().f1040),
        marginal_(d.calc().marginal),
        type_(d.calc().forms().current_type()),
        held_(d.calc().forms().type(type_).held) {}
  ~Restore() {
    Calc& c = d_.calc();
    c.set_observer(nullptr);
    // The Form 1040 values carry over from one run to the next: back first.
    c.ret().summary.bytes = summary_;
    std::copy(main_.begin(), main_.end(), c.forms().values().main_record().begin());
    c.f1040 = f1040_;
    c.marginal = marginal_;
    d_.recalculate_all();
    Forms& forms = c.forms();
    forms.load_screen(type_);
    forms.select_form_type(type_);
    c.store().make_instance_current(type_, held_);
  }
  Restore(const Restore&) = delete;
  Restore& operator=(const Restore&) = delete;

 private:
  Driver& d_;
  std::array<uint8_t, kCopySummarySize> summary_;
  std::vector<uint8_t> main_;  // Form 1040's values: a replay stores into them
  F1040Values f1040_;
  float marginal_;
  int type_;
  int held_;
};

// Runs one instance's computation under an observer.
void replay(Driver& d, int instance, CalcObserver& observer) {
  d.calc().set_observer(&observer, true);
  if (d.context_switch(instance)) d.compute_instance(instance);
  d.calc().set_observer(nullptr);
}

Recorder record(Driver& d, const LineRef& line) {
  Recorder recorder(line);
  d.calc().set_observer(&recorder);
  d.recalculate_all();
  d.calc().set_observer(nullptr);
  return recorder;
}

// The fields a run read before the line's store, each once, in order.
std::vector<Key> read_fields(const RunLog& run, size_t before) {
  std::vector<Key> keys;
  for (size_t k = 0; k < before && k < run.reads.size(); ++k) {
    const Read& r = run.reads[k];
    if (r.amount && std::find(keys.begin(), keys.end(), r.key) == keys.end()) keys.push_back(r.key);
  }
  return keys;
}

int32_t value_of(Driver& d, const LineRef& line) {
  Forms& forms = d.calc().forms();
  d.context_switch(line.instance);
  const FieldRec& rec = forms.field(line.field);
  const int kind = kind_of(rec.kind);
  if (rec.value == nullptr) return 0;
  FormView v = forms.values().view(line.type);
  if (is_amount_kind(static_cast<FieldKind>(kind))) return v.amount(AmountField(line.field));
  if (kind == kKindI) return v.count(CountField(line.field));
  if (is_char_kind(static_cast<FieldKind>(kind))) return v.ch(CharField(line.field));
  return 0;
}

// A copy hangs under its parent's line and the line paired with it (a W-2
// under the wages of both the taxpayer and the spouse).
bool hangs_under(const InstanceRecord& r, int type, int copy, int field) {
  return r.parent_type == type && r.parent_copy == copy &&
         (r.parent_line == field || (r.paired_line != 0 && r.paired_line == field));
}

// Whether copies of a supporting form deliver the line: the catalogue says
// their type delivers it, or copies hang under it.
bool delivered(Driver& d, const LineRef& line) {
  Calc& c = d.calc();
  const Instances& in = c.ret().instances;
  for (int t = 0; line.type == kMainForm && t < kFormTypes; ++t)
    if (delivers(t, AmountField(line.field)) && c.copies(t) > 0) return true;
  const int copy = in.table[static_cast<size_t>(line.instance)].copy;
  for (int i = 1; i <= in.highest && i < kMaxInstances; ++i) {
    const InstanceRecord& r = in.table[static_cast<size_t>(i)];
    if (r.form_type != 0 && hangs_under(r, line.type, copy, line.field)) return true;
  }
  return false;
}

// Each copy's line that reaches a delivered line: the copy's run changed,
// then the line's own run.
std::vector<NamedLine> delivering_copies(Driver& d, const LineRef& line, const Recorder& rec,
                                         int32_t amount) {
  Calc& c = d.calc();
  const Instances& in = c.ret().instances;
  const int copy = in.table[static_cast<size_t>(line.instance)].copy;
  std::vector<NamedLine> from;
  const std::array<uint8_t, kCopySummarySize> settled = c.ret().summary.bytes;
  for (const auto& [instance, log] : rec.last_runs) {
    const InstanceRecord& r = in.table[static_cast<size_t>(instance)];
    const bool under = hangs_under(r, line.type, copy, line.field);
    if (!under && !(line.type == kMainForm && delivers(r.form_type, AmountField(line.field))))
      continue;
    for (const Key& k : read_fields(log, log.reads.size())) {
      if (std::get<1>(k) != instance) continue;
      bool source = false;
      for (int32_t delta : kDeltas) {
        Replayer copy_run(log, k, delta, line, true);
        replay(d, instance, copy_run);
        Replayer line_run(rec.run, Key{-1, -1, -1}, 0, line, true);
        replay(d, rec.run.instance, line_run);
        c.ret().summary.bytes = settled;
        source = line_run.did_store && line_run.last != amount;
        if (source) break;
      }
      // A line of nothing delivers nothing: a Schedule C's allowable loss
      // is read before its net profit, and is empty when there is a profit.
      if (source) {
        const NamedLine n = name_line(d, {std::get<0>(k), std::get<1>(k), std::get<2>(k)});
        if (n.amount == 0) continue;
        from.push_back(n);
        break;
      }
    }
  }
  return from;
}

void add_once(std::vector<NamedLine>& from, const NamedLine& n) {
  if (std::none_of(from.begin(), from.end(), [&](const NamedLine& m) { return m.line == n.line; }))
    from.push_back(n);
}

// The lines that fill a long of the copy summary block: the direct sources
// of the run that stored it (a copy's line, or the lines summed into it),
// found as for a line. A long filled from other longs names their lines.
void add_slot_sources(Driver& d, const Recorder& rec, int offset, int depth,
                      std::vector<NamedLine>& from) {
  const auto writer = rec.slot_writers.find(offset);
  if (writer == rec.slot_writers.end() || depth > 3) return;
  const auto run = rec.last_runs.find(writer->second.instance);
  if (run == rec.last_runs.end()) return;
  Calc& c = d.calc();
  const std::array<uint8_t, kCopySummarySize> settled = c.ret().summary.bytes;
  const LineRef slot{kSlot, 0, offset};
  Replayer same(run->second, Key{-1, -1, -1}, 0, slot);
  replay(d, run->first, same);
  for (const Key& k : read_fields(run->second, writer->second.reads_before)) {
    if (k == Key{kSlot, 0, offset}) continue;
    for (int32_t delta : kDeltas) {
      Replayer r(run->second, k, delta, slot);
      replay(d, run->first, r);
      if (r.did_store && r.last != same.last) {
        if (std::get<0>(k) == kSlot)
          add_slot_sources(d, rec, std::get<2>(k), depth + 1, from);
        else
          add_once(from, name_line(d, {std::get<0>(k), std::get<1>(k), std::get<2>(k)}));
        break;
      }
    }
  }
  c.ret().summary.bytes = settled;
}

}  // namespace

NamedLine name_line(Driver& d, const LineRef& line) {
  NamedLine n;
  n.line = line;
  if (!valid(d, line)) return n;
  Forms& forms = d.calc().forms();
  const FormType& ft = forms.type(line.type);
  n.form = ft.list_name;
  const InstanceRecord& r = d.calc().ret().instances.table[static_cast<size_t>(line.instance)];
  n.copy = ft.max_copies > 1 ? r.copy : 0;
  const FormSpec& schema = fields::kSchema[static_cast<size_t>(line.type)];
  if (schema.fields != nullptr && line.field < schema.field_count)
    n.name = schema.fields[line.field].name;
  forms.select_form_type(line.type);
  number_and_label(row_text(forms, line.type, line.field), n.number, n.label);
  n.amount = value_of(d, line);
  return n;
}

Explanation explain(Driver& d, const LineRef& line) {
  Explanation e;
  if (!valid(d, line)) return e;
  Restore restore(d);
  e.line = name_line(d, line);
  Calc& c = d.calc();
  Forms& forms = c.forms();
  d.context_switch(line.instance);
  uint8_t* flags = forms.type_flags(line.type);
  const uint8_t flag = flags != nullptr ? flags[line.field] : 0;

  if ((flag & 0x80) != 0) {
    // What the calculation gives with the flag cleared; the typed amount
    // and the flag are put back.
    e.how = Explanation::How::kOverridden;
    const FieldRec rec = forms.field(line.field);
    std::vector<uint8_t> typed;
    if (rec.value != nullptr)
      typed.assign(rec.value, rec.value + value_size(kind_of(rec.kind), rec.width));
    flags[line.field] = static_cast<uint8_t>(flag & 0x7f);
    d.recalculate_all();
    e.calculated = value_of(d, line);
    d.context_switch(line.instance);
    flags = forms.type_flags(line.type);
    flags[line.field] = flag;
    if (rec.value != nullptr) std::copy(typed.begin(), typed.end(), forms.field(line.field).value);
    return e;
  }

  Recorder rec = record(d, line);
  // A copy whose lines reach the line other than through the copy summary
  // block (Schedule D's gain, read from the schedule itself) is a source
  // found as for a calculated line.
  if (delivered(d, line) && rec.found) {
    e.from = delivering_copies(d, line, rec, e.line.amount);
    if (!e.from.empty()) {
      e.how = Explanation::How::kDelivered;
      return e;
    }
  }

  if (!rec.found) {
    e.how = e.line.amount != 0 ? Explanation::How::kTyped : Explanation::How::kEmpty;
    return e;
  }

  e.how = Explanation::How::kCalculated;
  for (const fields::LineRule& r : fields::kRules)
    if (r.form_type == line.type && r.field == line.field) e.rule = r.text;
  int32_t stored_value = 0;
  {
    Replayer same(rec.run, Key{-1, -1, -1}, 0, line);
    replay(d, rec.run.instance, same);
    stored_value = same.last;
  }
  const Key self{line.type, line.instance, line.field};
  for (const Key& k : read_fields(rec.run, rec.reads_before)) {
    if (k == self) continue;
    for (int32_t delta : kDeltas) {
      Replayer r(rec.run, k, delta, line);
      replay(d, rec.run.instance, r);
      if (r.did_store && r.last != stored_value) {
        // A read of the copy summary block is a read of the lines that
        // filled it.
        if (std::get<0>(k) == kSlot)
          add_slot_sources(d, rec, std::get<2>(k), 0, e.from);
        else
          add_once(e.from, name_line(d, {std::get<0>(k), std::get<1>(k), std::get<2>(k)}));
        break;
      }
    }
  }
  // A total of lines the copies deliver and nothing else (line 7 of W-2
  // wages alone) is delivered by those copies.
  std::vector<NamedLine> copies;
  for (const NamedLine& n : e.from) {
    if (n.amount == 0) continue;
    if (!delivered(d, n.line)) return e;
    const Recorder source = record(d, n.line);
    if (!source.found) return e;
    for (const NamedLine& copy : delivering_copies(d, n.line, source, n.amount))
      copies.push_back(copy);
  }
  if (!copies.empty()) {
    e.how = Explanation::How::kDelivered;
    e.from = copies;
  }
  return e;
}

std::optional<LineRef> parse_line(Driver& d, const std::string& text, std::string& error) {
  const size_t colon = text.rfind(':');
  if (colon == std::string::npos || colon == 0 || colon + 1 == text.size()) {
    error = text + ": not a line (FORM:LINE, e.g. 1040:37 or W-2#2:1)";
    return std::nullopt;
  }
  std::string form = text.substr(0, colon);
  const std::string number = text.substr(colon + 1);
  int copy = 1;
  if (const size_t hash = form.find('#'); hash != std::string::npos) {
    const std::string n = form.substr(hash + 1);
    if (n.empty() || n.size() > 2 || !std::all_of(n.begin(), n.end(), [](char ch) {
          return std::isdigit(static_cast<unsigned char>(ch)) != 0;
        })) {
      error = text + ": not a copy number";
      return std::nullopt;
    }
    copy = std::stoi(n);
    form = form.substr(0, hash);
  }
  // A form as printed ("1040", "Schedule A", "W-2") or by its catalogue name.
  auto squeeze = [](const std::string& s) {
    std::string out;
    for (char ch : s)
      if (std::isalnum(static_cast<unsigned char>(ch)))
        out += static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    return out;
  };
  const std::string want = squeeze(form);
  Calc& c = d.calc();
  int type = -1;
  for (int t = 1; t < kFormTypes && type < 0; ++t) {
    const FormType& ft = c.forms().type(t);
    const std::string list = squeeze(ft.list_name);
    if (want == squeeze(ft.name) || want == list || "FORM" + want == list ||
        "SCHEDULE" + want == list || want == squeeze(fields::kSchema[static_cast<size_t>(t)].name))
      type = t;
  }
  if (type < 0) {
    error = text + ": no form " + form;
    return std::nullopt;
  }
  const int instance = c.store().instance_of_copy(type, copy);
  if (instance < 0 || instance >= kMaxInstances ||
      c.ret().instances.table[static_cast<size_t>(instance)].form_type != type) {
    error = text + ": the return has no " + c.forms().type(type).list_name + " copy " +
            std::to_string(copy);
    return std::nullopt;
  }
  if (c.forms().load_screen(type) != 1) {
    error = text + ": " + c.forms().type(type).list_name + " has no lines";
    return std::nullopt;
  }
  c.forms().select_form_type(type);
  const FormSpec& schema = fields::kSchema[static_cast<size_t>(type)];
  const int last = c.forms().type(type).last_field;
  for (int f = 0; f <= last; ++f)
    if (schema.fields != nullptr && f < schema.field_count && number == schema.fields[f].name)
      return LineRef{type, instance, f};
  // By printed number: several screen lines may share one (7 for the W-2
  // wages, the other wages and their total); the calculated total is the
  // line the printed form calls that, then the first that holds an amount,
  // else the first of that number.
  int first = -1, amount = -1;
  for (int f = 0; f <= last; ++f) {
    const std::string row = row_text(c.forms(), type, f);
    std::string n, label;
    number_and_label(row, n, label);
    if (n != number) continue;
    const int kind = kind_of(c.forms().field(f).kind);
    if (kind == kKindDollar || kind == kKindN) {
      if (calculated_mark(row)) return LineRef{type, instance, f};
      if (amount < 0) amount = f;
    }
    if (first < 0) first = f;
  }
  if (amount >= 0) return LineRef{type, instance, amount};
  if (first >= 0) return LineRef{type, instance, first};
  error = text + ": " + c.forms().type(type).list_name + " has no line " + number;
  return std::nullopt;
}

}  // namespace orvika
