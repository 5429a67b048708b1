/*
 * Holds an image as one row-major array, sized once at construction, in which the single-pixel
 * calls check bounds before computing an index.
 */
#include "platform/gdi/Raster.h"

#include <algorithm>

// Negative sizes become 0 before the product is taken; m_pixels is declared after both sizes, so
// it sees the clamped values.
Raster::Raster(int width, int height, std::uint32_t rgb)
    : m_width(std::max(width, 0)), m_height(std::max(height, 0)),
      m_pixels(static_cast<std::size_t>(m_width) * static_cast<std::size_t>(m_height), rgb)
{
}

bool Raster::Contains(int x, int y) const { return x >= 0 && x < m_width && y >= 0 && y < m_height; }

// Expects a point that passed Contains. In a raster 10 wide, (3, 2) is element 2 * 10 + 3 = 23.
std::size_t Raster::IndexOf(int x, int y) const
{
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(m_width) + static_cast<std::size_t>(x);
}

std::uint32_t Raster::Pixel(int x, int y) const
{
    if (!Contains(x, y))
        return 0;
    return m_pixels[IndexOf(x, y)];
}

void Raster::SetPixel(int x, int y, std::uint32_t rgb)
{
    if (!Contains(x, y))
        return;
    m_pixels[IndexOf(x, y)] = rgb;
}

void Raster::Fill(std::uint32_t rgb) { std::fill(m_pixels.begin(), m_pixels.end(), rgb); }
