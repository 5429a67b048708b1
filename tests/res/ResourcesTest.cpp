#include "res/Identifiers.h"
#include "res/ModuleResources.h"
#include "tests/support/ShownValue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace {

const ResourceSet& Resources() { return ZR3ModuleResources(); }

const DialogItem* FindItem(const DialogTemplate& dialog, int id)
{
    for (const DialogItem& item : dialog.items)
        if (item.id == id)
            return &item;
    return nullptr;
}

bool Overlap(const DialogItem& a, const DialogItem& b)
{
    return a.x < b.x + b.cx && b.x < a.x + a.cx && a.y < b.y + b.cy && b.y < a.y + a.cy;
}

std::string Describe(const DialogItem& item)
{
    return "control " + std::to_string(item.id) + " \"" + item.text + "\" at (" + std::to_string(item.x) + ", " +
        std::to_string(item.y) + ") " + std::to_string(item.cx) + " x " + std::to_string(item.cy);
}

// ---------------------------------------------------------------------------------------------
// Properties every dialog template must have.

class ResourcesDialogTemplateTest : public testing::TestWithParam<int> {
protected:
    void SetUp() override
    {
        m_dialog = Resources().FindDialog(GetParam());
        ASSERT_NE(m_dialog, nullptr) << "dialog " << GetParam() << " missing";
    }
    const DialogTemplate& Dialog() const { return *m_dialog; }

private:
    const DialogTemplate* m_dialog = nullptr;
};

TEST_P(ResourcesDialogTemplateTest, UsesTheDialogFont)
{
    EXPECT_STREQ(Dialog().fontName, "MS Sans Serif");
    EXPECT_EQ(Dialog().fontPointSize, 8);
}

TEST_P(ResourcesDialogTemplateTest, IdsTheCodeAddressesAreUnique)
{
    std::set<int> seen;
    for (const DialogItem& item : Dialog().items)
        if (item.id != IDC_STATIC) {
            EXPECT_TRUE(seen.insert(item.id).second) << "duplicate id " << item.id;
        }
}

TEST_P(ResourcesDialogTemplateTest, EveryControlLiesInsideTheDialog)
{
    for (const DialogItem& item : Dialog().items) {
        EXPECT_GT(item.cx, 0) << Describe(item);
        EXPECT_GT(item.cy, 0) << Describe(item);
        EXPECT_GE(item.x, 0) << Describe(item);
        EXPECT_GE(item.y, 0) << Describe(item);
        EXPECT_LE(item.x + item.cx, Dialog().cx) << Describe(item);
        EXPECT_LE(item.y + item.cy, Dialog().cy) << Describe(item);
    }
}

// Group boxes frame other controls; anything else that overlaps would hide part of another.
TEST_P(ResourcesDialogTemplateTest, NoTwoControlsOverlap)
{
    std::vector<const DialogItem*> solid;
    for (const DialogItem& item : Dialog().items)
        if (item.kind != ControlKind::GroupBox)
            solid.push_back(&item);
    for (size_t i = 0; i < solid.size(); ++i)
        for (size_t j = i + 1; j < solid.size(); ++j)
            EXPECT_FALSE(Overlap(*solid[i], *solid[j])) << Describe(*solid[i]) << " and " << Describe(*solid[j]);
}

