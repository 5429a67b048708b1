#pragma once
// One NV that a page shows in one of its fields, and how its bytes become the field's text.
#include "platform/com/WinTypes.h"
#include "platform/ui/CString.h"

enum class Decoding {
    TimeSec,     // two bytes, tenths of a second, shown in whole seconds: "%.0f"
    Heartbeat,   // two bytes, as TimeSec divided by 100.0: "%.1f"
    Uint16,      // two bytes, unsigned: "%.0f"
    Percent,     // one byte of half percent steps: "%.0f"
    SignedByte,  // one byte, two's complement: "%.0f"
    Enumeration, // one signed byte whose values 0 and 1 have texts; other values show nothing new
};

// The texts of an enumeration's values 0 and 1.
struct EnumerationTexts {
    const char* forZero;
    const char* forOne;
};

inline constexpr EnumerationTexts OccupancyTexts{"Occupied", "Unoccupied"};

struct ShownValue {
    LONG nv;
    int controlId;
    Decoding decoding;
    int firstByte = 0; // where the value starts in the NV's bytes
    EnumerationTexts texts = {nullptr, nullptr};
};

// The text that value's bytes (as read, from byte 0) give its field; false when the field is
// to keep its text (an enumeration value without a text).
bool TextOfValue(const ShownValue& value, const BYTE* bytes, CString& text);
