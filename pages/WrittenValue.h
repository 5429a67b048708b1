#pragma once
// One editable field that a page writes to one NV: what the field holds, what it may hold,
// and how its number becomes the NV's bytes.
#include "platform/com/WinTypes.h"

enum class FieldKind {
    TimeSec,    // seconds, sent as two bytes of tenths
    Heartbeat,  // sent as TimeSec of the entry multiplied by 100.0
    Percent,    // one byte of half percent steps
    Uint16,     // two bytes, unsigned
    SignedByte, // one byte, two's complement
};

struct WrittenValue {
    LONG nv;
    int controlId;
    FieldKind kind;
    const char* label;
    // The field's group, named where a page has two fields of the same label; else null.
    const char* group;
    // Read the NV (length 32) just before writing it, and write only when that read succeeds.
    bool readFirst = false;
};

// The numbers a field of the kind can carry faithfully, and how a message names them.
struct FieldRange {
    double lowest;
    double highest;
    const char* text;
};

FieldRange RangeOf(FieldKind kind);

// How many bytes a field of the kind writes.
LONG ByteCountOf(FieldKind kind);

// Puts the encoded entry into bytes from byte 0; returns how many bytes the NV takes.
LONG EncodeEntry(FieldKind kind, double entry, BYTE* bytes);
