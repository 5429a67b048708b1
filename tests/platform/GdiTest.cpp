/*
 * Draws a generated 31 x 31 picture through device contexts into in-memory rasters and compares
 * the pixels with those the generating formula predicts. The shared fixture loads the picture from
 * a test resource set, selects it into m_memory and paints through m_host, whose target a test can
 * swap with AttachRaster. The order is fixed: the module state must be current while a bitmap
 * loads, and a memory context must be created before it can take the bitmap. Refusal tests compare
 * the whole target with a fresh raster, so a call that fails after drawing something is caught
 * too.
 */
#include "platform/gdi/CBitmap.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/CRect.h"
#include "platform/gdi/CWindowDC.h"
#include "platform/gdi/Raster.h"
#include "platform/module/ModuleState.h"
#include "tests/support/PrintedValue.h"

#include <gtest/gtest.h>

#include <array>
#include <ostream>

// Stands outside the unnamed namespace because gtest finds PrintTo by argument-dependent lookup,
// which searches the namespace RECT is declared in.
void PrintTo(const RECT& r, std::ostream* os)
{
    *os << "{" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << "}";
}

namespace {

// --- Test resources ------------------------------------------------------------------------

constexpr int kSide = 31;
// One less than kSide, so painting leaves out the picture's last column and row, the only pixels
// in the edge colour.
constexpr int kShown = 30;
constexpr std::uint32_t kBackground = 0x00203040;
constexpr std::uint32_t kEdge = 0x00FF00FF; // the colour of the bitmap's last column and row

// kPicture is the one id that loads. The next three name resources that each break one rule, and
// kMissing has no entry in kBitmaps at all.
enum BitmapId { kPicture = 1, kShortPixels = 2, kIndexOutsidePalette = 3, kNoPixels = 4, kMissing = 99 };

// Palette index 0 is the edge colour; every other index has a colour of its own.
constexpr std::array<std::uint32_t, 256> MakePalette()
{
    // Index 1 gives 0x000101 and index 255 gives 0x00FF01. The low byte 0x01 sets these colours
    // apart from both kEdge (0xFF) and kBackground (0x40), so a wrong pixel cannot pass for a
    // right one.
    std::array<std::uint32_t, 256> palette{};
    palette[0] = kEdge;
    for (std::uint32_t i = 1; i < palette.size(); ++i)
        palette[i] = (i << 8) | 0x01;
    return palette;
}

// Each pixel of the top-left 30 x 30 differs from its neighbours across and down, so a
// drawing one pixel off shows.
constexpr std::array<std::uint8_t, kSide * kSide> MakePicture()
{
    // Rows run from the top, kSide bytes each without padding. Inner pixels get 1 + (x + 17 * y) %
    // 255, which stays within 1 to 255 and so avoids the edge index 0: (2, 1) gives 20 and (1, 2)
    // gives 36. A step right changes the index by 1 and a step down by 17, modulo 255.
    std::array<std::uint8_t, kSide * kSide> pixels{};
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x)
            pixels[y * kSide + x] = (x == kSide - 1 || y == kSide - 1) ? 0 : 1 + (x + 17 * y) % 255;
    return pixels;
}

constexpr std::array<std::uint32_t, 256> kPalette = MakePalette();
constexpr std::array<std::uint8_t, kSide* kSide> kPicturePixels = MakePicture();
// Two colours make 0 and 1 the valid indexes; the 2 in kPixelsBeyondPalette is the first one
// outside.
constexpr std::array<std::uint32_t, 2> kSmallPalette = {0x000000, 0xFFFFFF};
constexpr std::array<std::uint8_t, 4> kFourPixels = {0, 1, 1, 0};
constexpr std::array<std::uint8_t, 4> kPixelsBeyondPalette = {0, 1, 2, 0};

// The second entry claims 3 x 2 pixels, which needs six indexes, but supplies four. The third has
// the right number of pixels but one index past its palette. The fourth has a width of 0 and no
// pixels.
constexpr std::array<BitmapResource, 4> kBitmaps = {{
    {kPicture, kSide, kSide, kPalette, kPicturePixels},
    {kShortPixels, 3, 2, kSmallPalette, kFourPixels},
    {kIndexOutsidePalette, 2, 2, kSmallPalette, kPixelsBeyondPalette},
    {kNoPixels, 0, 2, kSmallPalette, {}},
}};

