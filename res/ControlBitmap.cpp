#include "res/ControlBitmap.h"
#include "res/Resource.h"

#include <array>

namespace {
constexpr int kSize = 31;

// The 16 standard VGA colours, 0x00RRGGBB.
constexpr std::uint32_t kPalette[] = {
    0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0,
    0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF,
};

// A light bulb on a silver ground, one hexadecimal palette index per pixel. The last column
// and the last row are a red frame: the control draws only the top-left 30 x 30 pixels, so the
// frame must never show.
constexpr const char* kRows[kSize] = {
    "7777777777777773777777777777779", "7777777777777773777777777777779", "7777773777777773777777773777779",
    "7777777377777000007777737777779", "7777777737700BBBBB0077377777779", "77777777700BBBBBBBBB00777777779",
    "7777777770BBFFBBBBBBB0777777779", "777777770BBFBBBBBBBBBB077777779", "777777770BFBBBBBBBBBBB077777779",
    "77777770BBFBBBBBBBBBBBB07777779", "77777770BBBBBBBBBBBBBBB07777779", "77333330BBBBBBBBBBBBBBB03333379",
    "77777770BBBBB3BBB3BBBBB07777779", "77777770BBBBB33333BBBBB07777779", "777777770BBBB8BBB8BBBB077777779",
    "777777770BBBB8BBB8BBBB077777779", "7777777770BBB8BBB8BBB0777777779", "77777777700BB8BBB8BB00777777779",
    "777777777770B8BBB8B077777777779", "777777777770B8BBB8B077777777779", "777777777770BBBBBBB077777777779",
    "777777777770BBBBBBB077777777779", "7777777777708888888077777777779", "7777777777707777777077777777779",
    "7777777777708888888077777777779", "7777777777707777777077777777779", "7777777777708888888077777777779",
    "7777777777777000007777777777779", "7777777777777700077777777777779", "7777777777777777777777777777779",
    "9999999999999999999999999999999",
};

constexpr std::uint8_t HexDigitValue(char c) { return static_cast<std::uint8_t>(c <= '9' ? c - '0' : c - 'A' + 10); }

constexpr std::array<std::uint8_t, kSize * kSize> PixelsFromRows()
{
    std::array<std::uint8_t, kSize * kSize> pixels{};
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
            pixels[y * kSize + x] = HexDigitValue(kRows[y][x]);
    return pixels;
}

constexpr std::array<std::uint8_t, kSize* kSize> kPixels = PixelsFromRows();
} // namespace

constinit const BitmapResource kControlBitmap{IDB_ZR3_6A, kSize, kSize, kPalette, kPixels};
