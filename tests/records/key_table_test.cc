/*
 * Tests a key table that holds one entry for each distinct key, under indices that run from 0.
 * Most checks go through FindOrAdd: it tells in added whether the key is new and returns null for
 * a new key it refuses, and Refusal then tells a full table from a paused one. Several tests write
 * totals.runs as a mark and read it back, which shows that a later look-up reached the same entry
 * and not merely some entry. Random keys come from generators with fixed seeds, so a failure comes
 * back on the next run.
 */
#include "records/key_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "memory/large_pages.h"
#include "records/group_name.h"

namespace velta {
namespace {

using namespace std::string_view_literals;

std::string KeyNumber(std::size_t i) {
  std::string key = "k" + std::to_string(i);
  // Padding only ever lengthens a key and '.' is no digit, so different numbers keep different
  // keys: 3 gives "k3" and ten dots, 4 gives "k4".
  if (i % 3 == 0) key.resize(12, '.');  // long keys beside short ones
  return key;
}

TEST(KeyTable, FindsEveryKeyAgainAcrossGrowth) {
  KeyTable table;
  const std::size_t count = 50000;  // the slots double several times
  for (std::size_t i = 0; i < count; ++i) {
    bool added = false;
    KeyEntry* entry = table.FindOrAdd(OrderedKeyOf(KeyNumber(i)), added);
    ASSERT_NE(entry, nullptr);
    ASSERT_TRUE(added) << i;
    entry->totals.runs = static_cast<std::int32_t>(i);
  }
  for (std::size_t i = 0; i < count; ++i) {
    // Starts true, so that the check below passes only if FindOrAdd itself writes false for a
    // known key.
    bool added = true;
    KeyEntry* entry = table.FindOrAdd(OrderedKeyOf(KeyNumber(i)), added);
    ASSERT_FALSE(added) << i;
    ASSERT_EQ(entry->totals.runs, static_cast<std::int32_t>(i));
  }
  EXPECT_EQ(table.Size(), count);
}

TEST(KeyTable, AFullTableFindsItsKeysAndRefusesANewOne) {
  KeyTable table(3);
  bool added = false;
  for (std::string_view key : {"A"sv, "B"sv, "C"sv})
    ASSERT_NE(table.FindOrAdd(OrderedKeyOf(key), added), nullptr);
  EXPECT_EQ(table.FindOrAdd(OrderedKeyOf("D"), added), nullptr);
  EXPECT_EQ(table.Refusal(), RecordError::TooManyKeys);
  // A refusal must leave the table usable: a key already held is still found when no new one fits.
  KeyEntry* b = table.FindOrAdd(OrderedKeyOf("B"), added);
  ASSERT_NE(b, nullptr);
  EXPECT_FALSE(added);
  EXPECT_EQ(table.Size(), 3u);
}

// The sv literals keep the NUL bytes in the length. Keys padded with NUL and compared without
// their length would make "A", "A\0" and "A" with eleven NULs one key.
TEST(KeyTable, KeysThatDifferOnlyInLengthOrTrailingBytesAreDistinct) {
  KeyTable table;
  const std::string_view keys[] = {
      ""sv, "\0"sv, "A"sv, "A\0"sv, "A "sv, "A\0\0\0\0\0\0\0\0\0\0\0"sv, "AAAAAAAAAAAA"sv};
  bool added = false;
  for (std::string_view key : keys) {
    table.FindOrAdd(OrderedKeyOf(key), added);
    EXPECT_TRUE(added) << key.size();
  }
  EXPECT_EQ(table.Size(), std::size(keys));
}

TEST(KeyTable, IndicesComeInKeyOrder) {
  KeyTable table;
  std::mt19937 random(3);
  std::vector<std::string> keys;
  for (int i = 0; i < 5000; ++i) {
    // Lengths run from 0 to 12. The eight bytes to choose from include NUL and 0xFF, so an order
    // that took char as signed or stopped at a NUL would show.
    std::string key(random() % 13, ' ');
    for (char& c : key) c = "\0\x01\x0C\x0E AZ\xFF"[random() % 8];
    bool added = false;
    table.FindOrAdd(OrderedKeyOf(key), added);
    // Short keys repeat, the empty one above all; only those reported as new count towards the
    // expected size.
    if (added) keys.push_back(key);
  }
  KeyOrder keyOrder = table.IndicesInKeyOrder();
  ASSERT_TRUE(keyOrder.Made());
  std::vector<std::uint32_t> order;
  for (std::size_t i = 0; i < keyOrder.Size(); ++i) order.push_back(keyOrder.IndexAt(i));
  ASSERT_EQ(order.size(), keys.size());
  for (std::size_t i = 1; i < order.size(); ++i)
    EXPECT_LT(table.At(order[i - 1]).Key(), table.At(order[i]).Key());
  // Once sorted, the indices must read 0, 1, 2 and so on, which proves that none is left out or
  // given twice.
  std::sort(order.begin(), order.end());
  for (std::size_t i = 0; i < order.size(); ++i) EXPECT_EQ(order[i], i);
}

TEST(KeyTable, LinesGiveTheirKeyAndTheKeyTextComesBack) {
  const std::string_view lines[] = {""sv,
                                    "A"sv,
                                    "A\0B"sv,
                                    "ABCDEFGHIJK"sv,
                                    "ABCDEFGHIJKL"sv,
                                    "ABCDEFGHIJKLMNOP 00:00:01.00"sv,
                                    "\xFF\x80 x"sv};
  for (std::string_view line : lines) {
    // The direct way from a line to its key must agree with the two steps through KeyOf, for
    // empty, short, exactly filled and overlong lines.
    OrderedKey key = OrderedKeyOfLine(line);
    EXPECT_EQ(key, OrderedKeyOf(KeyOf(line)));
    char storage[KeyLength];
    EXPECT_EQ(KeyText(key, storage), KeyOf(line));
  }
}

// Keys drawn at random from pool distinct ones (KeyNumber), so that some
// come back and some are new.
std::vector<OrderedKey> RandomKeys(std::mt19937& random, std::size_t count, std::size_t pool) {
  std::vector<OrderedKey> keys;
  for (std::size_t i = 0; i < count; ++i) keys.push_back(OrderedKeyOf(KeyNumber(random() % pool)));
  return keys;
}

// The twin of a table asked the same keys without hints: the same answer to
// every FindOrAdd, the same refusals, the same entries and key order. Each
// look-up of the hinted table comes after hints for the keys ahead, as the
// -u pass gives them, for entries at random, and for keys at random.
void ExpectHintsChangeNothing(std::size_t capacity, const std::vector<OrderedKey>& keys,
                              std::mt19937& random, std::size_t pauseAt) {
  KeyTable plain(capacity);
  KeyTable hinted(capacity);
  // A failed ASSERT returns from this helper only; the calling test goes on with its next table.
  ASSERT_TRUE(plain.Ready() && hinted.Ready());
  plain.PauseAt(pauseAt);
  hinted.PauseAt(pauseAt);
  std::size_t refused = 0;
  std::size_t paused = 0;
  for (std::size_t i = 0; i < keys.size(); ++i) {
    // Key j is hinted at steps j - 16 and j - 8, so many hints name keys that are not yet in the
    // table.
    for (std::size_t ahead : {std::size_t{16}, std::size_t{8}}) {
      if (i + ahead < keys.size()) {
        hinted.PrefetchSlot(KeyTable::HashOf(keys[i + ahead]));
        hinted.PrefetchEntry(KeyTable::HashOf(keys[i + ahead]));
      }
    }
    // A random number stands in for a hash, so these hints may match no key at all.
    hinted.PrefetchEntry(random());
    hinted.PrefetchSlot(random());
    // The size test avoids a remainder by zero, and the remainder keeps the index below Size.
    if (hinted.Size() > 0) hinted.PrefetchAt(random() % hinted.Size());
    bool plainAdded = false;
    bool hintedAdded = false;
    KeyEntry* p = plain.FindOrAdd(keys[i], plainAdded);
    KeyEntry* h = hinted.FindOrAdd(keys[i], hintedAdded);
    ASSERT_EQ(p == nullptr, h == nullptr) << i;
    ASSERT_EQ(plain.Size(), hinted.Size()) << i;
    if (p == nullptr) {
      ASSERT_EQ(plain.Refusal(), hinted.Refusal()) << i;
      // No reason given means the pause, not the capacity, stopped the key. The pause must be
      // lifted before the key is asked again, or the loop would never end.
      if (plain.Refusal() == RecordError::None) {
        ++paused;
        plain.NoPause();
        hinted.NoPause();
        // At i = 0 this wraps to the largest size_t and the loop's ++i brings it back to 0, which
        // is well defined for unsigned numbers.
        --i;  // asked again, as the -u pass does
      } else {
        ++refused;
      }
      continue;
    }
    ASSERT_EQ(plainAdded, hintedAdded) << i;
    ASSERT_EQ(p->Key(), keys[i]);
    ASSERT_EQ(h->Key(), keys[i]);
    ++p->totals.runs;
    ++h->totals.runs;
  }
  for (std::size_t i = 0; i < plain.Size(); ++i) {
    ASSERT_EQ(plain.At(i).Key(), hinted.At(i).Key()) << i;
    ASSERT_EQ(plain.At(i).totals.runs, hinted.At(i).totals.runs) << i;
  }
  // The pause shows only if a new key came after pauseAt keys were held. With pauseAt equal to the
  // capacity, the full table answers TooManyKeys instead and paused stays 0.
  EXPECT_EQ(paused, pauseAt < plain.Size() ? 1u : 0u);
  if (plain.Size() == capacity) {
    EXPECT_GT(refused, 0u);
  }
  KeyOrder plainOrder = plain.IndicesInKeyOrder();
  KeyOrder hintedOrder = hinted.IndicesInKeyOrder();
  ASSERT_TRUE(plainOrder.Made() && hintedOrder.Made());
  ASSERT_EQ(plainOrder.Size(), hintedOrder.Size());
  for (std::size_t i = 0; i < plainOrder.Size(); ++i)
    ASSERT_EQ(plainOrder.IndexAt(i), hintedOrder.IndexAt(i)) << i;
}

TEST(KeyTable, HintsChangeNoAnswerAcrossGrowthAndTheCapacity) {
  std::mt19937 random(27);
  // Small tables that fill up and refuse, with and without a pause on the
  // way; then a table that grows past its first block, into large rooms.
  for (std::size_t capacity : {1u, 7u, 100u, 3000u}) {
    for (std::size_t pauseAt : {std::size_t{0}, capacity / 2, capacity}) {
      // Capacity 7 draws 31 keys from 19 possible ones, enough to fill the table and then have new
      // keys refused.
      ExpectHintsChangeNothing(capacity, RandomKeys(random, 3 * capacity + 10, 2 * capacity + 5),
                               random, pauseAt);
    }
  }
  // 400000 draws from 160000 keys give about 147000 distinct ones, so this table grows far but
  // stays below its capacity.
  ExpectHintsChangeNothing(150000, RandomKeys(random, 400000, 160000), random, 32768);
}

TEST(KeyTable, APausedTableRefusesANewKeyWithNoReasonAndFindsTheOthers) {
  KeyTable table;
  table.PauseAt(2);
  bool added = false;
  ASSERT_NE(table.FindOrAdd(OrderedKeyOf("A"), added), nullptr);
  ASSERT_NE(table.FindOrAdd(OrderedKeyOf("B"), added), nullptr);
  EXPECT_EQ(table.FindOrAdd(OrderedKeyOf("C"), added), nullptr);
  EXPECT_EQ(table.Refusal(), RecordError::None);
  EXPECT_EQ(table.Size(), 2u);
  KeyEntry* a = table.FindOrAdd(OrderedKeyOf("A"), added);
  ASSERT_NE(a, nullptr);
  EXPECT_FALSE(added);
  table.NoPause();
  KeyEntry* c = table.FindOrAdd(OrderedKeyOf("C"), added);
  ASSERT_NE(c, nullptr);
  EXPECT_TRUE(added);
  EXPECT_EQ(table.Size(), 3u);

  KeyTable full(2);
  // Pause and capacity meet at two keys here; the capacity must be the reason given, since lifting
  // the pause would not make room.
  full.PauseAt(2);
  full.FindOrAdd(OrderedKeyOf("A"), added);
  full.FindOrAdd(OrderedKeyOf("B"), added);
  EXPECT_EQ(full.FindOrAdd(OrderedKeyOf("C"), added), nullptr);
  EXPECT_EQ(full.Refusal(), RecordError::TooManyKeys);
}

// Past the first block the entries start at a large page, where a large page
// would lie; the keys of every block are found again.
TEST(KeyTable, BlocksPastTheFirstStartAtALargePage) {
  KeyTable table;
  const std::size_t count = 140000;  // three blocks, slots of 2 and 4 MiB
  bool added = false;
  for (std::size_t i = 0; i < count; ++i) {
    KeyEntry* entry = table.FindOrAdd(OrderedKeyOf(KeyNumber(i)), added);
    ASSERT_NE(entry, nullptr);
    entry->totals.runs = static_cast<std::int32_t>(i);
  }
  // Indices follow the order of adding, and 140000 keys reach past 131072, so both entries exist.
  for (std::size_t first : {std::size_t{65536}, std::size_t{131072}}) {
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(&table.At(first)) % LargePageBytes, 0u) << first;
  }
  for (std::size_t i = 0; i < count; ++i) {
    KeyEntry* entry = table.FindOrAdd(OrderedKeyOf(KeyNumber(i)), added);
    ASSERT_FALSE(added) << i;
    ASSERT_EQ(entry->totals.runs, static_cast<std::int32_t>(i));
  }
}

}  // namespace
}  // namespace velta