const ResourceSet kResources{{}, {}, kBitmaps, {}, nullptr, nullptr};

// Parameterised cases print as their names.
template <class Case>
requires requires(const Case& c) { c.name; }
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// Coordinates must lie within 0 to 30, since the index is not checked. (2, 1) has palette index
// 20, or 0x14, and so the colour 0x001401.
std::uint32_t PictureColour(int x, int y) { return kPalette[kPicturePixels[y * kSide + x]]; }

// Which source pixel a destination pixel, counted from the destination's corner, shows.
using Mapping = int (*)(int);

// Expects the raster to show the picture through the mappings in the rectangle at
// (left, top) of width x height, and the background everywhere else.
void ExpectDrawn(const Raster& raster, int left, int top, int width, int height, Mapping sourceX, Mapping sourceY)
{
    for (int y = 0; y < raster.Height(); ++y)
        for (int x = 0; x < raster.Width(); ++x) {
            // Right and bottom are exclusive. The rectangle may reach past the raster or start at
            // negative coordinates, because only pixels the raster has are visited.
            const bool inside = x >= left && x < left + width && y >= top && y < top + height;
            // The offset counts from the unclipped corner: with left = -10, raster column 0 asks
            // the mapping for column 10. The mappings run only for pixels inside, so PictureColour
            // gets no index from beyond the rectangle.
            const std::uint32_t expected = inside ? PictureColour(sourceX(x - left), sourceY(y - top)) : kBackground;
            // A fatal assertion leaves this helper at the first wrong pixel, which keeps one
            // shifted drawing from reporting thousands of failures.
            ASSERT_EQ(raster.Pixel(x, y), expected) << "at (" << x << ", " << y << ")";
        }
}

// A host raster and bitmap 1 selected into a memory context, set up as the control does it.
class GdiTest : public ::testing::Test {
protected:
    // Only stores the resources in the module state; they come into use when Load makes that state
    // current.
    GdiTest() { m_moduleState.m_resources = &kResources; }

    void SetUp() override
    {
        // The bitmap is loaded before it is selected, as the context then draws from the bitmap's
        // own raster. Selecting returns null here because a new memory context holds no bitmap
        // yet.
        ASSERT_TRUE(Load(m_bitmap, kPicture));
        CWindowDC screen(nullptr);
        ASSERT_TRUE(m_memory.CreateCompatibleDC(&screen));
        ASSERT_EQ(m_memory.SelectObject(&m_bitmap), nullptr);
    }

    BOOL Load(CBitmap& bitmap, UINT id)
    {
        // Makes the fixture's module state current until this scope ends. LoadBitmap searches the
        // current module, so without this line it would not find the test resources.
        AFX_MANAGE_STATE(&m_moduleState);
        return bitmap.LoadBitmap(id);
    }

    // Draws the picture's top-left 30 x 30 pixels into the rectangle, as the control paints itself.
    BOOL Paint(int x, int y, int width, int height)
    {
        return m_host.StretchBlt(x, y, width, height, &m_memory, 0, 0, kShown, kShown, SRCCOPY);
    }

    // Declaration order matters: m_raster must exist before m_host takes its address, and m_memory
    // is destroyed before the m_bitmap it has selected.
    AFX_MODULE_STATE m_moduleState;
    Raster m_raster{40, 40, kBackground};
    CDC m_host{&m_raster};
    CBitmap m_bitmap;
    CDC m_memory;
};

// --- Rectangles ----------------------------------------------------------------------------

std::string RectText(const CRect& r)
{
    return "(" + std::to_string(r.left) + ", " + std::to_string(r.top) + ", " + std::to_string(r.right) + ", " +
        std::to_string(r.bottom) + ")";
}

struct NormalizeCase {
    const char* name;
    // Corners as left, top, right, bottom; a side is reversed when left exceeds right or top
    // exceeds bottom.
    CRect given;
    CRect normalized;
};

void PrintTo(const NormalizeCase& c, std::ostream* out)
{
    *out << "{name " << PrintedValue(c.name) << ", given " << RectText(c.given) << ", normalized "
         << RectText(c.normalized) << "}";
}

class GdiNormalizeRectTest : public ::testing::TestWithParam<NormalizeCase> {};

