#include "pages/WrittenValue.h"

#include "codec/Snvt.h"

namespace {
// 0xFFFF tenths means "invalid", so the highest time is one tenth below it.
constexpr FieldRange TimeSecRange{0.0, 6553.4, "0 to 6553.4"};
constexpr FieldRange HeartbeatRange{0.0, 65.534, "0 to 65.534"};
constexpr FieldRange PercentRange{0.0, 100.0, "0 to 100"};
constexpr FieldRange Uint16Range{0.0, 65535.0, "0 to 65535"};
constexpr FieldRange SignedByteRange{-128.0, 127.0, "-128 to 127"};

LONG EncodeTenths(double seconds, BYTE* bytes)
{
    bytes[0] = TimeSecHighByte(seconds);
    bytes[1] = TimeSecLowByte(seconds);
    return 2;
}
} // namespace

FieldRange RangeOf(FieldKind kind)
{
    switch (kind) {
    case FieldKind::TimeSec: return TimeSecRange;
    case FieldKind::Heartbeat: return HeartbeatRange;
    case FieldKind::Percent: return PercentRange;
    case FieldKind::Uint16: return Uint16Range;
    case FieldKind::SignedByte: return SignedByteRange;
    }
    return TimeSecRange;
}

LONG ByteCountOf(FieldKind kind)
{
    switch (kind) {
    case FieldKind::Percent:
    case FieldKind::SignedByte: return 1;
    case FieldKind::TimeSec:
    case FieldKind::Heartbeat:
    case FieldKind::Uint16: return 2;
    }
    return 2;
}

LONG EncodeEntry(FieldKind kind, double entry, BYTE* bytes)
{
    switch (kind) {
    case FieldKind::TimeSec: return EncodeTenths(entry, bytes);
    case FieldKind::Heartbeat: return EncodeTenths(entry * 100.0, bytes);
    case FieldKind::Percent: bytes[0] = PercentToByte(entry); return 1;
    case FieldKind::Uint16:
        bytes[0] = HighByteOf(entry);
        bytes[1] = LowByteOf(entry);
        return 2;
    case FieldKind::SignedByte: bytes[0] = LowByteOf(entry); return 1;
    }
    return 0;
}
