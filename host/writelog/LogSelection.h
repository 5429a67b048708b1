#pragma once
// The entries "zr3-host log" shows, with the warning it gives about damaged lines.
#include "host/writelog/WriteLogEntry.h"

#include <string>
#include <vector>

struct LogSelection {
    std::vector<WriteLogEntry> entries;
    std::string warning; // names the lines that were not whole entries; empty when none were
};
