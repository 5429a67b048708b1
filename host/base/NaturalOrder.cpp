#include "host/base/NaturalOrder.h"

#include <cstddef>

namespace {
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

char Folded(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// The run of digits at position, without its leading zeros.
std::string_view NumberAt(std::string_view text, std::size_t& position)
{
    while (position < text.size() && text[position] == '0' && position + 1 < text.size() && IsDigit(text[position + 1]))
        ++position;
    const std::size_t start = position;
    while (position < text.size() && IsDigit(text[position]))
        ++position;
    return text.substr(start, position - start);
}

// Negative, zero or positive as a comes before, with or after b in natural order.
int NaturalCompare(std::string_view a, std::string_view b)
{
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < a.size() && j < b.size()) {
        if (IsDigit(a[i]) && IsDigit(b[j])) {
            const std::string_view x = NumberAt(a, i);
            const std::string_view y = NumberAt(b, j);
            if (x.size() != y.size())
                return x.size() < y.size() ? -1 : 1;
            if (const int order = x.compare(y); order != 0)
                return order;
            continue;
        }
        const char x = Folded(a[i++]);
        const char y = Folded(b[j++]);
        if (x != y)
            return static_cast<unsigned char>(x) < static_cast<unsigned char>(y) ? -1 : 1;
    }
    if (i < a.size() || j < b.size())
        return i < a.size() ? 1 : -1;
    return 0;
}
} // namespace

bool NaturalLess(std::string_view a, std::string_view b)
{
    const int order = NaturalCompare(a, b);
    // Names equal in natural order ("room-01", "room-1", "Room-1") still get one order.
    return order != 0 ? order < 0 : a < b;
}

// A run of digits becomes kNumber (a byte no other character of the key has, in the place of
// the digits among the characters, since every character it meets there is a non-digit),
// the number's length in four bytes, most significant first, and its digits without leading
// zeros; any other character is folded to lower case.
std::string NaturalSortKey(std::string_view name)
{
    constexpr char kNumber = '0';
    std::string key;
    key.reserve(name.size() + 8);
    std::size_t position = 0;
    while (position < name.size()) {
        if (!IsDigit(name[position])) {
            key += Folded(name[position++]);
            continue;
        }
        const std::string_view number = NumberAt(name, position);
        key += kNumber;
        for (int shift = 24; shift >= 0; shift -= 8)
            key += static_cast<char>((number.size() >> shift) & 0xFF);
        key += number;
    }
    return key;
}
