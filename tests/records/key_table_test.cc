#include "records/key_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "records/group_name.h"

namespace velta {
namespace {

using namespace std::string_view_literals;

std::string KeyNumber(std::size_t i) {
  std::string key = "k" + std::to_string(i);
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
  KeyEntry* b = table.FindOrAdd(OrderedKeyOf("B"), added);
  ASSERT_NE(b, nullptr);
  EXPECT_FALSE(added);
  EXPECT_EQ(table.Size(), 3u);
}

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
    std::string key(random() % 13, ' ');
    for (char& c : key) c = "\0\x01\x0C\x0E AZ\xFF"[random() % 8];
    bool added = false;
    table.FindOrAdd(OrderedKeyOf(key), added);
    if (added) keys.push_back(key);
  }
  KeyOrder keyOrder = table.IndicesInKeyOrder();
  ASSERT_TRUE(keyOrder.Made());
  std::vector<std::uint32_t> order;
  for (std::size_t i = 0; i < keyOrder.Size(); ++i) order.push_back(keyOrder.IndexAt(i));
  ASSERT_EQ(order.size(), keys.size());
  for (std::size_t i = 1; i < order.size(); ++i)
    EXPECT_LT(table.At(order[i - 1]).Key(), table.At(order[i]).Key());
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
    OrderedKey key = OrderedKeyOfLine(line);
    EXPECT_EQ(key, OrderedKeyOf(KeyOf(line)));
    char storage[KeyLength];
    EXPECT_EQ(KeyText(key, storage), KeyOf(line));
  }
}

}  // namespace
}  // namespace velta
