#pragma once
// A LonTalk domain's 48-bit authentication key, and the reply that proves to a device that the
// sender of a message knows it: the device challenges an authenticated message with 8 random
// bytes, and the sender answers with those bytes stirred by the message's APDU under the key.
// The key is a secret: its text form is only for reading it in; Fingerprint names it without
// giving it away.
#include "host/lon/LonTypes.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace lon {

using Challenge = std::array<std::uint8_t, 8>;

struct AuthKey {
    std::array<std::uint8_t, 6> bytes{};

    // 12 hex digits, plain or in pairs separated by blanks, ':' or '-'.
    static std::optional<AuthKey> Parse(std::string_view text);
    // Six bytes from the system's random source.
    static std::optional<AuthKey> Generate();
    // "3F9A": 16 bits of a hash of the key, enough to tell two keys apart by eye while leaving
    // 2^32 keys that give the same fingerprint.
    std::string Fingerprint() const;
    bool operator==(const AuthKey&) const = default;
};

// The 8 bytes the sender answers a challenge with, for the APDU the challenge is about.
Challenge ChallengeReply(const Challenge& challenge, ByteView apdu, const AuthKey& key);

} // namespace lon
