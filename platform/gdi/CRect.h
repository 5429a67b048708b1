#pragma once
#include "platform/gdi/Rect.h"

class CRect : public RECT {
public:
    CRect();
    CRect(int l, int t, int r, int b);
    CRect(const RECT& rect);

    int Width() const;
    int Height() const;

    // Swaps left and right, and top and bottom, where they are reversed.
    void NormalizeRect();
};
