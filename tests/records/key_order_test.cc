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
  auto randomKey = [&] {
    std::string key(random() % (KeyLength + 1), ' ');
    for (char& c : key) c = alphabet[random() % sizeof alphabet];
    return key;
  };
  for (int i = 0; i < 100000; ++i) {
    std::string a = randomKey(), b = randomKey();
    int expected = SortedField(a).compare(SortedField(b));
    auto order = OrderedKeyOf(a) <=> OrderedKeyOf(b);
    ASSERT_EQ(expected < 0, order < 0) << i;
    ASSERT_EQ(expected == 0, order == 0) << i;
    ASSERT_EQ(expected == 0, a == b) << i;
  }
}

}  // namespace
}  // namespace velta
