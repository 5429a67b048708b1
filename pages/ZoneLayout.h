#pragma once
// What tells the two zone pages apart: their NVs, fields, check boxes and flag bits.
#include "pages/ShownValue.h"
#include "pages/WrittenValue.h"

#include <array>
#include <span>

// One automatic switch-on check box and the flag bit it owns in the mirrored byte 1 of the
// shared flag NV.
struct ZoneFlag {
    int checkBoxId;
    int flagBit;
};

struct ZoneLayout {
    std::span<const ShownValue> liveValues;
    // The configuration values read before and after the flag NV.
    std::span<const ShownValue> configValuesBeforeFlags;
    std::span<const ShownValue> configValuesAfterFlags;
    // The fields written before and after the flag NV.
    std::span<const WrittenValue> writtenBeforeFlags;
    std::span<const WrittenValue> writtenAfterFlags;
    std::array<ZoneFlag, 2> flags;
};

// Both zones keep their automatic switch-on flags in byte 1 of this NV.
inline constexpr LONG ZoneFlagsNv = 40;

inline constexpr EnumerationTexts VavStateTexts{"Closed", "Open"};
