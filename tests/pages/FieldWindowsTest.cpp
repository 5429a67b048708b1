// The fields a page finds once answer as a search of its children would: the first child with
// the id, null for ids it lacks; ids that are not positive are never found.
#include "pages/FieldWindows.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <vector>

namespace {
// One page layout, given as the ids of its children in the order they are added.
struct FieldWindowsCase {
    const char* name;
    std::vector<int> childIds;
};

void PrintTo(const FieldWindowsCase& c, std::ostream* out) { *out << c.name; }

// The ids cover gaps, repeats, descending order and 65535, the largest 16-bit id. In the repeated
// case 205 and 207 each occur twice, and the pointer comparison tells the first window from the
// second.
const FieldWindowsCase FieldWindowsCases[] = {
    {"NoChildren", {}},
    {"OnlyStatics", {-1, -1, 0}},
    {"OneField", {201}},
    {"GapsAndStatics", {-1, 202, -1, 203, 0, 210, 211}},
    {"RepeatedIdFirstWins", {205, 207, 205, -1, 207}},
    {"Unsorted", {240, 223, 232, 1, 65535}},
};

class FieldWindowsTest : public testing::TestWithParam<FieldWindowsCase> {};

TEST_P(FieldWindowsTest, FindsWhatASearchOfTheChildrenFinds)
{
    Window page(WindowKind::PropertyPage, 0, "", DialogUnitRect{}, 0, 0);
    for (int id : GetParam().childIds)
        page.AddChild(std::make_unique<Window>(WindowKind::Edit, id, "", DialogUnitRect{}, 0, 0));
    FieldWindows fields;
    // Before Resolve the object belongs to no page, and a null page never counts as resolved.
    EXPECT_FALSE(fields.ResolvedFor(&page));
    fields.Resolve(page);
    EXPECT_TRUE(fields.ResolvedFor(&page));
    EXPECT_FALSE(fields.ResolvedFor(nullptr));

    // The range runs past both ends, from -2 to 65537, so ids without a window are asked for as
    // well.
    for (int id = -2; id <= 65537; ++id) {
        Window* expected = id > 0 ? page.FindChild(id) : nullptr;
        // ASSERT stops at the first wrong id instead of reporting thousands.
        ASSERT_EQ(fields.Find(id), expected) << "id " << id;
    }
}

INSTANTIATE_TEST_SUITE_P(, FieldWindowsTest, testing::ValuesIn(FieldWindowsCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A second Resolve must replace the earlier result: 201 exists only on the first page, so finding
// it afterwards would return a window of the wrong page.
TEST(FieldWindowsResolveTest, ResolvingAnotherPageForgetsTheFirst)
{
    Window first(WindowKind::PropertyPage, 0, "", DialogUnitRect{}, 0, 0);
    first.AddChild(std::make_unique<Window>(WindowKind::Edit, 201, "", DialogUnitRect{}, 0, 0));
    Window second(WindowKind::PropertyPage, 0, "", DialogUnitRect{}, 0, 0);
    Window& field = second.AddChild(std::make_unique<Window>(WindowKind::Edit, 301, "", DialogUnitRect{}, 0, 0));
    FieldWindows fields;
    fields.Resolve(first);
    fields.Resolve(second);
    EXPECT_FALSE(fields.ResolvedFor(&first));
    EXPECT_EQ(fields.Find(201), nullptr);
    EXPECT_EQ(fields.Find(301), &field);
}
} // namespace
