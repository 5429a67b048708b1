#include "pages/ShownValue.h"

#include <cstdio>

namespace {
const char* TextOfEnumeration(const EnumerationTexts& texts, double number)
{
    if (number == 0.0)
        return texts.forZero;
    if (number == 1.0)
        return texts.forOne;
    return nullptr;
}
} // namespace

const char* TextOfValue(const ShownValue& value, const BYTE* bytes, ValueText& formatted)
{
    const ValueKindRow& row = RowOf(value.kind);
    const double number = row.decode(bytes + value.firstByte);
    if (value.texts.forZero != nullptr)
        return TextOfEnumeration(value.texts, number);
    std::snprintf(formatted.data(), formatted.size(), row.format, number);
    return formatted.data();
}
