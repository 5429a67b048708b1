#include "platform/gdi/CBitmap.h"

#include "platform/module/ModuleState.h"

#include <cstddef>

namespace {
bool IsWellFormed(const BitmapResource& resource)
{
    if (resource.width <= 0 || resource.height <= 0)
        return false;
    const std::size_t count = static_cast<std::size_t>(resource.width) * static_cast<std::size_t>(resource.height);
    if (resource.pixels.size() != count)
        return false;
    for (std::uint8_t index : resource.pixels)
        if (index >= resource.palette.size())
            return false;
    return true;
}

Raster RasterOf(const BitmapResource& resource)
{
    Raster raster(resource.width, resource.height);
    std::size_t at = 0;
    for (int y = 0; y < resource.height; ++y)
        for (int x = 0; x < resource.width; ++x)
            raster.SetPixel(x, y, resource.palette[resource.pixels[at++]]);
    return raster;
}
} // namespace

BOOL CBitmap::LoadBitmap(UINT id)
{
    DeleteObject();
    const BitmapResource* resource = AfxFindBitmap(static_cast<int>(id));
    if (resource == nullptr || !IsWellFormed(*resource))
        return FALSE;
    m_raster = RasterOf(*resource);
    m_exists = true;
    return TRUE;
}

BOOL CBitmap::CreateBitmap(int width, int height)
{
    DeleteObject();
    if (width <= 0 || height <= 0)
        return FALSE;
    m_raster = Raster(width, height);
    m_exists = true;
    return TRUE;
}

BOOL CBitmap::DeleteObject()
{
    if (!m_exists)
        return FALSE;
    m_raster = Raster();
    m_exists = false;
    return TRUE;
}

int CBitmap::GetBitmap(BITMAP* pBitmap) const
{
    if (!m_exists || pBitmap == nullptr)
        return 0;
    pBitmap->bmWidth = m_raster.Width();
    pBitmap->bmHeight = m_raster.Height();
    return static_cast<int>(sizeof(BITMAP));
}
