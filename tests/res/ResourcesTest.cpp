#include "res/AboutBoxIds.h"
#include "res/CommonPageIds.h"
#include "res/Identifiers.h"
#include "res/LuxPageIds.h"
#include "res/ManualControlPageIds.h"
#include "res/ModuleResources.h"
#include "res/MovementDetectorPageIds.h"
#include "res/NodeInfoPageIds.h"
#include "res/Resource.h"
#include "res/Zone1PageIds.h"
#include "res/Zone2PageIds.h"
#include "tests/support/PrintedValue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace {
namespace md = movement_detector_page_ids;
namespace zone1 = zone1_page_ids;
namespace zone2 = zone2_page_ids;
namespace common = common_page_ids;
namespace manual = manual_control_page_ids;
namespace lux = lux_page_ids;
namespace node_info = node_info_page_ids;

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

INSTANTIATE_TEST_SUITE_P(, ResourcesDialogTemplateTest,
                         testing::Values(IDD_ABOUTBOX_ZR3_6A, IDD_PROPPAGE_ZR3_6A, IDD_PROPPAGE2, IDD_PROPPAGE3,
                                         IDD_PROPPAGE4, IDD_PROPPAGE5, IDD_PROPPAGE6, IDD_PROPPAGE7));

// ---------------------------------------------------------------------------------------------
// Property pages: child windows of the sheet, each with its caption string.

struct PageCaption {
    int id;
    const char* caption;
};

void PrintTo(const PageCaption& c, std::ostream* out)
{
    *out << "{id " << PrintedValue(c.id) << ", caption " << PrintedValue(c.caption) << "}";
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
                         testing::Values(PageCaption{IDD_PROPPAGE_ZR3_6A, "Node information"},
                                         PageCaption{IDD_PROPPAGE2, "Movementdetector"},
                                         PageCaption{IDD_PROPPAGE3, "Lux"}, PageCaption{IDD_PROPPAGE4, "Zone 1"},
                                         PageCaption{IDD_PROPPAGE5, "Zone 2"}, PageCaption{IDD_PROPPAGE6, "Common"},
                                         PageCaption{IDD_PROPPAGE7, "Manual control"}));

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
    testing::Values(
        PageControls{IDD_PROPPAGE_ZR3_6A, {EditRO(node_info::NodeName)}},
        PageControls{IDD_PROPPAGE2,
                     {EditRO(md::Pir1State), EditRW(md::Pir1HoldTime), EditRO(md::Pir1TimeCountdown),
                      EditRW(md::Pir1HeartbeatTime), EditRO(md::Pir2State), EditRW(md::Pir2HoldTime),
                      EditRO(md::Pir2TimeCountdown), EditRW(md::Pir2HeartbeatTime), Push(md::Write, "Write"),
                      Push(md::Read, "Read")}},
        PageControls{IDD_PROPPAGE3, {EditRO(lux::Sensor1MeasuredLevel), EditRO(lux::Sensor2MeasuredLevel)}},
        PageControls{IDD_PROPPAGE4, {EditRO(zone1::NviSwitchLights1And2), EditRO(zone1::PirState),
                                     EditRO(zone1::NviSwitchLight3),      EditRW(zone1::SecondaryHoldTime),
                                     EditRO(zone1::TimerCountdown),       EditRO(zone1::MeasuredLuxLevel),
                                     EditRW(zone1::MaintainedLuxLevel),   EditRW(zone1::MinLightLevel),
                                     EditRW(zone1::MaxLightLevel),        EditRW(zone1::Light2Offset),
                                     EditRO(zone1::Light1Level),          EditRO(zone1::Light2Level),
                                     EditRO(zone1::Light3Level),          EditRW(zone1::VavHoldTime),
                                     EditRW(zone1::LightRampTime),        EditRO(zone1::VavState),
                                     Check(zone1::AutoOnLights1And2),     Check(zone1::AutoOnLight3),
                                     Push(zone1::Write, "Write"),         Push(zone1::Read, "Read")}},
        PageControls{IDD_PROPPAGE5, {EditRO(zone2::NviSwitchLights1And2), EditRO(zone2::PirState),
                                     EditRW(zone2::SecondaryHoldTime),    EditRO(zone2::TimerCountdown),
                                     EditRO(zone2::MeasuredLuxLevel),     EditRW(zone2::MaintainedLuxLevel),
                                     EditRW(zone2::MinLightLevel),        EditRW(zone2::MaxLightLevel),
                                     EditRW(zone2::Light2Displacement),   EditRO(zone2::Light1Level),
                                     EditRO(zone2::Light2Level),          EditRO(zone2::NviSwitchLight3),
                                     EditRO(zone2::Light3Level),          EditRW(zone2::VavHoldTime),
                                     EditRW(zone2::LightRampTime),        EditRO(zone2::VavState),
                                     Check(zone2::AutoOnLights1And2),     Check(zone2::AutoOnLight3),
                                     Push(zone2::Write, "Write"),         Push(zone2::Read, "Read")}},
        PageControls{IDD_PROPPAGE6,
                     {Push(common::Reset01Light1, "Reset"), Push(common::Reset01Light3, "Reset"),
                      Push(common::Reset02Light1, "Reset"), Push(common::Reset02Light3, "Reset"),
                      EditRO(common::RunHours01Light1), EditRO(common::RunHours01Light3),
                      EditRO(common::RunHours02Light1), EditRO(common::RunHours02Light3), EditRW(common::TimeBeforeOff),
                      EditRW(common::TimeBeforeOn), Push(common::Read, "Read"), Push(common::Write, "Write")}},
        PageControls{IDD_PROPPAGE7,
                     {EditRW(manual::LongPushTime12), EditRW(manual::RampTime12), EditRW(manual::LongPushTime34),
                      EditRW(manual::RampTime34), EditRO(manual::NviSwitch1), EditRO(manual::NvoSwitch1),
                      EditRO(manual::NvoSwitch2), EditRO(manual::NviSwitch3), EditRO(manual::NvoSwitch3),
                      EditRO(manual::NvoSwitch4), Push(manual::Read, "Read"), Push(manual::Write, "Write")}}));

