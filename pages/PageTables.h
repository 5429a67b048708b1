#pragma once
// The tables a device page without zone flags works from, for the code that describes the
// pages or checks them against their templates.
#include "pages/ShownValue.h"
#include "pages/WrittenValue.h"

#include <span>

struct PageTables {
    std::span<const ShownValue> liveValues;      // read on showing and on every tick
    std::span<const ShownValue> configValues;    // read on showing and by "Read"
    std::span<const WrittenValue> writtenValues; // in the order "Write" sends them
};
