#include "pages/EntryReading.h"

#include <locale.h>
#include <stdlib.h>
#include <string>

namespace {
bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::string_view TrimBlanks(std::string_view text)
{
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

std::size_t SkipDigits(std::string_view text, std::size_t at)
{
    while (at < text.size() && IsDigit(text[at]))
        ++at;
    return at;
}

bool IsSign(std::string_view text, std::size_t at) { return at < text.size() && (text[at] == '+' || text[at] == '-'); }

// [sign] (digits [. digits] | . digits) [(e|E) [sign] digits], and nothing after it.
bool IsDecimalNumber(std::string_view text)
{
    std::size_t at = IsSign(text, 0) ? 1 : 0;
    const std::size_t integerEnd = SkipDigits(text, at);
    bool hasDigits = integerEnd > at;
    at = integerEnd;
    if (at < text.size() && text[at] == '.') {
        const std::size_t fractionEnd = SkipDigits(text, at + 1);
        hasDigits = hasDigits || fractionEnd > at + 1;
        at = fractionEnd;
    }
    if (!hasDigits)
        return false;
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        ++at;
        if (IsSign(text, at))
            ++at;
        const std::size_t exponentEnd = SkipDigits(text, at);
        if (exponentEnd == at)
            return false;
        at = exponentEnd;
    }
    return at == text.size();
}

// strtod in the "C" locale, so that a locale with a decimal comma changes nothing.
double ConvertDecimalNumber(std::string_view text)
{
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", nullptr);
    const std::string copy(text);
    return strtod_l(copy.c_str(), nullptr, cLocale);
}
} // namespace

EntryReading ReadEntry(std::string_view text, double lowest, double highest)
{
    const std::string_view number = TrimBlanks(text);
    if (number.empty())
        return {EntryVerdict::Empty, 0.0};
    if (!IsDecimalNumber(number))
        return {EntryVerdict::NotANumber, 0.0};
    const double value = ConvertDecimalNumber(number);
    if (!(value >= lowest && value <= highest))
        return {EntryVerdict::OutOfRange, value};
    return {EntryVerdict::Accepted, value};
}
