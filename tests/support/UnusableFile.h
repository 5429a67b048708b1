#pragma once
// A file that a store must refuse to open, and leave as it is: how a case makes it and part of
// the message the store gives for it.
#include "tests/support/PrintedValue.h"

#include <functional>
#include <ostream>
#include <string>

struct UnusableFile {
    const char* name;
    std::function<void(const std::string& path)> make;
    const char* why; // part of the message
};

inline void PrintTo(const UnusableFile& c, std::ostream* out)
{
    *out << "{name " << PrintedValue(c.name) << ", why " << PrintedValue(c.why) << "}";
}
