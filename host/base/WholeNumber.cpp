/*
 * Parses a decimal int and accepts it only within the given bounds.
 */
#include "host/base/WholeNumber.h"

#include <charconv>

std::optional<int> WholeNumber(const std::string& text, int min, int max)
{
    int value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, problem] = std::from_chars(text.data(), end, value);
    // "12x" parses as 12 but leaves stop before end; a number too large for int sets problem.
    if (text.empty() || problem != std::errc() || stop != end || value < min || value > max)
        return std::nullopt;
    return value;
}
