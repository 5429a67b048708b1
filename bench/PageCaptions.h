#pragma once
// The captions of the pages that refresh live values on a timer, in tab order.
#include <array>

inline constexpr std::array<const char*, 6> TimedPageCaptions{
    "Movementdetector", "Lux", "Zone 1", "Zone 2", "Common", "Manual control",
};

// The page whose tick is also timed with the host's trace written.
inline constexpr const char* TracedPageCaption = "Zone 2";
