#include "records/group_name.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace velta {
namespace {

TEST(GroupNameTest, AssignKeepsAtMostTheKeyLength) {
  GroupName name;
  EXPECT_EQ(name.View(), "");
  name.Assign("EDIT        rest");
  EXPECT_EQ(name.View(), "EDIT        ");
  name.Assign("ab");
  EXPECT_EQ(name.View(), "ab");
  name.Assign(OthersName);
  EXPECT_EQ(name.View(), "**others");
}

struct ContinuesCase {
  std::string_view name;  // the key the group started with
  std::string_view line;
  bool continues;
};

TEST(GroupNameTest, ALineContinuesTheGroupOnlyWithTheSameKeyByteForByte) {
  using std::string_view;
  const ContinuesCase cases[] = {
      {"EDIT        ", "EDIT         00:00:01.00", true},
      {"EDIT        ", "EDIT        ", true},               // exactly 12 bytes
      {"EDIT        ", "EDIT       X 00:00:01.00", false},  // the last key byte
      {"EDIT        ", "XDIT        ", false},              // the first key byte
      {"EDIT        ", "EDIT        X", true},              // bytes after the key are not compared
      {"EDIT        ", "edit        ", false},              // case counts
      {"EDIT        ", "EDIT", false},                      // a shorter line is a shorter key
      {"EDIT        ", "EDIT   ", false},                   // trailing blanks count too
      {"EDIT", "EDIT", true},                               // a short key matches only itself
      {"EDIT", "EDIT ", false},
      {"EDIT   ", "EDIT    ", false},
      {"EDIT", "EDIT        ", false},
      {"", "", true},
      {"", "E", false},
      {"\xC3\xA9"
       "DIT\xFF      ",
       "\xC3\xA9"
       "DIT\xFF      ",
       true},  // bytes above 127
      {"\xC3\xA9"
       "DIT\xFF      ",
       "\xC3\xA9"
       "DIT\x7F      ",
       false},
      {"\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF",
       "\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\x7F", false},
      {string_view("A\0B         ", 12), string_view("A\0B         ", 12), true},
      {string_view("A\0B         ", 12), string_view("A\0C         ", 12), false},
  };
  for (const ContinuesCase& c : cases) {
    GroupName name;
    name.Assign(c.name);
    ASSERT_EQ(name.View(), c.name);
    EXPECT_EQ(ContinuesGroup(c.line, name), c.continues)
        << '"' << c.name << "\" / \"" << c.line << '"';
  }
}

// Every single byte changed in a full key, in each of its twelve places.
TEST(GroupNameTest, EveryByteOfAFullKeyIsCompared) {
  const std::string key = "COMMAND-NAME";
  GroupName name;
  name.Assign(key);
  for (std::size_t place = 0; place < key.size(); ++place) {
    for (int code = 0; code < 256; ++code) {
      std::string line = key + " 00:00:01.00";
      line[place] = static_cast<char>(code);
      ASSERT_EQ(ContinuesGroup(line, name), line[place] == key[place]) << place << " " << code;
    }
  }
}

}  // namespace
}  // namespace velta