TEST_P(ResourcesDialogTemplateTest, ControlStylesFitTheirKind)
{
    for (const DialogItem& item : Dialog().items) {
        EXPECT_EQ(item.style & WS_CHILD, WS_CHILD) << Describe(item);
        switch (item.kind) {
        case ControlKind::Edit:
            EXPECT_EQ(item.style & (WS_TABSTOP | ES_AUTOHSCROLL), WS_TABSTOP | ES_AUTOHSCROLL) << Describe(item);
            break;
        case ControlKind::CheckBox:
            EXPECT_EQ(item.style & 0xF, BS_AUTOCHECKBOX) << Describe(item);
            EXPECT_TRUE(item.style & WS_TABSTOP) << Describe(item);
            EXPECT_STREQ(item.text, "") << Describe(item);
            break;
        case ControlKind::GroupBox:
            EXPECT_EQ(item.style & 0xF, BS_GROUPBOX) << Describe(item);
            EXPECT_FALSE(item.style & WS_TABSTOP) << Describe(item);
            break;
        case ControlKind::Button:
            EXPECT_TRUE((item.style & 0xF) == BS_PUSHBUTTON || (item.style & 0xF) == BS_DEFPUSHBUTTON)
                << Describe(item);
            EXPECT_TRUE(item.style & WS_TABSTOP) << Describe(item);
            break;
        case ControlKind::Static:
        case ControlKind::Icon: EXPECT_EQ(item.id, IDC_STATIC) << Describe(item); break;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(, ResourcesDialogTemplateTest, testing::Values(1, 200, 201, 202, 203, 204, 205, 206));

// ---------------------------------------------------------------------------------------------
// Property pages: child windows of the sheet, each with its caption string.

struct PageCaption {
    int id;
    const char* caption;
};

void PrintTo(const PageCaption& c, std::ostream* out)
{
    *out << "{id " << ShownValue(c.id) << ", caption " << ShownValue(c.caption) << "}";
}

class ResourcesPageTemplateTest : public testing::TestWithParam<PageCaption> {};

TEST_P(ResourcesPageTemplateTest, IsAChildPageOfFixedSizeWithItsCaptionString)
{
    const DialogTemplate* page = Resources().FindDialog(GetParam().id);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->style & (WS_CHILD | WS_POPUP), WS_CHILD);
    EXPECT_EQ(page->cx, 300);
    EXPECT_EQ(page->cy, 200);
    EXPECT_STREQ(page->caption, "");
    EXPECT_STREQ(Resources().FindString(GetParam().id), GetParam().caption);
}

INSTANTIATE_TEST_SUITE_P(, ResourcesPageTemplateTest,
                         testing::Values(PageCaption{200, "Node information"}, PageCaption{201, "Movementdetector"},
                                         PageCaption{202, "Lux"}, PageCaption{203, "Zone 1"},
                                         PageCaption{204, "Zone 2"}, PageCaption{205, "Common"},
                                         PageCaption{206, "Manual control"}));

// ---------------------------------------------------------------------------------------------
// The controls each page binds and drives: they must exist with the kind the page expects.
// Edits are either editable or read-only; buttons are found by their text in scripts.

enum class Access { Editable, ReadOnly, NotAnEdit };

struct BoundControl {
    int id;
    ControlKind kind;
    Access access;
    const char* text; // buttons only
};

constexpr BoundControl EditRW(int id) { return {id, ControlKind::Edit, Access::Editable, nullptr}; }
constexpr BoundControl EditRO(int id) { return {id, ControlKind::Edit, Access::ReadOnly, nullptr}; }
constexpr BoundControl Check(int id) { return {id, ControlKind::CheckBox, Access::NotAnEdit, nullptr}; }
constexpr BoundControl Push(int id, const char* text) { return {id, ControlKind::Button, Access::NotAnEdit, text}; }

struct PageControls {
    int page;
    std::vector<BoundControl> controls;
};

void PrintTo(const PageControls& p, std::ostream* os) { *os << "page " << p.page; }

class ResourcesPageControlsTest : public testing::TestWithParam<PageControls> {};

TEST_P(ResourcesPageControlsTest, BoundControlsExistWithTheirKindAndAccess)
{
    const DialogTemplate* page = Resources().FindDialog(GetParam().page);
    ASSERT_NE(page, nullptr);
    for (const BoundControl& expected : GetParam().controls) {
        SCOPED_TRACE("control " + std::to_string(expected.id));
        const DialogItem* item = FindItem(*page, expected.id);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->kind, expected.kind);
        if (expected.access != Access::NotAnEdit) {
            EXPECT_EQ((item->style & ES_READONLY) != 0, expected.access == Access::ReadOnly);
        }
        if (expected.text) {
            EXPECT_STREQ(item->text, expected.text);
        }
    }
}

TEST_P(ResourcesPageControlsTest, PageHasNoOtherAddressedControls)
{
    const DialogTemplate* page = Resources().FindDialog(GetParam().page);
    ASSERT_NE(page, nullptr);
    for (const DialogItem& item : page->items) {
        if (item.id == IDC_STATIC)
            continue;
        bool listed = std::any_of(GetParam().controls.begin(), GetParam().controls.end(),
                                  [&](const BoundControl& c) { return c.id == item.id; });
        EXPECT_TRUE(listed) << Describe(item);
    }
}

INSTANTIATE_TEST_SUITE_P(
    , ResourcesPageControlsTest,
    testing::Values(PageControls{200, {EditRO(209)}},
                    PageControls{201,
                                 {EditRO(201), EditRW(202), EditRO(203), EditRW(204), EditRO(205), EditRW(206),
                                  EditRO(207), EditRW(208), Push(210, "Write"), Push(211, "Read")}},
                    PageControls{202, {EditRO(205), EditRO(206)}},
                    PageControls{203, {EditRO(207), EditRO(210), EditRO(211), EditRW(212),        EditRO(213),
                                       EditRO(214), EditRW(215), EditRW(216), EditRW(217),        EditRW(218),
                                       EditRO(219), EditRO(220), EditRO(221), EditRW(222),        EditRW(225),
                                       EditRO(226), Check(208),  Check(209),  Push(224, "Write"), Push(223, "Read")}},
                    PageControls{204, {EditRO(223), EditRO(224), EditRW(225), EditRO(226),        EditRO(227),
                                       EditRW(228), EditRW(229), EditRW(230), EditRW(231),        EditRO(232),
                                       EditRO(233), EditRO(234), EditRO(235), EditRW(236),        EditRW(239),
                                       EditRO(240), Check(237),  Check(238),  Push(210, "Write"), Push(211, "Read")}},
                    PageControls{205,
                                 {Push(239, "Reset"), Push(240, "Reset"), Push(241, "Reset"), Push(242, "Reset"),
                                  EditRO(246), EditRO(243), EditRO(244), EditRO(245), EditRW(247), EditRW(248),
                                  Push(223, "Read"), Push(224, "Write")}},
                    PageControls{206,
                                 {EditRW(223), EditRW(224), EditRW(232), EditRW(233), EditRO(225), EditRO(226),
                                  EditRO(231), EditRO(234), EditRO(235), EditRO(236), Push(211, "Read"),
                                  Push(210, "Write")}}));

// The node name is shown without a frame, unlike every other field.
TEST(ResourcesNodeInfoPage, NameFieldHasNoBorder)
{
    const DialogItem* name = FindItem(*Resources().FindDialog(200), 209);
    ASSERT_NE(name, nullptr);
    EXPECT_FALSE(name->style & WS_BORDER);
}

// ---------------------------------------------------------------------------------------------

TEST(ResourcesAboutBox, IsAModalPopupWithIconAndOkButton)
{
    const DialogTemplate* about = Resources().FindDialog(1);
    ASSERT_NE(about, nullptr);
    EXPECT_STREQ(about->caption, "About ZR3_6a Control");
    const DWORD frame = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    EXPECT_EQ(about->style & frame, frame);
    EXPECT_FALSE(about->style & WS_CHILD);

    const DialogItem* ok = FindItem(*about, 1);
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(ok->kind, ControlKind::Button);
    EXPECT_EQ(ok->style & 0xF, BS_DEFPUSHBUTTON);

    auto icon = std::find_if(about->items.begin(), about->items.end(),
                             [](const DialogItem& item) { return item.kind == ControlKind::Icon; });
    ASSERT_NE(icon, about->items.end());
    EXPECT_NE(Resources().FindIcon(std::stoi(icon->text)), nullptr) << "icon control names a missing icon";
}

TEST(ResourcesStrings, UserTypeNameAndCaptions)
{
    EXPECT_STREQ(Resources().FindString(1), "ZR3_6a Control");
    EXPECT_EQ(Resources().FindString(207), nullptr);
}

// ---------------------------------------------------------------------------------------------

TEST(ResourcesControlBitmap, Is31By31WithValidPaletteIndices)
{
    const BitmapResource* bitmap = Resources().FindBitmap(1);
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(bitmap->width, 31);
    EXPECT_EQ(bitmap->height, 31);
    EXPECT_GE(bitmap->palette.size(), 2u);
    EXPECT_LE(bitmap->palette.size(), 16u);
    ASSERT_EQ(bitmap->pixels.size(), 31u * 31u);
    for (std::uint8_t index : bitmap->pixels)
        ASSERT_LT(index, bitmap->palette.size());
}

// The control draws only the top-left 30 x 30 pixels; a frame colour of its own in the last
// column and row lets a drawing test see that they never show.
TEST(ResourcesControlBitmap, LastColumnAndRowAreAFrameColourUnusedInside)
{
    const BitmapResource& bitmap = *Resources().FindBitmap(1);
    auto at = [&](int x, int y) { return bitmap.pixels[y * bitmap.width + x]; };
    const std::uint8_t frame = at(30, 30);
    for (int i = 0; i < 31; ++i) {
        EXPECT_EQ(at(30, i), frame);
        EXPECT_EQ(at(i, 30), frame);
    }
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 30; ++x)
            ASSERT_NE(at(x, y), frame) << "frame colour at (" << x << ", " << y << ")";
}

