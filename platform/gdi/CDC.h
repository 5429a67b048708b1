#pragma once
// A device context: draws onto a raster. A host attaches a raster it owns and draws a control
// into it; a memory context made with CreateCompatibleDC draws into the bitmap selected into it.
// Contexts are used on the user-interface thread only.
#include "platform/com/WinTypes.h"
#include "platform/gdi/Rect.h"

#include <cstdint>

class CBitmap;
class Raster;

// The only raster operation: the destination takes the source's colour.
constexpr DWORD SRCCOPY = 0x00CC0020;

// Where memory contexts come from: CreateCompatibleDC takes one from the source, and fails
// when it gives none. The default source always has one; a display that can run out of them
// puts its own in. Null restores the default.
using MemoryContextSource = bool (*)();
void SetMemoryContextSource(MemoryContextSource source);

class CDC {
public:
    CDC() = default;
    explicit CDC(Raster* target);
    virtual ~CDC() = default;
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;

    // Makes this context draw onto target (null: onto nothing). Not for memory contexts.
    void AttachRaster(Raster* target);

    // Where drawing lands; null when nowhere (a memory context with no bitmap selected).
    Raster* GetRaster() const;

    // Makes this context a memory context with no bitmap selected. Every context draws in
    // RGB, so any pDC, null for the screen, is compatible. FALSE when this context is already
    // in use, or when the memory context source has none to give.
    BOOL CreateCompatibleDC(CDC* pDC);

    // Leaves the context drawing nowhere; FALSE when it already did.
    BOOL DeleteDC();

    // Selects pBitmap into a memory context and returns the bitmap selected before, null at
    // first. Selecting null deselects. On any other context nothing changes and null is returned.
    CBitmap* SelectObject(CBitmap* pBitmap);

    // Copies the source rectangle (xSrc, ySrc, nSrcWidth, nSrcHeight) of pSrcDC onto the
    // destination rectangle (x, y, nWidth, nHeight), scaled to nearest neighbours: each
    // destination pixel takes the source pixel under its centre. Destination pixels outside
    // this raster are not drawn; those whose source pixel lies outside the source raster keep
    // their colour. Mirroring is not supported: FALSE for extents that are not positive, for a
    // raster operation other than SRCCOPY, and when either context draws nowhere.
    BOOL StretchBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc, int nSrcWidth,
                    int nSrcHeight, DWORD dwRop);

    // StretchBlt without scaling.
    BOOL BitBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc, DWORD dwRop);

    // Fills the rectangle, clipped to the raster, with rgb (0x00RRGGBB). A reversed rectangle
    // is empty.
    void FillSolidRect(const RECT& rect, std::uint32_t rgb);

private:
    Raster* m_attached = nullptr;
    bool m_isMemory = false;
    CBitmap* m_selected = nullptr;
};
