/*
 * Checks that the board name is appended to a 30-character prefix and the whole title cut to 255.
 */
#include "lister/listing/header.h"

#include <gtest/gtest.h>

#include <string>

namespace kstn::listing {
namespace {

TEST(ListingTitleTest, IsCutTo255Characters) {
  EXPECT_EQ(listingTitle("Test Board"), "The Complete User Listing For Test Board");
  // 30 + 240 = 270, so 15 are lost.
  const std::string name(240, 'n');
  const std::string title = listingTitle(name);
  EXPECT_EQ(title.size(), 255u);
  EXPECT_EQ(title, "The Complete User Listing For " + std::string(225, 'n'));
}

}  // namespace
}  // namespace kstn::listing
