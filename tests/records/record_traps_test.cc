#include "records/record_traps.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "records/key_order.h"

namespace velta {
namespace {

// The quick compare of two full keys is the order of their padded forms, for
// keys of every length and bytes on both sides of the CR that pads them.
TEST(RecordTrapsTest, KeySortsBelowIsTheOrderOfThePaddedKeys) {
  const char alphabet[] = {'\0', '\x05', '\x0C', '\x0E', ' ', 'A', 'a', '\x7F', '\x80', '\xFF'};
  std::mt19937 random(17);
  auto randomKey = [&](std::size_t length) {
    std::string key(length, ' ');
    for (char& c : key) c = alphabet[random() % sizeof alphabet];
    return key;
  };
  int fullKeys = 0;
  for (int i = 0; i < 200000; ++i) {
    // Half of the pairs are two full keys, most of them sharing a head.
    bool full = i % 2 == 0;
    std::string key = randomKey(full ? KeyLength : random() % 13);
    std::string previous = full ? key.substr(0, random() % 13) : randomKey(random() % 13);
    if (full) previous += randomKey(KeyLength - previous.size());
    fullKeys += key.size() == KeyLength && previous.size() == KeyLength;
    EXPECT_EQ(KeySortsBelow(key, previous), OrderedKeyOf(key) < OrderedKeyOf(previous))
        << "keys of " << key.size() << " and " << previous.size() << " bytes";
  }
  EXPECT_GE(fullKeys, 100000);
}

}  // namespace
}  // namespace velta
