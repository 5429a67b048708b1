#include "pages/ExactText.h"

#include "codec/Snvt.h"

#include <cstdio>

namespace {
constexpr int InvalidTime = 0xFFFF;

// count / countsPerUnit written exactly, without trailing zeros in the fraction. Every
// countsPerUnit of the value kinds divides a power of ten.
std::string DecimalText(int count, int countsPerUnit)
{
    if (countsPerUnit == 1)
        return std::to_string(count);
    int digits = 0;
    int scale = 1;
    while (scale % countsPerUnit != 0) {
        scale *= 10;
        ++digits;
    }
    const int fraction = count % countsPerUnit * (scale / countsPerUnit);
    char text[32];
    std::snprintf(text, sizeof text, "%d.%0*d", count / countsPerUnit, digits, fraction);
    std::string result = text;
    while (result.back() == '0')
        result.pop_back();
    if (result.back() == '.')
        result.pop_back();
    return result;
}

bool IsInvalidTimeText(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text == InvalidTimeText;
}

// The time encoders multiply the number in double precision before they truncate, so a text
// naming a step exactly can land one count below it (0.011 s of heartbeat gives 10 counts, not
// 11). The next count is taken when its own text reads as the very same number.
void TakeExactStep(const ValueKindRow& row, double value, BYTE* bytes)
{
    const int count = row.count(bytes);
    if (count + 1 >= InvalidTime)
        return;
    const EntryReading next = ReadEntry(DecimalText(count + 1, row.countsPerUnit), row.range.lowest, row.range.highest);
    if (next.verdict == EntryVerdict::Accepted && next.value == value) {
        bytes[0] = HighByteOf(count + 1);
        bytes[1] = LowByteOf(count + 1);
    }
}
} // namespace

std::string ExactTextOf(ValueKind kind, const BYTE* bytes)
{
    const ValueKindRow& row = RowOf(kind);
    const int count = row.count(bytes);
    if (row.isTime && count == InvalidTime)
        return InvalidTimeText;
    return DecimalText(count, row.countsPerUnit);
}

EntryVerdict ReadExactText(ValueKind kind, std::string_view text, BYTE* bytes)
{
    const ValueKindRow& row = RowOf(kind);
    if (row.isTime && IsInvalidTimeText(text)) {
        bytes[0] = HighByteOf(InvalidTime);
        bytes[1] = LowByteOf(InvalidTime);
        return EntryVerdict::Accepted;
    }
    const EntryReading entry = ReadEntry(text, row.range.lowest, row.range.highest);
    if (entry.verdict != EntryVerdict::Accepted)
        return entry.verdict;
    row.encode(entry.value, bytes);
    if (row.isTime)
        TakeExactStep(row, entry.value, bytes);
    return EntryVerdict::Accepted;
}
