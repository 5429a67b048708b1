#include "platform/gdi/CDC.h"

#include "platform/gdi/CBitmap.h"
#include "platform/gdi/Raster.h"

#include <algorithm>
#include <optional>

namespace {
bool AlwaysHasOne() { return true; }

MemoryContextSource g_memoryContexts = AlwaysHasOne;

// Offset of the source pixel under the centre of destination pixel d. Below srcExtent for
// every d below dstExtent, and d itself when the extents are equal. The product stays below
// 2^63 for any int arguments.
long long SourceOffset(long long d, int dstExtent, int srcExtent)
{
    return (2 * d + 1) * srcExtent / (2LL * dstExtent);
}

bool Within(long long v, int extent) { return v >= 0 && v < extent; }
} // namespace

CDC::CDC(Raster* target) : m_attached(target) {}

void CDC::AttachRaster(Raster* target)
{
    if (!m_isMemory)
        m_attached = target;
}

Raster* CDC::GetRaster() const
{
    if (m_isMemory)
        return m_selected ? &m_selected->GetRaster() : nullptr;
    return m_attached;
}

BOOL CDC::CreateCompatibleDC(CDC* /*pDC*/)
{
    if (m_isMemory || m_attached || !g_memoryContexts())
        return FALSE;
    m_isMemory = true;
    m_selected = nullptr;
    return TRUE;
}

BOOL CDC::DeleteDC()
{
    if (!m_isMemory && !m_attached)
        return FALSE;
    m_isMemory = false;
    m_selected = nullptr;
    m_attached = nullptr;
    return TRUE;
}

CBitmap* CDC::SelectObject(CBitmap* pBitmap)
{
    if (!m_isMemory)
        return nullptr;
    CBitmap* previous = m_selected;
    m_selected = pBitmap;
    return previous;
}

BOOL CDC::StretchBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc, int nSrcWidth,
                     int nSrcHeight, DWORD dwRop)
{
    if (dwRop != SRCCOPY || pSrcDC == nullptr)
        return FALSE;
    if (nWidth <= 0 || nHeight <= 0 || nSrcWidth <= 0 || nSrcHeight <= 0)
        return FALSE;
    Raster* target = GetRaster();
    const Raster* sourceRaster = pSrcDC->GetRaster();
    if (target == nullptr || sourceRaster == nullptr)
        return FALSE;

    // Copying within one raster reads from a copy, so that no pixel is read after it was drawn.
    std::optional<Raster> copy;
    const Raster& source = sourceRaster == target ? copy.emplace(*sourceRaster) : *sourceRaster;

    const long long firstX = std::max(0LL, -static_cast<long long>(x));
    const long long endX = std::min(static_cast<long long>(nWidth), static_cast<long long>(target->Width()) - x);
    const long long firstY = std::max(0LL, -static_cast<long long>(y));
    const long long endY = std::min(static_cast<long long>(nHeight), static_cast<long long>(target->Height()) - y);
    for (long long dy = firstY; dy < endY; ++dy) {
        const long long sy = ySrc + SourceOffset(dy, nHeight, nSrcHeight);
        if (!Within(sy, source.Height()))
            continue;
        for (long long dx = firstX; dx < endX; ++dx) {
            const long long sx = xSrc + SourceOffset(dx, nWidth, nSrcWidth);
            if (Within(sx, source.Width()))
                target->SetPixel(static_cast<int>(x + dx), static_cast<int>(y + dy),
                                 source.Pixel(static_cast<int>(sx), static_cast<int>(sy)));
        }
    }
    return TRUE;
}

BOOL CDC::BitBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc, DWORD dwRop)
{
    return StretchBlt(x, y, nWidth, nHeight, pSrcDC, xSrc, ySrc, nWidth, nHeight, dwRop);
}

void CDC::FillSolidRect(const RECT& rect, std::uint32_t rgb)
{
    Raster* target = GetRaster();
    if (target == nullptr)
        return;
    const int left = std::max<LONG>(rect.left, 0);
    const int right = std::min<LONG>(rect.right, target->Width());
    const int top = std::max<LONG>(rect.top, 0);
    const int bottom = std::min<LONG>(rect.bottom, target->Height());
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x)
            target->SetPixel(x, y, rgb);
}

void SetMemoryContextSource(MemoryContextSource source) { g_memoryContexts = source ? source : AlwaysHasOne; }
