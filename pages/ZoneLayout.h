#pragma once
// What tells the two zone pages apart: their NVs, fields, check boxes and flag bits.
#include "pages/FieldName.h"
#include "pages/ShownValue.h"
#include "pages/WrittenValue.h"

#include <array>
#include <span>

// One automatic switch-on check box and the flag bit it owns in the mirrored byte 1 of the
// shared flag NV, with the label and group the page shows it under.
struct ZoneFlag {
    int checkBoxId;
    int flagBit;
    const char* label;
    const char* group;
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
    // The VAV state as a failed read names it (zone 1 reads it with the configuration).
    FieldName vavState;
};

// Both zones keep their automatic switch-on flags in byte 1 of this NV, which is written back
// with both of its bytes.
inline constexpr LONG ZoneFlagsNv = 40;
inline constexpr int ZoneFlagsByte = 1;
inline constexpr LONG ZoneFlagsByteCount = 2;

inline constexpr EnumerationTexts VavStateTexts{"Closed", "Open"};