// The node name is shown without a frame, unlike every other field.
TEST(ResourcesNodeInfoPage, NameFieldHasNoBorder)
{
    const DialogItem* name = FindItem(*Resources().FindDialog(IDD_PROPPAGE_ZR3_6A), node_info::NodeName);
    ASSERT_NE(name, nullptr);
    EXPECT_FALSE(name->style & WS_BORDER);
}

// ---------------------------------------------------------------------------------------------

TEST(ResourcesAboutBox, IsAModalPopupWithIconAndOkButton)
{
    const DialogTemplate* about = Resources().FindDialog(IDD_ABOUTBOX_ZR3_6A);
    ASSERT_NE(about, nullptr);
    EXPECT_STREQ(about->caption, "About ZR3_6a Control");
    const DWORD frame = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    EXPECT_EQ(about->style & frame, frame);
    EXPECT_FALSE(about->style & WS_CHILD);

    const DialogItem* ok = FindItem(*about, about_box_ids::Ok);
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
    EXPECT_STREQ(Resources().FindString(IDS_ZR3_6A), "ZR3_6a Control");
    EXPECT_EQ(Resources().FindString(207), nullptr);
}

// ---------------------------------------------------------------------------------------------

TEST(ResourcesControlBitmap, Is31By31WithValidPaletteIndices)
{
    const BitmapResource* bitmap = Resources().FindBitmap(IDB_ZR3_6A);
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
    const BitmapResource& bitmap = *Resources().FindBitmap(IDB_ZR3_6A);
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
    const IconResource* icon = Resources().FindIcon(IDI_ABOUTDLL);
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