TEST_P(GdiNormalizeRectTest, SwapsReversedSidesOnly)
{
    // The parameter is const and NormalizeRect works in place, so the test changes a copy.
    CRect rect = GetParam().given;
    rect.NormalizeRect();
    EXPECT_EQ(rect, GetParam().normalized);
    EXPECT_GE(rect.Width(), 0);
    EXPECT_GE(rect.Height(), 0);
}

// The empty prefix leaves the suite name as it is. "NegativeReversed" has left -1 and right -31,
// so the swap must go by order and not by sign; "Empty" has equal sides and must stay unchanged.
INSTANTIATE_TEST_SUITE_P(, GdiNormalizeRectTest,
                         ::testing::Values(NormalizeCase{"Upright", {1, 2, 31, 32}, {1, 2, 31, 32}},
                                           NormalizeCase{"LeftRightReversed", {31, 2, 1, 32}, {1, 2, 31, 32}},
                                           NormalizeCase{"TopBottomReversed", {1, 32, 31, 2}, {1, 2, 31, 32}},
                                           NormalizeCase{"BothReversed", {31, 32, 1, 2}, {1, 2, 31, 32}},
                                           NormalizeCase{"NegativeReversed", {-1, -2, -31, -32}, {-31, -32, -1, -2}},
                                           NormalizeCase{"Empty", {5, 5, 5, 5}, {5, 5, 5, 5}}),
                         [](const auto& info) { return info.param.name; });

// --- Stretching ----------------------------------------------------------------------------

struct StretchCase {
    const char* name;
    int width, height;
    // The source column and row expected for a destination offset; they are separate because width
    // and height may scale differently.
    Mapping sourceX, sourceY;
};

void PrintTo(const StretchCase& c, std::ostream* out)
{
    *out << "{name " << PrintedValue(c.name) << ", width " << PrintedValue(c.width) << ", height "
         << PrintedValue(c.height) << "}";
}

class GdiStretchTest : public GdiTest, public ::testing::WithParamInterface<StretchCase> {
protected:
    // The fixture's 40 x 40 raster is too small here: the largest case reaches 5 + 90 = 95 across
    // and 7 + 90 = 97 down, which leaves a background border on all sides to check.
    Raster m_large{100, 100, kBackground};
};

TEST_P(GdiStretchTest, ShowsTheTopLeftThirtyPixelsScaled)
{
    const StretchCase& c = GetParam();
    m_host.AttachRaster(&m_large);
    // The corner is away from the origin and differs in x and y, so a drawing that ignores or
    // swaps the offsets fails.
    ASSERT_TRUE(Paint(5, 7, c.width, c.height));
    ExpectDrawn(m_large, 5, 7, c.width, c.height, c.sourceX, c.sourceY);
}

int Same(int d) { return d; }
// At double size, destination pixels 0 and 1 show source pixel 0, and 58 and 59 show 29.
int Half(int d) { return d / 2; }
int Third(int d) { return d / 3; }
// Halving keeps the odd source pixels: 0 shows 1 and 14 shows 29. That is the source position of
// the destination pixel's centre, (d + 0.5) * 2; sampling at its left edge would give 2 * d
// instead.
int OddOfDouble(int d) { return 2 * d + 1; }

INSTANTIATE_TEST_SUITE_P(, GdiStretchTest,
                         ::testing::Values(StretchCase{"OneToOne", 30, 30, Same, Same},
                                           StretchCase{"Double", 60, 60, Half, Half},
                                           StretchCase{"Triple", 90, 90, Third, Third},
                                           StretchCase{"Halved", 15, 15, OddOfDouble, OddOfDouble},
                                           StretchCase{"WideAndFlat", 60, 15, Half, OddOfDouble},
                                           StretchCase{"NarrowAndTall", 15, 90, OddOfDouble, Third}),
                         [](const auto& info) { return info.param.name; });

TEST_F(GdiTest, LastColumnAndRowNeverShowAtAnyScale)
{
    // Widths 1, 4, 7 up to 70 with five heights cover shrinking, enlarging and uneven ratios,
    // where a rounding error could reach source column or row 30.
    for (int width = 1; width <= 70; width += 3)
        for (int height : {1, 29, 31, 47, 64}) {
            Raster raster(width, height);
            m_host.AttachRaster(&raster);
            ASSERT_TRUE(Paint(0, 0, width, height));
            // The painting fills this raster exactly, so one pixel in the edge colour means that
            // the scaling read past the 30 requested pixels.
            for (std::uint32_t pixel : raster.Pixels())
                ASSERT_NE(pixel, kEdge) << width << " x " << height;
        }
}

