#include "host/lon/LonTypes.h"

#include "host/base/Hex.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace lon {
namespace {

bool IsSeparator(char c) { return c == ' ' || c == ':' || c == '-'; }

// A Neuron ID or program ID from exactly as many bytes as it holds.
template <class Id>
std::optional<Id> IdFromBytes(ByteView bytes)
{
    Id id;
    if (bytes.size() != id.bytes.size())
        return std::nullopt;
    std::copy(bytes.begin(), bytes.end(), id.bytes.begin());
    return id;
}

// Hands put each byte of text's pairs of digits, optionally separated (one separator between
// pairs, never inside a pair); false as soon as put refuses one or the text is not such pairs.
template <class Put>
bool ReadHexPairs(std::string_view text, Put put)
{
    bool first = true;
    std::size_t i = 0;
    while (i < text.size()) {
        if (!first && IsSeparator(text[i]))
            ++i;
        if (i + 1 >= text.size())
            return false;
        const int high = HexDigitValue(text[i]);
        const int low = HexDigitValue(text[i + 1]);
        if (high < 0 || low < 0 || !put(static_cast<std::uint8_t>(high << 4 | low)))
            return false;
        first = false;
        i += 2;
    }
    return true;
}

// The same from text, straight into the ID's bytes.
template <class Id>
std::optional<Id> IdFromText(std::string_view text)
{
    Id id;
    std::size_t count = 0;
    const bool read = ReadHexPairs(text, [&](std::uint8_t byte) {
        if (count == id.bytes.size())
            return false;
        id.bytes[count++] = byte;
        return true;
    });
    if (!read || count != id.bytes.size())
        return std::nullopt;
    return id;
}

} // namespace

std::string SpacedHex(ByteView bytes) { return SpacedHexFromBytes(bytes); }

std::string PlainHex(ByteView bytes) { return HexFromBytes(bytes); }

// Pairs of digits, optionally separated (one separator between pairs, never inside a pair).
std::optional<Bytes> ParseHex(std::string_view text)
{
    Bytes bytes;
    if (!ReadHexPairs(text, [&](std::uint8_t byte) {
            bytes.push_back(byte);
            return true;
        }))
        return std::nullopt;
    return bytes;
}

std::optional<NeuronId> NeuronId::Parse(std::string_view text) { return IdFromText<NeuronId>(text); }

std::optional<NeuronId> NeuronId::FromBytes(ByteView bytes) { return IdFromBytes<NeuronId>(bytes); }

std::string NeuronId::Text() const { return SpacedHex(bytes); }

std::optional<ProgramId> ProgramId::Parse(std::string_view text) { return IdFromText<ProgramId>(text); }

std::optional<ProgramId> ProgramId::FromBytes(ByteView bytes) { return IdFromBytes<ProgramId>(bytes); }

std::string ProgramId::Text() const { return SpacedHex(bytes); }

std::optional<Domain> Domain::FromBytes(ByteView id)
{
    // A domain id has 0, 1, 3 or 6 bytes; an empty one is valid and differs from a failed parse.
    if (id.size() != 0 && id.size() != 1 && id.size() != 3 && id.size() != 6)
        return std::nullopt;
    Domain domain;
    std::copy(id.begin(), id.end(), domain.m_id.begin());
    domain.m_length = id.size();
    return domain;
}

std::optional<Domain> Domain::Parse(std::string_view text)
{
    std::optional<Bytes> bytes = ParseHex(text);
    // Empty text passes this check and becomes the domain of length zero.
    if (!bytes)
        return std::nullopt;
    return FromBytes(*bytes);
}

Domain Domain::Loopback()
{
    const std::uint8_t id[] = {0x7F, 0x00, 0x00};
    // Three bytes is an accepted length, so the result always holds a value.
    return *FromBytes(id);
}

std::uint8_t Domain::LengthCode() const
{
    // The code is not the length itself: 3 bytes have code 2, and 6 bytes fall to the default,
    // code 3.
    switch (m_length) {
    case 0: return 0;
    case 1: return 1;
    case 3: return 2;
    default: return 3;
    }
}

