#include "host/lon/AuthKey.h"

#include <algorithm>
#include <cstdio>
#include <fstream>

namespace lon {
namespace {

constexpr int kBitsPerStep = 8;

std::uint8_t RotateLeft(std::uint8_t value) { return static_cast<std::uint8_t>(value << 1 | value >> 7); }
std::uint8_t RotateRight(std::uint8_t value) { return static_cast<std::uint8_t>(value >> 1 | value << 7); }

} // namespace

std::optional<AuthKey> AuthKey::Parse(std::string_view text)
{
    std::optional<Bytes> bytes = ParseHex(text);
    if (!bytes || bytes->size() != 6)
        return std::nullopt;
    AuthKey key;
    std::copy(bytes->begin(), bytes->end(), key.bytes.begin());
    return key;
}

std::optional<AuthKey> AuthKey::Generate()
{
    std::ifstream random("/dev/urandom", std::ios::binary);
    AuthKey key;
    if (!random.read(reinterpret_cast<char*>(key.bytes.data()), static_cast<std::streamsize>(key.bytes.size())))
        return std::nullopt;
    return key;
}

std::string AuthKey::Fingerprint() const
{
    // FNV-1a, folded to 16 bits.
    std::uint32_t hash = 2166136261u;
    for (std::uint8_t byte : bytes)
        hash = (hash ^ byte) * 16777619u;
    char text[5];
    std::snprintf(text, sizeof text, "%04X", static_cast<unsigned>((hash >> 16 ^ hash) & 0xFFFF));
    return text;
}

// Passes over the key while APDU bytes are left, taken from the last to the first, one for each
// bit of the key (0 once they are used up); an empty APDU leaves the challenge as it is.
Challenge ChallengeReply(const Challenge& challenge, ByteView apdu, const AuthKey& key)
{
    Challenge value = challenge;
    std::size_t taken = 0;
    auto nextByte = [&]() -> std::uint8_t {
        const std::size_t at = taken++;
        return at < apdu.size() ? apdu[apdu.size() - 1 - at] : 0;
    };
    while (taken < apdu.size()) {
        for (std::uint8_t keyByte : key.bytes) {
            for (int j = kBitsPerStep - 1; j >= 0; --j) {
                const std::uint8_t m = nextByte();
                const std::uint8_t next = value[static_cast<std::size_t>((j + 1) % kBitsPerStep)];
                const auto n = static_cast<std::uint8_t>(~(value[static_cast<std::size_t>(j)] + j));
                const bool set = (keyByte >> (7 - j) & 1) != 0;
                value[static_cast<std::size_t>(j)] =
                    static_cast<std::uint8_t>(set ? next + m + RotateLeft(n) : next + m - RotateRight(n));
            }
        }
    }
    return value;
}

} // namespace lon
