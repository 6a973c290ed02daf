/*
 * Checks how single fields are read out of a client's JSON message when the value has the wrong
 * type, form or range. Each case builds a one-field message with message_with and passes it to a
 * reader. Unusable input gives an empty string, false, zero or an empty optional, depending on the
 * reader, and never an exception in these cases.
 */
#include "request/fields.h"

#include <gtest/gtest.h>

namespace json = boost::json;
using namespace gt::request;

namespace {

// The value is pasted in as raw JSON, so a string needs its own quotes: "7" makes a number and
// R"("7")" a string.
json::object message_with(const char* value) {
    return json::parse(std::string(R"({"f":)") + value + "}").as_object();
}

} // namespace

TEST(Fields, ValuesOfAnotherTypeReadAsEmpty) {
    json::object message = message_with("7");
    EXPECT_EQ(string_field(message, "f"), "");
    EXPECT_FALSE(bool_field(message, "f"));
    EXPECT_TRUE(bool_field(message, "f", true));
    EXPECT_FALSE(flag_field(message, "f"));
    EXPECT_FALSE(text_field(message, "f"));
    // An empty string is still a value: the optional must be filled here, unlike for the number
    // above.
    EXPECT_EQ(text_field(message_with(R"("")"), "f"), std::string_view());
    EXPECT_EQ(flag_field(message_with("false"), "f"), false);
    EXPECT_EQ(string_field(message_with(R"("x")"), "missing"), "");
}

TEST(Fields, AccountIdsAreLowerCasedOrDropped) {
    struct Case {
        const char* value;
        const char* want;
    };
    // The second id is one digit short and the third has an underscore where a hyphen belongs.
    for (const Case& c :
         {Case{R"("0123ABCD-4567-89EF-0123-456789ABCDEF")", "0123abcd-4567-89ef-0123-456789abcdef"},
          Case{R"("0123abcd-4567-89ef-0123-456789abcde")", ""},
          Case{R"("0123abcd_4567-89ef-0123-456789abcdef")", ""}, Case{"1", ""}})
        EXPECT_EQ(account_field(message_with(c.value), "f"), c.want) << c.value;
}

TEST(Fields, IdsArePositiveIntegersElseZero) {
    struct Case {
        const char* value;
        std::int64_t want;
    };
    // 42.0 passes because it is whole. 9e15 would fit in 64 bits but is still refused, so the
    // accepted range is narrower than the return type.
    for (const Case& c : {Case{"42", 42}, Case{"-3", 0}, Case{"0", 0}, Case{"42.0", 42}, Case{"0.5", 0},
                          Case{"9e15", 0}, Case{"18446744073709551615", 0}, Case{R"("42")", 0}})
        EXPECT_EQ(id_field(message_with(c.value), "f"), c.want) << c.value;
}

TEST(Fields, NumbersReadAsIntsTruncated) {
    struct Case {
        const char* value;
        std::optional<int> want;
    };
    // Fractions are cut towards zero, so -7.9 gives -7. Range has to be checked before the cast,
    // since converting a double that int cannot hold is undefined.
    for (const Case& c :
         {Case{"7", 7}, Case{"-7", -7}, Case{"7.9", 7}, Case{"-7.9", -7}, Case{"2147483647", 2147483647},
          Case{"2147483648", std::nullopt}, Case{"18446744073709551615", std::nullopt},
          Case{"1e400", std::nullopt}, Case{"true", std::nullopt}, Case{R"("7")", std::nullopt}})
        EXPECT_EQ(as_int(message_with(c.value).if_contains("f")), c.want) << c.value;
    // if_contains returns a null pointer for a missing key, so its result can be passed on
    // unchecked.
    EXPECT_EQ(as_int(nullptr), std::nullopt);
}
