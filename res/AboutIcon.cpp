#include "res/AboutIcon.h"
#include "res/Resource.h"

#include <array>

namespace {
// The light bulb of the control's bitmap, in two sizes. One character per pixel:
// '.' transparent, 'k' black, 'y' yellow, 'w' white, 'g' grey, 's' silver, 'o' olive.
constexpr const char* kRows32[32] = {
    "................o...............", "................o...............", "................o...............",
    "......o......kkkkkk......o......", ".......o...kkyyyyyykk...o.......", "........okkyyyyyyyyyykko........",
    "........kkyyyyyyyyyyyykk........", "........kyyyywyyyyyyyyyk........", ".......kyyyywwyyyyyyyyyyk.......",
    ".......kyyywyyyyyyyyyyyyk.......", "......kyyyyyyyyyyyyyyyyyyk......", "......kyyyyyyyyyyyyyyyyyyk......",
    "..ooo.kyyyyyyyyyyyyyyyyyykooo...", "......kyyyyyyyyyyyyyyyyyyk......", "......kyyyyyyyyyyyyyyyyyyk......",
    "......kyyyyyyyyyyyyyyyyyyk......", ".......kyyyyyyyyyyyyyyyyk.......", ".......kyyyyyyyyyyyyyyyyk.......",
    "........kyyyyyyyyyyyyyyk........", "........kkyyyyyyyyyyyykk........", ".........kkkyyyyyyyykkk.........",
    "...........kyyyyyyyyk...........", "...........kyyyyyyyyk...........", "...........kggggggggk...........",
    "...........kssssssssk...........", "...........kggggggggk...........", "...........kssssssssk...........",
    "...........kggggggggk...........", "...........kssssssssk...........", "............kkkkkkkk............",
    ".............kkkkkk.............", "................................",
};

constexpr const char* kRows16[16] = {
    "................", "................", ".....kkkkkk.....", "....kyyyyyyk....",
    "...kkywyyyykk...", "...kyyyyyyyyk...", "...kyyyyyyyyk...", "...kyyyyyyyyk...",
    "...kyyyyyyyyk...", "....kyyyyyyk....", "....kkyyyykk....", ".....kyyyyk.....",
    ".....kggggk.....", ".....kssssk.....", "......kkkk......", "................",
};

constexpr std::uint32_t ColourOf(char c)
{
    switch (c) {
    case 'k': return 0xFF000000;
    case 'y': return 0xFFFFFF00;
    case 'w': return 0xFFFFFFFF;
    case 'g': return 0xFF808080;
    case 's': return 0xFFC0C0C0;
    case 'o': return 0xFF808000;
    default: return 0x00000000;
    }
}

template <int Size>
constexpr std::array<std::uint32_t, Size * Size> PixelsFromRows(const char* const (&rows)[Size])
{
    std::array<std::uint32_t, Size * Size> pixels{};
    for (int y = 0; y < Size; ++y)
        for (int x = 0; x < Size; ++x)
            pixels[y * Size + x] = ColourOf(rows[y][x]);
    return pixels;
}

constexpr std::array<std::uint32_t, 32 * 32> kPixels32 = PixelsFromRows(kRows32);
constexpr std::array<std::uint32_t, 16 * 16> kPixels16 = PixelsFromRows(kRows16);

constexpr IconImage kImages[] = {{32, kPixels32}, {16, kPixels16}};
} // namespace

constinit const IconResource kAboutIcon{IDI_ABOUTDLL, kImages};
