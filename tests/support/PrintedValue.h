#pragma once
// How a field of a test case shows in a failure: texts quoted, everything else as GoogleTest
// prints it. The case structs' PrintTo functions use it, so that a failing case names its values.
#include <gtest/gtest.h>

#include <string>

template <typename T>
std::string PrintedValue(const T& value)
{
    return testing::PrintToString(value);
}

inline std::string PrintedValue(const char* text) { return text ? testing::PrintToString(std::string(text)) : "null"; }