// --- Clipping ------------------------------------------------------------------------------

struct ClipCase {
    const char* name;
    int x, y;
};

void PrintTo(const ClipCase& c, std::ostream* out)
{
    *out << "{name " << PrintedValue(c.name) << ", x " << PrintedValue(c.x) << ", y " << PrintedValue(c.y) << "}";
}

class GdiClipTest : public GdiTest, public ::testing::WithParamInterface<ClipCase> {
protected:
    // Smaller than the 30 x 30 painting, so even a drawing that starts inside it gets cut.
    Raster m_small{20, 20, kBackground};
};

TEST_P(GdiClipTest, DrawsOnlyTheVisiblePart)
{
    m_host.AttachRaster(&m_small);
    // Success is expected for "Outside" too, where x = 25 lies beyond the 20 columns: a drawing
    // clipped away entirely is not an error.
    ASSERT_TRUE(Paint(GetParam().x, GetParam().y, kShown, kShown));
    ExpectDrawn(m_small, GetParam().x, GetParam().y, kShown, kShown, Same, Same);
}

// "AboveLeft" must start at source column 10 and row 5, not at the picture's corner, while
// "BelowRight" shows 10 columns and 8 rows.
INSTANTIATE_TEST_SUITE_P(, GdiClipTest,
                         ::testing::Values(ClipCase{"AboveLeft", -10, -5}, ClipCase{"BelowRight", 10, 12},
                                           ClipCase{"LeftAndBelow", -3, 8}, ClipCase{"Covering", -5, -5},
                                           ClipCase{"Outside", 25, -40}),
                         [](const auto& info) { return info.param.name; });

TEST_F(GdiTest, SourcePixelsOutsideTheBitmapAreNotDrawn)
{
    // The source rectangle overhangs the bitmap on three sides: it asks for columns 20 to 39 of 31
    // and rows -5 to 14. The call still succeeds and draws the part that exists.
    ASSERT_TRUE(m_host.StretchBlt(0, 0, 20, 20, &m_memory, 20, -5, 20, 20, SRCCOPY));
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x) {
            // Source columns 20 to 30 land on x = 0 to 10, and source row 0 lands on y = 5. Column
            // 30 belongs to the bitmap, so x = 10 shows the edge colour.
            const bool fromBitmap = x < 11 && y >= 5 && y < 20;
            const std::uint32_t expected = fromBitmap ? PictureColour(20 + x, y - 5) : kBackground;
            ASSERT_EQ(m_raster.Pixel(x, y), expected) << "at (" << x << ", " << y << ")";
        }
}

TEST_F(GdiTest, CopyWithinOneBitmapReadsTheOriginalPixels)
{
    // A copy, because the blit below changes the bitmap's raster.
    const Raster before = m_bitmap.GetRaster();
    // Source and target overlap, one pixel apart diagonally. A plain copy from the top left would
    // read pixels it had just written and spread (0, 0) down the diagonal.
    ASSERT_TRUE(m_memory.BitBlt(1, 1, kShown, kShown, &m_memory, 0, 0, SRCCOPY));
    for (int y = 0; y < kShown; ++y)
        for (int x = 0; x < kShown; ++x)
            ASSERT_EQ(m_bitmap.GetRaster().Pixel(x + 1, y + 1), before.Pixel(x, y)) << "at (" << x << ", " << y << ")";
}

// --- Refusals ------------------------------------------------------------------------------

struct RefusalCase {
    const char* name;
    int width, height, sourceWidth, sourceHeight;
    // Every case but the first passes SRCCOPY, so that in those the size alone is the reason for
    // the refusal.
    DWORD rop;
};

void PrintTo(const RefusalCase& c, std::ostream* out)
{
    *out << "{name " << PrintedValue(c.name) << ", width " << PrintedValue(c.width) << ", height "
         << PrintedValue(c.height) << ", sourceWidth " << PrintedValue(c.sourceWidth) << ", sourceHeight "
         << PrintedValue(c.sourceHeight) << ", rop " << PrintedValue(c.rop) << "}";
}

