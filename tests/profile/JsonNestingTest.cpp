// The scan that bounds how deep a profile's JSON may nest before it is parsed.
#include "host/profile/JsonNesting.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct NestingCase {
    // Goes into SCOPED_TRACE, so a failure inside the loop says which text it came from.
    const char* name;
    std::string text;
    // Both numbers count from 1. In the text of "three levels" the outer brace opens in column 1,
    // the array in column 12 and the inner object, the third level, in column 13.
    std::optional<TextPosition> deeperThanTwo; // line, column
};

TEST(JsonNesting, FindsTheFirstOpeningPastTheLimitAndCountsNoBracketInAString)
{
    const NestingCase cases[] = {
        {"two levels", R"({"fields": [1, 2]})", std::nullopt},
        {"three levels", R"({"fields": [{"a": 1}]})", TextPosition{1, 13}},
        {"siblings at two", R"([[1], [2], {"a": [3]}])", TextPosition{1, 18}},
        {"brackets in a string", R"({"a": ["[[{{"]})", std::nullopt},
        {"an escaped quote keeps the string open", R"({"a": ["\"[[{{"]})", std::nullopt},
        {"an escaped backslash closes it", R"({"a": ["\\", [[1]]]})", TextPosition{1, 14}},
        {"on a later line", "{\n  \"a\": [\n    [1]\n  ]\n}", TextPosition{3, 5}},
        {"closings beyond the openings", "]]]}}[[[", TextPosition{1, 8}},
    };
    for (const NestingCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto found = OpeningDeeperThan(c.text, 2);
        // Ends the test on a mismatch, because the lines below dereference the expected position
        // once found holds one.
        ASSERT_EQ(found.has_value(), c.deeperThanTwo.has_value());
        if (found) {
            EXPECT_EQ(found->line, c.deeperThanTwo->line);
            EXPECT_EQ(found->column, c.deeperThanTwo->column);
        }
    }
}

} // namespace
