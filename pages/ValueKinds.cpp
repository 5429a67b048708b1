#include "pages/ValueKinds.h"

#include "codec/Snvt.h"

#include <cstddef>
#include <iterator>

namespace {
int TwoByteCount(const BYTE* bytes) { return Uint16FromBytes(bytes[0], bytes[1]); }

void EncodeTenths(double seconds, BYTE* bytes)
{
    bytes[0] = TimeSecHighByte(seconds);
    bytes[1] = TimeSecLowByte(seconds);
}

void EncodeUint16(double entry, BYTE* bytes)
{
    bytes[0] = HighByteOf(entry);
    bytes[1] = LowByteOf(entry);
}

// In the order of ValueKind. 0xFFFF tenths means "invalid", so the highest time is one tenth
// below it.
constexpr ValueKindRow Rows[] = {
    {.kind = ValueKind::TimeSec,
     .byteCount = 2,
     .decode = [](const BYTE* b) { return TimeSecFromBytes(b[0], b[1]); },
     .format = "%.0f",
     .encode = EncodeTenths,
     .range = {0.0, 6553.4, "0 to 6553.4"},
     .count = TwoByteCount,
     .countsPerUnit = 10,
     .isTime = true},
    {.kind = ValueKind::Heartbeat,
     .byteCount = 2,
     .decode = [](const BYTE* b) { return TimeSecFromBytes(b[0], b[1]) / 100.0; },
     .format = "%.1f",
     .encode = [](double entry, BYTE* b) { EncodeTenths(entry * 100.0, b); },
     .range = {0.0, 65.534, "0 to 65.534"},
     .count = TwoByteCount,
     .countsPerUnit = 1000,
     .isTime = true},
    {.kind = ValueKind::Percent,
     .byteCount = 1,
     .decode = [](const BYTE* b) { return PercentFromByte(b[0]); },
     .format = "%.0f",
     .encode = [](double entry, BYTE* b) { b[0] = PercentToByte(entry); },
     .range = {0.0, 100.0, "0 to 100"},
     .count = [](const BYTE* b) { return static_cast<int>(b[0]); },
     .countsPerUnit = 2,
     .isTime = false},
    {.kind = ValueKind::Uint16,
     .byteCount = 2,
     .decode = [](const BYTE* b) { return static_cast<double>(Uint16FromBytes(b[0], b[1])); },
     .format = "%.0f",
     .encode = EncodeUint16,
     .range = {0.0, 65535.0, "0 to 65535"},
     .count = TwoByteCount,
     .countsPerUnit = 1,
     .isTime = false},
    {.kind = ValueKind::SignedByte,
     .byteCount = 1,
     .decode = [](const BYTE* b) { return static_cast<double>(SignedByteValue(b[0])); },
     .format = "%.0f",
     .encode = [](double entry, BYTE* b) { b[0] = LowByteOf(entry); },
     .range = {-128.0, 127.0, "-128 to 127"},
     .count = [](const BYTE* b) { return SignedByteValue(b[0]); },
     .countsPerUnit = 1,
     .isTime = false},
};

constexpr bool RowsFollowTheKinds()
{
    for (std::size_t i = 0; i < std::size(Rows); ++i)
        if (Rows[i].kind != AllValueKinds[i])
            return false;
    return std::size(Rows) == std::size(AllValueKinds);
}
static_assert(RowsFollowTheKinds());
} // namespace

const ValueKindRow& RowOf(ValueKind kind) { return Rows[static_cast<std::size_t>(kind)]; }
