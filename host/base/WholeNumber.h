#pragma once
// A whole number written in decimal, as a command line gives it.
#include <optional>
#include <string>

// The number text is, when it is all digits (a leading '-' for a negative one) and from min to
// max; nothing otherwise, an empty text too.
std::optional<int> WholeNumber(const std::string& text, int min, int max);
