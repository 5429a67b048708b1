#include "pages/ShownValue.h"

#include "codec/Snvt.h"

namespace {
bool TextOfEnumeration(const EnumerationTexts& texts, BYTE b, CString& text)
{
    switch (SignedByteValue(b)) {
    case 0: text = texts.forZero; return true;
    case 1: text = texts.forOne; return true;
    default: return false;
    }
}
} // namespace

bool TextOfValue(const ShownValue& value, const BYTE* bytes, CString& text)
{
    const BYTE first = bytes[value.firstByte];
    const BYTE second = bytes[value.firstByte + 1];
    switch (value.decoding) {
    case Decoding::TimeSec: text.Format("%.0f", TimeSecFromBytes(first, second)); return true;
    case Decoding::Heartbeat: text.Format("%.1f", TimeSecFromBytes(first, second) / 100.0); return true;
    case Decoding::Uint16: text.Format("%.0f", static_cast<double>(Uint16FromBytes(first, second))); return true;
    case Decoding::Percent: text.Format("%.0f", PercentFromByte(first)); return true;
    case Decoding::SignedByte: text.Format("%.0f", static_cast<double>(SignedByteValue(first))); return true;
    case Decoding::Enumeration: return TextOfEnumeration(value.texts, first, text);
    }
    return false;
}
