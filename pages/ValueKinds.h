#pragma once
// The kinds of value that the pages show and write, and one row per kind that says how it
// travels: how the NV's bytes decode into the number a field shows and in which format, how an
// accepted entry is encoded into the NV's bytes, which entries are accepted, and the raw count
// that a configuration profile's exact text is made of.
#include "platform/com/WinTypes.h"

enum class ValueKind {
    TimeSec,    // two bytes of tenths of a second, shown in whole seconds
    Heartbeat,  // two bytes, shown and entered as TimeSec divided by 100.0
    Percent,    // one byte of half percent steps
    Uint16,     // two bytes, unsigned
    SignedByte, // one byte, two's complement
};

inline constexpr ValueKind AllValueKinds[] = {ValueKind::TimeSec, ValueKind::Heartbeat, ValueKind::Percent,
                                              ValueKind::Uint16, ValueKind::SignedByte};

// The numbers an entry of the kind may hold, and how a message names them.
struct ValueRange {
    double lowest;
    double highest;
    const char* text;
};

struct ValueKindRow {
    ValueKind kind;
    // The bytes the value takes from its first byte; a write sends as many.
    LONG byteCount;
    // The number a page's field shows, and its printf format there.
    double (*decode)(const BYTE* bytes);
    const char* format;
    // Puts an accepted entry into the first byteCount bytes.
    void (*encode)(double entry, BYTE* bytes);
    ValueRange range;
    // The raw count the bytes hold, and how many counts make one unit of the exact text.
    int (*count)(const BYTE* bytes);
    int countsPerUnit;
    // A time: the count 0xFFFF means no valid time, and the encoder multiplies the entry
    // before it truncates.
    bool isTime;
};

const ValueKindRow& RowOf(ValueKind kind);
