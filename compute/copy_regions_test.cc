#include "compute/copy_regions.h"

#include <gtest/gtest.h>

#include <vector>

#include "compute/compute_rig.h"

namespace orvika {
namespace {

constexpr int kTypesWithCopies[] = {5, 7, 8, 9, 14, 35, 43, 44, 45, 46};

TEST(CopyRegionsTest, ArraysStayInsideTheBlockAndNeverShareBytes) {
  std::vector<int> owner(kCopySummarySize, 0);
  for (int t : kTypesWithCopies) {
    ASSERT_FALSE(copy_arrays(t).empty()) << t;
    for (const CopyArray& a : copy_arrays(t)) {
      ASSERT_LE(a.offset + a.size * a.count, kCopySummarySize) << t;
      for (int b = a.offset; b < a.offset + a.size * a.count; ++b) {
        EXPECT_EQ(owner[static_cast<size_t>(b)], 0) << "type " << t << " byte " << b;
        owner[static_cast<size_t>(b)] = t;
      }
    }
  }
  for (int t : {0, 1, 2, 6, 10, 26, 41, 42, 51}) EXPECT_TRUE(copy_arrays(t).empty()) << t;
}

TEST(CopyRegionsTest, MovingCopiesDown) {
  CopySummary s;
  for (int c = 0; c < 3; ++c) {
    s.set_char(750 + c, static_cast<char>('A' + c));  // W-2 owner codes
    s.set_long(800 + 4 * c, 100 * (c + 1));           // W-2 wages
  }
  s.set_char(1500, 'P');  // the next region
  move_copies_down(s, 43, 2, 3);
  EXPECT_EQ(s.get_char(750), 'A');
  EXPECT_EQ(s.get_char(751), 'C');
  EXPECT_EQ(s.get_long(800), 100);
  EXPECT_EQ(s.get_long(804), 300);
  // The last place keeps its bytes until a recalculation or a new copy.
  EXPECT_EQ(s.get_long(808), 300);

  // Removing the last of 25 moves nothing and touches no other region.
  CopySummary full;
  for (int c = 0; c < 25; ++c) full.set_long(1400 + 4 * c, c + 1);
  full.set_char(1500, 'P');
  CopySummary before = full;
  move_copies_down(full, 43, 25, 25);
  EXPECT_EQ(full.bytes, before.bytes);
  // More copies than the array holds never reach past its end.
  move_copies_down(full, 43, 1, 99);
  EXPECT_EQ(full.get_long(1400 + 4 * 24), 25);
  EXPECT_EQ(full.get_char(1500), 'P');

  // Schedule E keeps a 16-bit count per copy.
  CopySummary e;
  e.set_short(56, 3);
  e.set_short(58, 2);
  move_copies_down(e, 9, 1, 2);
  EXPECT_EQ(e.get_short(56), 2);
}

TEST(CopyRegionsTest, ClearingAReturnBlanksThePerCopyResults) {
  ComputeRig rig;
  ASSERT_TRUE(rig.program->start_up());
  CopySummary& s = rig.program->return_state().summary;
  s.bytes.fill('x');
  rig.program->clear_return_storage();
  // Amounts 0, counts 0, codes blank, for every copy the form allows.
  EXPECT_EQ(s.get_char(50), ' ');         // Schedule C owner code
  EXPECT_EQ(s.get_long(30 + 4 * 4), 0);   // Schedule C profit, copy 5
  EXPECT_EQ(s.get_short(56 + 2 * 4), 0);  // Schedule E properties, copy 5
  EXPECT_EQ(s.get_char(227), ' ');        // Schedule SE owner, copy 2
  EXPECT_EQ(s.get_char(750 + 24), ' ');   // W-2 owner, copy 25
  EXPECT_EQ(s.get_long(1400 + 4 * 24), 0);
  EXPECT_EQ(s.get_char(1505 + 4), ' ');    // W-2P disability answer, copy 5
  EXPECT_EQ(s.get_long(1804 + 4 * 5), 0);  // long-term sheet gains, copy 6
  EXPECT_EQ(s.get_short(1828), 0);         // partnership entries in use
  EXPECT_EQ(s.get_long(1958 + 16), 0);
  // Return-wide totals are the computation's to refill.
  EXPECT_EQ(s.get_char(0), 'x');
  EXPECT_EQ(s.get_char(1626), 'x');
}

}  // namespace
}  // namespace orvika
