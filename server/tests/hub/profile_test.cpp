#include "hub/profile.h"

#include <gtest/gtest.h>

namespace json = boost::json;
using namespace gt::hub;

TEST(Profile, NamesAreTrimmedCleanedAndCut) {
    struct Case {
        std::string in, out;
    };
    const Case cases[] = {
        {"  Nour  ", "Nour"},
        {"Sa\x01m\x7f", "Sam"},
        {"", ""},
        {"   ", ""},
        {std::string(40, 'x'), std::string(NAME_MAX_CHARS, 'x')},
        {"نور الهدى", "نور الهدى"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(clean_name(c.in), c.out) << c.in;
    // Cutting never splits a character: 30 two-byte letters become 24 whole ones.
    std::string arabic;
    for (int i = 0; i < 30; ++i)
        arabic += "ب";
    EXPECT_EQ(clean_name(arabic).size(), NAME_MAX_CHARS * 2);
}

TEST(Profile, FieldsOutsideTheirFormsAreDropped) {
    auto good = profile_from(json::parse(R"({"name":"Lina","gender":"f","country":"TR","avatar":15})").as_object());
    EXPECT_EQ(good.name, "Lina");
    EXPECT_EQ(good.gender, "f");
    EXPECT_EQ(good.country, "TR");
    EXPECT_EQ(good.avatar, 15);
    auto bad = profile_from(
        json::parse(R"({"name":7,"gender":"x","country":"../","avatar":16})").as_object());
    EXPECT_EQ(bad.name, "");
    EXPECT_EQ(bad.gender, "");
    EXPECT_EQ(bad.country, "");
    EXPECT_EQ(bad.avatar, 0);
    auto privacy = privacy_from(json::parse(R"({"show_online":false,"allow_join":"no"})").as_object());
    EXPECT_FALSE(privacy.show_online);
    EXPECT_TRUE(privacy.allow_join);
}