std::optional<std::size_t> Domain::LengthFromCode(std::uint8_t code)
{
    // Indexed by the code, the inverse of LengthCode; the two must change together.
    static constexpr std::size_t kLengths[] = {0, 1, 3, 6};
    if (code > 3)
        return std::nullopt;
    return kLengths[code];
}

std::string Domain::Text() const { return SpacedHex(Id()); }

std::optional<Ipv4> Ipv4::Parse(std::string_view text)
{
    Ipv4 ip;
    const char* at = text.data();
    const char* end = text.data() + text.size();
    for (std::size_t i = 0; i < 4; ++i) {
        // A dot is required before each number but the first.
        if (i > 0) {
            if (at == end || *at != '.')
                return std::nullopt;
            ++at;
        }
        // Rejects an empty part, as in 1..2.3, and anything that does not start with a digit.
        if (at == end || !std::isdigit(static_cast<unsigned char>(*at)))
            return std::nullopt;
        unsigned value = 0;
        auto [next, error] = std::from_chars(at, end, value);
        // The digit count is limited as well as the value: 0001 is refused although it equals 1,
        // while 01 is accepted.
        if (error != std::errc() || value > 255 || next - at > 3)
            return std::nullopt;
        ip.octets[i] = static_cast<std::uint8_t>(value);
        at = next;
    }
    // Text left after the fourth number, such as a fifth part or a trailing space, makes the whole
    // address invalid.
    if (at != end)
        return std::nullopt;
    return ip;
}

Ipv4 Ipv4::FromHostOrder(std::uint32_t address)
{
    // The first octet is the most significant: 0x7F000001 becomes 127.0.0.1.
    return Ipv4{{static_cast<std::uint8_t>(address >> 24), static_cast<std::uint8_t>(address >> 16),
                 static_cast<std::uint8_t>(address >> 8), static_cast<std::uint8_t>(address)}};
}

std::uint32_t Ipv4::HostOrder() const
{
    // Each octet is widened to unsigned first; otherwise it would be promoted to int, and 192 <<
    // 24 does not fit in a 32-bit int.
    return std::uint32_t{octets[0]} << 24 | std::uint32_t{octets[1]} << 16 | std::uint32_t{octets[2]} << 8 | octets[3];
}

std::string Ipv4::Text() const
{
    std::string text;
    text.reserve(15);
    for (std::size_t i = 0; i < octets.size(); ++i) {
        const int octet = octets[i];
        if (i > 0)
            text += '.';
        if (octet >= 100)
            text += static_cast<char>('0' + octet / 100);
        if (octet >= 10)
            text += static_cast<char>('0' + octet / 10 % 10);
        text += static_cast<char>('0' + octet % 10);
    }
    return text;
}

Ipv4 Ipv4::DomainBroadcastGroup() { return Ipv4{{239, 192, 0, 0}}; }

std::optional<Ipv4> LonAddress::DerivedIp() const
{
    if (!Valid())
        return std::nullopt;
    ByteView id = domain.Id();
    switch (id.size()) {
    case 0: return Ipv4{{192, 168, subnet, node}};
    case 1: return Ipv4{{10, id[0], subnet, node}};
    case 3:
        // Only two id bytes fit in the address, so a nonzero third byte could not be represented.
        // Domain 7F 00 00 with subnet 1, node 5 gives 127.0.1.5.
        if (id[2] != 0)
            return std::nullopt;
        return Ipv4{{id[0], id[1], subnet, node}};
    // Six-byte ids have no derived address.
    default: return std::nullopt;
    }
}

std::string LonAddress::Text() const
{
    // An empty id would print as nothing. The placeholder is for display only; Domain::Parse does
    // not accept it.
    std::string domainText = domain.Length() == 0 ? "(empty)" : domain.Text();
    return domainText + " / " + std::to_string(subnet) + " / " + std::to_string(node);
}

} // namespace lon
