#include "records/key_order.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace velta {
namespace {

using namespace std::string_view_literals;

// What a byte-wise sort of the lines on their first 12 bytes compares: the
// key, and the CR of its line when the key is shorter than 12 bytes.
std::string SortedField(std::string_view key) {
  std::string field(key);
  if (key.size() < KeyLength) field += '\r';
  return field;
}

TEST(KeyOrder, TableOfPairs) {
  struct Case {
    std::string_view lower, higher;
  };
  const Case cases[] = {
      {"", "A"},
      {"", "\x0E"},                        // above the CR that ends the empty key
      {"\x0C", ""},                        // a byte below CR sorts first
      {"A", "A "},                         // the shorter key first
      {"A\0B"sv, "A"},                     // NUL sorts below the CR
      {"A\x0C", "A"},                      // 0C below CR
      {"A", "A\x0E"},                      // 0E above CR
      {"ABCDEFGHIJK", "ABCDEFGHIJKL"},     // 11 bytes and CR against 12
      {"ABCDEFGHIJK\x01", "ABCDEFGHIJK"},  // 12 bytes with a low last byte
      {"ABC\xFF", "ABD"},                  // bytes compare unsigned
      {"ZZZZZZZZZZZZ", "\xFF"},
  };
  for (const Case& c : cases) {
    EXPECT_LT(OrderedKeyOf(c.lower), OrderedKeyOf(c.higher))
        << "'" << c.lower << "' < '" << c.higher << "'";
    EXPECT_LT(SortedField(c.lower), SortedField(c.higher));
  }
}

TEST(KeyOrder, AgreesWithTheSortedFieldOnRandomKeys) {
  std::mt19937 random(17);
  const char alphabet[] = {'\0', '\x01', '\x0C', '\x0E', ' ', 'A', 'B', '\x7F', '\x80', '\xFF'};
  // key, then random bytes up to a random length of at most 12 bytes.
  auto keyAfter = [&](std::string key) {
    const std::size_t length = key.size() + random() % (KeyLength - key.size() + 1);
    while (key.size() < length) key += alphabet[random() % sizeof alphabet];
    return key;
  };
  int lastByteOnly = 0;  // pairs of full keys that differ in their last byte only
  for (int i = 0; i < 100000; ++i) {
    std::string a = keyAfter("");
    // Every other b starts with a head of a's, of any length, so that many
    // pairs differ late, in their twelfth byte too.
    std::string b = keyAfter(i % 2 == 0 ? "" : a.substr(0, random() % (a.size() + 1)));
    int expected = SortedField(a).compare(SortedField(b));
    auto order = OrderedKeyOf(a) <=> OrderedKeyOf(b);
    ASSERT_EQ(expected < 0, order < 0) << i;
    ASSERT_EQ(expected == 0, order == 0) << i;
    ASSERT_EQ(expected == 0, a == b) << i;
    lastByteOnly += a.size() == KeyLength && b.size() == KeyLength && a != b &&
                    a.compare(0, KeyLength - 1, b, 0, KeyLength - 1) == 0;
  }
  EXPECT_GE(lastByteOnly, 100);
}

}  // namespace
}  // namespace velta
