// Arbitrary doubles and bytes through every codec and every field encoder. Besides what the
// sanitizers catch, the two-byte encoders must agree with trunc(v) wherever it fits.
#include "codec/Snvt.h"
#include "pages/ValueKinds.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {
void CheckDecoders(std::uint8_t high, std::uint8_t low, int bit)
{
    const int raw = Uint16FromBytes(high, low);
    if (raw != high * 256 + low)
        std::abort();
    // The division is on integers, so the last digit must be dropped: bytes 4 and 215 give raw
    // 1239 and must decode to 123.0, not 123.9.
    if (TimeSecFromBytes(high, low) != static_cast<double>(raw / 10))
        std::abort();
    if (PercentToByte(PercentFromByte(high)) != high)
        std::abort();
    if (static_cast<std::uint8_t>(SignedByteValue(high)) != high)
        std::abort();
    if (ReverseFlagBits(ReverseFlagBits(high)) != high)
        std::abort();
    // The bit index can be any int. Outside 0 to 7, a set must leave nothing for the test to find,
    // so 0 is expected there.
    const bool inByte = bit >= 0 && bit <= 7;
    if (TestFlagBit(SetFlagBit(high, bit), bit) != (inByte ? 1 : 0) || TestFlagBit(ClearFlagBit(high, bit), bit) != 0)
        std::abort();
}

void CheckEncoders(double v)
{
    const std::uint8_t high = HighByteOf(v);
    const std::uint8_t low = LowByteOf(v);
    // Truncation goes toward zero, so -0.5 must encode as 0 and 65535.9 as 65535. The finite and
    // range checks come first because casting a NaN or an oversized double to int is undefined.
    if (std::isfinite(v) && v > -1.0 && v < 65536.0 && high * 256 + low != static_cast<int>(std::trunc(v)))
        std::abort();
    (void)PercentToByte(v);
    (void)TimeSecHighByte(v);
    (void)TimeSecLowByte(v);
    std::array<BYTE, 32> bytes{};
    for (ValueKind kind : AllValueKinds) {
        const ValueKindRow& row = RowOf(kind);
        if (row.byteCount < 1 || row.byteCount > 2)
            std::abort();
        row.encode(v, bytes.data());
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider input(data, size);
    const auto high = input.ConsumeIntegral<std::uint8_t>();
    const auto low = input.ConsumeIntegral<std::uint8_t>();
    const int bit = input.ConsumeIntegral<int>();
    CheckDecoders(high, low, bit);
    // Requiring a whole double's worth of bytes keeps the memcpy below from reading past a short
    // vector. Copying raw bytes also lets NaNs and infinities through, which ConsumeFloatingPoint
    // would not produce.
    while (input.remaining_bytes() >= sizeof(double)) {
        double v = 0.0;
        const auto bytes = input.ConsumeBytes<std::uint8_t>(sizeof v);
        std::memcpy(&v, bytes.data(), sizeof v);
        CheckEncoders(v);
    }
    return 0;
}
