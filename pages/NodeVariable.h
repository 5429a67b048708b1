#pragma once
// The device program's NVs: every index the node has, with its name, direction and length. The
// pages' own tables say which of them a page shows or writes, and how.
#include "platform/com/WinTypes.h"

#include <span>

struct NodeVariable {
    LONG index;
    const char* name;
    bool output; // the node sends it and ignores updates
    LONG length; // bytes of its value
};

// Indexes 0 to size - 1, in order.
std::span<const NodeVariable> AllNodeVariables();
