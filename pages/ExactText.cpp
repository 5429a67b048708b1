#include "pages/ExactText.h"

#include "codec/Snvt.h"

#include <cstdio>

namespace {
constexpr int InvalidTime = 0xFFFF;

bool IsTime(FieldKind kind) { return kind == FieldKind::TimeSec || kind == FieldKind::Heartbeat; }

// How many raw counts make one unit of the number the field's text holds.
int CountsPerUnit(FieldKind kind) { return kind == FieldKind::Heartbeat ? 1000 : 10; }

// count / countsPerUnit written exactly, without trailing zeros in the fraction.
std::string DecimalText(int count, int countsPerUnit)
{
    const int digits = countsPerUnit == 1000 ? 3 : 1;
    char text[32];
    std::snprintf(text, sizeof text, "%d.%0*d", count / countsPerUnit, digits, count % countsPerUnit);
    std::string result = text;
    while (result.back() == '0')
        result.pop_back();
    if (result.back() == '.')
        result.pop_back();
    return result;
}

std::string TimeText(FieldKind kind, const BYTE* bytes)
{
    const int count = Uint16FromBytes(bytes[0], bytes[1]);
    return count == InvalidTime ? InvalidTimeText : DecimalText(count, CountsPerUnit(kind));
}

std::string PercentText(BYTE b)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", PercentFromByte(b));
    std::string result = text;
    if (result.ends_with(".0"))
        result.resize(result.size() - 2);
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

// The page's codecs multiply the number in double precision before they truncate, so a text
// naming a step exactly can land one count below it (0.011 s of heartbeat gives 10 counts, not
// 11). The next count is taken when its own text reads as the very same number.
void TakeExactStep(FieldKind kind, double value, BYTE* bytes)
{
    const int count = Uint16FromBytes(bytes[0], bytes[1]);
    if (count + 1 >= InvalidTime)
        return;
    const FieldRange range = RangeOf(kind);
    const EntryReading next = ReadEntry(DecimalText(count + 1, CountsPerUnit(kind)), range.lowest, range.highest);
    if (next.verdict == EntryVerdict::Accepted && next.value == value) {
        bytes[0] = HighByteOf(count + 1);
        bytes[1] = LowByteOf(count + 1);
    }
}
} // namespace

std::string ExactTextOf(FieldKind kind, const BYTE* bytes)
{
    switch (kind) {
    case FieldKind::TimeSec:
    case FieldKind::Heartbeat: return TimeText(kind, bytes);
    case FieldKind::Percent: return PercentText(bytes[0]);
    case FieldKind::Uint16: return std::to_string(Uint16FromBytes(bytes[0], bytes[1]));
    case FieldKind::SignedByte: return std::to_string(SignedByteValue(bytes[0]));
    }
    return {};
}

EntryVerdict ReadExactText(FieldKind kind, std::string_view text, BYTE* bytes)
{
    if (IsTime(kind) && IsInvalidTimeText(text)) {
        bytes[0] = HighByteOf(InvalidTime);
        bytes[1] = LowByteOf(InvalidTime);
        return EntryVerdict::Accepted;
    }
    const FieldRange range = RangeOf(kind);
    const EntryReading entry = ReadEntry(text, range.lowest, range.highest);
    if (entry.verdict != EntryVerdict::Accepted)
        return entry.verdict;
    EncodeEntry(kind, entry.value, bytes);
    if (IsTime(kind))
        TakeExactStep(kind, entry.value, bytes);
    return EntryVerdict::Accepted;
}
