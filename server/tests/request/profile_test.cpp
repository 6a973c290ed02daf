/*
 * Checks how a player's profile and privacy settings are taken from a JSON message. Each field is
 * judged on its own: one that fails falls back to its default while the rest are still read.
 */
#include "request/profile.h"

#include <gtest/gtest.h>

namespace json = boost::json;
using namespace gt::request;

TEST(Profile, FieldsOutsideTheirFormsAreDropped) {
    auto good = profile_from(
        json::parse(R"({"name":" Li\u0001na ","lang":"AR","gender":"f","country":"TR","avatar":15})")
            .as_object());
    EXPECT_EQ(good.name, "Lina");
    EXPECT_EQ(good.lang, "ar");
    EXPECT_EQ(good.gender, "f");
    EXPECT_EQ(good.country, "tr");
    EXPECT_EQ(good.avatar, 15);
    auto bad = profile_from(
        json::parse(R"({"name":7,"lang":"arabic","gender":"x","country":"../","avatar":16})").as_object());
    EXPECT_EQ(bad.name, "");
    EXPECT_EQ(bad.lang, "");
    EXPECT_EQ(bad.gender, "");
    EXPECT_EQ(bad.country, "");
    EXPECT_EQ(bad.avatar, 0);
    // "no" is a string and not a boolean, so allow_join keeps its default of true.
    auto privacy = privacy_from(json::parse(R"({"show_online":false,"allow_join":"no"})").as_object());
    EXPECT_FALSE(privacy.show_online);
    EXPECT_TRUE(privacy.allow_join);
}

TEST(Profile, NameIsCutToItsLimit) {
    std::string long_name(NAME_MAX_CHARS + 5, 'a');
    EXPECT_EQ(profile_from(json::object{{"name", long_name}}).name, std::string(NAME_MAX_CHARS, 'a'));
}

TEST(Profile, AvatarIsAnyNumberInRangeTruncated) {
    struct Case {
        const char* avatar;
        int want;
    };
    // The fraction is cut before the range is checked: 15.5 becomes 15 and passes, while 16 is out
    // of range and gives 0.
    for (const Case& c :
         {Case{"0", 0}, Case{"15", 15}, Case{"3.0", 3}, Case{"3.9", 3}, Case{"-1", 0}, Case{"16", 0},
          Case{"15.5", 15}, Case{"1e300", 0}, Case{"\"3\"", 0}, Case{"null", 0}}) {
        auto message = json::parse(std::string(R"({"avatar":)") + c.avatar + "}").as_object();
        EXPECT_EQ(profile_from(message).avatar, c.want) << c.avatar;
    }
}
