// The instance table of the return in memory: instance 0 is always the main
// form; every other record is a copy of a form chained under a parent line.
// A record is laid out as the return file stores it (40 bytes).
#pragma once

#include <array>
#include <cstdint>

#include "forms/form_type.h"

namespace orvika {

inline constexpr int kMaxInstances = 100;
inline constexpr uint8_t kNone = 255;

struct InstanceRecord {
  uint8_t form_type = 0;
  uint8_t copy = 0;
  uint8_t parent_type = 0;
  uint8_t parent_copy = 0;
  uint8_t parent_line = 0;
  uint8_t paired_line = 0;
  char parent_label[4] = {0, 0, 0, 0};
  uint8_t next_same = 0;
  uint8_t depth = 0;
  char description[21] = {};
  uint8_t first_chained = 0;
  uint8_t prev_sibling = 0;
  uint8_t next_sibling = 0;
  uint16_t work_pos_low = 0;
  uint16_t work_pos_high = 0;

  bool never_written() const { return work_pos_low == 0xffff && work_pos_high == 0xffff; }
};

static_assert(sizeof(InstanceRecord) == 40, "the return file stores 40-byte records");

struct Instances {
  std::array<InstanceRecord, kMaxInstances> table{};
  int highest = 0;

  // A return is in memory when instance 0 is a main form.
  bool return_in_memory() const { return is_main_type(table[0].form_type); }

  // Chains instance n under parent, after the parent's other supporting
  // forms (a broken sibling link ends the walk).
  void chain_under(int n, int parent) {
    InstanceRecord& pr = table[parent];
    if (pr.first_chained == kNone || pr.first_chained >= kMaxInstances) {
      pr.first_chained = static_cast<uint8_t>(n);
      return;
    }
    int last = pr.first_chained;
    for (int guard = 0; guard < kMaxInstances && table[last].next_sibling < kMaxInstances &&
                        table[table[last].next_sibling].form_type != 0;
         ++guard)
      last = table[last].next_sibling;
    table[last].next_sibling = static_cast<uint8_t>(n);
    table[n].prev_sibling = static_cast<uint8_t>(last);
  }
};

}  // namespace orvika