class GdiRefusalTest : public GdiTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(GdiRefusalTest, DrawsNothing)
{
    const RefusalCase& c = GetParam();
    EXPECT_FALSE(m_host.StretchBlt(0, 0, c.width, c.height, &m_memory, 0, 0, c.sourceWidth, c.sourceHeight, c.rop));
    // The whole raster is compared, which also rules out a partial drawing before the failure.
    EXPECT_EQ(m_raster, Raster(40, 40, kBackground));
}

INSTANTIATE_TEST_SUITE_P(, GdiRefusalTest,
                         ::testing::Values(RefusalCase{"OtherRasterOperation", 30, 30, 30, 30, 0x00000042},
                                           RefusalCase{"MirroredAcross", -30, 30, 30, 30, SRCCOPY},
                                           RefusalCase{"MirroredDown", 30, 30, 30, -30, SRCCOPY},
                                           RefusalCase{"NoSourceWidth", 30, 30, 0, 30, SRCCOPY},
                                           RefusalCase{"NoHeight", 30, 0, 30, 30, SRCCOPY}),
                         [](const auto& info) { return info.param.name; });

TEST_F(GdiTest, ContextsThatDrawNowhereRefuse)
{
    CWindowDC screen(nullptr);
    // A memory context without a bitmap has no pixels to read. The screen context, made for a null
    // window, has none either and is refused both as source and as target.
    CDC empty;
    ASSERT_TRUE(empty.CreateCompatibleDC(&screen));

    EXPECT_FALSE(m_host.StretchBlt(0, 0, 30, 30, &empty, 0, 0, 30, 30, SRCCOPY));
    EXPECT_FALSE(m_host.StretchBlt(0, 0, 30, 30, &screen, 0, 0, 30, 30, SRCCOPY));
    EXPECT_FALSE(m_host.StretchBlt(0, 0, 30, 30, nullptr, 0, 0, 30, 30, SRCCOPY));
    EXPECT_FALSE(screen.StretchBlt(0, 0, 30, 30, &m_memory, 0, 0, 30, 30, SRCCOPY));
    EXPECT_EQ(m_raster, Raster(40, 40, kBackground));
}

// --- Memory contexts and bitmaps -----------------------------------------------------------

TEST_F(GdiTest, SelectObjectReturnsThePreviousBitmap)
{
    CBitmap other;
    ASSERT_TRUE(other.CreateBitmap(4, 4));

    EXPECT_EQ(m_memory.SelectObject(&other), &m_bitmap);
    // The addresses match, so drawing into the context changes the bitmap itself and not a copy.
    EXPECT_EQ(m_memory.GetRaster(), &other.GetRaster());
    EXPECT_EQ(m_memory.SelectObject(&m_bitmap), &other);
    // Selecting null hands back the current bitmap and leaves the context without a raster.
    EXPECT_EQ(m_memory.SelectObject(nullptr), &m_bitmap);
    EXPECT_EQ(m_memory.GetRaster(), nullptr);
}

TEST_F(GdiTest, OnlyMemoryContextsTakeBitmaps)
{
    // A context made on a raster refuses the bitmap and keeps its raster. Null therefore means
    // either a refusal or no previous bitmap.
    EXPECT_EQ(m_host.SelectObject(&m_bitmap), nullptr);
    EXPECT_EQ(m_host.GetRaster(), &m_raster);
    // Both contexts are already in use, one on a raster and one as a memory context, so neither
    // can be created again. After DeleteDC the same call succeeds, as the next test shows.
    EXPECT_FALSE(m_host.CreateCompatibleDC(nullptr));
    EXPECT_FALSE(m_memory.CreateCompatibleDC(nullptr));
}

TEST_F(GdiTest, DeletedMemoryContextDrawsNowhere)
{
    EXPECT_TRUE(m_memory.DeleteDC());
    EXPECT_EQ(m_memory.GetRaster(), nullptr);
    // The first call already released the context, so a second has nothing to delete.
    EXPECT_FALSE(m_memory.DeleteDC());
    EXPECT_TRUE(m_memory.CreateCompatibleDC(nullptr));
    // Null shows that the bitmap selected before DeleteDC was forgotten and did not come back with
    // the new context.
    EXPECT_EQ(m_memory.SelectObject(&m_bitmap), nullptr);
}

