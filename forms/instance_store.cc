#include "forms/instance_store.h"

#include <array>

namespace orvika {

namespace {

// Default parents: form type -> parent type, parent line, paired line.
constexpr std::array<Attachment, 52> kAttachments = [] {
  std::array<Attachment, 52> a{};
  auto set = [&a](int t, int p, int l, int b) {
    a[t] = Attachment{static_cast<uint8_t>(p), static_cast<uint8_t>(l), static_cast<uint8_t>(b)};
  };
  set(2, 1, 136, 136);
  set(3, 1, 83, 85);
  set(4, 1, 72, 72);
  set(5, 1, 88, 88);
  set(6, 1, 89, 89);
  set(7, 6, 141, 141);
  set(8, 6, 57, 57);
  set(9, 1, 97, 97);
  set(10, 1, 98, 98);
  set(11, 1, 100, 100);
  set(12, 26, 0, 0);
  set(13, 1, 158, 158);
  set(14, 1, 168, 168);
  set(15, 1, 67, 67);
  set(16, 1, 68, 68);
  set(17, 1, 197, 197);
  set(18, 1, 156, 156);
  set(19, 1, 160, 160);
  set(20, 2, 26, 26);
  set(21, 1, 190, 190);
  set(22, 1, 173, 173);
  set(23, 1, 170, 170);
  set(25, 1, 69, 69);
  set(26, 1, 70, 70);
  set(27, 10, 52, 52);
  set(28, 1, 174, 174);
  set(29, 1, 169, 169);
  set(30, 1, 71, 71);
  set(31, 2, 22, 22);
  set(32, 1, 73, 73);
  set(33, 47, 26, 26);
  set(34, 1, 144, 144);
  set(35, 1, 108, 108);
  set(36, 1, 74, 74);
  set(38, 37, 71, 73);
  set(39, 37, 105, 105);
  set(40, 37, 106, 106);
  set(42, 1, 61, 61);
  set(43, 1, 75, 76);
  set(44, 1, 94, 94);
  set(45, 1, 107, 107);
  set(46, 10, 0, 0);
  set(47, 24, 0, 0);
  set(48, 1, 114, 114);
  set(49, 32, 0, 0);
  set(50, 32, 1, 1);
  set(51, 32, 2, 2);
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
  if (t == 1 || t == 37) return 0;
  int i = forms_.type(t).first;
  for (int n = 1; n < copy && i >= 0 && i < kMaxInstances; ++n) i = ret_.instances.table[i].next_same;
  return i;
}

}  // namespace orvika