TEST(ResourcesAboutIcon, HasLargeAndSmallSquareImages)
{
    const IconResource* icon = Resources().FindIcon(1);
    ASSERT_NE(icon, nullptr);
    std::set<int> sizes;
    for (const IconImage& image : icon->images) {
        sizes.insert(image.size);
        EXPECT_EQ(image.pixels.size(), static_cast<size_t>(image.size * image.size));
        EXPECT_TRUE(std::any_of(image.pixels.begin(), image.pixels.end(),
                                [](std::uint32_t argb) { return (argb >> 24) == 0xFF; }))
            << "icon " << image.size << " has no opaque pixel";
    }
    EXPECT_EQ(sizes, (std::set<int>{16, 32}));
}

// ---------------------------------------------------------------------------------------------

TEST(ResourcesVersionInfo, MarksTheModuleAsSelfRegistering)
{
    const VersionResource* version = Resources().version;
    ASSERT_NE(version, nullptr);
    auto entry = std::find_if(version->strings.begin(), version->strings.end(),
                              [](const VersionEntry& e) { return std::string(e.key) == "OLESelfRegister"; });
    ASSERT_NE(entry, version->strings.end());
    EXPECT_STREQ(entry->value, "");
}

TEST(ResourcesVersionInfo, TextVersionsMatchTheNumbers)
{
    const VersionResource& version = *Resources().version;
    auto text = [&](const char* key) -> std::string {
        for (const VersionEntry& e : version.strings)
            if (std::string(e.key) == key)
                return e.value;
        return "<missing>";
    };
    auto numbers = [](const WORD(&v)[4]) {
        return std::to_string(v[0]) + ", " + std::to_string(v[1]) + ", " + std::to_string(v[2]) + ", " +
            std::to_string(v[3]);
    };
    EXPECT_EQ(numbers(version.fileVersion), "1, 0, 0, 1");
    EXPECT_EQ(text("FileVersion"), numbers(version.fileVersion));
    EXPECT_EQ(text("ProductVersion"), numbers(version.productVersion));
    EXPECT_EQ(text("OriginalFilename"), "ZR3_6a.OCX");
    EXPECT_EQ(version.language, 0x0409);
    EXPECT_EQ(version.codePage, 1200);
}

