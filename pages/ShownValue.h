#pragma once
// One NV that a page shows in one of its fields, and how its bytes become the field's text.
#include "pages/ValueKinds.h"
#include "platform/com/WinTypes.h"

#include <array>

// The texts of an enumeration's values 0 and 1.
struct EnumerationTexts {
    const char* forZero;
    const char* forOne;
};

inline constexpr EnumerationTexts OccupancyTexts{"Occupied", "Unoccupied"};

struct ShownValue {
    LONG nv;
    int controlId;
    ValueKind kind;
    int firstByte = 0; // where the value starts in the NV's bytes
    // With texts, a signed byte is an enumeration: its values 0 and 1 show their texts and other
    // values leave the field as it is.
    EnumerationTexts texts = {nullptr, nullptr};
};

// An enumeration value: a signed byte with texts for 0 and 1.
constexpr ShownValue Enumeration(LONG nv, int controlId, EnumerationTexts texts, int firstByte = 0)
{
    return {nv, controlId, ValueKind::SignedByte, firstByte, texts};
}

// Room for the text of any value.
using ValueText = std::array<char, 64>;

// The text that value's bytes (as read, from byte 0) give its field: a number formatted into
// formatted, or an enumeration's own text; null when the field is to keep its text (an
// enumeration value without a text).
const char* TextOfValue(const ShownValue& value, const BYTE* bytes, ValueText& formatted);
