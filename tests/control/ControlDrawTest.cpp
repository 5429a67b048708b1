// The control's picture: the top-left 30 x 30 pixels of bitmap 1, stretched to the bounds.
#include "control/CZR3_6aCtrl.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/Raster.h"
#include "res/ModuleResources.h"

#include <gtest/gtest.h>

namespace {
constexpr std::uint32_t Background = 0x123456;

class ControlDrawTest : public ::testing::Test {
protected:
    Raster Draw(const RECT& bounds, AFX_MODULE_STATE* state = AfxGetStaticModuleState())
    {
        IUnknown* object = nullptr;
        {
            AFX_MANAGE_STATE(state);
            object = CZR3_6aCtrl::CreateObject();
        }
        void* view = nullptr;
        EXPECT_EQ(object->QueryInterface(IID_IControlView, &view), S_OK);
        Raster raster(80, 80, Background);
        CDC dc(&raster);
        static_cast<IControlView*>(view)->Draw(&dc, bounds);
        static_cast<IControlView*>(view)->Release();
        object->Release();
        return raster;
    }

    static std::uint32_t BitmapPixel(int x, int y)
    {
        const BitmapResource& b = ZR3ModuleResources().bitmaps[0];
        return b.palette[b.pixels[static_cast<std::size_t>(y * b.width + x)]];
    }
};

TEST_F(ControlDrawTest, ThirtyByThirtyShowsTheBitmapsTopLeftOneToOne)
{
    const Raster r = Draw(RECT{5, 7, 35, 37});
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 30; ++x)
            ASSERT_EQ(r.Pixel(5 + x, 7 + y), BitmapPixel(x, y)) << x << "," << y;
    EXPECT_EQ(r.Pixel(35, 7), Background) << "nothing right of the bounds";
    EXPECT_EQ(r.Pixel(5, 37), Background) << "nothing below the bounds";
}

TEST_F(ControlDrawTest, ReversedBoundsAreNormalisedBeforeDrawing)
{
    EXPECT_EQ(Draw(RECT{35, 37, 5, 7}), Draw(RECT{5, 7, 35, 37}));
}

TEST_F(ControlDrawTest, OtherSizesStretchTheSameThirtyByThirtyPixels)
{
    const Raster large = Draw(RECT{0, 0, 60, 60});
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 30; ++x)
            ASSERT_EQ(large.Pixel(2 * x + 1, 2 * y + 1), BitmapPixel(x, y));
    const Raster small = Draw(RECT{0, 0, 15, 15});
    for (int y = 0; y < 15; ++y)
        for (int x = 0; x < 15; ++x)
            ASSERT_EQ(small.Pixel(x, y), BitmapPixel(2 * x + 1, 2 * y + 1));
    EXPECT_EQ(small.Pixel(15, 15), Background);
}

TEST_F(ControlDrawTest, DrawsNothingWhenTheBitmapCannotBeLoaded)
{
    ResourceSet withoutBitmap = ZR3ModuleResources();
    withoutBitmap.bitmaps = {};
    AFX_MODULE_STATE state;
    state.m_resources = &withoutBitmap;
    EXPECT_EQ(Draw(RECT{0, 0, 30, 30}, &state), Raster(80, 80, Background));
}

TEST_F(ControlDrawTest, DrawsNothingWhenNoMemoryContextCanBeMade)
{
    SetMemoryContextSource([] { return false; });
    const Raster r = Draw(RECT{0, 0, 30, 30});
    SetMemoryContextSource(nullptr);
    EXPECT_EQ(r, Raster(80, 80, Background));
}
} // namespace
