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
  auto randomKey = [&] {
    std::string key(random() % 13, ' ');
    for (char& c : key) c = alphabet[random() % sizeof alphabet];
    return key;
  };
  for (int i = 0; i < 200000; ++i) {
    std::string key = randomKey();
    std::string previous = i % 3 == 0 ? key.substr(0, random() % 13) : randomKey();
    if (i % 5 == 0) previous = key, previous.resize(KeyLength, 'A');
    EXPECT_EQ(KeySortsBelow(key, previous), OrderedKeyOf(key) < OrderedKeyOf(previous))
        << "keys of " << key.size() << " and " << previous.size() << " bytes";
  }
}

}  // namespace
}  // namespace velta
