/*
 * Checks that a profile and its privacy switches, read from JSON, come out cleaned where that is
 * possible and with a default where the value does not fit.
 */
#include "hub/profile.h"

#include <gtest/gtest.h>

namespace json = boost::json;
using namespace gt::hub;

TEST(Profile, FieldsOutsideTheirFormsAreDropped) {
    auto good = profile_from(
        json::parse(R"({"name":" Li\u0001na ","gender":"f","country":"TR","avatar":15})").as_object());
    EXPECT_EQ(good.name, "Lina");
    EXPECT_EQ(good.gender, "f");
    EXPECT_EQ(good.country, "tr");
    EXPECT_EQ(good.avatar, 15);
    // 15 is kept above and 16 becomes 0, which marks the upper edge of the avatar range.
    auto bad =
        profile_from(json::parse(R"({"name":7,"gender":"x","country":"../","avatar":16})").as_object());
    EXPECT_EQ(bad.name, "");
    EXPECT_EQ(bad.gender, "");
    EXPECT_EQ(bad.country, "");
    EXPECT_EQ(bad.avatar, 0);
    auto privacy = privacy_from(json::parse(R"({"show_online":false,"allow_join":"no"})").as_object());
    EXPECT_FALSE(privacy.show_online);
    EXPECT_TRUE(privacy.allow_join);
}
