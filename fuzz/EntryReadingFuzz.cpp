// Arbitrary field texts and ranges: an accepted entry is a finite number within the range
// that strtod reads from the whole trimmed text; a blank text is always empty.
#include "pages/EntryReading.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cmath>
#include <cstdlib>
#include <string>

namespace {
std::string Trimmed(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return {};
    const auto last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider input(data, size);
    double lowest = input.ConsumeFloatingPoint<double>();
    double highest = input.ConsumeFloatingPoint<double>();
    if (input.ConsumeBool()) {
        lowest = 0.0;
        highest = input.ConsumeFloatingPointInRange<double>(0.0, 65535.0);
    }
    const std::string text = input.ConsumeRemainingBytesAsString();
    const EntryReading entry = ReadEntry(text, lowest, highest);

    if (text.find_first_not_of(" \t") == std::string::npos && entry.verdict != EntryVerdict::Empty)
        std::abort();
    if (entry.verdict != EntryVerdict::Accepted)
        return 0;
    if (!std::isfinite(entry.value) || entry.value < lowest || entry.value > highest)
        std::abort();
    const std::string number = Trimmed(text);
    char* end = nullptr;
    const double expected = std::strtod(number.c_str(), &end);
    if (end != number.c_str() + number.size() || expected != entry.value)
        std::abort();
    return 0;
}
