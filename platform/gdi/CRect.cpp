/*
 * Builds rectangles and measures them by plain subtraction, so a size is negative while its edges
 * are reversed and until NormalizeRect has swapped them.
 */
#include "platform/gdi/CRect.h"

#include <utility>

CRect::CRect() : RECT{0, 0, 0, 0} {}

CRect::CRect(int l, int t, int r, int b) : RECT{l, t, r, b} {}

CRect::CRect(const RECT& rect) : RECT(rect) {}

int CRect::Width() const { return right - left; }

int CRect::Height() const { return bottom - top; }

void CRect::NormalizeRect()
{
    if (left > right)
        std::swap(left, right);
    if (top > bottom)
        std::swap(top, bottom);
}
