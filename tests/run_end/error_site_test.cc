/*
 * Checks the location text of two error sites.
 */
#include "run_end/error_site.h"

#include <gtest/gtest.h>

#include <string>

namespace velta {
namespace {

TEST(ErrorSiteTest, LocationsAreFourHexDigitsAColonAndFourMore) {
  // Nine bytes leave no room for a terminating null, so the text is read back by length.
  char location[9];
  FormatLocation(ErrorSite::GroupLine, location);
  EXPECT_EQ(std::string(location, 9), "0000:0030");
  FormatLocation(ErrorSite::RunsSum, location);
  EXPECT_EQ(std::string(location, 9), "0000:0061");
}

}  // namespace
}  // namespace velta
