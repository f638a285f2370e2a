/*
 * Checks that form values written through a view land at the bytes their layout assigns and read
 * back by kind. The tests install a layout in a store under a type number, take a view of that
 * type and use handles that pair a field index with a kind. A view works on the store's bytes, so
 * a clear or a write through another view shows in it. Static assertions cover which accessors
 * accept which handles.
 */
#include "forms/value_store.h"

#include <gtest/gtest.h>

#include <string>

#include "form_fields.h"

namespace orvika {
namespace {

// A small form: text 5 at 0, amount at 6, count at 10, yes/no at 12,
// character at 13, and an amount in the main form record at 100.
FormLayout small_form() {
  FormLayout l;
  l.data_size = 14;
  l.keeps_flags = true;
  // The fields fill the area without gaps: the text takes bytes 0..5 with its closing zero, the
  // amount 6..9, the count 10..11, then one byte each, 14 in all.
  l.fields = {{kKindA, 5, Area::kOwn, 0},  {kKindDollar, 12, Area::kOwn, 6},
              {kKindI, 5, Area::kOwn, 10}, {kKindY, 1, Area::kOwn, 12},
              {kKindB, 1, Area::kOwn, 13}, {kKindDollar, 12, Area::kMain, 100}};
  return l;
}

constexpr int kType = 9;

TEST(ValueStoreTest, ViewsReadAndWriteEachKindAtItsPlace) {
  ValueStore store;
  store.install(kType, small_form());
  FormView v = store.view(kType);
  // Seven letters into a width of five: the last two are cut.
  v.set_text(TextField{0}, "ABCDEFG");
  v.set_amount(AmountField{1}, -123456);
  v.set_count(CountField{2}, -2);
  v.set_ch(CharField{3}, 'Y');
  v.set_ch(CharField{4}, 'X');
  v.set_amount(AmountField{5}, 777);

  EXPECT_EQ(v.text(TextField{0}), "ABCDE");
  EXPECT_EQ(v.amount(AmountField{1}), -123456);
  EXPECT_EQ(v.count(CountField{2}), -2);
  EXPECT_EQ(v.ch(CharField{3}), 'Y');
  EXPECT_EQ(v.ch(CharField{4}), 'X');
  EXPECT_EQ(v.amount(AmountField{5}), 777);

  // The bytes are the file formats' little-endian layout.
  const auto own = store.own(kType);
  // The explicit length 6 keeps the closing zero in the comparison; a plain literal would stop
  // before it.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(own.data()), 6), std::string("ABCDE\0", 6));
  // -123456 is 0xFFFE1DC0 in two's complement, so the lowest byte, 0xC0, comes first.
  EXPECT_EQ(own[6], 0xc0);
  EXPECT_EQ(own[7], 0x1d);
  EXPECT_EQ(own[8], 0xfe);
  EXPECT_EQ(own[9], 0xff);
  // 777 is 3 * 256 + 9, so the byte at 100 holds 9.
  EXPECT_EQ(store.main_record()[100], 777 % 256);
  EXPECT_EQ(v.bytes(1).size(), 4u);
  EXPECT_EQ(v.bytes(0).size(), 6u);
}

TEST(ValueStoreTest, BlankAndEmptyFollowTheKind) {
  ValueStore store;
  store.install(kType, small_form());
  FormView v = store.view(kType);
  v.set_text(TextField{0}, "AB");
  v.set_amount(AmountField{1}, 5);
  v.set_count(CountField{2}, 1);
  v.set_ch(CharField{3}, 'N');
  v.set_ch(CharField{4}, 'Q');
  v.set_flag(1, 0x80);
  // Indexes 0..4 are the type's own fields; field 5 lies in the main record and is left out.
  for (int f = 0; f < 5; ++f) EXPECT_FALSE(v.empty(f)) << f;

  store.clear(kType);
  for (int f = 0; f < 5; ++f) EXPECT_TRUE(v.empty(f)) << f;
  EXPECT_EQ(v.text(TextField{0}), "     ");
  EXPECT_EQ(v.ch(CharField{3}), '_');
  EXPECT_EQ(v.ch(CharField{4}), ' ');
  EXPECT_EQ(v.flag(1), 0);
}

TEST(ValueStoreTest, FieldsBeyondTheLayoutOrTheirAreaBindNothing) {
  ValueStore store;
  FormLayout l = small_form();
  l.fields.push_back({kKindDollar, 12, Area::kOwn, 12});  // would run past 14 bytes
  store.install(kType, l);
  FormView v = store.view(kType);
  // Field 6 would need bytes 12..15 of a 14-byte area, and index 7 is one past the seven fields.
  EXPECT_EQ(store.address(kType, 6), nullptr);
  EXPECT_EQ(store.address(kType, 7), nullptr);
  EXPECT_EQ(store.address(kType, -1), nullptr);
  v.set_amount(AmountField{6}, 99);  // nothing to write into
  EXPECT_EQ(v.amount(AmountField{6}), 0);
  EXPECT_TRUE(v.empty(7));
  // Type 99 was never installed: it has no addresses and an empty area.
  EXPECT_EQ(store.address(99, 0), nullptr);
  EXPECT_TRUE(store.own(99).empty());
}

TEST(ValueStoreTest, TypesKeepTheirOwnValues) {
  // Selecting or writing one type never touches another's values.
  ValueStore store;
  store.install(kType, small_form());
  store.install(kType + 1, small_form());
  store.view(kType).set_amount(AmountField{1}, 1);
  store.view(kType + 1).set_amount(AmountField{1}, 2);
  EXPECT_EQ(store.view(kType).amount(AmountField{1}), 1);
  EXPECT_EQ(store.view(kType + 1).amount(AmountField{1}), 2);
  // The main form record is shared.
  store.view(kType + 1).set_amount(AmountField{5}, 3);
  EXPECT_EQ(store.view(kType).amount(AmountField{5}), 3);
}

// A generated name reaches only the accessors of its kind; a bare number
// needs the explicit group.
template <typename F>
concept ReadsAmount = requires(FormView v, F f) {
  v.amount(f);
};
template <typename F>
concept ReadsText = requires(FormView v, F f) {
  v.text(f);
};
template <typename F>
concept ReadsChar = requires(FormView v, F f) {
  v.ch(f);
};
template <typename F>
concept ReadsCount = requires(FormView v, F f) {
  v.count(f);
};
namespace m = fields::F1040;
static_assert(ReadsAmount<decltype(m::kTotalTax)> && !ReadsText<decltype(m::kTotalTax)> &&
              !ReadsChar<decltype(m::kTotalTax)> && !ReadsCount<decltype(m::kTotalTax)>);
static_assert(ReadsText<decltype(m::kFirstName)> && !ReadsAmount<decltype(m::kFirstName)>);
static_assert(ReadsChar<decltype(m::kFilingStatus)> && !ReadsAmount<decltype(m::kFilingStatus)>);
static_assert(ReadsCount<decltype(m::kOtherDependents)> &&
              !ReadsAmount<decltype(m::kOtherDependents)>);
// Holds only while a handle cannot be made implicitly from an int.
static_assert(!ReadsAmount<int> && !ReadsText<int> && !ReadsChar<int> && !ReadsCount<int>);

TEST(ValueStoreTest, AnotherKindIsRefused) {
  ValueStore store;
  store.install(kType, small_form());
  FormView v = store.view(kType);
  v.set_text(TextField{0}, "12345");
#ifdef NDEBUG
  // With assertions compiled out, a read of the wrong kind gives 0 and a write leaves the text
  // alone.
  EXPECT_EQ(v.amount(AmountField{0}), 0);
  v.set_amount(AmountField{0}, 7);
  EXPECT_EQ(v.text(TextField{0}), "12345");
#else
  // The death test runs the call in a child process and matches its error output, so this test
  // itself carries on.
  EXPECT_DEATH(v.amount(AmountField{0}), "another kind");
#endif
}

}  // namespace
}  // namespace orvika
