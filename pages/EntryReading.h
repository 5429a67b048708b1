#pragma once
// The strict reading of a number typed into an edit field: optional blanks, a decimal number
// with a point as its separator and an optional exponent, optional blanks, nothing else.
// Unlike atof, it never turns a text it cannot read completely into a number.
#include <string_view>

enum class EntryVerdict { Accepted, Empty, NotANumber, OutOfRange };

struct EntryReading {
    EntryVerdict verdict;
    double value; // the number read; meaningful only when accepted
};

// Reads text as a number that must lie within lowest to highest (both included). The
// decimal separator is the point whatever the process's locale says.
EntryReading ReadEntry(std::string_view text, double lowest, double highest);