// ---------------------------------------------------------------------------------------------

TEST(ResourcesTypeLibrary, DescribesLibraryInterfacesAndClass)
{
    const TypeLibResource* lib = Resources().typeLib;
    ASSERT_NE(lib, nullptr);
    EXPECT_EQ(lib->libid, LIBID_ZR3_6aLib);
    EXPECT_EQ(lib->majorVersion, 1);
    EXPECT_EQ(lib->minorVersion, 0);

    struct Expected {
        const char* kind;
        const char* name;
        GUID guid;
    };
    const Expected expected[] = {
        {"library", "ZR3_6aLib", LIBID_ZR3_6aLib},
        {"dispinterface", "_DZR3_6a", DIID__DZR3_6a},
        {"dispinterface", "_DZR3_6aEvents", DIID__DZR3_6aEvents},
        {"coclass", "ZR3_6a", CLSID_ZR3_6a},
    };
    ASSERT_EQ(lib->elements.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(expected[i].name);
        EXPECT_STREQ(lib->elements[i].kind, expected[i].kind);
        EXPECT_STREQ(lib->elements[i].name, expected[i].name);
        EXPECT_EQ(lib->elements[i].guid, expected[i].guid);
        EXPECT_STRNE(lib->elements[i].helpString, "");
    }
}

} // namespace
