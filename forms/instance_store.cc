#include "forms/instance_store.h"

#include <array>
#include <cstring>
#include <vector>

#include "base/messages.h"
#include "form_fields.h"

namespace orvika {

namespace {

// Free space a transfer needs on the work drive when the file is opened for it.
constexpr int64_t kTransferSpace = 20000;
// Default parents nest only a few levels; a deeper chain is a bad table.
constexpr int kMaxAttachDepth = 10;

// The blank value of a field of the given kind byte and width.
void blank_value(uint8_t* v, uint8_t kind, uint8_t width) {
  switch (kind_of(kind)) {
    case kKindA:
      std::memset(v, ' ', width);
      v[width] = 0;
      break;
    case kKindB:
      v[0] = ' ';
      break;
    case kKindY:
      v[0] = '_';
      break;
    case kKindI:
      std::memset(v, 0, 2);
      break;
    default:
      std::memset(v, 0, 4);
      break;
  }
}

// Default parents: form type -> parent type, parent line, paired line.
constexpr std::array<Attachment, kFormTypes> kAttachments = [] {
  namespace f = fields;
  namespace m = fields::F1040;
  namespace ft = form_types;
  std::array<Attachment, kFormTypes> a{};
  auto set = [&a](int type, int parent, int line, int paired) {
    a[type] = Attachment{static_cast<uint8_t>(parent), static_cast<uint8_t>(line),
                         static_cast<uint8_t>(paired)};
  };
  auto on = [&set](int type, int parent, int line) { set(type, parent, line, line); };
  on(f::SchA::kFormType, m::kFormType, m::kItemizedDeductions);
  set(f::SchB::kFormType, m::kFormType, m::kTaxableInterest, m::kDividends);
  on(f::F4868::kFormType, m::kFormType, m::kForm4868);
  on(f::SchC::kFormType, m::kFormType, m::kBusinessIncome);
  on(f::SchD::kFormType, m::kFormType, m::kCapitalGain);
  // Line 10b, the long-term counterpart of line 2b.
  on(f::SalesSheet::kFormType, f::SchD::kFormType, f::SchD::kLtSheets);
  on(ft::kShortTermSales, f::SchD::kFormType, f::SchD::kStSheets);
  on(f::SchE::kFormType, m::kFormType, m::kRentsRoyalties);
  on(f::SchE2::kFormType, m::kFormType, m::kPartnerships);
  on(f::SchF::kFormType, m::kFormType, m::kFarmIncome);
  on(ft::kF6252, f::F4797::kFormType, f::F4797::kForm6252);
  on(f::SchR::kFormType, m::kFormType, m::kElderlyCredit);
  on(f::SchSE::kFormType, m::kFormType, m::kSeTax);
  on(f::F2106::kFormType, m::kFormType, m::kForm2106);
  on(ft::kF2119, m::kFormType, m::kForm2119);
  on(ft::kF2210, m::kFormType, m::kEstimatedTaxPenalty);
  on(f::F2441::kFormType, m::kFormType, m::kChildCareCredit);
  on(ft::kF3800, m::kFormType, m::kOtherCredits);
  on(ft::kF3903, f::SchA::kFormType, f::SchA::kMovingExpenses);
  on(ft::kF4136, m::kFormType, m::kFuelTaxCredit);
  on(ft::kF4137, m::kFormType, m::kTipIncomeTax);
  on(ft::kF4255, m::kFormType, m::kRecaptureTaxes);
  on(ft::kF4684, m::kFormType, m::kForm4684);
  on(f::F4797::kFormType, m::kFormType, m::kForm4797);
  on(f::F4835::kFormType, f::SchE2::kFormType, f::SchE2::kFarmRental);
  on(ft::kF5329, m::kFormType, m::kIraTax);
  on(ft::kF6251, m::kFormType, m::kMinimumTax);
  on(ft::kF4562, m::kFormType, m::kForm4562);
  on(ft::kF8283, f::SchA::kFormType, f::SchA::kNoncashContributions);
  on(ft::kF8582, m::kFormType, m::kForm8582);
  on(ft::kF8606, f::IraWorksheet::kFormType, ft::kIraWorksheetF8606Line);
  on(f::F8615::kFormType, m::kFormType, m::kSpecialTax);
  on(f::F8814::kFormType, m::kFormType, m::kForm8814Income);
  on(ft::kF1040Es, m::kFormType, m::kForm1040es);
  set(ft::kF1040ASch1, ft::kF1040A, ft::kF1040ASch1Line, ft::kF1040ASch1PairedLine);
  on(ft::kF1040ASch2, ft::kF1040A, ft::kF1040ASch2Line);
  on(ft::kF1040ASch3, ft::kF1040A, ft::kF1040ASch3Line);
  on(f::Dependents::kFormType, m::kFormType, m::kMoreDependents);
  set(f::W2::kFormType, m::kFormType, m::kTaxpayerWages, m::kSpouseWages);
  on(f::W2P::kFormType, m::kFormType, m::kIraTaxable);
  on(f::W2G::kFormType, m::kFormType, m::kGamblingWinnings);
  on(f::Partnerships::kFormType, f::SchE2::kFormType, f::SchE2::kEntries);
  on(f::IraWorksheet::kFormType, f::Wks::kFormType, ft::kWksIraWorksheetLine);
  on(ft::kSpousalIra, m::kFormType, m::kIraDeduction);
  on(ft::kF8582Wks1, ft::kF8582, ft::kF8582Wks1Line);
  on(ft::kF8582Wks2, ft::kF8582, ft::kF8582Wks2Line);
  on(ft::kF8582Wks3, ft::kF8582, ft::kF8582Wks3Line);
  return a;
}();

}  // namespace

Attachment default_attachment(int t) {
  if (t < 0 || t >= static_cast<int>(kAttachments.size())) return {};
  return kAttachments[t];
}

InstanceStore::InstanceStore(Forms& forms, Dos& dos, Options& options, ReturnState& ret,
                             WorkFile& work, std::function<void(int)> show_message)
    : forms_(forms),
      dos_(dos),
      options_(options),
      ret_(ret),
      work_(work),
      show_message_(std::move(show_message)) {}

int InstanceStore::instance_of_copy(int t, int copy) const {
  if (is_main_type(t)) return 0;
  int i = forms_.type(t).first;
  for (int n = 1; n < copy && i >= 0 && i < kMaxInstances; ++n)
    i = ret_.instances.table[i].next_same;
  return i;
}

int InstanceStore::make_instance_current(int t, int i) {
  if (t < 1 || t >= kFormTypes || i < 0 || i >= kMaxInstances) {
    show_message_(msg::kTempFileError);
    return 0;
  }
  FormType& ft = forms_.type(t);
  if (ft.max_copies <= 1) {
    ft.held = static_cast<uint8_t>(i);
    return 1;
  }
  const int h = ft.held;
  if (h == 0) {
    ft.held = static_cast<uint8_t>(i);
    return 1;
  }
  if (h == i) return 1;

  const int wrote = write_instance(h);
  int got = 1;
  if (ret_.instances.table[i].never_written()) {
    clear_form_values(t);
  } else {
    got = read_instance(i);
    // Never leave another copy's values standing as this one's.
    if (!got) clear_form_values(t);
  }
  ft.held = static_cast<uint8_t>(i);
  return wrote && got ? 1 : 0;
}

void InstanceStore::clear_form_values(int t) {
  if (t < 1 || t >= kFormTypes) return;
  // Loads and selects t unless it already is (then nothing is read).
  if (!forms_.load_screen(t)) return;
  const int last = forms_.type(t).last_field;
  uint8_t* flags = forms_.type_flags(t);
  for (int f = 0; f <= last && f < kMaxFields; ++f) {
    if (flags != nullptr) flags[f] = 0;
    FieldRec& field = forms_.field(f);
    if (field.value != nullptr) blank_value(field.value, field.kind, field.width);
  }
}

int InstanceStore::write_instance(int i) {
  if (transfer(i, true)) return 1;
  show_message_(msg::kTempFileError);
  return 0;
}

int InstanceStore::read_instance(int i) {
  if (transfer(i, false)) return 1;
  show_message_(msg::kTempFileError);
  return 0;
}

int InstanceStore::open_for_transfer() {
  if (options_.disk_mode != 1) return work_.handle > 0 ? work_.handle : -1;
  dos_.set_critical_error(kNoCriticalError);
  const int h = dos_.open(work_.path, DosOpen::kReadWriteCreate);
  if (h < 0) return -1;
  // Another program on the same work directory owns the file.
  if (!dos_.lock(h)) {
    dos_.close(h);
    return -1;
  }
  const char letter = work_.path.size() > 1 && work_.path[1] == ':'
                          ? work_.path[0]
                          : static_cast<char>('A' + dos_.current_drive() - 1);
  if (dos_.drive_free_space(letter) < kTransferSpace) {
    dos_.close(h);
    return -1;
  }
  return h;
}

void InstanceStore::end_transfer(int handle) {
  if (options_.disk_mode == 1) dos_.close(handle);
}

bool InstanceStore::transfer(int i, bool writing) {
  if (i < 0 || i >= kMaxInstances) return false;
  InstanceRecord& rec = ret_.instances.table[i];
  const int t = rec.form_type;
  if (t < 1 || t >= kFormTypes) return false;
  if (!writing && rec.never_written()) return false;
  const int handle = open_for_transfer();
  if (handle < 0) return false;

  bool ok = forms_.load_screen(t) == 1;
  if (ok) {
    const size_t data = forms_.type(t).data_size;
    uint8_t* values = t == fields::F1040::kFormType ? forms_.main_record() : forms_.work_buffer();
    // A type without its own flag array has no flags to keep.
    uint8_t* flags = forms_.type_flags(t);
    const int last = forms_.type(t).last_field;
    const size_t nflags = flags != nullptr && last >= 0 ? static_cast<size_t>(last) + 1 : 0;
    std::vector<uint8_t> record(data + nflags);

    if (rec.never_written()) {
      const int64_t end = dos_.seek(handle, 0, DosSeek::kEnd);
      ok = end >= 0 && end < 0xffffffffLL;
      if (ok) {
        rec.work_pos_low = static_cast<uint16_t>(end & 0xffff);
        rec.work_pos_high = static_cast<uint16_t>((end >> 16) & 0xffff);
      }
    } else {
      const int64_t pos = int64_t{rec.work_pos_low} | (int64_t{rec.work_pos_high} << 16);
      ok = dos_.seek(handle, pos, DosSeek::kSet) == pos;
    }

    const auto size = static_cast<int32_t>(record.size());
    if (ok && writing) {
      if (data > 0) std::memcpy(record.data(), values, data);
      if (nflags > 0) std::memcpy(record.data() + data, flags, nflags);
      ok = size == 0 || dos_.write(handle, record.data(), size) == size;
    } else if (ok) {
      // Read whole before anything is replaced, so a short record changes nothing.
      int32_t got = 0;
      while (got < size) {
        const int32_t n = dos_.read(handle, record.data() + got, size - got);
        if (n <= 0) break;
        got += n;
      }
      ok = got == size;
      if (ok) {
        if (data > 0) std::memcpy(values, record.data(), data);
        if (nflags > 0) std::memcpy(flags, record.data() + data, nflags);
      }
    }
  }
  end_transfer(handle);
  return ok;
}

int InstanceStore::attach_automatically(int t) { return attach(t, 0); }

int InstanceStore::attach(int t, int depth) {
  show_message_(msg::kWorking);
  const Attachment a = default_attachment(t);
  const int q = a.parent;
  if (q == 0 || depth >= kMaxAttachDepth) return -1;
  Instances& inst = ret_.instances;

  const bool q_present =
      is_main_type(q) ? inst.table[0].form_type == q : forms_.type(q).instances > 0;
  if (!q_present && attach(q, depth + 1) < 0) return -1;
  const int p = forms_.type(q).held;

  if (!forms_.load_screen(q)) return -1;
  if (!is_main_type(q)) forms_.select_form_type(q);
  char label[4] = {' ', ' ', ' ', 0};
  const char* text = a.line <= forms_.type(q).last_field ? forms_.field_label(a.line) : "";
  for (int k = 0; k < 3 && text[k] != 0; ++k) label[k] = text[k];

  const int n = inst.highest + 1;
  if (n >= kMaxInstances) {
    show_message_(msg::kTooManyForms);
    return -1;
  }

  FormType& ft = forms_.type(t);
  // The copy in memory goes to the work file before the new one takes its place.
  if (ft.held != 0 && ft.max_copies > 1) write_instance(ft.held);

  inst.highest = n;
  ft.instances = static_cast<uint8_t>(ft.instances + 1);
  InstanceRecord& r = inst.table[n];
  r = InstanceRecord{};
  r.form_type = static_cast<uint8_t>(t);
  r.copy = ft.instances;
  r.parent_type = static_cast<uint8_t>(q);
  r.parent_copy = 1;
  r.parent_line = a.line;
  r.paired_line = a.paired;
  std::memcpy(r.parent_label, label, sizeof label);
  r.next_same = static_cast<uint8_t>(n);
  r.depth = static_cast<uint8_t>(inst.table[p].depth + 1);
  std::memset(r.description, ' ', 20);
  r.description[20] = 0;
  r.first_chained = r.prev_sibling = r.next_sibling = kNone;
  r.work_pos_low = r.work_pos_high = 0xffff;

  inst.chain_under(n, p);

  if (uint8_t* flags = forms_.type_flags(q)) {
    flags[a.line] = static_cast<uint8_t>(n);
    flags[a.paired] = static_cast<uint8_t>(n);
  }

  ft.held = static_cast<uint8_t>(n);
  if (ft.last != 0) inst.table[ft.last].next_same = static_cast<uint8_t>(n);
  if (r.copy == 1) ft.first = static_cast<uint8_t>(n);
  ft.last = static_cast<uint8_t>(n);

  if (forms_.load_screen(t)) {
    forms_.select_form_type(t);
    clear_form_values(t);
  }
  return n;
}

}  // namespace orvika