TEST_F(GdiTest, CompatibleContextFailsWhenTheSourceHasNone)
{
    // The replacement stays in force until it is reset below. The checks in between are EXPECT,
    // which carry on after a failure, so the reset is still reached.
    SetMemoryContextSource([] { return false; });
    CWindowDC screen(nullptr);
    CDC memory;
    EXPECT_FALSE(memory.CreateCompatibleDC(&screen));
    EXPECT_EQ(memory.SelectObject(&m_bitmap), nullptr);
    EXPECT_EQ(memory.GetRaster(), nullptr);
    SetMemoryContextSource(nullptr);

    // The same object can be created once the source is back, so the failed attempt left nothing
    // behind.
    EXPECT_TRUE(memory.CreateCompatibleDC(&screen));
}

TEST_F(GdiTest, LoadedBitmapKeepsRowsFromTheTop)
{
    BITMAP size{};
    ASSERT_NE(m_bitmap.GetBitmap(&size), 0);
    EXPECT_EQ(size.bmWidth, kSide);
    EXPECT_EQ(size.bmHeight, kSide);
    // (2, 1) and (1, 2) have different colours, so swapped axes show, as do rows stored from the
    // bottom up.
    EXPECT_EQ(m_bitmap.GetRaster().Pixel(2, 1), PictureColour(2, 1));
    EXPECT_EQ(m_bitmap.GetRaster().Pixel(1, 2), PictureColour(1, 2));
    // Loading keeps the edge column; leaving it out is up to whoever paints.
    EXPECT_EQ(m_bitmap.GetRaster().Pixel(kSide - 1, 0), kEdge);
}

struct UnloadableCase {
    const char* name;
    BitmapId id;
};

void PrintTo(const UnloadableCase& c, std::ostream* out)
{
    *out << "{name " << PrintedValue(c.name) << ", id " << PrintedValue(c.id) << "}";
}

class GdiUnloadableBitmapTest : public GdiTest, public ::testing::WithParamInterface<UnloadableCase> {};

TEST_P(GdiUnloadableBitmapTest, LoadFailsAndLeavesNoBitmap)
{
    CBitmap bitmap;
    // Starts with a bitmap, so that a failed load must drop the old one and not merely leave an
    // empty object empty.
    ASSERT_TRUE(bitmap.CreateBitmap(3, 3));
    EXPECT_FALSE(Load(bitmap, GetParam().id));
    BITMAP size{};
    EXPECT_EQ(bitmap.GetBitmap(&size), 0);
    EXPECT_EQ(bitmap.GetRaster().Pixels().size(), 0u);
}

INSTANTIATE_TEST_SUITE_P(, GdiUnloadableBitmapTest,
                         ::testing::Values(UnloadableCase{"Missing", kMissing},
                                           UnloadableCase{"ShortPixels", kShortPixels},
                                           UnloadableCase{"IndexOutsidePalette", kIndexOutsidePalette},
                                           UnloadableCase{"NoPixels", kNoPixels}),
                         [](const auto& info) { return info.param.name; });

TEST(GdiCBitmapTest, LoadsFromTheCurrentModuleOnly)
{
    // Uses neither the fixture nor its module state, so an id that loads in the other tests is not
    // found.
    CBitmap bitmap;
    EXPECT_FALSE(bitmap.LoadBitmap(kPicture));
}

// --- Filling -------------------------------------------------------------------------------

TEST_F(GdiTest, FillSolidRectClipsAndIgnoresReversedRectangles)
{
    // Left 30 is greater than right 10. The rectangle is not normalized first, so nothing is
    // filled.
    m_host.FillSolidRect(CRect(30, 5, 10, 15), 0x00FFFFFF);
    EXPECT_EQ(m_raster, Raster(40, 40, kBackground));

    // Only columns 0 to 2 and rows 35 to 39 of this rectangle lie on the raster.
    m_host.FillSolidRect(CRect(-5, 35, 3, 50), 0x00FFFFFF);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x)
            ASSERT_EQ(m_raster.Pixel(x, y), x < 3 && y >= 35 ? 0x00FFFFFFu : kBackground) << x << ", " << y;
}

} // namespace
