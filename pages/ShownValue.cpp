#include "pages/ShownValue.h"

namespace {
bool TextOfEnumeration(const EnumerationTexts& texts, double number, CString& text)
{
    if (number == 0.0)
        text = texts.forZero;
    else if (number == 1.0)
        text = texts.forOne;
    else
        return false;
    return true;
}
} // namespace

bool TextOfValue(const ShownValue& value, const BYTE* bytes, CString& text)
{
    const ValueKindRow& row = RowOf(value.kind);
    const double number = row.decode(bytes + value.firstByte);
    if (value.texts.forZero != nullptr)
        return TextOfEnumeration(value.texts, number, text);
    text.Format(row.format, number);
    return true;
}
