#pragma once
// A bitmap that device contexts draw from and into once it is selected into a memory context.
#include "platform/com/WinTypes.h"
#include "platform/gdi/Raster.h"

struct BITMAP {
    LONG bmWidth;
    LONG bmHeight;
};

class CBitmap {
public:
    CBitmap() = default;
    CBitmap(const CBitmap&) = delete;
    CBitmap& operator=(const CBitmap&) = delete;

    // Loads bitmap resource id from the current module state, replacing what the bitmap held.
    // FALSE, leaving no bitmap, when the resource is missing or its pixels do not fit its
    // size and palette.
    BOOL LoadBitmap(UINT id);

    // A blank (black) bitmap of the given size; FALSE unless both are positive.
    BOOL CreateBitmap(int width, int height);

    BOOL DeleteObject();

    // Fills in the size; 0 when there is no bitmap.
    int GetBitmap(BITMAP* pBitmap) const;

    Raster& GetRaster() { return m_raster; }
    const Raster& GetRaster() const { return m_raster; }

private:
    Raster m_raster;
    bool m_exists = false;
};
