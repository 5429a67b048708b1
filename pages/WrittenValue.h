#pragma once
// One editable field that a page writes to one NV, and the kind of value it holds.
#include "pages/ValueKinds.h"

struct WrittenValue {
    LONG nv;
    int controlId;
    ValueKind kind;
    const char* label;
    // The field's group, named where a page has two fields of the same label; else null.
    const char* group;
    // Read the NV (length 32) just before writing it, and write only when that read succeeds.
    bool readFirst = false;
};
