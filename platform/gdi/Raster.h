#pragma once
// An RGB image in memory: every drawing of the graphics layer ends in one, and the window
// systems turn it into what they show. Colours are 0x00RRGGBB.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

class Raster {
public:
    Raster() = default;
    Raster(int width, int height, std::uint32_t rgb = 0);

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    bool Contains(int x, int y) const;

    // 0 outside the raster.
    std::uint32_t Pixel(int x, int y) const;
    // Writes outside the raster are ignored.
    void SetPixel(int x, int y, std::uint32_t rgb);
    void Fill(std::uint32_t rgb);

    // Row by row from the top, Width() * Height() colours.
    std::span<const std::uint32_t> Pixels() const { return m_pixels; }

    friend bool operator==(const Raster&, const Raster&) = default;

private:
    std::size_t IndexOf(int x, int y) const;

    int m_width = 0;
    int m_height = 0;
    std::vector<std::uint32_t> m_pixels;
};
